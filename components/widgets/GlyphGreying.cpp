/*
 * Both looks go through mapped(), which clears the transparent pixels and hands each of the others
 * to a function that returns its new colour.
 */
#include "GlyphGreying.h"

namespace GlyphGreying {

namespace {

bool sameColor(QRgb a, QRgb b)
{
    return (a & RGB_MASK) == (b & RGB_MASK);
}

int brightness(QRgb c)
{
    // The weights add up to 1000, so white gives 255000.
    return 299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c);
}

template <typename Map>
QImage mapped(const QImage& glyph, QRgb transparent, Map map)
{
    QImage result = glyph.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            line[x] = sameColor(line[x], transparent) ? qRgba(0, 0, 0, 0) : map(line[x]);
    }
    return result;
}

}  // namespace

QRgb transparentColor(const QImage& bitmap)
{
    if (bitmap.isNull())
        return qRgb(0, 0, 0);
    return bitmap.pixel(0, bitmap.height() - 1) | ~RGB_MASK;
}

QImage colored(const QImage& glyph, QRgb transparent)
{
    return mapped(glyph, transparent, [](QRgb c) { return c; });
}

QImage greyed(const QImage& glyph, QRgb transparent, QRgb face, QRgb shadow)
{
    // With a face of grey 192 and a shadow of grey 128, middle is 160000: yellow (225930) becomes
    // face, red (76245) shadow.
    const int middle = (brightness(face) + brightness(shadow)) / 2;
    const bool faceIsLighter = brightness(face) >= brightness(shadow);
    return mapped(glyph, transparent, [=](QRgb c) {
        if (sameColor(c, qRgb(0, 0, 0)) || sameColor(c, qRgb(255, 255, 255)))
            return c;
        const bool light = brightness(c) > middle;
        // Should shadow be the lighter tone, the comparison swaps the two, and light pixels get
        // shadow.
        const QRgb tone = light == faceIsLighter ? face : shadow;
        return qRgba(qRed(tone), qGreen(tone), qBlue(tone), qAlpha(c));
    });
}

}  // namespace GlyphGreying
