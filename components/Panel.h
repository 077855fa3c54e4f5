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
    Q_PROPERTY(TBevelCut BevelOuter READ BevelOuter WRITE setBevelOuter)
    Q_PROPERTY(TBevelCut BevelInner READ BevelInner WRITE setBevelInner)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE setBevelWidth)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(QString Hint READ Hint WRITE setHint)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE setShowHint)

public:
    enum TBevelCut { bvNone, bvLowered, bvRaised };
    Q_ENUM(TBevelCut)

    explicit TPanel(QWidget* parent = nullptr);

    TBevelCut BevelOuter() const;
    void setBevelOuter(TBevelCut cut);
    TBevelCut BevelInner() const;
    void setBevelInner(TBevelCut cut);
    int BevelWidth() const;
    void setBevelWidth(int width);
    QString Caption() const;
    void setCaption(const QString& caption);    // the caption it shows already: nothing happens
    Qt::Alignment Alignment() const;
    void setAlignment(Qt::Alignment alignment);
    QColor Color() const;                       // the palette's window colour unless set
    void setColor(const QColor& color);
    QString Hint() const override;
    void setHint(const QString& hint);
    bool ShowHint() const override;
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
