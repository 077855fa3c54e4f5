// The glyphs and the icon as the forms load them: from the resource system,
// through QImage, as the XPM files they are kept as.
#include "Application.h"
#include "QtPrinters.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPoint>

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <tuple>
#include <vector>

namespace {

using Rgb = std::tuple<int, int, int>;

const Rgb black{0, 0, 0};
const Rgb white{255, 255, 255};
const Rgb silver{198, 198, 198};
const Rgb olive{132, 132, 0};
const Rgb yellow{255, 255, 0};
// Differs from olive by only 4 in the red and green channels, 128 against 132. The tests compare
// colors exactly, so the two cannot stand in for each other.
const Rgb vgaOlive{128, 128, 0};

// The order counts: GlyphTest compares entry by entry with the image's color table, so index 3 has
// to be {128, 128, 0} and index 15 white.
const std::vector<Rgb> vgaPalette{{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                  {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                  {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                  {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// Drops the alpha channel, so a transparent pixel is compared by the color stored underneath it.
// Where transparency matters, the tests check qAlpha separately.
Rgb rgb(QRgb color)
{
    return {qRed(color), qGreen(color), qBlue(color)};
}

QByteArray readResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

struct GlyphCase {
    const char* path;
    int width;
    int height;
    Rgb transparent;
    std::set<Rgb> onlyColors;   // empty: any colour of the table
    // When set, the 16 table entries must equal vgaPalette in value and order, even those that no
    // pixel uses.
    bool vgaTable;
};

const GlyphCase glyphs[] = {
    {":/glyphs/new.xpm", 19, 18, silver, {black, white, silver}, false},
    {":/glyphs/open.xpm", 18, 16, silver, {black, olive, yellow, white, silver}, false},
    {":/glyphs/save.xpm", 19, 18, silver, {black, olive, silver}, false},
    {":/glyphs/info.xpm", 32, 16, vgaOlive, {}, true},
    {":/glyphs/exit.xpm", 32, 16, vgaOlive, {}, true},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GlyphCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const GlyphCase& glyph, std::ostream* out)
{
    *out << glyph.path;
}

class GlyphTest : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(GlyphTest, isASixteenColorPictureTransparentAtItsBottomLeft)
{
    const GlyphCase& glyph = GetParam();
    // Checked on the raw bytes because QImage can also recognise a format by its content: another
    // kind of picture under this name could load without complaint.
    ASSERT_TRUE(readResource(glyph.path).startsWith("/* XPM */")) << glyph.path;
    const QImage image(glyph.path);
    ASSERT_FALSE(image.isNull()) << glyph.path;
    // An assertion rather than an expectation, as the color count and table read below only mean
    // something for an indexed image.
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.size(), QSize(glyph.width, glyph.height));
    ASSERT_EQ(image.colorCount(), 16);   // the whole table, used or not, in its order

    // Row 0 is the top of a QImage, so the bottom left pixel of a glyph 18 high is (0, 17).
    EXPECT_EQ(rgb(image.pixel(0, glyph.height - 1)), glyph.transparent);
    if (glyph.vgaTable) {
        for (int index = 0; index < 16; ++index)
            EXPECT_EQ(rgb(image.color(index)), vgaPalette[static_cast<std::size_t>(index)]) << index;
    }
    for (const QRgb color : image.colorTable())
        EXPECT_EQ(qAlpha(color), 255) << "a glyph's transparency is its bottom-left color";

    int drawn = 0;
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x) {
            const Rgb color = rgb(image.pixel(x, y));
            // The comparison adds 1 for a pixel that differs from the transparent color and 0
            // otherwise.
            drawn += color != glyph.transparent;
            if (!glyph.onlyColors.empty()) {
                EXPECT_TRUE(glyph.onlyColors.count(color)) << glyph.path << " at " << x << ", " << y;
            }
        }
    // Guards against a picture that loads but is nearly blank. A 32 by 16 glyph has 512 pixels, so
    // at least 129 of them must be drawn.
    EXPECT_GT(drawn, glyph.width * glyph.height / 4) << "hardly anything drawn";
}

// The file's base name becomes the test's name, "new" for new.xpm. GoogleTest wants these names
// unique and made of letters, digits and underscores, so a glyph file with a hyphen in its name
// would need another rule here.
INSTANTIATE_TEST_SUITE_P(Glyphs, GlyphTest, ::testing::ValuesIn(glyphs),
                         [](const auto& info) { return QFileInfo(info.param.path).baseName().toStdString(); });

struct IconCase {
    const char* path;
    int size;
    QPoint onTheSheet;   // a white pixel between the lines of text
};

const IconCase icons[] = {
    {":/icons/MAINICON.xpm", 32, {12, 27}},
    {":/icons/MAINICON-16.xpm", 16, {6, 12}},
};

TEST(IconTest, isDrawnAt32And16PixelsInSixteenColorsTransparentAroundTheSheet)
{
    // A failed assertion leaves the whole test, so a broken first drawing keeps the second from
    // being checked.
    for (const IconCase& drawing : icons) {
        SCOPED_TRACE(drawing.path);
        ASSERT_TRUE(readResource(drawing.path).startsWith("/* XPM */")) << "no such resource";
        const QImage icon(drawing.path);
        ASSERT_FALSE(icon.isNull());
        ASSERT_EQ(icon.format(), QImage::Format_Indexed8);
        ASSERT_EQ(icon.size(), QSize(drawing.size, drawing.size));
        int opaque = 0;
        int clear = 0;
        // The table holds one entry more than the sixteen drawn colors: the fully transparent one
        // used around the sheet.
        for (const QRgb color : icon.colorTable()) {
            opaque += qAlpha(color) == 255;
            clear += qAlpha(color) == 0;
        }
        EXPECT_EQ(opaque, 16);
        EXPECT_EQ(clear, 1);

        // Around the sheet: transparent, and black underneath, as an icon's
        // mask leaves it.
        const int last = drawing.size - 1;
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{last, 0}, std::pair{0, last}, std::pair{last, last}}) {
            EXPECT_EQ(qAlpha(icon.pixel(x, y)), 0) << x << ", " << y;
            EXPECT_EQ(rgb(icon.pixel(x, y)), black) << x << ", " << y;
        }
        EXPECT_EQ(qAlpha(icon.pixel(drawing.onTheSheet)), 255);
        EXPECT_EQ(rgb(icon.pixel(drawing.onTheSheet)), white) << "the sheet is white";
    }
}

// The small icon is a drawing of its own, in the icon's colours only: no
// shades that scaling the large one down would mix.
TEST(IconTest, theSmallOneIsNoScalingOfTheLargeOne)
{
    const QImage large = QImage(":/icons/MAINICON.xpm").convertToFormat(QImage::Format_ARGB32);
    const QImage small = QImage(":/icons/MAINICON-16.xpm").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(small.size(), QSize(16, 16));
    // Filled with whole ARGB values, alpha included. If the large icon failed to load the set
    // would stay empty, and the lookups for the small one would fail.
    std::set<QRgb> largeColors;
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x)
            largeColors.insert(large.pixel(x, y));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_TRUE(largeColors.count(small.pixel(x, y))) << x << ", " << y;
}

TEST(IconTest, isTheApplicationIconAndThePngTheBuildInstalls)
{
    // Converted because QImage's comparison with the PNG further down needs equal formats, and the
    // XPM loads as an indexed image.
    const QImage icon = QImage(":/icons/MAINICON.xpm").convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(15, 15)), 255);
#ifdef KLADDO_ICON_PNG  // the icon theme's PNG, not made for Windows
    // QStringLiteral needs the macro to expand to a string literal, not to a bare path.
    const QImage png = QImage(QStringLiteral(KLADDO_ICON_PNG)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(png.isNull()) << KLADDO_ICON_PNG;
    EXPECT_EQ(icon, png);
#endif

    // Each size the system asks for is its own drawing, not a scaling.
    const QIcon application = TApplication::instance()->icon();
    for (const IconCase& drawing : icons) {
        SCOPED_TRACE(drawing.path);
        // Asked before the pixmap is fetched, since QIcon can scale a larger drawing down to a
        // requested size: without a 16 pixel one, the 32 pixel one could be handed out.
        ASSERT_TRUE(application.availableSizes().contains(QSize(drawing.size, drawing.size)));
        EXPECT_EQ(application.pixmap(drawing.size, drawing.size).toImage().convertToFormat(QImage::Format_ARGB32),
                  QImage(drawing.path).convertToFormat(QImage::Format_ARGB32));
    }
}

}  // namespace
