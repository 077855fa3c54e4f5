/*
 * Checks a flat-capable tool button with caption and glyph, and the colour reduction behind its
 * inactive look, by comparing single pixels with exact colours. Bitmaps are built in memory from
 * rows of hex digits, and a window with a fixed palette makes frame and grey tones predictable.
 * The button tests create the button inside such a window, set it up, show the window, then send
 * synthetic enter, mouse or key events and grab the button again to see its state. In the top-left
 * corner, shadow means sunken, light means raised and face means no frame.
 */
#include "RxSpeedButton.h"

#include "GlyphGreying.h"

#include <QDataStream>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const QRgb face = qRgb(192, 192, 192);
const QRgb shadow = qRgb(128, 128, 128);
const QRgb light = qRgb(255, 255, 255);
const QRgb black = qRgb(0, 0, 0);
const QRgb olive = qRgb(132, 132, 0);
const QRgb magenta = qRgb(255, 0, 255);

// An uncompressed 4-bit device-independent bitmap, as the glyph files are:
// rows top-down, one hex digit per pixel indexing colours.
QImage fourBitBitmap(const std::vector<QRgb>& colors, const std::vector<std::string>& rows)
{
    const int width = int(rows.front().size());
    const int height = int(rows.size());
    // Each row takes four bits per pixel, padded to a multiple of four bytes: width 7 gives (28 +
    // 31) / 32 * 4 = 4 bytes, width 9 gives 8.
    const int rowBytes = (width * 4 + 31) / 32 * 4;
    // The pixels follow a 14-byte file header, a 40-byte info header and 16 palette entries of
    // four bytes, so they start at byte 118.
    const int offset = 14 + 40 + 16 * 4;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint8('B') << quint8('M') << quint32(offset + rowBytes * height) << quint32(0) << quint32(offset);
    out << quint32(40) << qint32(width) << qint32(height) << quint16(1) << quint16(4) << quint32(0)
        << quint32(rowBytes * height) << qint32(0) << qint32(0) << quint32(16) << quint32(0);
    // The header announces 16 colours, so the table is filled up with black when fewer are given.
    // Entries are stored blue, green, red and a zero byte.
    for (int i = 0; i < 16; ++i) {
        const QRgb c = i < int(colors.size()) ? colors[i] : black;
        out << quint8(qBlue(c)) << quint8(qGreen(c)) << quint8(qRed(c)) << quint8(0);
    }
    // A positive height in the header means the bottom row is stored first, so the rows are
    // written in reverse to keep the caller's top-down order.
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            const int index = std::stoi(rows[y].substr(x, 1), nullptr, 16);
            // Two pixels share a byte, the left one in the high half: the digits "12" become 0x12.
            row[x / 2] = char(row[x / 2] | (x % 2 ? index : index << 4));
        }
        out.writeRawData(row.constData(), row.size());
    }
    return QImage::fromData(bytes, "BMP");
}

// A shown top-level window with a fixed button palette, so the frame and
// greying colours are known.
std::unique_ptr<QWidget> testWindow()
{
    auto window = std::make_unique<QWidget>();
    QPalette palette = window->palette();
    palette.setColor(QPalette::Button, face);
    palette.setColor(QPalette::Light, light);
    palette.setColor(QPalette::Dark, shadow);
    palette.setColor(QPalette::ButtonText, black);
    window->setPalette(palette);
    window->setGeometry(100, 100, 300, 120);
    return window;
}

// A failed assertion returns from this helper alone; the calling test records the failure but runs
// on.
void show(QWidget& window)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

// Grabbing renders the widget afresh, so no event loop has to run between a state change and the
// check. The alpha bits are set because the expected colours from qRgb are opaque. The point is a
// pixel of the grabbed image, which equals a widget coordinate at a device pixel ratio of 1.
QRgb pixelAt(TRxSpeedButton& button, QPoint point)
{
    return button.grab().toImage().pixel(point) | 0xff000000;
}

// Stands for the text area that gets a key when no button takes it. Sending a key with modifiers
// first sends a press for each modifier key, so those are left out and one keystroke counts as one
// press.
class KeyRecorder : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const Qt::Key modifierKeys[] = {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta};
        if (std::find(std::begin(modifierKeys), std::end(modifierKeys), event->key()) == std::end(modifierKeys))
            ++presses;
    }
};

// Sends the enter event directly, so the hovered look does not depend on moving the real pointer
// over the button.
void hover(TRxSpeedButton& button)
{
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(&button, &enter);
}

}  // namespace

TEST(GlyphGreying, keepsBlackWhiteAndTransparentAndReducesOthersToTwoTones)
{
    const QRgb transparent = qRgb(128, 128, 0);
    const std::vector<QRgb> colors{transparent, black,           light, qRgb(255, 255, 0),
                                   olive,       qRgb(255, 0, 0), face,  qRgb(0, 255, 255)};
    // The first row shows colours 1 to 7 once each, so column x holds colors[x + 1]. The second
    // row is all colour 0, which also puts the transparent colour in the bottom-left corner.
    const QImage bitmap = fourBitBitmap(colors, {"1234567", "0000000"});
    ASSERT_FALSE(bitmap.isNull());
    ASSERT_EQ(GlyphGreying::transparentColor(bitmap) | 0xff000000, transparent | 0xff000000);

    const QImage greyed = GlyphGreying::greyed(bitmap, transparent, face, shadow);
    const QImage colored = GlyphGreying::colored(bitmap, transparent);
    const struct {
        const char* name;
        int x;
        QRgb greyed;
    } cases[] = {
        {"black stays", 0, black},    {"white stays", 1, light},  {"yellow is light", 2, face},
        {"olive is dark", 3, shadow}, {"red is dark", 4, shadow}, {"silver is light", 5, face},
        {"cyan is light", 6, face},
    };
    // The greyed copy maps every colour but black, white and the transparent one to the two tones
    // passed in, while the coloured copy must keep each colour as it was.
    for (const auto& c : cases) {
        EXPECT_EQ(greyed.pixel(c.x, 0), c.greyed | 0xff000000) << c.name;
        EXPECT_EQ(colored.pixel(c.x, 0), colors[c.x + 1] | 0xff000000) << c.name;
    }
    for (int x = 0; x < 7; ++x) {
        EXPECT_EQ(qAlpha(greyed.pixel(x, 1)), 0) << "transparent color, column " << x;
        EXPECT_EQ(qAlpha(colored.pixel(x, 1)), 0) << "transparent color, column " << x;
    }
}

TEST(RxSpeedButton, clicksOnlyWhenTheLeftReleaseLandsOnTheButton)
{
    const struct {
        const char* name;
        bool dragOff;
        bool dragBack;
        int clicks;
    } cases[] = {
        {"released on the button", false, false, 1},
        {"dragged off and released there", true, false, 0},
        {"dragged off and back before the release", true, true, 1},
    };
    for (const auto& c : cases) {
        // A new window and button for each case keep the hover and press state of one case out of
        // the next.
        auto window = testWindow();
        auto* button = new TRxSpeedButton(window.get());
        button->setGeometry(10, 5, 60, 41);
        // A flat button has no frame at rest, so the face colour in a corner can be told from both
        // the raised and the sunken look.
        button->setFlat(true);
        show(*window);
        int clicks = 0;
        QObject::connect(button, &TRxSpeedButton::clicked, [&] { ++clicks; });
        const QPoint inside(20, 20);
        const QPoint outside(200, 20);
        const QPoint bottomRight(button->width() - 1, button->height() - 1);

        hover(*button);
        QTest::mousePress(button, Qt::LeftButton, {}, inside);
        EXPECT_EQ(pixelAt(*button, {0, 0}), shadow) << c.name << ": sunken while pressed on it";
        QPoint releaseAt = inside;
        if (c.dragOff) {
            QTest::mouseMove(button, outside);
            EXPECT_EQ(pixelAt(*button, {0, 0}), face) << c.name << ": flat while the pointer is off it";
            // The opposite corner is checked too, since a frame drawn in either direction would
            // colour at least one of the two.
            EXPECT_EQ(pixelAt(*button, bottomRight), face) << c.name << ": flat while the pointer is off it";
            releaseAt = outside;
        }
        if (c.dragBack) {
            QTest::mouseMove(button, inside);
            EXPECT_EQ(pixelAt(*button, {0, 0}), shadow) << c.name << ": sunken again";
            releaseAt = inside;
        }
        QTest::mouseRelease(button, Qt::LeftButton, {}, releaseAt);
        EXPECT_EQ(clicks, c.clicks) << c.name;
        // The pointer state outlasts the click: a release on the button leaves the raised frame, a
        // release outside leaves none.
        EXPECT_EQ(pixelAt(*button, {0, 0}), c.clicks ? light : face) << c.name << ": raised if still under the pointer";
    }
}

TEST(RxSpeedButton, otherMouseButtonsDoNothingAndTheFocusStays)
{
    auto window = testWindow();
    auto* edit = new QLineEdit(window.get());
    edit->setGeometry(10, 60, 100, 20);
    auto* button = new TRxSpeedButton(window.get());
    button->setGeometry(10, 5, 60, 41);
    button->setFlat(true);
    show(*window);
    edit->setFocus();
    int clicks = 0;
    QObject::connect(button, &TRxSpeedButton::clicked, [&] { ++clicks; });

    for (Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(button, other, {}, {20, 20});
        // Only the sunken colour is ruled out, because this test does not fix whether the button
        // counts as hovered.
        EXPECT_NE(pixelAt(*button, {0, 0}), shadow) << "no press look for button " << other;
        QTest::mouseRelease(button, other, {}, {20, 20});
    }
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(button, Qt::LeftButton, {}, {20, 20});
    EXPECT_EQ(clicks, 1);
    // The window remembers its focus child even while it is not the active window, so the check
    // does not depend on activation.
    EXPECT_EQ(window->focusWidget(), edit);
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
}

TEST(RxSpeedButton, altWithACharacterGoesToTheFirstMatchingButtonOfTheWindow)
{
    auto window = testWindow();
    auto* textArea = new KeyRecorder(window.get());
    std::vector<TRxSpeedButton*> buttons;
    // Two captions share the letter S, so Alt+S has to pick the one created first. The first
    // caption has a mnemonic outside ASCII.
    for (const char* caption : {"&Öffnen", "&Speichern", "&Sichern", "&Info"}) {
        auto* button = new TRxSpeedButton(window.get());
        button->setCaption(QString::fromUtf8(caption));
        button->setGeometry(10 + 60 * int(buttons.size()), 5, 55, 41);
        buttons.push_back(button);
    }
    buttons[3]->setEnabled(false);
    auto otherWindow = testWindow();
    (new TRxSpeedButton(otherWindow.get()))->setCaption(QStringLiteral("&Xtra"));
    // The other window is shown as well, so Alt+X fails to match because its button belongs to a
    // different window and not because it is hidden.
    show(*otherWindow);
    show(*window);
    // Sized before the connections are made, since each handler keeps a reference to this vector
    // and its own index.
    std::vector<int> clicks(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i)
        QObject::connect(buttons[i], &TRxSpeedButton::clicked, [&clicks, i] { ++clicks[i]; });

    // The cases cover upper and lower case, a key event without text that can be matched by its
    // key code alone, and modifiers other than Alt with or without Shift, which must not trigger a
    // button.
    const struct {
        const char* text;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int button;   // -1: no button takes it and the text area gets the key
    } cases[] = {
        {"ö", Qt::Key_Odiaeresis, Qt::AltModifier, 0},
        {"Ö", Qt::Key_Odiaeresis, Qt::AltModifier | Qt::ShiftModifier, 0},
        {"", Qt::Key_Odiaeresis, Qt::AltModifier, 0},
        {"s", Qt::Key_S, Qt::AltModifier, 1},
        {"S", Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier, 1},
        {"s", Qt::Key_S, Qt::NoModifier, -1},
        {"s", Qt::Key_S, Qt::AltModifier | Qt::ControlModifier, -1},
        {"x", Qt::Key_X, Qt::AltModifier, -1},
        {"i", Qt::Key_I, Qt::AltModifier, -1},
        {" ", Qt::Key_Space, Qt::AltModifier, -1},
    };
    for (const auto& c : cases) {
        std::fill(clicks.begin(), clicks.end(), 0);
        textArea->presses = 0;
        QTest::sendKeyEvent(QTest::Press, textArea, c.key, QString::fromUtf8(c.text), c.modifiers);
        const std::string name = std::string("'") + c.text + "' with modifiers " + std::to_string(int(c.modifiers));
        for (size_t i = 0; i < buttons.size(); ++i)
            EXPECT_EQ(clicks[i], int(i) == c.button ? 1 : 0) << name << ", button " << i;
        EXPECT_EQ(textArea->presses, c.button < 0 ? 1 : 0) << name << ": consumed only when a button takes it";
    }
}

TEST(RxSpeedButton, glyphSitsCentredAboveTheCaptionGreyedUntilHovered)
{
    // Olive and black with the transparent colour in the bottom-left corner.
    const QImage bitmap = fourBitBitmap({magenta, black, olive}, {"211111", "111111", "111111", "111111", "011111"});
    auto window = testWindow();
    auto* button = new TRxSpeedButton(window.get());
    button->setGeometry(10, 5, 46, 41);
    button->setFlat(true);
    button->setCaption(QStringLiteral("&Neu"));
    button->setGlyph(QPixmap::fromImage(bitmap));
    show(*window);

    const int textHeight = QFontMetrics(button->font()).height();
    // Glyph, one clear row and caption are centred as one block. With a text height of 15 the
    // block is 5 + 1 + 15 = 21 high, so the glyph starts at y = (41 - 21) / 2 = 10, and at x = (46
    // - 6) / 2 = 20.
    const QPoint glyph((46 - 6) / 2, (41 - (5 + 1 + textHeight)) / 2);
    EXPECT_EQ(pixelAt(*button, glyph), shadow) << "olive greyed while inactive";
    EXPECT_EQ(pixelAt(*button, glyph + QPoint(1, 0)), black);
    EXPECT_EQ(pixelAt(*button, glyph + QPoint(-1, 0)), face) << "left of the glyph";
    EXPECT_EQ(pixelAt(*button, glyph + QPoint(0, 4)), face) << "the transparent corner shows the face";
    EXPECT_EQ(pixelAt(*button, glyph + QPoint(5, 4)), black);
    const QImage image = button->grab().toImage();
    for (int x = 1; x < 45; ++x)
        EXPECT_EQ(image.pixel(x, glyph.y() + 5) | 0xff000000, face)
            << "one clear row between glyph and caption, x " << x;
    // One pixel differing from the face is enough, so the check holds for whatever font is in use.
    bool captionDrawn = false;
    for (int y = glyph.y() + 6; y < glyph.y() + 6 + textHeight; ++y)
        for (int x = 1; x < 45; ++x)
            captionDrawn = captionDrawn || (image.pixel(x, y) | 0xff000000) != face;
    EXPECT_TRUE(captionDrawn);

    hover(*button);
    EXPECT_EQ(pixelAt(*button, glyph), olive) << "own colors while hovered";
    QTest::mousePress(button, Qt::LeftButton, {}, {20, 20});
    // At rest this pixel of the glyph is black; finding the olive corner pixel here proves the
    // shift, and the old corner then shows the face.
    EXPECT_EQ(pixelAt(*button, glyph + QPoint(1, 1)), olive) << "one pixel right and down while pressed";
    EXPECT_EQ(pixelAt(*button, glyph), face);
    QTest::mouseRelease(button, Qt::LeftButton, {}, {20, 20});
}

TEST(RxSpeedButton, secondImageOnlyWhileDisabled)
{
    // Two images of four columns side by side, black for the enabled and olive for the disabled
    // state. The second one has olive in its own bottom-left corner, so taking the transparent
    // colour from there instead of from the whole bitmap would make the last check find the face.
    const QImage bitmap = fourBitBitmap({magenta, black, olive}, {"11112222", "01112220"});
    auto window = testWindow();
    auto* button = new TRxSpeedButton(window.get());
    button->setGeometry(10, 5, 40, 40);
    button->setGlyph(QPixmap::fromImage(bitmap));
    button->setNumGlyphs(2);
    show(*window);

    const QPoint glyph((40 - 4) / 2, (40 - 2) / 2);
    hover(*button);
    EXPECT_EQ(pixelAt(*button, glyph + QPoint(3, 0)), black);
    // If the whole bitmap were drawn, this column would not show the face.
    EXPECT_EQ(pixelAt(*button, glyph + QPoint(4, 0)), face) << "the glyph is half the bitmap wide";
    button->setEnabled(false);
    EXPECT_EQ(pixelAt(*button, glyph + QPoint(3, 0)), olive);
}

TEST(RxSpeedButton, marginPutsTheGlyphThatFarFromItsEdge)
{
    const QImage bitmap = fourBitBitmap({magenta, black}, {"1111", "1111", "0111"});
    const QSize size(60, 44);
    // The margin applies along the layout's direction and the glyph is centred on the other axis.
    // At the bottom, 44 - 3 - 3 = 38 leaves three clear rows below the three glyph rows; at the
    // right, 60 - 3 - 4 = 53 does the same for four columns.
    const struct {
        TRxSpeedButton::TButtonLayout layout;
        QPoint glyph;
    } cases[] = {
        {TRxSpeedButton::blGlyphTop, {(60 - 4) / 2, 3}},
        {TRxSpeedButton::blGlyphBottom, {(60 - 4) / 2, 44 - 3 - 3}},
        {TRxSpeedButton::blGlyphLeft, {3, (44 - 3) / 2}},
        {TRxSpeedButton::blGlyphRight, {60 - 3 - 4, (44 - 3) / 2}},
    };
    for (const auto& c : cases) {
        auto window = testWindow();
        auto* button = new TRxSpeedButton(window.get());
        button->setGeometry(QRect(QPoint(10, 5), size));
        button->setFlat(true);
        button->setCaption(QStringLiteral("&Ab"));
        button->setGlyph(QPixmap::fromImage(bitmap));
        button->setLayout(c.layout);
        button->setMargin(3);
        show(*window);
        EXPECT_EQ(pixelAt(*button, c.glyph), black) << "layout " << c.layout;
        // The pixel diagonally outside must be face, which shows that the black one is the glyph's
        // corner and not a point inside it.
        EXPECT_EQ(pixelAt(*button, c.glyph - QPoint(1, 1)), face) << "layout " << c.layout;
    }
}

TEST(RxSpeedButton, unreadableGlyphFileLeavesTheCaptionAlone)
{
    auto window = testWindow();
    auto* button = new TRxSpeedButton(window.get());
    button->setGeometry(10, 5, 46, 41);
    button->setCaption(QStringLiteral("&Neu"));
    button->setGlyphFile(QStringLiteral(":/missing/glyph.bmp"));
    show(*window);
    EXPECT_TRUE(button->glyph().isNull());
    const QImage image = button->grab().toImage();
    const int textHeight = QFontMetrics(button->font()).height();
    // With no glyph the caption has the button to itself, so it must cross the middle row, 41 / 2
    // = 20. The outermost columns are skipped because the frame is drawn there.
    bool captionCentred = false;
    for (int x = 1; x < 45; ++x)
        captionCentred = captionCentred || (image.pixel(x, 41 / 2) | 0xff000000) != face;
    EXPECT_TRUE(captionCentred) << "caption of height " << textHeight << " across the middle row";
}
