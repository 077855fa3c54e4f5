#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

// A status bar of text panels. Each panel but the last ends at the sum of its
// own and all earlier widths; the last reaches the bar's right end. No size grip.
class TStatusBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color WRITE setColor)

public:
    enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
    Q_ENUM(TStatusPanelBevel)

    explicit TStatusBar(QWidget* parent = nullptr);

    // Returns the new panel's index.
    int addPanel(int width, Qt::Alignment alignment = Qt::AlignLeft, TStatusPanelBevel bevel = pbLowered);
    int panelCount() const;
    QRect panelRect(int index) const;
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);   // the text it shows already: nothing happens

    QColor Color() const;                       // the button-face colour unless set
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Panel {
        int width = 50;
        Qt::Alignment alignment = Qt::AlignLeft;
        TStatusPanelBevel bevel = pbLowered;
        QString text;
    };

    const Panel& panelAt(int index) const;

    QList<Panel> panels;
    QColor color;
};
