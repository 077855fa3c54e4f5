#pragma once

#include "HintControl.h"

#include <QColor>
#include <QLabel>
#include <QString>

// A framed field: outer and inner bevel, an optional caption, its own colour.
// It holds other controls (the toolbar) or shows its caption (a status
// panel). It never takes the focus.
class TPanel : public QLabel, public THintControl {
    Q_OBJECT
    Q_PROPERTY(TBevelCut BevelOuter READ bevelOuter WRITE setBevelOuter)
    Q_PROPERTY(TBevelCut BevelInner READ bevelInner WRITE setBevelInner)
    Q_PROPERTY(int BevelWidth READ bevelWidth WRITE setBevelWidth)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(Qt::Alignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(QString Hint READ hint WRITE setHint)
    Q_PROPERTY(bool ShowHint READ showHint WRITE setShowHint)

public:
    enum TBevelCut { bvNone, bvLowered, bvRaised };
    Q_ENUM(TBevelCut)

    explicit TPanel(QWidget* parent = nullptr);

    TBevelCut bevelOuter() const;
    void setBevelOuter(TBevelCut cut);
    TBevelCut bevelInner() const;
    void setBevelInner(TBevelCut cut);
    int bevelWidth() const;
    void setBevelWidth(int width);
    QString caption() const;
    void setCaption(const QString& caption);    // the caption it shows already: nothing happens
    QColor color() const;                       // the palette's window colour unless set
    void setColor(const QColor& color);
    QString hint() const override;
    void setHint(const QString& hint);
    bool showHint() const override;
    void setShowHint(bool show);

    QRect clientRect() const;                   // inside both bevels

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyInset();

    TBevelCut m_bevelOuter = bvRaised;
    TBevelCut m_bevelInner = bvNone;
    int m_bevelWidth = 1;
    QString m_hint;
    bool m_showHint = false;
};
