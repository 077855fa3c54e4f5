#include "Panel.h"

#include <QPainter>
#include <qdrawutil.h>

namespace {

int widthOf(TPanel::TBevelCut cut, int width)
{
    return cut == TPanel::bvNone ? 0 : width;
}

// Draws a bevel just inside rect and returns the rect inside it: lowered has
// its shadow at the top left, raised at the bottom right.
QRect drawBevel(QPainter& painter, const QRect& rect, TPanel::TBevelCut cut, int width, const QPalette& palette)
{
    if (cut == TPanel::bvNone)
        return rect;
    qDrawShadePanel(&painter, rect, palette, cut == TPanel::bvLowered, width);
    return rect.adjusted(width, width, -width, -width);
}

}  // namespace

TPanel::TPanel(QWidget* parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    QLabel::setAlignment(Qt::AlignCenter);
    applyInset();
}

TPanel::TBevelCut TPanel::bevelOuter() const
{
    return m_bevelOuter;
}

void TPanel::setBevelOuter(TBevelCut cut)
{
    m_bevelOuter = cut;
    applyInset();
}

TPanel::TBevelCut TPanel::bevelInner() const
{
    return m_bevelInner;
}

void TPanel::setBevelInner(TBevelCut cut)
{
    m_bevelInner = cut;
    applyInset();
}

int TPanel::bevelWidth() const
{
    return m_bevelWidth;
}

void TPanel::setBevelWidth(int width)
{
    m_bevelWidth = std::max(1, width);
    applyInset();
}

void TPanel::applyInset()
{
    const int inset = widthOf(m_bevelOuter, m_bevelWidth) + widthOf(m_bevelInner, m_bevelWidth);
    setContentsMargins(inset, inset, inset, inset);
    update();
}

QString TPanel::caption() const
{
    return text();
}

// QLabel announces the new text to a screen reader as a name change.
void TPanel::setCaption(const QString& caption)
{
    if (caption != text())
        setText(caption);
}

QColor TPanel::color() const
{
    return palette().color(QPalette::Window);
}

void TPanel::setColor(const QColor& color)
{
    QPalette own = palette();
    own.setColor(QPalette::Window, color);
    setPalette(own);
}

QString TPanel::hint() const
{
    return m_hint;
}
void TPanel::setHint(const QString& text)
{
    m_hint = text;
}
bool TPanel::showHint() const
{
    return m_showHint;
}
void TPanel::setShowHint(bool show)
{
    m_showHint = show;
}

QRect TPanel::clientRect() const
{
    return contentsRect();
}

void TPanel::paintEvent(QPaintEvent* event)
{
    {
        // Filled here rather than by autoFillBackground: Qt would take the
        // panel for opaque and stop painting the form beneath, whose first
        // paint finishes its centring.
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        const QRect inner = drawBevel(painter, rect(), m_bevelOuter, m_bevelWidth, palette());
        drawBevel(painter, inner, m_bevelInner, m_bevelWidth, palette());
    }
    QLabel::paintEvent(event);
}
