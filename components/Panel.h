#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A framed field that holds other controls: outer and inner bevel, an
// optional centred caption, its own colour. It never takes the focus.
class TPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TBevelCut BevelOuter READ BevelOuter WRITE setBevelOuter)
    Q_PROPERTY(TBevelCut BevelInner READ BevelInner WRITE setBevelInner)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE setBevelWidth)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)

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
    void setCaption(const QString& caption);
    QColor Color() const;                       // the button-face colour unless set
    void setColor(const QColor& color);

    QRect clientRect() const;                   // inside both bevels

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBevelCut bevelOuter = bvRaised;
    TBevelCut bevelInner = bvNone;
    int bevelWidth = 1;
    QString caption;
    QColor color;
};
