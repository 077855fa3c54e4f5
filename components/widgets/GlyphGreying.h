#pragma once

#include <QImage>
#include <QRgb>

// Colours of a button glyph. The bitmap's bottom-left pixel names the
// transparent colour; the greyed look keeps black, white and that colour and
// reduces every other colour to the nearer in brightness of two tones (the
// button face and the button shadow).
namespace GlyphGreying {

QRgb transparentColor(const QImage& bitmap);

// ARGB32 copies in which pixels of the transparent colour have alpha 0.
QImage colored(const QImage& glyph, QRgb transparent);
QImage greyed(const QImage& glyph, QRgb transparent, QRgb face, QRgb shadow);

}  // namespace GlyphGreying
