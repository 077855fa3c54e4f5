// The glyphs and the icon as the forms load them: from the resource system,
// through QImage, as the XPM files they are kept as.
#include "Application.h"
#include "QtPrinters.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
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
const Rgb silver{198, 198, 198};
const Rgb olive{132, 132, 0};
const Rgb yellow{255, 255, 0};
const Rgb vgaOlive{128, 128, 0};

const std::vector<Rgb> vgaPalette{{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                  {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                  {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                  {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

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
    bool vgaTable;
};

const GlyphCase glyphs[] = {
    {":/glyphs/new.xpm", 19, 18, silver, {black, white, silver}, false},
    {":/glyphs/open.xpm", 18, 16, silver, {black, olive, yellow, white, silver}, false},
    {":/glyphs/save.xpm", 19, 18, silver, {black, olive, silver}, false},
    {":/glyphs/info.xpm", 32, 16, vgaOlive, {}, true},
    {":/glyphs/exit.xpm", 32, 16, vgaOlive, {}, true},
};

void PrintTo(const GlyphCase& glyph, std::ostream* out)
{
    *out << glyph.path;
}

class GlyphTest : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(GlyphTest, isASixteenColorPictureTransparentAtItsBottomLeft)
{
    const GlyphCase& glyph = GetParam();
    ASSERT_TRUE(readResource(glyph.path).startsWith("/* XPM */")) << glyph.path;
    const QImage image(glyph.path);
    ASSERT_FALSE(image.isNull()) << glyph.path;
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.size(), QSize(glyph.width, glyph.height));
    ASSERT_EQ(image.colorCount(), 16);   // the whole table, used or not, in its order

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
            drawn += color != glyph.transparent;
            if (!glyph.onlyColors.empty()) {
                EXPECT_TRUE(glyph.onlyColors.count(color)) << glyph.path << " at " << x << ", " << y;
            }
        }
    EXPECT_GT(drawn, glyph.width * glyph.height / 4) << "hardly anything drawn";
}

INSTANTIATE_TEST_SUITE_P(Glyphs, GlyphTest, ::testing::ValuesIn(glyphs),
                         [](const auto& info) { return QFileInfo(info.param.path).baseName().toStdString(); });

TEST(IconTest, isOneSixteenColorPictureOf32PixelsTransparentAroundTheSheet)
{
    ASSERT_TRUE(readResource(":/icons/MAINICON.xpm").startsWith("/* XPM */")) << "no MAINICON.xpm resource";
    const QImage icon(":/icons/MAINICON.xpm");
    ASSERT_FALSE(icon.isNull());
    ASSERT_EQ(icon.format(), QImage::Format_Indexed8);
    ASSERT_EQ(icon.size(), QSize(32, 32));
    int opaque = 0;
    int clear = 0;
    for (const QRgb color : icon.colorTable()) {
        opaque += qAlpha(color) == 255;
        clear += qAlpha(color) == 0;
    }
    EXPECT_EQ(opaque, 16);
    EXPECT_EQ(clear, 1);

    // Around the sheet: transparent, and black underneath, as an icon's mask
    // leaves it.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{31, 0}, std::pair{0, 31}, std::pair{31, 31}}) {
        EXPECT_EQ(qAlpha(icon.pixel(x, y)), 0) << x << ", " << y;
        EXPECT_EQ(rgb(icon.pixel(x, y)), black) << x << ", " << y;
    }
    EXPECT_EQ(qAlpha(icon.pixel(12, 27)), 255);
    EXPECT_EQ(rgb(icon.pixel(12, 27)), white) << "the sheet is white";
}

TEST(IconTest, isTheApplicationIconAndThePngTheBuildInstalls)
{
    const QImage icon = QImage(":/icons/MAINICON.xpm").convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(15, 15)), 255);
#ifdef KLADDO_ICON_PNG  // the icon theme's PNG, not made for Windows
    const QImage png = QImage(QStringLiteral(KLADDO_ICON_PNG)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(png.isNull()) << KLADDO_ICON_PNG;
    EXPECT_EQ(icon, png);
#endif

    const QIcon application = TApplication::instance()->icon();
    ASSERT_TRUE(application.availableSizes().contains(QSize(32, 32)));
    EXPECT_EQ(application.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32), icon);
}

}  // namespace
