/*
 * Paints a framed field: background, two nested bevels, then a centred caption. The setters store
 * the value and call update(), so several changes in a row can share one repaint. The caption area
 * is worked out from the same bevel kinds and width that the painting uses, so the two must change
 * together.
 */
#include "Panel.h"

#include "Bevel.h"

#include <QPainter>

namespace {

BevelCut cutOf(TPanel::TBevelCut cut)
{
    switch (cut) {
    case TPanel::bvLowered: return BevelCut::Lowered;
    case TPanel::bvRaised: return BevelCut::Raised;
    case TPanel::bvNone: break;
    }
    return BevelCut::None;
}

int widthOf(TPanel::TBevelCut cut, int width)
{
    return cut == TPanel::bvNone ? 0 : width;
}

}

TPanel::TPanel(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

TPanel::TBevelCut TPanel::BevelOuter() const { return bevelOuter; }
void TPanel::setBevelOuter(TBevelCut cut) { bevelOuter = cut; update(); }
TPanel::TBevelCut TPanel::BevelInner() const { return bevelInner; }
void TPanel::setBevelInner(TBevelCut cut) { bevelInner = cut; update(); }
int TPanel::BevelWidth() const { return bevelWidth; }
void TPanel::setBevelWidth(int width) { bevelWidth = std::max(1, width); update(); }
QString TPanel::Caption() const { return caption; }
void TPanel::setCaption(const QString& text) { caption = text; update(); }

QColor TPanel::Color() const
{
    // An invalid colour means unset, so setColor(QColor()) goes back to the palette.
    return color.isValid() ? color : palette().color(QPalette::Button);
}

void TPanel::setColor(const QColor& newColor) { color = newColor; update(); }

QRect TPanel::clientRect() const
{
    // With a raised outer and a lowered inner bevel of width 2 the inset is 4, so a 100 x 30 panel
    // leaves 92 x 22 at (4, 4).
    const int inset = widthOf(bevelOuter, bevelWidth) + widthOf(bevelInner, bevelWidth);
    return rect().adjusted(inset, inset, -inset, -inset);
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Color());
    const QRect inner = drawBevel(painter, rect(), cutOf(bevelOuter), bevelWidth, palette());
    drawBevel(painter, inner, cutOf(bevelInner), bevelWidth, palette());
    if (!caption.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(clientRect(), Qt::AlignCenter | Qt::TextShowMnemonic, caption);
    }
}
