#pragma once

#include <QRect>

class QPainter;
class QPalette;

enum class BevelCut { None, Lowered, Raised };

// Draws a bevel of the given width just inside rect and returns the rect
// inside it: lowered has its shadow at the top left, raised at the bottom right.
QRect drawBevel(QPainter& painter, const QRect& rect, BevelCut cut, int width, const QPalette& palette);
