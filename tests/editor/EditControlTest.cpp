/*
 * Checks the edit control first with cases worked out by hand, then with long random runs against
 * a reference model. A hand case loads a text, sets a selection and acts either on EditControl
 * directly or through a TextEditing built on it; text, caret, rows and history are then read back
 * from the control. Typing, deletion, pasting, caret moves, undo and redo go through TextEditing,
 * while loading, capacity, selection and plain replacement are calls on the control itself. The
 * random runs apply every step to both control and model and compare them after each one, so the
 * two must get the same width, capacity and restarts. Each test builds its own control, so no test
 * depends on another having run.
 */
#include "EditControl.h"
#include "TextEditing.h"

#include "Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

// In the namespace of EditControl, where gtest looks for it.
void PrintTo(const EditControl::TextChange& change, std::ostream* out)
{
    *out << "{from " << change.from << ", removed " << change.removed << ", inserted " << change.inserted << '}';
}

namespace {

using Offset = EditControl::Offset;
using Move = TextEditing::Move;
using Rows = std::vector<std::string>;

// Each displayed row with its hard break, if it has one.
Rows rowsOf(const EditControl& control)
{
    // Joined together, the rows give back the whole text: blanks hanging past the width stay in
    // their row, and only a hard break has to be added, since rowText leaves it out.
    Rows rows;
    for (Offset row = 0; row < control.lineCount(); ++row)
        rows.push_back(std::string(control.rowText(row)) + (control.rowEndsWithHardBreak(row) ? "\r\n" : ""));
    return rows;
}

// The count must not be negative: the cast to an unsigned size would turn -1 into a huge length.
std::string repeated(char c, int count)
{
    return std::string(static_cast<std::size_t>(count), c);
}

// The text is the input and also what the control must still hold after wrapping. The expected
// rows, joined, spell the same text, with "\r\n" kept on the row it ends.
struct WrapCase {
    const char* name;
    int width;
    std::string text;
    Rows rows;
};

// gtest finds this through the type's namespace, so it has to stay next to WrapCase. Without it a
// failure would show the raw bytes of the struct instead of the case's name.
void PrintTo(const WrapCase& wrap, std::ostream* out)
{
    *out << wrap.name;
}

class WrapRule : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapRule, breaksTextIntoDisplayedRows)
{
    const WrapCase& wrap = GetParam();
    EditControl control(wrap.width);
    // A refused text leaves the old one in place, so going on after a refusal would compare the
    // rows of an empty control.
    ASSERT_TRUE(control.setText(wrap.text));
    EXPECT_EQ(rowsOf(control), wrap.rows);
    // Soft breaks exist only in the layout. Wrapping must not put a character into the text or
    // take one out.
    EXPECT_EQ(control.text(), wrap.text);
}

// A row ends after the last blank that lets it fit; a word too long for a row of its own is cut at
// the width. "ab cdefghijklmnop" at width 8 gives "ab ", because the word does not fit behind it,
// then the cut "cdefghij" and the rest "klmnop". Blanks past the width stay on the row they
// follow, so they never start a new one. gtest takes the names as part of the test names: they
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapRule,
    testing::Values(WrapCase{"emptyTextIsOneEmptyRow", 8, "", {""}}, WrapCase{"shortLine", 8, "abc", {"abc"}},
                    WrapCase{"finalBreakMakesEmptyLastRow", 8, "abc\r\n", {"abc\r\n", ""}},
                    WrapCase{"onlyBreaks", 8, "\r\n\r\n", {"\r\n", "\r\n", ""}},
                    WrapCase{"exactlyFullRow", 8, "12345678", {"12345678"}},
                    WrapCase{"fullRowThenBreak", 8, "12345678\r\nb", {"12345678\r\n", "b"}},
                    WrapCase{"longWordIsCut", 8, "123456789", {"12345678", "9"}},
                    WrapCase{"longWordCutBeforeBreak", 8, "123456789\r\n", {"12345678", "9\r\n", ""}},
                    WrapCase{"breakAfterLastBlankThatFits", 8, "aaaa bbbb", {"aaaa ", "bbbb"}},
                    WrapCase{"blankEndingAFullRow", 8, "aaa bbb ccc", {"aaa bbb ", "ccc"}},
                    WrapCase{"blankJustPastTheWidthHangs", 8, "aaaaaaaa bbb", {"aaaaaaaa ", "bbb"}},
                    WrapCase{"manyBlanksHang", 8, "aaaaaaaa      bbb", {"aaaaaaaa      ", "bbb"}},
                    WrapCase{"hangingBlanksNeverMakeAnEmptyLastRow", 8, "aaaaaaaa    ", {"aaaaaaaa    "}},
                    WrapCase{"hangingBlanksBeforeBreak", 8, "aaaaaaaa   \r\nb", {"aaaaaaaa   \r\n", "b"}},
                    WrapCase{"wordAfterBlankLongerThanRow", 8, "ab cdefghijklmnop", {"ab ", "cdefghij", "klmnop"}},
                    WrapCase{"leadingBlanksThenLongWord", 8, "   abcdefghijkl", {"   ", "abcdefgh", "ijkl"}},
                    WrapCase{"tabIsABlank", 8, "aaaa\tbbbb", {"aaaa\t", "bbbb"}},
                    WrapCase{"loneCrAndLfAreCharacters", 8, "a\rb\nc", {"a\rb\nc"}},
                    WrapCase{"widthFortyTwo",
                             42,
                             repeated('a', 40) + " " + repeated('b', 5),
                             {repeated('a', 40) + " ", repeated('b', 5)}},
                    WrapCase{"fortyTwoCharactersFit",
                             42,
                             repeated('x', 42) + "\r\n" + repeated('y', 43),
                             {repeated('x', 42) + "\r\n", repeated('y', 42), "y"}}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

// A tab reaches the next multiple of 8 columns from its row's start.
INSTANTIATE_TEST_SUITE_P(
    Tabs, WrapRule,
    testing::Values(
        WrapCase{"tabsMakeAShortLineWrap", 42, "Version:\t\t\t\t1.0 neu", {"Version:\t\t\t\t", "1.0 neu"}},
        WrapCase{"lastNonBlankAtColumnFortyTwoFits", 42, "\t\t\t\t\txy", {"\t\t\t\t\txy"}},
        WrapCase{"wordPastColumnFortyTwoAfterTabsMovesDown", 42, "\t\t\t\t\txyz", {"\t\t\t\t\t", "xyz"}},
        WrapCase{"tabPastTheWidthHangs", 42, repeated('a', 41) + "\tb", {repeated('a', 41) + "\t", "b"}},
        WrapCase{"blanksAndTabsHangTogether", 42, repeated('a', 40) + " \t  \tb", {repeated('a', 40) + " \t  \t", "b"}},
        WrapCase{
            "tabsHangBeforeALineBreak", 42, repeated('a', 42) + "\t\t\r\nb", {repeated('a', 42) + "\t\t\r\n", "b"}},
        WrapCase{"tabStopsCountFromTheRowsStart",
                 42,
                 repeated('a', 38) + " bbbbb\t" + repeated('c', 34),
                 {repeated('a', 38) + " ", "bbbbb\t" + repeated('c', 34)}},
        WrapCase{
            "wordAfterATabIsCutAtTheWidth", 42, "\t" + repeated('w', 50), {"\t", repeated('w', 42), repeated('w', 8)}},
        WrapCase{"tabFillingTheLastColumnsFits", 42, repeated('a', 33) + "\t12", {repeated('a', 33) + "\t12"}}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(EditControl, startsEmptyWithOneRow)
{
    EditControl control;
    EXPECT_EQ(control.text(), "");
    EXPECT_EQ(control.lineCount(), 1);
    // Even an empty text has row 0, so loops over the rows run at least once. An index past the
    // last row gives -1, not the end of the text.
    EXPECT_EQ(control.lineIndex(0), 0);
    EXPECT_EQ(control.lineIndex(1), -1);
    EXPECT_EQ(control.lineLength(0), 0);
    EXPECT_EQ(control.capacity(), EditControl::defaultCapacity);
    EXPECT_EQ(control.wrapWidth(), 42);
}

TEST(EditControl, lineQueriesOnDisplayedRows)
{
    // rows: "aaaa " | "bbbb\r\n" | "" (offsets 0, 5, 11)
    EditControl control(8);
    control.setText("aaaa bbbb\r\n");
    struct Case {
        Offset offset;
        Offset line;
        Offset length;
    };
    // lineLength takes a character offset, not a row number. It counts the blank before a soft
    // break but not the CR LF: any offset in row 0 gives 5, any in row 1 gives 4, even 10, which
    // lies between CR and LF. Offsets outside the text count as the nearest end, so -3 answers for
    // row 0 and 99 for the empty last row.
    for (const Case& c : {Case{0, 0, 5}, Case{4, 0, 5}, Case{5, 1, 4}, Case{9, 1, 4}, Case{10, 1, 4}, Case{11, 2, 0},
                          Case{-3, 0, 5}, Case{99, 2, 0}}) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(control.lineFromChar(c.offset), c.line);
        EXPECT_EQ(control.lineLength(c.offset), c.length);
    }
    EXPECT_EQ(control.lineCount(), 3);
    EXPECT_EQ(control.lineIndex(0), 0);
    EXPECT_EQ(control.lineIndex(1), 5);
    EXPECT_EQ(control.lineIndex(2), 11);
    EXPECT_EQ(control.lineIndex(3), -1);
    EXPECT_EQ(control.lineIndex(-1), -1);
}

TEST(EditControl, setTextTakesTextUpToNulAndResetsCaretAndUndo)
{
    EditControl control;
    TextEditing editing(control);
    // The control needs an undo step and a selection first; otherwise the checks after setText
    // would pass without anything having been reset.
    editing.typeText("xy");
    control.select(1, 2);
    ASSERT_TRUE(control.canUndo());
    // The explicit length of 5 carries the NUL and the "cd" behind it into the call. A plain
    // literal would end at the NUL before setText ever saw it.
    EXPECT_TRUE(control.setText(std::string_view("ab\0cd", 5)));
    EXPECT_EQ(control.text(), "ab");
    EXPECT_EQ(control.caret(), 0);
    EXPECT_FALSE(control.hasSelection());
    EXPECT_FALSE(control.canUndo());
    control.clear();
    EXPECT_EQ(control.text(), "");
    EXPECT_EQ(control.lineCount(), 1);
}

// Two rules apply when the room runs out: setText refuses the text as a whole, while typing,
// pasting and replaceSel insert as much of it as fits.
TEST(EditControl, capacityBoundsEveryInsertion)
{
    EditControl control;
    TextEditing editing(control);
    control.setCapacity(5);
    control.setText("abc");
    EXPECT_FALSE(control.setText("123456"));
    EXPECT_EQ(control.text(), "abc");  // a refused text leaves the old one
    EXPECT_TRUE(control.setText("12345"));

    control.setText("abc");
    // setText puts the caret at 0, so it has to be moved to the end before text can be appended.
    control.select(3, 3);
    // Three of five characters are taken, so only "xy" of "xyz" goes in. The next insertion finds
    // no room and leaves the text alone.
    editing.typeText("xyz");
    EXPECT_EQ(control.text(), "abcxy");
    editing.typeText("q");
    EXPECT_EQ(control.text(), "abcxy");

    control.setText("abc");
    control.select(3, 3);
    // There is room for two characters, "d" and the CR. Taking both would leave half a line break,
    // so the insertion stops after "d".
    editing.paste("d\r\ne");  // the pair would not fit whole
    EXPECT_EQ(control.text(), "abcd");

    control.setText("abc");
    // Room is counted after the selection is gone: all three characters are replaced, so five of
    // the eight new ones fit, not two.
    control.select(0, 3);  // the replaced selection makes room
    control.replaceSel("12345678");
    EXPECT_EQ(control.text(), "12345");

    // Capacity is held between 0 and the default: a value outside that range is moved to the
    // nearer bound rather than refused.
    control.setCapacity(-1);
    EXPECT_EQ(control.capacity(), 0);
    control.setCapacity(EditControl::defaultCapacity + 10);
    EXPECT_EQ(control.capacity(), EditControl::defaultCapacity);
}

TEST(EditControl, selectOrdersEndsAndSnapsOutOfLineBreaks)
{
    EditControl control;
    control.setText("abc\r\ndef");
    struct Case {
        Offset start, end, anchor, caret;
    };
    // In "abc\r\ndef" offset 4 lies between CR and LF, and either end given as 4 moves back to 3.
    // An end of -1 or past the text means the text's end, 8. Anchor and caret keep the direction
    // they were given in, so {6, 1} stays backwards; only selStart and selEnd put the smaller
    // offset first.
    for (const Case& c : {Case{1, 6, 1, 6}, Case{6, 1, 6, 1}, Case{4, 4, 3, 3}, Case{0, 4, 0, 3}, Case{2, -1, 2, 8},
                          Case{0, 100, 0, 8}}) {
        control.select(c.start, c.end);
        EXPECT_EQ(control.anchor(), c.anchor) << c.start << "," << c.end;
        EXPECT_EQ(control.caret(), c.caret) << c.start << "," << c.end;
        EXPECT_EQ(control.selStart(), std::min(c.anchor, c.caret));
        EXPECT_EQ(control.selEnd(), std::max(c.anchor, c.caret));
    }
    control.select(1, 6);
    EXPECT_EQ(control.selectedText(), "bc\r\nd");
    control.select(-1, 0);  // a negative start drops the selection, the caret stays
    EXPECT_EQ(control.anchor(), 6);
    EXPECT_EQ(control.caret(), 6);
}

// Typing first gives the control a history to lose. replaceSel changes the text outside the undo
// steps and drops them, so neither undo nor redo is left.
TEST(EditControl, replaceSelIsNotUndoable)
{
    EditControl control;
    TextEditing editing(control);
    editing.typeText("hello");
    control.select(0, 1);
    control.replaceSel("J");
    EXPECT_EQ(control.text(), "Jello");
    EXPECT_EQ(control.caret(), 1);
    EXPECT_FALSE(control.canUndo());
    EXPECT_FALSE(control.canRedo());
}

TEST(EditControl, lineBreakIsOneUnitForDeletionAndMoves)
{
    EditControl control;
    TextEditing editing(control);
    control.setText("ab\r\ncd");
    // Offset 4 is just behind the LF of "ab\r\ncd". One Backspace must take both characters and
    // land on 2, where Delete and the two moves below also treat the pair as one.
    control.select(4, 4);
    editing.backspace();
    EXPECT_EQ(control.text(), "abcd");
    EXPECT_EQ(control.caret(), 2);

    control.setText("ab\r\ncd");
    control.select(2, 2);
    editing.deleteForward();
    EXPECT_EQ(control.text(), "abcd");

    control.setText("ab\r\ncd");
    control.select(2, 2);
    editing.moveCaret(Move::CharRight);
    EXPECT_EQ(control.caret(), 4);
    editing.moveCaret(Move::CharLeft);
    EXPECT_EQ(control.caret(), 2);
}

TEST(EditControl, joiningLoneCrAndLfMakesALineBreak)
{
    EditControl control;
    TextEditing editing(control);
    control.setText("a\rX\nb");
    ASSERT_EQ(control.lineCount(), 1);
    // The caret stands behind the X, between the lone CR at 1 and the lone LF at 3. Removing the X
    // would leave it at 2, inside the new pair, so it has to move on to 3. Undo must part the pair
    // again and go back to one row.
    control.select(3, 3);
    editing.backspace();
    EXPECT_EQ(control.text(), "a\r\nb");
    EXPECT_EQ(control.lineCount(), 2);
    EXPECT_EQ(control.caret(), 3);  // not between CR and LF
    editing.undo();
    EXPECT_EQ(control.text(), "a\rX\nb");
    EXPECT_EQ(control.lineCount(), 1);
}

// An edit may change how a row ends that lies two rows above it: a row broken
// after its first blank still looks at the CR just past its width, so pairing
// that CR with an LF (or parting them) moves its end past the next row.
struct FarEditCase {
    // Anchor and caret go straight to select, so equal values only place the caret and different
    // ones make a selection for the edit to replace.
    const char* name;
    std::string text;
    Offset anchor;
    Offset caret;
    std::string typed;  // empty: Backspace
};

void PrintTo(const FarEditCase& edit, std::ostream* out)
{
    *out << edit.name;
}

class EditAfterLoneCr : public testing::TestWithParam<FarEditCase> {};

// The edited control has to arrive at the same rows as one that gets the finished text in a single
// setText. A row whose end was not moved after the edit shows up as a difference, with no need to
// write the rows out by hand.
TEST_P(EditAfterLoneCr, rowsMatchAFreshWrap)
{
    const FarEditCase& edit = GetParam();
    EditControl control;
    TextEditing editing(control);
    control.setText(edit.text);
    control.select(edit.anchor, edit.caret);
    if (edit.typed.empty())
        editing.backspace();
    else
        editing.typeText(edit.typed);

    EditControl fresh;
    fresh.setText(control.text());
    EXPECT_EQ(rowsOf(control), rowsOf(fresh));
    EXPECT_EQ(control.lineCount(), fresh.lineCount());
}

// In the first case the blank, 41 x and the CR make 43 characters, one more than fits at width 42.
// Row 0 is therefore just the blank, row 1 the x and the CR, and "y" starts row 2 at offset 43. An
// LF typed there makes the CR part of a hard break, the 42 characters before it fit, and row 0 now
// runs to the break. The edit was on row 2, yet the end of row 0 moved.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditAfterLoneCr,
    testing::Values(FarEditCase{"lfTypedAfterCr", " " + repeated('x', 41) + "\ry", 43, 43, "\n"},
                    FarEditCase{"backspaceBetweenCrAndLf", " " + repeated('x', 41) + "\rZ\ny", 44, 44, ""},
                    FarEditCase{"lfTypedOverSelectionAfterCr", " " + repeated('x', 41) + "\rQy", 43, 44, "\n"}),
    [](const testing::TestParamInfo<FarEditCase>& info) { return std::string(info.param.name); });

TEST(EditControl, typingReplacesSelection)
{
    EditControl control;
    TextEditing editing(control);
    control.setText("hello world");
    control.select(6, 11);
    editing.typeText("there");
    EXPECT_EQ(control.text(), "hello there");
    EXPECT_EQ(control.caret(), 11);
    EXPECT_FALSE(control.hasSelection());
}

// The caret is placed at from without a selection; to is where a single move must leave it.
struct MoveCase {
    std::string text;
    Offset from;
    Move move;
    Offset to;
};

// Word moves stop at the start of a word, but also at both sides of a line break, so they never
// pass from one line to the next in one go. Going left from 18 stops at 16, where the line starts,
// and the next move goes to 14, before the break. At either end of the text a move stays where it
// is.
TEST(EditControl, characterAndWordMoves)
{
    const std::string text = "one two  three\r\n  four";
    //                        0   4    9      15  18
    for (const MoveCase& c : {
             MoveCase{text, 0, Move::WordRight, 4},
             MoveCase{text, 4, Move::WordRight, 9},
             MoveCase{text, 9, Move::WordRight, 14},   // stops at the line's end
             MoveCase{text, 14, Move::WordRight, 16},  // then steps over the break
             MoveCase{text, 16, Move::WordRight, 18},
             MoveCase{text, 22, Move::WordRight, 22},
             MoveCase{text, 22, Move::WordLeft, 18},
             MoveCase{text, 18, Move::WordLeft, 16},
             MoveCase{text, 16, Move::WordLeft, 14},
             MoveCase{text, 14, Move::WordLeft, 9},
             MoveCase{text, 11, Move::WordLeft, 9},
             MoveCase{text, 9, Move::WordLeft, 4},
             MoveCase{text, 0, Move::WordLeft, 0},
             MoveCase{text, 0, Move::CharLeft, 0},
             MoveCase{text, 22, Move::CharRight, 22},
             MoveCase{text, 5, Move::TextHome, 0},
             MoveCase{text, 5, Move::TextEnd, 22},
         }) {
        EditControl control;
        TextEditing editing(control);
        control.setText(c.text);
        control.select(c.from, c.from);
        editing.moveCaret(c.move);
        EXPECT_EQ(control.caret(), c.to) << "from " << c.from << " move " << static_cast<int>(c.move);
        EXPECT_FALSE(control.hasSelection());
    }
}

TEST(EditControl, shiftExtendsFromAnchorAndArrowCollapses)
{
    EditControl control;
    TextEditing editing(control);
    control.setText("abcdef");
    control.select(2, 2);
    editing.moveCaret(Move::CharRight, true);
    editing.moveCaret(Move::CharRight, true);
    EXPECT_EQ(control.anchor(), 2);
    EXPECT_EQ(control.caret(), 4);
    // Extending moves only the caret, so it can pass the anchor: the anchor stays at 2, the caret
    // goes to 0 and the selection now lies on the other side.
    editing.moveCaret(Move::TextHome, true);
    EXPECT_EQ(control.anchor(), 2);
    EXPECT_EQ(control.selStart(), 0);

    // Without extending, an arrow key first collapses the selection to the edge on its side.
    // Starting from 1 to 4 the caret lands on 1 or 4, not one character further on at 0 or 5.
    control.select(1, 4);
    editing.moveCaret(Move::CharLeft);
    EXPECT_EQ(control.caret(), 1);
    control.select(1, 4);
    editing.moveCaret(Move::CharRight);
    EXPECT_EQ(control.caret(), 4);
    EXPECT_FALSE(control.hasSelection());
}

TEST(EditControl, rowMovesKeepTheGoalColumn)
{
    // rows: "abcdefgh" (0) | "ab\r\n" (8) | "abcdefg" (12)
    EditControl control(8);
    TextEditing editing(control);
    control.setText("abcdefghab\r\nabcdefg");
    // Column 6 becomes the goal for the vertical moves that follow. The middle row has only two
    // columns, so the caret stops at 10, but the goal remains 6 and gives 12 + 6 = 18 on the last
    // row. Pages beyond the first or last row stop at that row and keep the goal as well; RowHome
    // then sets a new one.
    control.select(6, 6);
    editing.moveCaret(Move::RowDown);
    EXPECT_EQ(control.caret(), 10);  // the short row's end
    editing.moveCaret(Move::RowDown);
    EXPECT_EQ(control.caret(), 18);  // back at column 6
    editing.moveCaret(Move::RowDown);
    EXPECT_EQ(control.caret(), 18);  // no row below
    editing.moveCaret(Move::PageUp, false, 5);
    EXPECT_EQ(control.caret(), 6);
    editing.moveCaret(Move::PageDown, true, 2);
    EXPECT_EQ(control.anchor(), 6);
    EXPECT_EQ(control.caret(), 18);
    editing.moveCaret(Move::RowHome);
    EXPECT_EQ(control.caret(), 12);
    editing.moveCaret(Move::RowUp);
    editing.moveCaret(Move::RowEnd);
    EXPECT_EQ(control.caret(), 10);
}

// Offset 5 is both the end of row 0 and the start of row 1, so the offset alone does not say where
// the caret is drawn. The control has to remember which row it was put on, and RowHome goes by
// that row, not by the one lineFromChar names.
TEST(EditControl, endAtSoftBreakShowsCaretOnUpperRow)
{
    // rows: "aaaa " (0) | "bbbb" (5)
    EditControl control(8);
    TextEditing editing(control);
    control.setText("aaaa bbbb");
    control.select(1, 1);
    editing.moveCaret(Move::RowEnd);
    EXPECT_EQ(control.caret(), 5);
    EXPECT_EQ(control.lineFromChar(control.selStart()), 1);  // queries see the lower row
    EXPECT_EQ(control.caretDisplayRow(), 0);
    EXPECT_EQ(control.caretDisplayColumn(), 5);
    editing.moveCaret(Move::RowHome);  // Home of the row the caret is shown on
    EXPECT_EQ(control.caret(), 0);

    control.select(5, 5);  // the same offset placed directly sits on the lower row
    EXPECT_EQ(control.caretDisplayRow(), 1);
    EXPECT_EQ(control.caretDisplayColumn(), 0);

    control.select(2, 2);
    editing.moveCaret(Move::RowDown);
    editing.moveCaret(Move::RowUp);
    EXPECT_EQ(control.caret(), 2);
}

TEST(EditControl, clickPositions)
{
    // rows: "aaaa " (0) | "bbbb\r\n" (5) | "c" (11)
    EditControl control(8);
    TextEditing editing(control);
    control.setText("aaaa bbbb\r\nc");
    struct Case {
        Offset row, column, offset;
    };
    // A column past the row's end gives the row's end: 5 on the soft-broken row 0, 9 on row 1,
    // before its CR. Rows outside the text count as the first or last one, so row 9 with column 9
    // ends at 12.
    for (const Case& c :
         {Case{0, 2, 2}, Case{0, 30, 5}, Case{1, 30, 9}, Case{2, 0, 11}, Case{9, 9, 12}, Case{-1, 1, 1}}) {
        EXPECT_EQ(control.offsetFromRowColumn(c.row, c.column), c.offset) << c.row << "," << c.column;
    }
    // A click past the end of row 0 leaves the caret drawn on that row, though offset 5 also
    // starts row 1. The extending click then keeps 5 as its anchor.
    editing.placeCaret(0, 30);
    EXPECT_EQ(control.caret(), 5);
    EXPECT_EQ(control.caretDisplayRow(), 0);
    editing.placeCaret(1, 1, true);
    EXPECT_EQ(control.anchor(), 5);
    EXPECT_EQ(control.caret(), 6);
    EXPECT_EQ(control.caretDisplayRow(), 1);
}

// Columns as drawn: a tab covers the cells up to its stop.
TEST(EditControl, tabsCoverTheirCellsForTheCaretClicksAndTheGoalColumn)
{
    // rows: "ab\tcd\r\n" (0; the tab covers columns 2 to 7) | "0123456789xyz" (7)
    EditControl control;
    TextEditing editing(control);
    control.setText("ab\tcd\r\n0123456789xyz");
    struct Case {
        Offset offset, column;
    };
    for (const Case& c : {Case{2, 2}, Case{3, 8}, Case{4, 9}, Case{5, 10}}) {
        EXPECT_EQ(control.columnOf(0, c.offset), c.column) << c.offset;
        control.select(c.offset, c.offset);
        EXPECT_EQ(control.caretDisplayColumn(), c.column) << c.offset;
    }
    struct Click {
        Offset column;
        bool inCell;
        Offset offset;
    };
    // With inCell false the nearer edge of a character wins. The tab runs from column 2 to 8, so
    // column 5, exactly halfway, still goes to its start at offset 2 and column 6 to offset 3.
    // With inCell true the answer is the character covering the cell, so column 7 is still the
    // tab.
    for (const Click& c : {Click{5, false, 2}, Click{6, false, 3}, Click{8, false, 3}, Click{9, false, 4},
                           Click{7, true, 2}, Click{8, true, 3}, Click{30, false, 5}}) {
        EXPECT_EQ(control.offsetFromRowColumn(0, c.column, c.inCell), c.offset) << c.column << "," << c.inCell;
    }

    control.select(16, 16);  // column 9 below
    editing.moveCaret(Move::RowUp);
    EXPECT_EQ(control.caret(), 4);
    control.select(13, 13);  // column 6, nearer the tab's end than its start
    editing.moveCaret(Move::RowUp);
    EXPECT_EQ(control.caret(), 3);
    EXPECT_EQ(control.caretDisplayColumn(), 8);
    editing.moveCaret(Move::RowDown);
    EXPECT_EQ(control.caret(), 13);  // the goal column, not the one the tab gave
}

TEST(EditControl, doubleClickSelectsBlankDelimitedWord)
{
    const std::string text = "foo bar-baz  x\r\nq";
    struct Case {
        Offset at, start, end;
    };
    // The word touching the offset wins over blanks: 11 is the first blank behind "bar-baz" and
    // still selects the word, while 12 takes the run of blanks from 11 to 13. Offset 15 lies
    // inside the line break and selects the "x" before it, so the break is never part of the
    // selection.
    for (const Case& c : {Case{5, 4, 11}, Case{4, 4, 11}, Case{11, 4, 11}, Case{12, 11, 13}, Case{0, 0, 3},
                          Case{15, 13, 14}, Case{14, 13, 14}, Case{17, 16, 17}}) {
        EditControl control;
        TextEditing editing(control);
        control.setText(text);
        editing.selectWordAt(c.at);
        EXPECT_EQ(control.selStart(), c.start) << c.at;
        EXPECT_EQ(control.selEnd(), c.end) << c.at;
    }
    EditControl control;
    TextEditing editing(control);
    control.setText(text);
    editing.selectAll();
    EXPECT_EQ(control.selectedText(), text);
}

// Moving the caret ends a typing run even when it comes back to the same place: "abc" is one step
// and "d" a second one. Both must come back in order through redo.
TEST(EditControl, typingRunsUndoAsOneStep)
{
    EditControl control;
    TextEditing editing(control);
    editing.typeText("a");
    editing.typeText("b");
    editing.typeText("c");
    editing.moveCaret(Move::CharLeft);
    editing.moveCaret(Move::CharRight);
    editing.typeText("d");
    EXPECT_EQ(control.text(), "abcd");
    editing.undo();
    EXPECT_EQ(control.text(), "abc");
    editing.undo();
    EXPECT_EQ(control.text(), "");
    EXPECT_FALSE(control.canUndo());
    editing.redo();
    EXPECT_EQ(control.text(), "abc");
    EXPECT_EQ(control.caret(), 3);
    editing.redo();
    EXPECT_EQ(control.text(), "abcd");
    EXPECT_FALSE(control.canRedo());
}

TEST(EditControl, deletionRunsUndoAsOneStepAndRestoreSelection)
{
    EditControl control;
    TextEditing editing(control);
    control.setText("abcdef");
    // Backspace takes "d" and "c", Delete then takes "e" and "f". The caret stays at 2 between
    // them, but the change of direction starts a second step, so the first undo brings back only
    // "ef".
    control.select(4, 4);
    editing.backspace();
    editing.backspace();
    editing.deleteForward();
    editing.deleteForward();
    EXPECT_EQ(control.text(), "ab");
    editing.undo();
    EXPECT_EQ(control.text(), "abef");
    editing.undo();
    EXPECT_EQ(control.text(), "abcdef");
    EXPECT_EQ(control.caret(), 4);

    // The selection is made backwards. Undo has to restore it with anchor 5 and caret 1, not just
    // the same stretch with its ends in order.
    control.select(5, 1);
    editing.typeText("X");
    EXPECT_EQ(control.text(), "aXf");
    editing.undo();
    EXPECT_EQ(control.text(), "abcdef");
    EXPECT_EQ(control.anchor(), 5);
    EXPECT_EQ(control.caret(), 1);
}

TEST(EditControl, newEditDropsRedoAndWholeTextChangesDropHistory)
{
    EditControl control;
    TextEditing editing(control);
    editing.typeText("ab");
    editing.undo();
    ASSERT_TRUE(control.canRedo());
    editing.typeText("x");
    EXPECT_FALSE(control.canRedo());

    // There must be a step for clear to drop, and then another one for setText; otherwise canUndo
    // would already be false.
    editing.paste("yz");
    control.clear();
    EXPECT_FALSE(control.canUndo());
    editing.typeText("q");
    control.setText("other");
    EXPECT_FALSE(control.canUndo());
}

// A caret move counts as a change although the text stays the same. Turning redraw off does not
// call the handler; turning it on again calls it once, even with no edit in between.
TEST(EditControl, changeHandlerRunsOnChangesAndRedrawOn)
{
    EditControl control;
    TextEditing editing(control);
    int calls = 0;
    control.setChangeHandler([&] { ++calls; });
    editing.typeText("a");
    EXPECT_EQ(calls, 1);
    editing.moveCaret(Move::CharLeft);
    EXPECT_EQ(calls, 2);
    control.setRedraw(false);
    EXPECT_FALSE(control.redrawEnabled());
    EXPECT_EQ(calls, 2);
    control.setRedraw(true);
    EXPECT_TRUE(control.redrawEnabled());
    EXPECT_EQ(calls, 3);
}

// The stretch reported changed covers every change since it was last taken,
// and outside it the text is as it was.
TEST(EditControl, takeTextChangeCoversEveryChangeSinceTheLastTake)
{
    using Change = EditControl::TextChange;
    // In a change, from and removed count in the text as of the last take, inserted in the text as
    // it is now. Several edits merge into one stretch from the first changed place to the last,
    // with the untouched text between them counted on both sides. For typing at two places,
    // "abcdef" becomes "aXbcdYef", so "bcd" is reported as replaced by "XbcdY": {1, 3, 5}.
    const struct {
        const char* name;
        std::function<void(EditControl&, TextEditing&)> steps;
        std::optional<Change> change;
    } cases[] = {
        {"caret moves only", [](EditControl& c, TextEditing&) { c.select(1, 3); }, std::nullopt},
        {"two lines appended",
         [](EditControl& c, TextEditing&) {
             c.select(6, 6);
             c.replaceSel("\r\nx");
             c.replaceSel("\r\ny");
         },
         Change{6, 0, 6}},
        {"typing at two places",
         [](EditControl& c, TextEditing& e) {
             c.select(1, 1);
             e.typeText("X");
             c.select(5, 5);
             e.typeText("Y");
         },
         Change{1, 3, 5}},
        {"a deletion inside an insertion",
         [](EditControl& c, TextEditing& e) {
             c.select(2, 2);
             e.typeText("1234");
             c.select(3, 5);
             e.backspace();
         },
         Change{2, 0, 2}},
        {"a new text", [](EditControl& c, TextEditing&) { c.setText("xy"); }, Change{0, 6, 2}},
        {"typing undone",
         [](EditControl& c, TextEditing& e) {
             // The text ends up as it began, yet undo reports all six characters as replaced. A
             // reported change therefore does not prove that the text differs.
             c.select(6, 6);
             e.typeText("z");
             e.undo();
         },
         Change{0, 6, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditControl control;
        TextEditing editing(control);
        control.setText("abcdef");
        // Loading the text is a change too. Taking it here makes the case start with nothing
        // pending.
        control.takeTextChange();
        c.steps(control, editing);
        EXPECT_EQ(control.takeTextChange(), c.change);
        // Taking a change also forgets it, so a second take without an edit in between must come
        // back empty.
        EXPECT_EQ(control.takeTextChange(), std::nullopt);
    }

    // The fixed seed repeats the same edits on every run, so a failure can be brought back.
    std::mt19937 random(20);
    for (int round = 0; round < 200; ++round) {
        EditControl control;
        TextEditing editing(control);
        control.setText("Hallo\r\nWelt, wie geht es?");
        control.takeTextChange();
        const std::string before = control.text();
        for (int step = 0, steps = 1 + int(random() % 6); step < steps; ++step) {
            const Offset length = control.textLength();
            // The + 1 lets either end reach the end of the text, and it also keeps the remainder
            // defined once the text is empty.
            control.select(Offset(random() % (length + 1)), Offset(random() % (length + 1)));
            switch (random() % 4) {
            case 0: control.replaceSel(std::string(random() % 4, 'n')); break;
            case 1: editing.typeText("t"); break;
            case 2: editing.backspace(); break;
            default: editing.paste("p\r\n"); break;
            }
        }
        const std::string after = control.text();
        const auto change = control.takeTextChange();
        // No reported change has to mean an unchanged text. The reverse is not checked, since a
        // stretch may cover text that ended up the same.
        if (!change) {
            EXPECT_EQ(after, before);
            continue;
        }
        const auto from = std::size_t(change->from);
        // Both checks must stop the test before the substr calls below, which throw when they
        // start past the end. Together they also keep from + inserted within the new text, because
        // what remains outside the stretch has the same length before and after.
        ASSERT_LE(from + std::size_t(change->removed), before.size());
        ASSERT_EQ(after.size() - std::size_t(change->inserted), before.size() - std::size_t(change->removed));
        EXPECT_EQ(after.substr(0, from), before.substr(0, from));
        EXPECT_EQ(after.substr(from + std::size_t(change->inserted)),
                  before.substr(from + std::size_t(change->removed)));
    }
}

}  // namespace

#include "RandomEdits.h"

#include <random>
#include <sstream>

namespace {

using randomedits::sameAsReference;

// The aliases declared further up still apply, since both unnamed namespaces are the same one
// within a source file. The last two fields have defaults, so a run that names neither uses
// ordinary words and the default block size.
struct RandomRun {
    int width;
    unsigned seed;
    Offset capacity;
    bool longWords = false;
    // Small blocks put block boundaries into every edit, row and query.
    Offset blockBytes = EditControl::defaultBlockBytes;
};

void PrintTo(const RandomRun& run, std::ostream* out)
{
    *out << "width " << run.width << ", seed " << run.seed << ", capacity " << run.capacity
         << (run.longWords ? ", long words" : "") << ", blocks of " << run.blockBytes;
}

class EditControlAgainstReference : public testing::TestWithParam<RandomRun> {};

// The seed decides all the operations of a run, so the same parameters give the same run again.
TEST_P(EditControlAgainstReference, randomEditsKeepEveryRowAndQueryRight)
{
    const RandomRun run = GetParam();
    std::mt19937 random(run.seed);
    EditControl control(run.width, run.blockBytes);
    ReferenceModel model(run.width);
    // Both sides need the same limit; otherwise the first insertion cut short on one of them would
    // make them differ.
    control.setCapacity(run.capacity);
    model.setCapacity(run.capacity);
    // Long words make every check cost their length, so fewer steps.
    const Offset restartAbove = run.longWords ? 20000 : 4000;
    const int steps = run.longWords ? 1000 : 3000;
    std::ostringstream log;

    for (int step = 0; step < steps; ++step) {
        randomedits::randomOperation(random, control, model, run.longWords, log);
        // Restarting keeps each comparison affordable and has to happen on both sides. It comes
        // before the check, so the restarted state is compared too. This loop does not write it to
        // the log, which matters when replaying the logged operations by hand.
        if (model.length() > restartAbove) {
            control.setText("restart");
            model.setText("restart");
        }
        // The check stops the run at the first difference, so the last operation in the log is the
        // one that caused it.
        ASSERT_TRUE(sameAsReference(control, model)) << "seed " << run.seed << ", operations: " << log.str();
    }
}

// The values are width, seed, capacity, long words and block bytes. Capacities of 300 and 9000 lie
// below the length at which their runs restart, so those runs work against a full control instead.
// The tests are numbered by position, so a new run belongs at the end if the others are to keep
// their names.
INSTANTIATE_TEST_SUITE_P(
    Runs, EditControlAgainstReference,
    testing::Values(RandomRun{8, 1, EditControl::defaultCapacity}, RandomRun{8, 2, EditControl::defaultCapacity},
                    RandomRun{42, 3, EditControl::defaultCapacity}, RandomRun{42, 4, EditControl::defaultCapacity},
                    RandomRun{12, 5, 300}, RandomRun{42, 6, EditControl::defaultCapacity, true},
                    RandomRun{42, 7, EditControl::defaultCapacity, true},
                    RandomRun{8, 8, EditControl::defaultCapacity, true}, RandomRun{42, 9, 9000, true},
                    RandomRun{8, 10, EditControl::defaultCapacity, false, 16},
                    RandomRun{42, 11, EditControl::defaultCapacity, false, 24}, RandomRun{12, 12, 300, false, 40},
                    RandomRun{42, 13, EditControl::defaultCapacity, true, 64},
                    RandomRun{8, 14, EditControl::defaultCapacity, true, 256}));

}  // namespace
