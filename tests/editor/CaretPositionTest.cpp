/*
 * Checks the "line: column" text for a caret or selection in an edit control, first computed from
 * a given text and selection, then written to a display after typing. Both numbers start at 1, and
 * a line is a displayed row, so a soft wrap starts a new one. The display is not told of changes
 * by itself here: each test calls the update after editing.
 */
#include "CaretPosition.h"

#include "EditControl.h"
#include "TextEditing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Offset = EditControl::Offset;

// count lines of six bytes each
std::string lines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line\r\n";
    return text;
}

struct PositionCase {
    const char* name;
    std::string text;
    Offset anchor;
    Offset caret;
    std::string position;
};

// GoogleTest finds this overload by argument type and prints the name instead of the struct's raw
// bytes.
void PrintTo(const PositionCase& position, std::ostream* out)
{
    *out << position.name;
}

class CaretPosition : public testing::TestWithParam<PositionCase> {};

TEST_P(CaretPosition, showsLineAndColumnOfSelectionStart)
{
    const PositionCase& c = GetParam();
    EditControl control;
    control.setText(c.text);
    control.select(c.anchor, c.caret);
    EXPECT_EQ(caretPositionText(control), c.position);
}

// The 60 b's do not fit behind the blank, so they start a row at 41; that row is full after 42
// characters and the rest starts at 83.
const std::string wrapped = std::string(40, 'a') + " " + std::string(60, 'b');  // rows at 0, 41, 83

// Offset 41 belongs to the row it starts, not to the end of the one before. Offset 90 is column 90
// - 83 + 1 = 8 of the third row. With a selection the lower end counts, whichever end the caret is
// at: from 9 to 6, offset 6 lies one past the start of the second line at 5, giving "2: 2".
INSTANTIATE_TEST_SUITE_P(Cases, CaretPosition,
                         testing::Values(PositionCase{"emptyText", "", 0, 0, "1: 1"},
                                         PositionCase{"endOfRow", "abcde\r\nx", 5, 5, "1: 6"},
                                         PositionCase{"emptyLastLine", "abc\r\n", 5, 5, "2: 1"},
                                         PositionCase{"softBreakIsNextRow", wrapped, 41, 41, "2: 1"},
                                         PositionCase{"thirdRowOfOneLine", wrapped, 90, 90, "3: 8"},
                                         PositionCase{"endOfSoftRow", wrapped, 40, 40, "1: 41"},
                                         PositionCase{"selectionShowsLowerEnd", "abc\r\ndefgh", 9, 6, "2: 2"},
                                         PositionCase{"selectionToTheRight", "abc\r\ndefgh", 1, 9, "1: 2"},
                                         PositionCase{"aTabIsOneColumn", "a\t\tb", 3, 3, "1: 4"},
                                         PositionCase{"tenthLine", lines(12), 9 * 6, 9 * 6, "10: 1"},
                                         PositionCase{"manyDigits", lines(119) + std::string(41, 'z'), 119 * 6 + 41,
                                                      119 * 6 + 41, "120: 42"}),
                         [](const testing::TestParamInfo<PositionCase>& info) { return std::string(info.param.name); });

class RecordingDisplay : public PositionDisplay {
public:
    void setText(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

TEST(UpdateCaretPosition, writesPositionTextToDisplay)
{
    EditControl control;
    TextEditing editing(control);
    RecordingDisplay display;
    UpdateCaretPosition(control, display);
    editing.typeText("   Programname : ");
    UpdateCaretPosition(control, display);
    // The typed text has 17 characters, so the caret stands in column 18.
    EXPECT_EQ(display.texts, (std::vector<std::string>{"1: 1", "1: 18"}));
}

TEST(UpdateCaretPosition, followsAWordThatWrapsWhileTyped)
{
    EditControl control;
    TextEditing editing(control);
    RecordingDisplay display;
    // One character per update makes texts[i] the position after i + 1 characters. The "c" would
    // be the 43rd in a row of 42, so the whole word moves down and the caret follows it.
    for (const char c : std::string(40, 'a') + " bc") {
        editing.typeText(std::string(1, c));
        UpdateCaretPosition(control, display);
    }
    EXPECT_EQ(display.texts[40], "1: 42");  // after the blank
    EXPECT_EQ(display.texts[41], "1: 43");  // "b" still fits
    EXPECT_EQ(display.texts[42], "2: 3");   // "bc" went to the next row
}

}  // namespace
