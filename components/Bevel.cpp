/*
 * Paints a bevel as nested one-pixel frames, shrinking the rectangle on each pass until the free
 * interior is left.
 */
#include "Bevel.h"

#include <QPainter>
#include <QPalette>

QRect drawBevel(QPainter& painter, const QRect& rect, BevelCut cut, int width, const QPalette& palette)
{
    if (cut == BevelCut::None || width <= 0)
        return rect;
    const QColor shadow = palette.color(QPalette::Dark);
    const QColor light = palette.color(QPalette::Light);
    const QColor topLeft = cut == BevelCut::Lowered ? shadow : light;
    const QColor bottomRight = cut == BevelCut::Lowered ? light : shadow;
    QRect r = rect;
    // Stops once the rectangle is used up: 3 by 3 with width 5 gets two passes and returns an
    // empty rect.
    for (int i = 0; i < width && r.width() > 0 && r.height() > 0; ++i) {
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        // Starts one pixel down so the top right corner keeps the topLeft colour.
        painter.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 1), bottomRight);
        r.adjust(1, 1, -1, -1);
    }
    return r;
}
