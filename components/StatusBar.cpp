/*
 * Lays text panels out from left to right and paints each with its own bevel. Positions are worked
 * out anew from the stored widths whenever they are needed, so panelRect serves both painting and
 * partial updates. The public calls that take an index go through panelAt, which throws for a bad
 * one.
 */
#include "StatusBar.h"

#include "Bevel.h"
#include "Exceptions.h"

#include <QPainter>

#include <string>

namespace {

constexpr int topGap = 2;       // the bar's edge shows above the panels
constexpr int textInset = 2;

BevelCut cutOf(TStatusBar::TStatusPanelBevel bevel)
{
    switch (bevel) {
    case TStatusBar::pbLowered: return BevelCut::Lowered;
    case TStatusBar::pbRaised: return BevelCut::Raised;
    case TStatusBar::pbNone: break;
    }
    return BevelCut::None;
}

}

TStatusBar::TStatusBar(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

int TStatusBar::addPanel(int width, Qt::Alignment alignment, TStatusPanelBevel bevel)
{
    panels.append(Panel{width, alignment, bevel, QString()});
    // The whole bar is redrawn, since the former last panel now ends at its own width.
    update();
    return int(panels.size()) - 1;
}

int TStatusBar::panelCount() const
{
    return int(panels.size());
}

const TStatusBar::Panel& TStatusBar::panelAt(int index) const
{
    if (index < 0 || index >= panels.size())
        throw EInvalidOperation(substitute("Die Statusleiste hat kein Feld %s", std::to_string(index)));
    return panels[index];
}

QRect TStatusBar::panelRect(int index) const
{
    // Called for its check alone, before the list is read.
    panelAt(index);
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += panels[i].width;
    // With widths 50, 80 and 60 in a bar 300 wide, panel 1 spans 50 to 130 and panel 2 spans 130
    // to 300.
    const int right = index == panels.size() - 1 ? width() : left + panels[index].width;
    // Earlier widths may exceed the bar; the last panel then gets width 0.
    return QRect(left, topGap, std::max(0, right - left), std::max(0, height() - topGap));
}

QString TStatusBar::panelText(int index) const
{
    return panelAt(index).text;
}

void TStatusBar::setPanelText(int index, const QString& text)
{
    if (panelAt(index).text == text)
        return;
    panels[index].text = text;
    update(panelRect(index));
}

QColor TStatusBar::Color() const
{
    return color.isValid() ? color : palette().color(QPalette::Button);
}

void TStatusBar::setColor(const QColor& newColor) { color = newColor; update(); }

void TStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Color());
    painter.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i < panels.size(); ++i) {
        const QRect inside = drawBevel(painter, panelRect(i), cutOf(panels[i].bevel), 1, palette());
        // drawBevel works on the same painter, so the pen is set again before each text.
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(inside.adjusted(textInset, 0, -textInset, 0),
                         int(panels[i].alignment | Qt::AlignVCenter) | Qt::TextSingleLine, panels[i].text);
    }
}
