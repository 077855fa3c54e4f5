/*
 * Drives the memo widget as a user would, with keys, mouse, wheel, clipboard, input method and
 * context menu, and checks the text and selection of the EditControl behind it as well as what is
 * painted. The fixture shows a focused memo of fixed size in an active window and records the
 * signals for clicks and key releases. Painting is checked on grabbed images, located through
 * cellRect. Offsets count the characters of the stored text, in which a line break is CR LF and so
 * takes two.
 */
#include "Memo.h"

#include "Fonts.h"

#include "GuiTest.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Offset = EditControl::Offset;

// Runs seen on every event of one kind that reaches a widget.
class EventWatch : public QObject {
public:
    EventWatch(QObject* watched, QEvent::Type type, std::function<void(QEvent*)> seen)
        : type(type)
        , seen(std::move(seen))
    {
        // As an event filter it sees an event before the watched widget handles it. The functions
        // given to it refer to locals of the test, so a watch is declared after what it writes to.
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == type)
            seen(event);
        // False passes the event on, so that watching does not change what the widget does.
        return false;
    }

private:
    QEvent::Type type;
    std::function<void(QEvent*)> seen;
};

// The memo at its size in the main window, focused, with a second focusable
// control beside it so that a wrongly moving focus would have somewhere to go.
class MemoTest : public ::testing::Test {
protected:
    // The faces the program makes available, Courier New's stand-in among them.
    static void SetUpTestSuite() { registerWindowsFonts(); }

    void SetUp() override
    {
        memo = new TMemo;
        // The size decides how many columns and rows fit, and with that the wrapping and paging
        // that several tests count on.
        memo->setFixedSize(362, 234);
        other = new QLineEdit;
        // The layout makes both widgets children of the host, which deletes them; the fixture's
        // pointers do not own them.
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(memo);
        layout->addWidget(other);
        host.show();
        host.activateWindow();
        // Focus only takes effect in an active window, so the wait has to come before setFocus and
        // its check.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        memo->setFocus();
        ASSERT_TRUE(memo->hasFocus());
        // Reads the selection while the signal is being sent, so the tests can tell that the caret
        // had already moved when the click was reported.
        QObject::connect(memo, &TMemo::clicked, [this] { clicks.push_back(memo->control().selStart()); });
        QObject::connect(memo, &TMemo::keyReleased, [this](int key, Qt::KeyboardModifiers) { keyUps.push_back(key); });
    }

    EditControl& control() { return memo->control(); }
    QWidget* viewport() { return memo->viewport(); }

    // A point just inside the cell's left edge: a click there puts the caret before the cell.
    QPoint pointAt(Offset row, Offset column) { return memo->cellRect(row, column).topLeft() + QPoint(1, 3); }

    // Builds the event by hand so that a test can set the auto-repeat flag and send a press
    // without its release.
    void sendKey(QEvent::Type type, int key, const QString& text = {}, bool autoRepeat = false)
    {
        QKeyEvent event(type, key, Qt::NoModifier, text, autoRepeat);
        QApplication::sendEvent(memo, &event);
    }

    QStringList captionsOf(const QMenu* menu)
    {
        QStringList captions;
        // Marks disabled entries with " (aus)". A separator is left unmarked and appears as an
        // empty string.
        for (const QAction* action : menu->actions())
            captions << action->text() + (action->isEnabled() || action->isSeparator() ? "" : " (aus)");
        return captions;
    }

    // Opens the context menu and runs inspect on it while it is up; the menu
    // is closed afterwards unless inspect triggered a command.
    void withContextMenu(const std::function<void(QMenu*)>& inspect)
    {
        bool shown = false;
        // Set up before the event is sent, because the menu has to be inspected and closed while
        // it is up, and the check after sendEvent expects that to have happened.
        GuiTest::whenModalShown([&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Inside the lambda this leaves only the lambda. The flag then stays false, and the
            // check at the end fails as well.
            ASSERT_NE(menu, nullptr);
            shown = true;
            inspect(menu);
            if (menu->isVisible())
                menu->close();
        });
        const QPoint where = pointAt(0, 0);
        // The event carries the same point twice, in the viewport's coordinates and in those of
        // the screen.
        QContextMenuEvent event(QContextMenuEvent::Mouse, where, viewport()->mapToGlobal(where));
        QApplication::sendEvent(viewport(), &event);
        EXPECT_TRUE(shown);
    }

    QWidget host;
    TMemo* memo = nullptr;
    QLineEdit* other = nullptr;
    std::vector<Offset> clicks;     // selection start seen by each click
    std::vector<int> keyUps;
};

struct KeyCase {
    const char* name;
    std::function<void(TMemo*)> keys;
    std::string text;
    Offset selStart;
    Offset selEnd;
};

TEST_F(MemoTest, editingKeysReachTheCore)
{
    const std::vector<KeyCase> cases = {
        {"typing", [](TMemo* m) { QTest::keyClicks(m, "Hallo"); }, "Hallo", 5, 5},
        {"Enter gives CR LF",
         [](TMemo* m) {
             // The expected caret 5 is two letters, two characters for the line break and one more
             // letter.
             QTest::keyClicks(m, "ab");
             QTest::keyClick(m, Qt::Key_Return);
             QTest::keyClicks(m, "c");
         },
         "ab\r\nc", 5, 5},
        {"Backspace removes CR LF at once",
         [](TMemo* m) {
             QTest::keyClicks(m, "ab");
             QTest::keyClick(m, Qt::Key_Return);
             QTest::keyClick(m, Qt::Key_Backspace);
         },
         "ab", 2, 2},
        {"Delete",
         [](TMemo* m) {
             QTest::keyClicks(m, "abc");
             QTest::keyClick(m, Qt::Key_Home);
             QTest::keyClick(m, Qt::Key_Delete);
         },
         "bc", 0, 0},
        {"Shift+Left selects",
         [](TMemo* m) {
             // Two steps left from 4 put the start at 2, while the end stays at 4, where the
             // selection began.
             QTest::keyClicks(m, "abcd");
             QTest::keyClick(m, Qt::Key_Left, Qt::ShiftModifier);
             QTest::keyClick(m, Qt::Key_Left, Qt::ShiftModifier);
         },
         "abcd", 2, 4},
        {"typing replaces the selection",
         [](TMemo* m) {
             QTest::keyClicks(m, "abcd");
             QTest::keyClick(m, Qt::Key_Home, Qt::ShiftModifier);
             QTest::keyClicks(m, "x");
         },
         "x", 1, 1},
        {"Ctrl+Left moves by word",
         [](TMemo* m) {
             // From the end at 9 the caret goes to the start of "zwei", which is offset 5.
             QTest::keyClicks(m, "eins zwei");
             QTest::keyClick(m, Qt::Key_Left, Qt::ControlModifier);
         },
         "eins zwei", 5, 5},
        {"Ctrl+Home",
         [](TMemo* m) {
             QTest::keyClicks(m, "ab");
             QTest::keyClick(m, Qt::Key_Return);
             QTest::keyClick(m, Qt::Key_Home, Qt::ControlModifier);
         },
         "ab\r\n", 0, 0},
        {"Ctrl+Z undoes",
         [](TMemo* m) {
             // Two keys were typed but one Ctrl+Z empties the text: letters typed in a row are
             // undone together.
             QTest::keyClicks(m, "ab");
             QTest::keyClick(m, Qt::Key_Z, Qt::ControlModifier);
         },
         "", 0, 0},
        {"Ctrl+Y redoes",
         [](TMemo* m) {
             QTest::keyClicks(m, "ab");
             QTest::keyClick(m, Qt::Key_Z, Qt::ControlModifier);
             QTest::keyClick(m, Qt::Key_Y, Qt::ControlModifier);
         },
         "ab", 2, 2},
        {"Ctrl+A selects all",
         [](TMemo* m) {
             QTest::keyClicks(m, "ab");
             QTest::keyClick(m, Qt::Key_A, Qt::ControlModifier);
         },
         "ab", 0, 2},
        {"Tab inserts nothing",
         [](TMemo* m) {
             // Neither key may insert a character or move the focus; the latter shows in the focus
             // check after each case.
             QTest::keyClick(m, Qt::Key_Tab);
             QTest::keyClick(m, Qt::Key_Backtab, Qt::ShiftModifier);
         },
         "", 0, 0},
        {"Alt+character is no text", [](TMemo* m) { QTest::keyClick(m, Qt::Key_S, Qt::AltModifier); }, "", 0, 0},
    };
    for (const KeyCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The cases share one memo, so each has to start from an empty text.
        control().clear();
        testCase.keys(memo);
        EXPECT_EQ(control().text(), testCase.text);
        EXPECT_EQ(control().selStart(), testCase.selStart);
        EXPECT_EQ(control().selEnd(), testCase.selEnd);
        EXPECT_TRUE(memo->hasFocus());
    }
}

TEST_F(MemoTest, altCharacterGoesOnToTheForm)
{
    std::vector<int> formKeys;
    // A key press reaches the host only if the memo does not accept it. The list thus tells which
    // keys are passed on to the form and which ones the memo keeps.
    EventWatch formPress(&host, QEvent::KeyPress,
                         [&](QEvent* event) { formKeys.push_back(static_cast<QKeyEvent*>(event)->key()); });
    QTest::keyClick(memo, Qt::Key_S, Qt::AltModifier);
    QTest::keyClick(memo, Qt::Key_Tab);
    QTest::keyClick(memo, Qt::Key_X);
    // QTest presses Alt itself before the S, hence two entries. Tab and X are missing because the
    // memo uses them up.
    EXPECT_EQ(formKeys, (std::vector<int>{Qt::Key_Alt, Qt::Key_S}));
}

TEST_F(MemoTest, keyUpOnceAtTheReleaseNotForAutoRepeat)
{
    // The sequence of a held key: press, a release and press flagged as repeats, then the real
    // release. The repeated press types a second "a", but the repeated release is not reported.
    sendKey(QEvent::KeyPress, Qt::Key_A, "a");
    sendKey(QEvent::KeyRelease, Qt::Key_A, "a", true);
    sendKey(QEvent::KeyPress, Qt::Key_A, "a", true);
    EXPECT_TRUE(keyUps.empty());
    EXPECT_EQ(control().text(), "aa");
    sendKey(QEvent::KeyRelease, Qt::Key_A, "a");
    EXPECT_EQ(keyUps, std::vector<int>{Qt::Key_A});

    // Keys that type nothing are reported on release too, once each and in order.
    for (const int key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_F5, Qt::Key_PageDown}) {
        sendKey(QEvent::KeyPress, key);
        sendKey(QEvent::KeyRelease, key);
    }
    EXPECT_EQ(keyUps,
              (std::vector<int>{Qt::Key_A, Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_F5, Qt::Key_PageDown}));
}

TEST_F(MemoTest, keyUpComesBeforeTheReleaseIsHandledAndSeesThePress)
{
    std::vector<std::string> log;
    // The host sees the release only after the memo has let it pass, so this entry marks the point
    // at which the signal must already have been sent.
    EventWatch formRelease(&host, QEvent::KeyRelease, [&](QEvent*) { log.push_back("release handled"); });
    QObject::connect(memo, &TMemo::keyReleased,
                     [&] { log.push_back("KeyUp at " + std::to_string(control().selStart())); });
    QTest::keyClick(memo, Qt::Key_Return);
    // Offset 2 is behind the CR LF that the press inserted, so the press was complete when the
    // signal came.
    EXPECT_EQ(log, (std::vector<std::string>{"KeyUp at 2", "release handled"}));
}

TEST_F(MemoTest, singleClickPlacesTheCaretBeforeClick)
{
    control().setText("eins zwei drei");
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, pointAt(0, 7));
    EXPECT_EQ(clicks, std::vector<Offset>{7});

    // With Shift the first click's position stays as the other end of the selection, which now
    // runs from 2 to 7.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ShiftModifier, pointAt(0, 2));
    EXPECT_EQ(clicks, (std::vector<Offset>{7, 2}));
    EXPECT_EQ(control().selEnd(), 7);
}

TEST_F(MemoTest, doubleClickSelectsTheWordWithoutASecondClick)
{
    control().setText("eins zwei drei");
    const QPoint inZwei = pointAt(0, 6);
    // The first click reports offset 6. The double click and its release must add nothing, so the
    // list keeps a single entry.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, inZwei);
    QTest::mousePress(viewport(), Qt::LeftButton, {}, inZwei);
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, inZwei);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, inZwei);
    EXPECT_EQ(clicks, std::vector<Offset>{6});
    EXPECT_EQ(control().selStart(), 5);
    // The word covers 5 to 9; the check leaves open whether the blank behind it is selected too.
    EXPECT_GE(control().selEnd(), 9);
}

TEST_F(MemoTest, noClickOutsideTheClientAreaOrForOtherButtons)
{
    control().setText("eins zwei drei");
    const QPoint inside = pointAt(0, 3);
    // Just right of the viewport, where the scroll bar lies; the next point is below the memo.
    // Both are in the viewport's coordinates, as the release is sent to the viewport that got the
    // press.
    const QPoint overScrollBar(viewport()->width() + 3, 10);
    const QPoint belowMemo(20, viewport()->height() + 40);
    struct Case {
        const char* name;
        Qt::MouseButton button;
        QPoint release;
    };
    const std::vector<Case> cases = {
        {"release over the scroll bar", Qt::LeftButton, overScrollBar},
        {"drag ending outside", Qt::LeftButton, belowMemo},
        {"right button", Qt::RightButton, inside},
        {"middle button", Qt::MiddleButton, inside},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QTest::mousePress(viewport(), testCase.button, {}, inside);
        QTest::mouseMove(viewport(), testCase.release);
        QTest::mouseRelease(viewport(), testCase.button, {}, testCase.release);
        // The list is not cleared between the cases, so an unwanted click also fails those after
        // it.
        EXPECT_TRUE(clicks.empty());
    }
}

TEST_F(MemoTest, dragSelectsAndScrollsPastTheEdge)
{
    std::string text;
    for (int line = 0; line < 40; ++line)
        text += "Zeile\r\n";
    control().setText(text);
    QTest::mousePress(viewport(), Qt::LeftButton, {}, pointAt(2, 1));
    // A single move to below the edge. While the button stays down and the pointer rests there,
    // the wait runs the event loop until the view has scrolled three rows.
    QTest::mouseMove(viewport(), QPoint(20, viewport()->height() + 30));
    EXPECT_TRUE(QTest::qWaitFor([&] { return memo->topRow() >= 3; }));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, QPoint(20, viewport()->height() + 30));
    // Each line is "Zeile" and a CR LF, 7 characters, so row 2, column 1 is offset 15.
    EXPECT_EQ(control().selStart(), 2 * 7 + 1);
    // The selection has to reach beyond the rows that were visible at first, so it grew along with
    // the scrolling.
    EXPECT_GT(control().lineFromChar(control().selEnd()), memo->visibleRows());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(MemoTest, caretStaysVisibleAndTheWheelScrollsThreeRows)
{
    for (int line = 0; line < 40; ++line)
        QTest::keyClick(memo, Qt::Key_Return);
    const int caretRow = static_cast<int>(control().caretDisplayRow());
    // Rows count from 0, so 40 line breaks put the caret in row 40, the 41st.
    EXPECT_EQ(caretRow, 40);
    EXPECT_GE(caretRow, memo->topRow());
    EXPECT_LT(caretRow, memo->topRow() + memo->visibleRows());
    EXPECT_TRUE(memo->verticalScrollBar()->isVisible());

    const int top = memo->topRow();
    // An angle of 120 is one notch of a usual wheel, and a positive value turns it away from the
    // user, so the top row gets smaller.
    QWheelEvent notch(QPointF(10, 10), viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport(), &notch);
    EXPECT_EQ(memo->topRow(), top - 3);

    QTest::keyClick(memo, Qt::Key_PageUp);
    // The page is counted from the caret's row 40, not from the rows that the wheel had scrolled
    // into view.
    EXPECT_EQ(control().caretDisplayRow(), 40 - memo->visibleRows());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(MemoTest, clipboardConvertsToAndFromWindows1252)
{
    control().setText("\xE4 \x80");   // ä, blank, euro sign
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("ä €"));

    // The Chinese character has no place in Windows-1252 and becomes '?'. The lone LF and the lone
    // CR each become a CR LF in the control.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("ä中\nz\rq"));
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(control().text(), "\xE4 \x80\xE4?\r\nz\r\nq");
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    // On the way out each CR LF turns into a single LF.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("ä €ä?\nz\nq"));
    // What was copied stays offered as it was when the text changes.
    QTest::keyClick(memo, Qt::Key_Delete);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("ä €ä?\nz\nq"));
    // Brings back the text deleted just before, which the cut below needs.
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);

    // Selects only back to the start of the last line. The cut takes the "q" and leaves the line
    // break before it.
    QTest::keyClick(memo, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(memo, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("q"));
    EXPECT_EQ(control().text(), "\xE4 \x80\xE4?\r\nz\r\n");
}

TEST_F(MemoTest, inputMethodCommitIsTyped)
{
    EXPECT_TRUE(memo->testAttribute(Qt::WA_InputMethodEnabled));
    QInputMethodEvent compose;
    compose.setCommitString(QString::fromUtf8("é"));
    // Composed text arrives in this event without any key press. The é becomes one byte, so the
    // caret stands at 1.
    QApplication::sendEvent(memo, &compose);
    EXPECT_EQ(control().text(), "\xE9");
    EXPECT_EQ(control().caret(), 1);
}

TEST_F(MemoTest, contextMenuItemsFollowTheControlsState)
{
    // With the clipboard, the text and the undo history empty, every command is disabled.
    QGuiApplication::clipboard()->clear();
    withContextMenu([&](QMenu* menu) {
        EXPECT_EQ(captionsOf(menu), QStringList({"&Rückgängig (aus)", "", "Aus&schneiden (aus)", "&Kopieren (aus)",
                                                 "E&infügen (aus)", "&Löschen (aus)", "", "Alles &markieren (aus)"}));
    });

    QGuiApplication::clipboard()->setText("x");
    QTest::keyClicks(memo, "abc");
    // One selected character enables cut, copy and delete. "Alles markieren" is enabled as well,
    // because part of the text is still unselected.
    QTest::keyClick(memo, Qt::Key_Left, Qt::ShiftModifier);
    withContextMenu([&](QMenu* menu) {
        EXPECT_EQ(captionsOf(menu), QStringList({"&Rückgängig", "", "Aus&schneiden", "&Kopieren", "E&infügen",
                                                 "&Löschen", "", "Alles &markieren"}));
    });

    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    // Drops the releases of the keys pressed so far, so that the check at the end sees just what
    // the menu causes.
    keyUps.clear();
    withContextMenu([&](QMenu* menu) {
        // With the whole text selected there is nothing left for "Alles markieren" to do.
        EXPECT_FALSE(menu->actions().last()->isEnabled());
        // The separators count as actions too, which makes this entry number 5, counted from 0.
        menu->actions().at(5)->trigger();   // Löschen
        menu->close();
    });
    EXPECT_EQ(control().text(), "");
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(keyUps.empty());
}

TEST_F(MemoTest, settingsChangeWhatKeysDo)
{
    struct Case {
        const char* name;
        std::function<void(TMemo*)> set;
        std::function<void(TMemo*)> keys;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"WantReturns off", [](TMemo* m) { m->setWantReturns(false); },
         [](TMemo* m) { QTest::keyClick(m, Qt::Key_Return); }, ""},
        {"WantTabs on", [](TMemo* m) { m->setWantTabs(true); }, [](TMemo* m) { QTest::keyClick(m, Qt::Key_Tab); },
         "\t"},
        {"ReadOnly", [](TMemo* m) { m->setReadOnly(true); },
         [](TMemo* m) {
             QTest::keyClicks(m, "ab");
             QTest::keyClick(m, Qt::Key_Return);
         },
         ""},
        {"MaxLength", [](TMemo* m) { m->setMaxLength(3); }, [](TMemo* m) { QTest::keyClicks(m, "abcd"); }, "abc"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A new memo for each case, so that one setting does not carry over into the next.
        TMemo fresh;
        testCase.set(&fresh);
        testCase.keys(&fresh);
        EXPECT_EQ(fresh.control().text(), testCase.text);
    }
}

// Number of columns of an image that hold any dark pixel in the given x range.
int inkedColumns(const QImage& image, int fromX, int toX)
{
    int inked = 0;
    // The range excludes toX and must lie within the image. The break counts a column once,
    // however many dark pixels it has.
    for (int x = fromX; x < toX; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 128) {
                ++inked;
                break;
            }
        }
    }
    return inked;
}

TEST_F(MemoTest, fortyTwoColumnsFitTheViewport)
{
    control().setText(std::string(42, 'W'));
    ASSERT_EQ(control().lineCount(), 1);
    const QRect lastCell = memo->cellRect(0, 41);
    // right() is the last pixel inside the cell, so right() + 1 is the caret's column after the
    // last character, and that must still lie within the viewport.
    EXPECT_LE(lastCell.right() + 1, viewport()->width() - 1);   // room for the caret after it

    other->setFocus();   // no caret in the picture
    // Cropped to the first row's height, because inkedColumns looks at the full height of the
    // image it gets.
    const QImage image = viewport()->grab().toImage().copy(0, 0, viewport()->width(), memo->rowHeight());
    EXPECT_GT(inkedColumns(image, lastCell.left(), lastCell.right() + 1), 3);
    // Ink beyond the last cell would mean that glyphs are wider than the cells they are placed in.
    EXPECT_EQ(inkedColumns(image, lastCell.right() + 1, image.width()), 0);
}

TEST_F(MemoTest, theCharacterAfterATabIsDrawnAtTheNextStop)
{
    control().setText("a\tb");
    other->setFocus();  // no caret in the picture
    const QImage image = viewport()->grab().toImage().copy(0, 0, viewport()->width(), memo->rowHeight());
    // Stops are 8 columns apart: "a" is in column 0, the tab covers columns 1 to 7, and "b" is
    // drawn in column 8.
    const QRect stop = memo->cellRect(0, 8);
    EXPECT_EQ(inkedColumns(image, memo->cellRect(0, 1).left(), stop.left()), 0);
    EXPECT_GT(inkedColumns(image, stop.left(), stop.right() + 1), 1);

    memo->setFocus();
    control().select(1, 2);  // the tab alone: its cells up to the stop are marked
    const QColor highlight = memo->palette().color(QPalette::Active, QPalette::Highlight);
    const QImage selected = viewport()->grab().toImage();
    // Column 7 is the last one that the tab covers, so it is marked although no character is drawn
    // there.
    EXPECT_EQ(selected.pixelColor(memo->cellRect(0, 7).center()), highlight);
    EXPECT_NE(selected.pixelColor(memo->cellRect(0, 8).center() + QPoint(0, memo->rowHeight() / 3)), highlight);
}

TEST_F(MemoTest, selectionIsHiddenWithoutFocus)
{
    control().setText("a  d");
    control().select(0, 4);
    // Column 1 holds a blank, so the pixel shows the background and not part of a glyph.
    const QPoint inSelection = memo->cellRect(0, 1).topLeft() + QPoint(1, 1);
    const QColor highlight = memo->palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(viewport()->grab().toImage().pixelColor(inSelection), highlight);
    other->setFocus();
    EXPECT_EQ(viewport()->grab().toImage().pixelColor(inSelection), QColor(Qt::white));
}

TEST_F(MemoTest, colorsComeFromThePalette)
{
    QPalette dark = host.palette();
    dark.setColor(QPalette::Base, QColor(0x20, 0x22, 0x24));
    dark.setColor(QPalette::Text, QColor(0xE0, 0xD0, 0xC0));
    dark.setColor(QPalette::Highlight, QColor(0x30, 0x60, 0x90));
    dark.setColor(QPalette::HighlightedText, QColor(0xFF, 0xFF, 0x00));
    host.setPalette(dark);   // as a desktop's dark palette reaches every widget
    // Columns 0 and 3 hold the same character, one unselected and one selected, so both color
    // pairs can be read from one image.
    control().setText("== ==");
    control().select(3, 5);
    const QImage image = viewport()->grab().toImage();

    // Antialiased glyphs reach their colour only nearly.
    const auto near = [](const QSet<QRgb>& colors, const QColor& wanted) {
        // Each channel may be off by 24: for the text's red of 224, values from 200 to 248 count.
        return std::any_of(colors.begin(), colors.end(), [&](QRgb color) {
            return std::abs(qRed(color) - wanted.red()) <= 24 && std::abs(qGreen(color) - wanted.green()) <= 24
                   && std::abs(qBlue(color) - wanted.blue()) <= 24;
        });
    };
    const auto colorsIn = [&](Offset column) {
        QSet<QRgb> colors;
        const QRect cell = memo->cellRect(0, column);
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left() + 1; x <= cell.right(); ++x)   // not the caret's column
                colors.insert(image.pixel(x, y));
        return colors;
    };
    const QSet<QRgb> plain = colorsIn(0);
    const QSet<QRgb> selected = colorsIn(3);
    EXPECT_TRUE(plain.contains(dark.color(QPalette::Base).rgb()));
    EXPECT_TRUE(near(plain, dark.color(QPalette::Text)));
    EXPECT_TRUE(selected.contains(dark.color(QPalette::Highlight).rgb()));
    EXPECT_TRUE(near(selected, dark.color(QPalette::HighlightedText)));
    // No default color may show through. The palette was chosen to make this clear: the text's 224
    // lies outside white's range, which starts at 231, and the base's 32 outside black's, which
    // ends at 24.
    EXPECT_FALSE(near(plain, Qt::white));
    EXPECT_FALSE(near(plain, Qt::black));
    // The lower right corner lies away from the text, so the empty area must have the base color
    // too.
    EXPECT_EQ(image.pixel(viewport()->width() - 2, viewport()->height() - 2), dark.color(QPalette::Base).rgb());
}

TEST_F(MemoTest, shiftF10OpensTheContextMenuAtTheCaret)
{
    control().setText("eins\r\nzwei");
    // The first line takes 6 characters with its CR LF, so offset 8 is row 1, column 2, the cell
    // used for the expected position.
    control().select(8, 8);
    QPoint shownAt;
    GuiTest::whenModalShown([&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        shownAt = menu->pos();
        menu->close();
    });
    QTest::keyClick(memo, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(shownAt, viewport()->mapToGlobal(memo->cellRect(1, 2).bottomLeft()));

    bool opened = false;
    // F10 without Shift must open nothing. The function still closes a menu, so that a failure
    // leaves no popup behind for the tests that follow.
    GuiTest::whenModalShown(
        [&] {
            opened = true;
            QApplication::activePopupWidget()->close();
        },
        300);
    QTest::keyClick(memo, Qt::Key_F10);
    EXPECT_FALSE(opened);
}

// The offscreen platform has no primary selection, like Windows or macOS:
// selecting offers nothing and a middle click pastes nothing.
TEST_F(MemoTest, noPrimarySelectionWhereThePlatformHasNone)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The expectations below hold only where the platform has no primary selection, so the test
    // stops here otherwise.
    ASSERT_FALSE(clipboard->supportsSelection());
    clipboard->setText("aus der Zwischenablage");
    control().setText("eins zwei");
    control().select(0, 4);
    EXPECT_EQ(clipboard->text(QClipboard::Selection), "");
    QTest::mouseClick(viewport(), Qt::MiddleButton, {}, pointAt(0, 6));
    EXPECT_EQ(control().text(), "eins zwei");
    // The middle click was at column 6; a start of 0 shows that it did not move the caret either.
    EXPECT_EQ(control().selStart(), 0);
    EXPECT_TRUE(clicks.empty());
}

// What the screen shows of the viewport against a fresh paint of every row,
// the caret's column left out: it blinks on its own timer.
void expectScreenShowsEverything(TMemo* memo, QWidget& window)
{
    // Lets pending repaints reach the window first. Without this the picture would lack rows that
    // are merely still waiting for their turn.
    QApplication::processEvents();
    QWidget* viewport = memo->viewport();
    // The window is grabbed in its own coordinates, so the viewport's corner has to be mapped to
    // them.
    const QPoint origin = viewport->mapTo(&window, QPoint(0, 0));
    QImage shown = window.screen()
                       ->grabWindow(window.winId(), origin.x(), origin.y(), viewport->width(), viewport->height())
                       .toImage();
    QImage painted = viewport->grab().toImage();
    ASSERT_EQ(shown.size(), painted.size());
    // Both images need the same pixel layout, as the rows are compared byte by byte.
    shown = shown.convertToFormat(QImage::Format_RGB32);
    painted = painted.convertToFormat(QImage::Format_RGB32);
    const QRect caret = memo->cellRect(memo->control().caretDisplayRow(), memo->control().caretDisplayColumn());
    for (int y = caret.top(); y <= caret.bottom(); ++y) {
        // The caret may be scrolled out of view, and setPixel needs coordinates inside the image.
        if (y >= 0 && y < shown.height() && caret.left() < shown.width()) {
            shown.setPixel(caret.left(), y, 0);
            painted.setPixel(caret.left(), y, 0);
        }
    }
    // Counts rows of pixels, not of text.
    int wrongRows = 0;
    for (int y = 0; y < shown.height(); ++y)
        wrongRows += std::memcmp(shown.constScanLine(y), painted.constScanLine(y),
                                 static_cast<std::size_t>(shown.bytesPerLine()))
                     != 0;
    EXPECT_EQ(wrongRows, 0);
}

// Keys repaint only the rows they change; every row they change must be repainted.
TEST_F(MemoTest, keysRepaintEveryRowTheyChange)
{
    control().setText("eins zwei drei vier fuenf sechs sieben acht neun zehn elf zwoelf\r\n"
                      "dreizehn vierzehn\r\n\r\nsechzehn");
    // Offset 5 is the start of "zwei". It lies in a paragraph too long for one row, so the edits
    // also move words across a soft break.
    control().select(5, 5);
    struct Step {
        const char* name;
        std::function<void(TMemo*)> keys;
    };
    // Each step works on the text and caret left by the one before, so adding or moving one
    // changes what the later ones repaint.
    const std::vector<Step> steps = {
        {"typing inside a row", [](TMemo* m) { QTest::keyClicks(m, "ab"); }},
        {"a word moves down", [](TMemo* m) { QTest::keyClicks(m, "xxxxxxxxxxxxx"); }},
        {"the word moves back up",
         [](TMemo* m) {
             // The 15 keystrokes take back the 13 letters of the step before and the 2 of the
             // first.
             for (int i = 0; i < 15; ++i)
                 QTest::keyClick(m, Qt::Key_Backspace);
         }},
        {"Enter splits a row", [](TMemo* m) { QTest::keyClick(m, Qt::Key_Return); }},
        {"Backspace joins rows", [](TMemo* m) { QTest::keyClick(m, Qt::Key_Backspace); }},
        {"selection grows down",
         [](TMemo* m) {
             QTest::keyClick(m, Qt::Key_Down, Qt::ShiftModifier);
             QTest::keyClick(m, Qt::Key_Down, Qt::ShiftModifier);
         }},
        {"selection shrinks", [](TMemo* m) { QTest::keyClick(m, Qt::Key_Up, Qt::ShiftModifier); }},
        {"typing over a selection of two rows",
         [](TMemo* m) {
             QTest::keyClick(m, Qt::Key_Down, Qt::ShiftModifier);
             QTest::keyClicks(m, "q");
         }},
        {"caret moves by rows",
         [](TMemo* m) {
             QTest::keyClick(m, Qt::Key_Down);
             QTest::keyClick(m, Qt::Key_End);
         }},
        {"Delete joins with the next row", [](TMemo* m) { QTest::keyClick(m, Qt::Key_Delete); }},
        {"End at a soft break",
         [](TMemo* m) {
             QTest::keyClick(m, Qt::Key_Home, Qt::ControlModifier);
             QTest::keyClick(m, Qt::Key_End);
         }},
        {"the last row goes away",
         [](TMemo* m) {
             QTest::keyClick(m, Qt::Key_End, Qt::ControlModifier);
             // Eight of these remove "sechzehn", the next takes the line break before it, and the
             // rest reach into the text above.
             for (int i = 0; i < 12; ++i)
                 QTest::keyClick(m, Qt::Key_Backspace);
         }},
        {"typing at the end adds rows", [](TMemo* m) { QTest::keyClicks(m, QString(50, 'z')); }},
        {"Shift+Ctrl+Home selects everything before",
         [](TMemo* m) { QTest::keyClick(m, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"Delete removes it", [](TMemo* m) { QTest::keyClick(m, Qt::Key_Delete); }},
    };
    // Checks the starting picture, so that a mismatch found later belongs to the step named in the
    // trace.
    expectScreenShowsEverything(memo, host);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.keys(memo);
        expectScreenShowsEverything(memo, host);
    }
}

TEST_F(MemoTest, nothingIsPaintedWhileDrawingIsOff)
{
    // Works off the paints still due from showing the window, which would otherwise be counted
    // below.
    QApplication::processEvents();
    int paints = 0;
    EventWatch watch(viewport(), QEvent::Paint, [&](QEvent*) { ++paints; });
    control().setRedraw(false);
    control().setText("Zeile 1\r\nZeile 2");
    control().select(3, 3);
    QApplication::processEvents();
    EXPECT_EQ(paints, 0);

    // Nothing is changed after this call, so the paint awaited next has to come from turning
    // drawing back on.
    control().setRedraw(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints > 0; }));
    const QImage image = viewport()->grab().toImage();
    // The text set while drawing was off must now be visible.
    EXPECT_GT(inkedColumns(image, 0, image.width()), 0);
}

}  // namespace
