/*
 * Builds complete .bmp and .ico files as byte vectors from a parsed PixelArt and writes such
 * vectors to disk. Both formats share one sequence: a leading header, the info header with its
 * colour table, then the 4-bit colour rows; an icon adds its 1-bit mask rows at the end. The
 * helpers append to the vector they are given, so the order of the calls is the layout of the
 * file. Sizes and offsets go into the headers before any row is written, which works because they
 * come from the same row formula that the row writers use.
 */
#include "BitmapWriter.h"

#include "Exceptions.h"
#include "PixelArt.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

constexpr std::uint32_t fileHeaderSize = 14;
constexpr std::uint32_t infoHeaderSize = 40;
// Four bytes per entry make 16 * 4 = 64. This must agree with what putInfoHeader appends after its
// 40 header bytes, because offsets and sizes are computed from it.
constexpr std::uint32_t tableBytes = PixelArt::tableSize * 4;

// Low byte first, whatever the byte order of the building machine. The casts drop everything above
// 16 bits.
void put16(BitmapWriter::Bytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(BitmapWriter::Bytes& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Rows are padded to whole 32-bit words. A row of 33 pixels at 4 bits has 132 bits: (132 + 31) /
// 32 = 5 words, so 20 bytes. At 1 bit it needs 2 words, so 8 bytes.
std::uint32_t paddedRowBytes(int width, int bitsPerPixel)
{
    return (static_cast<std::uint32_t>(width * bitsPerPixel) + 31) / 32 * 4;
}

std::uint32_t colourBytes(const PixelArt& art)
{
    return paddedRowBytes(art.width(), 4) * static_cast<std::uint32_t>(art.height());
}

std::uint32_t maskBytes(const PixelArt& art)
{
    return paddedRowBytes(art.width(), 1) * static_cast<std::uint32_t>(art.height());
}

// An icon stores its height doubled: the colour rows and the mask rows.
void putInfoHeader(BitmapWriter::Bytes& out, const PixelArt& art, int storedHeight, std::uint32_t imageBytes)
{
    put32(out, infoHeaderSize);
    put32(out, static_cast<std::uint32_t>(art.width()));
    put32(out, static_cast<std::uint32_t>(storedHeight));   // positive: bottom-up
    put16(out, 1);                                          // planes
    put16(out, 4);                                          // bits per pixel
    put32(out, 0);                                          // BI_RGB, no compression
    put32(out, imageBytes);
    put32(out, 0);                                          // no preferred resolution
    put32(out, 0);
    put32(out, PixelArt::tableSize);                        // colours used
    put32(out, 0);                                          // all of them important
    for (const auto& colour : art.table()) {
        out.push_back(colour.blue);
        out.push_back(colour.green);
        out.push_back(colour.red);
        out.push_back(0);
    }
}

// Two pixels per byte, the left one in the high nibble; the bottom row first.
template <typename IndexOf>
void putColourRows(BitmapWriter::Bytes& out, const PixelArt& art, IndexOf indexOf)
{
    // indexOf must give 0 to 15. A seeThrough pixel is -1 and would set bits of its neighbour too,
    // so both callers keep it out.
    const auto rowBytes = paddedRowBytes(art.width(), 4);
    for (int y = art.height() - 1; y >= 0; --y) {
        // Starting from zeros lets the nibbles be merged with |= and leaves the padding, and the
        // spare nibble of an odd width, at 0.
        BitmapWriter::Bytes row(rowBytes, 0);
        for (int x = 0; x < art.width(); ++x)
            row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(indexOf(x, y) << (x % 2 == 0 ? 4 : 0));
        out.insert(out.end(), row.begin(), row.end());
    }
}

// A set bit marks a transparent pixel, the leftmost one in the highest bit: x = 10 sets 0x80 >> 2
// = 0x20 in byte 1.
void putMaskRows(BitmapWriter::Bytes& out, const PixelArt& art)
{
    const auto rowBytes = paddedRowBytes(art.width(), 1);
    for (int y = art.height() - 1; y >= 0; --y) {
        BitmapWriter::Bytes row(rowBytes, 0);
        for (int x = 0; x < art.width(); ++x)
            if (art.at(x, y) == art.transparent())
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
}

}

BitmapWriter::Bytes BitmapWriter::bmp(const PixelArt& art)
{
    if (art.transparent() == PixelArt::seeThrough)
        throw Exception("Eine Bitmap braucht eine Farbe der Tabelle als transparente Farbe");
    if (art.at(0, art.height() - 1) != art.transparent())
        throw Exception("Das Pixel unten links muss die transparente Farbe haben");

    // 14 + 40 + 64 = 118 bytes lie before the first pixel row.
    const std::uint32_t offset = fileHeaderSize + infoHeaderSize + tableBytes;
    const std::uint32_t imageBytes = colourBytes(art);
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + imageBytes);
    put32(out, 0);   // reserved
    put32(out, offset);
    putInfoHeader(out, art, art.height(), imageBytes);
    putColourRows(out, art, [&art](int x, int y) { return art.at(x, y); });
    return out;
}

BitmapWriter::Bytes BitmapWriter::ico(const PixelArt& art)
{
    // Must come before the size bytes are written: % 256 turns 256 into the 0 the format expects,
    // but would turn 257 into 1.
    if (art.width() > 256 || art.height() > 256)
        throw Exception("Ein Icon ist höchstens 256 × 256 Pixel groß");
    const auto& table = art.table();
    const auto black = std::find(table.begin(), table.end(), PixelArt::Colour{0, 0, 0});
    if (black == table.end())
        throw Exception("Ein Icon braucht Schwarz in der Farbtabelle");
    const int blackIndex = static_cast<int>(black - table.begin());

    constexpr std::uint32_t directorySize = 6 + 16;
    const std::uint32_t imageBytes = colourBytes(art) + maskBytes(art);
    Bytes out;
    put16(out, 0);   // reserved
    put16(out, 1);   // an icon, not a cursor
    put16(out, 1);   // one image
    out.push_back(static_cast<std::uint8_t>(art.width() % 256));   // 0 stands for 256
    out.push_back(static_cast<std::uint8_t>(art.height() % 256));
    out.push_back(PixelArt::tableSize);
    out.push_back(0);
    put16(out, 1);   // planes
    put16(out, 4);   // bits per pixel
    // Counts what follows the directory: info header, table and both sets of rows. An icon has no
    // 14-byte file header.
    put32(out, infoHeaderSize + tableBytes + imageBytes);
    put32(out, directorySize);
    putInfoHeader(out, art, 2 * art.height(), imageBytes);
    // Comparing with transparent() covers both kinds of picture: a transparent colour with a table
    // index, and seeThrough.
    putColourRows(out, art, [&art, blackIndex](int x, int y) {
        const int index = art.at(x, y);
        return index == art.transparent() ? blackIndex : index;
    });
    putMaskRows(out, art);
    return out;
}

void BitmapWriter::save(const Bytes& bytes, const std::string& path)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        throw EFCreateError(substitute("Kann Datei %s nicht erstellen", path));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a full disk may show only now; the stream is
    // therefore tested after it.
    file.close();
    if (!file) {
        std::remove(path.c_str());
        throw EWriteError(substitute("Fehler beim Schreiben von %s", path));
    }
}
