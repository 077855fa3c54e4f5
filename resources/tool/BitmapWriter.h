#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PixelArt;

// Writes pixel art as 4-bit, uncompressed, bottom-up device-independent
// bitmaps: a .bmp file, or an .ico file with its AND mask.
class BitmapWriter {
public:
    using Bytes = std::vector<std::uint8_t>;

    // The transparent colour must be in the table and be the colour of the
    // bottom-left pixel, which is how a glyph names its transparent colour.
    static Bytes bmp(const PixelArt& art);

    // Pixels of the transparent symbol go into the mask; the table needs black
    // for them, so that the screen shows through unchanged.
    static Bytes ico(const PixelArt& art);

    // Writes any file of ours; on failure nothing is left behind that the
    // build could take for up to date.
    static void save(const Bytes& bytes, const std::string& path);
};
