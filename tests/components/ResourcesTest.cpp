// The glyphs and the icon as the forms load them: read back byte by byte from
// the resource system, and through QImage.
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <tuple>
#include <vector>

namespace {

using Rgb = std::tuple<int, int, int>;

const Rgb black{0, 0, 0};
const Rgb white{255, 255, 255};
// The first three glyphs have 198 and 132 in their tables where the VGA palette has 192 and 128,
// so the two olives are different colours here and must not be merged.
const Rgb silver{198, 198, 198};
const Rgb olive{132, 132, 0};
const Rgb yellow{255, 255, 0};
const Rgb vgaOlive{128, 128, 0};

// The order counts: the glyph test compares entry by entry, by table index.
const std::vector<Rgb> vgaPalette{
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// Gives an empty array when the resource cannot be opened; the size assertions in the tests then
// stop before any byte is read.
QByteArray readResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

unsigned le16(const QByteArray& bytes, int at)
{
    // The casts keep a byte of 0x80 or more from being extended as a negative number where char is
    // signed. Bytes 0x36 0x01 give 0x0136, that is 310.
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

unsigned le32(const QByteArray& bytes, int at)
{
    return le16(bytes, at) | le16(bytes, at + 2) << 16;
}

// A 4-bit BITMAPINFOHEADER with its 16-entry table, then the pixel rows,
// bottom row first; headerAt is where the info header starts.
struct FourBitImage {
    // A reference, so the array must outlive this view. No accessor checks bounds; the caller
    // asserts the size first.
    const QByteArray& bytes;
    int headerAt;

    int width() const { return static_cast<int>(le32(bytes, headerAt + 4)); }
    int storedHeight() const { return static_cast<int>(le32(bytes, headerAt + 8)); }
    unsigned planes() const { return le16(bytes, headerAt + 12); }
    unsigned bitsPerPixel() const { return le16(bytes, headerAt + 14); }
    unsigned compression() const { return le32(bytes, headerAt + 16); }
    unsigned coloursUsed() const { return le32(bytes, headerAt + 32); }
    // The header takes 40 bytes and the table 16 entries of 4. With the header at 14, the rows
    // start at 118.
    int rowsAt() const { return headerAt + 40 + 16 * 4; }
    // Rows are padded to a multiple of 4 bytes: 19 pixels are 76 bits, (76 + 31) / 32 is 3, so a
    // row takes 12 bytes.
    int rowBytes() const { return (width() * 4 + 31) / 32 * 4; }

    Rgb tableEntry(int index) const
    {
        const int at = headerAt + 40 + 4 * index;
        // The file stores blue, green, red and a spare byte, hence the reversed order.
        return {static_cast<unsigned char>(bytes[at + 2]), static_cast<unsigned char>(bytes[at + 1]),
                static_cast<unsigned char>(bytes[at])};
    }

    // Counted from the bottom row, which the file holds first.
    int indexFromBottom(int x, int row) const
    {
        // Two pixels share a byte, the left one in the high half: x = 5 is the low half of byte 2.
        const auto byte = static_cast<unsigned char>(bytes[rowsAt() + row * rowBytes() + x / 2]);
        return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
    }
};

struct GlyphCase {
    const char* path;
    int width;
    int height;
    Rgb transparent;
    std::set<Rgb> onlyColours;   // empty: any colour of the table
    // Whether the table must equal vgaPalette entry for entry.
    bool vgaTable;
};

const GlyphCase glyphs[] = {
    {":/glyphs/new.bmp", 19, 18, silver, {black, white, silver}, false},
    {":/glyphs/open.bmp", 18, 16, silver, {black, olive, yellow, white, silver}, false},
    {":/glyphs/save.bmp", 19, 18, silver, {black, olive, silver}, false},
    {":/glyphs/info.bmp", 32, 16, vgaOlive, {}, true},
    {":/glyphs/exit.bmp", 32, 16, vgaOlive, {}, true},
};

// Found by googletest through the namespace of GlyphCase, so that a failing case is printed by its
// path and not as raw bytes.
void PrintTo(const GlyphCase& glyph, std::ostream* out)
{
    *out << glyph.path;
}

class GlyphTest : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(GlyphTest, isAnUncompressedFourBitBottomUpBitmapTransparentAtItsBottomLeft)
{
    const GlyphCase& glyph = GetParam();
    const QByteArray bytes = readResource(glyph.path);
    // More than 118 bytes: file header, info header and table can be read from here on.
    ASSERT_GT(bytes.size(), 14 + 40 + 64) << glyph.path;
    const FourBitImage image{bytes, 14};

    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(le32(bytes, 2), static_cast<unsigned>(bytes.size()));
    EXPECT_EQ(le32(bytes, 10), static_cast<unsigned>(image.rowsAt()));
    EXPECT_EQ(le32(bytes, 14), 40u);
    EXPECT_EQ(image.width(), glyph.width);
    EXPECT_EQ(image.storedHeight(), glyph.height);   // positive: bottom-up
    EXPECT_EQ(image.planes(), 1u);
    EXPECT_EQ(image.bitsPerPixel(), 4u);
    EXPECT_EQ(image.compression(), 0u);              // BI_RGB
    EXPECT_TRUE(image.coloursUsed() == 0 || image.coloursUsed() == 16);
    ASSERT_GE(bytes.size(), image.rowsAt() + image.rowBytes() * glyph.height);

    // Pixel 0 of the first stored row is the bottom left one, whose colour stands for transparent.
    EXPECT_EQ(image.tableEntry(image.indexFromBottom(0, 0)), glyph.transparent);
    if (glyph.vgaTable) {
        for (int index = 0; index < 16; ++index)
            EXPECT_EQ(image.tableEntry(index), vgaPalette[static_cast<std::size_t>(index)]) << index;
    }

    int drawn = 0;
    for (int row = 0; row < glyph.height; ++row)
        for (int x = 0; x < glyph.width; ++x) {
            const Rgb colour = image.tableEntry(image.indexFromBottom(x, row));
            // The comparison counts as 0 or 1. For 19 by 18 pixels more than 342 / 4 = 85 must
            // differ from the transparent colour.
            drawn += colour != glyph.transparent;
            if (!glyph.onlyColours.empty()) {
                EXPECT_TRUE(glyph.onlyColours.count(colour)) << glyph.path << " at " << x << ", row " << row;
            }
        }
    EXPECT_GT(drawn, glyph.width * glyph.height / 4) << "hardly anything drawn";

    const QImage loaded(glyph.path);
    ASSERT_FALSE(loaded.isNull()) << glyph.path;
    EXPECT_EQ(loaded.size(), QSize(glyph.width, glyph.height));
    // QImage counts rows from the top, so the bottom row is height - 1 here and 0 in the raw
    // reading above.
    const QColor bottomLeft = loaded.pixelColor(0, glyph.height - 1);
    EXPECT_EQ(Rgb(bottomLeft.red(), bottomLeft.green(), bottomLeft.blue()), glyph.transparent);
}

INSTANTIATE_TEST_SUITE_P(Glyphs, GlyphTest, ::testing::ValuesIn(glyphs), [](const auto& info) {
    // Test names may not hold slashes or dots: ":/glyphs/new.bmp" becomes "new".
    return QFileInfo(info.param.path).baseName().toStdString();
});

TEST(IconTest, isOneSixteenColourImageOf32PixelsWithAMaskAroundTheSheet)
{
    const QByteArray bytes = readResource(":/icons/MAINICON.ico");
    // The icon directory takes 6 bytes and its one entry 16, so the image can start at 22 at the
    // earliest.
    ASSERT_GT(bytes.size(), 22 + 40 + 64) << "no MAINICON.ico resource";
    EXPECT_EQ(le16(bytes, 0), 0u);
    EXPECT_EQ(le16(bytes, 2), 1u);   // icon
    EXPECT_EQ(le16(bytes, 4), 1u);   // one image
    EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 32);
    EXPECT_EQ(static_cast<unsigned char>(bytes[7]), 32);
    EXPECT_EQ(static_cast<unsigned char>(bytes[8]), 16);
    EXPECT_EQ(le16(bytes, 10), 1u);
    EXPECT_EQ(le16(bytes, 12), 4u);
    const unsigned imageBytes = le32(bytes, 14);
    const unsigned imageAt = le32(bytes, 18);
    // The image must end exactly where the file does.
    EXPECT_EQ(imageAt + imageBytes, static_cast<unsigned>(bytes.size()));

    const FourBitImage image{bytes, static_cast<int>(imageAt)};
    EXPECT_EQ(image.width(), 32);
    // The stored height counts both parts, so 32 visible rows are given as 64.
    EXPECT_EQ(image.storedHeight(), 64);   // colour rows and mask rows
    EXPECT_EQ(image.bitsPerPixel(), 4u);
    EXPECT_EQ(image.compression(), 0u);
    // The mask follows the 32 colour rows of 16 bytes. It has one bit per pixel, so 4 bytes a row
    // and 128 in all.
    const int maskAt = image.rowsAt() + image.rowBytes() * 32;
    ASSERT_EQ(static_cast<unsigned>(maskAt + 4 * 32), imageAt + imageBytes);

    // The masked corners must be black in the colour rows, or the desktop
    // would show through altered.
    const auto maskedFromBottom = [&](int x, int row) {
        // The leftmost pixel is the highest bit: x = 12 is byte 1, bit 0x80 >> 4 = 0x08.
        return (static_cast<unsigned char>(bytes[maskAt + row * 4 + x / 8]) & (0x80 >> (x % 8))) != 0;
    };
    for (const auto& [x, row] : {std::pair{0, 0}, std::pair{31, 0}, std::pair{0, 31}, std::pair{31, 31}}) {
        EXPECT_TRUE(maskedFromBottom(x, row)) << x << ", " << row;
        EXPECT_EQ(image.tableEntry(image.indexFromBottom(x, row)), black) << x << ", " << row;
    }
    EXPECT_FALSE(maskedFromBottom(12, 4));
    EXPECT_EQ(image.tableEntry(image.indexFromBottom(12, 4)), white) << "the sheet is white";
}

TEST(IconTest, loadsThroughQImageTheSameAsItsPng)
{
    // Both are brought to one format first, since images of different formats do not compare
    // equal.
    const QImage icon = QImage(":/icons/MAINICON.ico").convertToFormat(QImage::Format_ARGB32);
    const QImage png = QImage(":/icons/MAINICON.png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(icon.isNull()) << "Qt's ico reader is missing";
    ASSERT_EQ(icon.size(), QSize(32, 32));
    // A masked corner must come out fully transparent, and a pixel in the middle fully opaque.
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(15, 15)), 255);
    EXPECT_EQ(icon, png);
}

}
