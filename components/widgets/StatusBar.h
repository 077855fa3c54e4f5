#pragma once

#include "Panel.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

// A status bar of text panels. Each panel but the last ends at the sum of its
// own and all earlier widths; the last reaches the bar's right end. No size grip.
class TStatusBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    // A status panel's bevel is a panel's outer bevel.
    using TStatusPanelBevel = TPanel::TBevelCut;
    static constexpr TStatusPanelBevel pbNone = TPanel::bvNone;
    static constexpr TStatusPanelBevel pbLowered = TPanel::bvLowered;
    static constexpr TStatusPanelBevel pbRaised = TPanel::bvRaised;

    explicit TStatusBar(QWidget* parent = nullptr);

    // Returns the new panel's index.
    int addPanel(int width, Qt::Alignment alignment = Qt::AlignLeft, TStatusPanelBevel bevel = pbLowered);
    int panelCount() const;
    QRect panelRect(int index) const;
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);   // the text it shows already: nothing happens

    QColor color() const;                       // the palette's window colour unless set
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Panel {
        int width = 50;
        TPanel* view = nullptr;
    };

    const Panel& panelAt(int index) const;
    void placePanels();

    QList<Panel> m_panels;
};
