/*
 * Checks how a label turns its caption into pixels and size: ampersand marks, automatic sizing,
 * wrapping, centring and font styles. The tests render the label into an image and either compare
 * it with a plain drawing of the expected text or measure the box around its ink. Expected
 * positions come from the metrics of the label's own font, so those checks don't depend on which
 * face is installed. Most of the helpers return a null rectangle when no pixel qualifies, which
 * the tests use to tell "nothing drawn" from a real box.
 */
#include "Label.h"

#include "Fonts.h"
#include "QtPrinters.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage render(QWidget& widget)
{
    // Both sides of a comparison use RGB32, so pixels differ only in colour and never in alpha or
    // storage format.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What the label should look like: the plain text, no mnemonic handling.
QImage renderPlain(const TLabel& label, const QString& text)
{
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(label.palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.setFont(label.font());
    painter.setPen(label.palette().color(QPalette::WindowText));
    // Without Qt::TextShowMnemonic the painter draws an ampersand as an ordinary character, so
    // this image holds the shown text with no underline.
    painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, text);
    return image;
}

// Columns left..right and rows top.. of the pixels where the images differ.
QRect differences(const QImage& a, const QImage& b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    // Uniting with a null rectangle yields the other one, so the first differing pixel starts the
    // box. Identical images leave it null.
    return box;
}

// The background must be given as an opaque colour, because pixel() reports full alpha for RGB32
// and the comparison is exact.
QRect inkBounds(const QImage& image, QRgb background)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

}  // namespace

TEST(Label, ampersandUnderlinesTheNextCharacterAndDoubleAmpersandShowsOne)
{
    struct Case {
        const char* caption;
        const char* shown;
        int underlined;     // index into shown, -1 for none
    };
    // In "&&&X" the first two ampersands make one visible "&" and the third marks X, which is
    // index 1 of the shown "&X".
    const Case cases[] = {
        {"&Kladdo", "Kladdo", 0},
        {"Kla&ddo", "Kladdo", 3},
        {"A&&B", "A&B", -1},
        {"&&&X", "&X", 1},
        {"Tom && Jerry", "Tom & Jerry", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        TLabel label;
        label.setCaption(QString::fromUtf8(c.caption));
        const QString shown = QString::fromUtf8(c.shown);
        const QFontMetrics metrics(label.font());
        // The markers must not count towards the width: "Kla&ddo" has to measure the same as
        // "Kladdo".
        EXPECT_EQ(label.width(), metrics.boundingRect(QRect(), Qt::AlignLeft, shown).width());

        const QRect changed = differences(render(label), renderPlain(label, shown));
        if (c.underlined < 0) {
            EXPECT_TRUE(changed.isNull());
            continue;
        }
        ASSERT_FALSE(changed.isNull()) << "nothing underlined";
        // For "Kla&ddo" the index is 3, so the mark has to lie between the width of "Kla" and the
        // width of "Klad", give or take a pixel at the edges.
        const int left = metrics.horizontalAdvance(shown.left(c.underlined));
        const int right = metrics.horizontalAdvance(shown.left(c.underlined + 1));
        EXPECT_GE(changed.left(), left - 1);
        EXPECT_LE(changed.right(), right);
        // Text starts at row 0, so the rows down to ascent - 1 lie above the baseline. A
        // difference up there would mean that the letters themselves had moved or changed.
        EXPECT_GE(changed.top(), metrics.ascent()) << "the mark belongs under the baseline";
    }
}

TEST(Label, autoSizeKeepsTheTopLeftCornerAndFollowsTheCaption)
{
    TLabel label;
    label.move(90, 80);
    const QFontMetrics metrics(label.font());

    label.setCaption(QStringLiteral("Kladdo"));
    EXPECT_EQ(label.geometry(),
              QRect(QPoint(90, 80), metrics.boundingRect(QRect(), 0, QStringLiteral("Kladdo")).size()));

    // The caption changes twice on the same label, so the size has to be worked out again each
    // time while the position set by move() stays.
    label.setCaption(QStringLiteral("Ein viel längerer Name\nzweite Zeile"));
    EXPECT_EQ(label.pos(), QPoint(90, 80));
    EXPECT_GT(label.width(), metrics.horizontalAdvance(QStringLiteral("Kladdo")));
    EXPECT_GT(label.height(), metrics.height()) << "a second line grows the label downwards";

    // Empty, the label still holds one line, a blank wide.
    label.setCaption(QString());
    EXPECT_EQ(label.size(), QSize(metrics.horizontalAdvance(QLatin1Char(' ')), metrics.height()));
}

TEST(Label, fixedLabelKeepsItsSizeAndWrapsWithinIt)
{
    TLabel label;
    label.setAutoSize(false);
    label.setWordWrap(true);
    label.setGeometry(90, 115, 196, 46);
    // Sixty words are far more than a field of 196 by 46 can show, so the text has to wrap and
    // reach the lower edge without the field growing.
    label.setCaption(QStringLiteral("wort ").repeated(60));
    EXPECT_EQ(label.geometry(), QRect(90, 115, 196, 46));

    const QImage image = render(label);
    const QRect ink = inkBounds(image, label.palette().color(QPalette::Window).rgb());
    // The field is 196 pixels wide, so its last column is 195.
    EXPECT_LE(ink.right(), 195);
    EXPECT_GE(ink.bottom(), 40) << "the lines fill the field to its lower edge";
}

TEST(Label, centredTextSitsInTheMiddle)
{
    TLabel label;
    label.setAutoSize(false);
    label.setAlignment(Qt::AlignHCenter);
    label.setGeometry(5, 40, 81, 13);
    label.setCaption(QStringLiteral("Software"));

    const QRect ink = inkBounds(render(label), label.palette().color(QPalette::Window).rgb());
    ASSERT_FALSE(ink.isNull());
    // The columns run from 0 to 80, so 80 - right is the free space on the right. Ink from 20 to
    // 60 would leave 20 on both sides; the tolerance covers uneven side bearings and rounding.
    EXPECT_NEAR(ink.left(), 80 - ink.right(), 3);
}

TEST(Label, boldAndItalicComeFromAScalableFaceThatGrowsWithTheScale)
{
    // The families have to be registered before the font is looked up, since QFontInfo reports the
    // face that was actually matched.
    registerWindowsFonts();
    const QFont dialogFont(QStringLiteral("MS Sans Serif"), 8);
    EXPECT_TRUE(QFontDatabase::isSmoothlyScalable(QFontInfo(dialogFont).family())) << "not a bitmap face";

    struct Look {
        int ink = 0;
        QRect bounds;
        int topLeft = 0;      // leftmost ink in the upper rows
        int lowLeft = 0;      // and in the rows just above the baseline
    };
    const auto draw = [&dialogFont](bool bold, bool italic, qreal scale) {
        QFont font = dialogFont;
        font.setBold(bold);
        font.setItalic(italic);
        TLabel label;
        label.setAutoSize(false);
        label.setGeometry(0, 0, 81, 13);
        label.setFont(font);
        label.setCaption(QStringLiteral("Software"));
        const QRgb background = label.palette().color(QPalette::Window).rgb();
        // The image has scale times as many pixels each way, and the device pixel ratio keeps the
        // label's coordinates unchanged. At scale 2 the 81 by 13 label fills 162 by 26 pixels.
        QImage image(label.size() * scale, QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        image.fill(background);
        label.render(&image);
        Look look;
        look.bounds = inkBounds(image, background);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                look.ink += image.pixel(x, y) != background;
        // Metrics are in logical units while the image is searched in device pixels, hence the
        // factor. With an ascent of 11 at scale 1, a third is 3 and the lower strip covers rows 8
        // to 10.
        const int ascent = int(QFontMetrics(font).ascent() * scale);
        const int third = ascent / 3;
        look.topLeft = inkBounds(image.copy(0, look.bounds.top(), image.width(), third), background).left();
        look.lowLeft = inkBounds(image.copy(0, ascent - third, image.width(), third), background).left();
        return look;
    };
    const Look regular = draw(false, false, 1);
    const Look bold = draw(true, false, 1);
    const Look italic = draw(false, true, 1);
    EXPECT_GT(bold.ink, regular.ink + 20) << "bold thickens the strokes";
    // The S has some offset between its upper and lower left edges even when upright, so the lean
    // is judged against the regular face and not against zero.
    EXPECT_GT(italic.topLeft - italic.lowLeft, regular.topLeft - regular.lowLeft)
        << "italic leans the upper rows right";

    // Drawn at twice the pixels, the text itself is twice as large, not a
    // small text spread out.
    const struct {
        bool bold, italic;
    } faces[] = {{false, false}, {true, true}};
    for (const auto& face : faces) {
        const Look single = draw(face.bold, face.italic, 1);
        const Look twice = draw(face.bold, face.italic, 2);
        EXPECT_NEAR(twice.bounds.height(), 2 * single.bounds.height(), 2) << "bold " << face.bold;
        EXPECT_NEAR(twice.bounds.width(), 2 * single.bounds.width(), 4) << "bold " << face.bold;
        // Doubling both directions gives about four times the inked pixels. Asking for more than
        // three leaves room for softened edges, yet rules out text that kept its small size.
        EXPECT_GT(twice.ink, 3 * single.ink) << "strokes are drawn at the finer pixels, bold " << face.bold;
    }
}
