/*
 * Checks appending a template or a line to the description in an edit control, counting its lines,
 * and clearing it. The line count is of displayed rows, without the empty row after a final break.
 * What an append adds depends on whether the last line is still open, so the tests start from
 * empty text, an open line and a closed line.
 */
#include "DescriptionText.h"

#include "EditControl.h"
#include "ExpectedTexts.h"
#include "TextEditing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using expected::templateText;

// After a line without its break the template's first break ends that line,
// and its last line is left out.
const std::string templateAfterOpenLine = templateText.substr(0, templateText.size() - 2);

const std::string longLine = std::string(100, 'x');  // three displayed rows

TEST(DescriptionText, lineCount)
{
    struct Case {
        std::string text;
        EditControl::Offset lines;
    };
    // The 100 x's fill rows of 42, 42 and 16, and a break after them adds no further line.
    for (const Case& c : {Case{"", 0}, Case{"abc", 1}, Case{"abc\r\n", 1}, Case{"abc\r\n\r\n", 2}, Case{longLine, 3},
                          Case{longLine + "\r\n", 3}}) {
        EditControl control;
        control.setText(c.text);
        EXPECT_EQ(descriptionLineCount(control), c.lines) << c.text;
    }
}

TEST(DescriptionText, templateGoesAfterWhateverTextThereIs)
{
    struct Case {
        std::string before;
        std::string after;
        EditControl::Offset lines;
    };
    // An open line takes the place of the template's empty first one: "abc" gives 7 lines just as
    // empty text does, and the long line gives 3 + 6 = 9.
    for (const Case& c :
         {Case{"", templateText, 7}, Case{"abc", "abc" + templateAfterOpenLine + "\r\n", 7},
          Case{"abc\r\n", "abc\r\n" + templateText, 8}, Case{longLine, longLine + templateAfterOpenLine + "\r\n", 9}}) {
        EditControl control;
        control.setText(c.before);
        appendTemplate(control);
        EXPECT_EQ(control.text(), c.after);
        EXPECT_EQ(descriptionLineCount(control), c.lines);
        EXPECT_EQ(control.caret(), control.textLength());
        EXPECT_FALSE(control.canUndo());
    }
}

TEST(DescriptionText, templateSizes)
{
    EditControl control;
    appendTemplate(control);
    EXPECT_EQ(control.textLength(), 99);
    // The control's own count is one higher than the description's 7, because it includes the
    // empty row that starts at 99 after the last break.
    EXPECT_EQ(control.lineCount(), 8);
    EXPECT_EQ(control.caret(), 99);
    EXPECT_EQ(control.lineIndex(7), 99);
    appendTemplate(control);
    EXPECT_EQ(control.text(), templateText + templateText);

    control.setText("abc");
    appendTemplate(control);
    EXPECT_EQ(control.textLength(), 102);
    control.setText("abc\r\n");
    appendTemplate(control);
    EXPECT_EQ(control.textLength(), 104);
}

TEST(DescriptionText, appendLineDropsSelectionAndReturnsStartingLineCount)
{
    EditControl control;
    control.setText("one\r\ntwo");
    control.select(1, 6);
    // The result is the line count before the append. As "two" is open, a break goes in front of
    // "three" and none after it; once the text ends in a break, "x" gets its break behind it.
    EXPECT_EQ(appendLine(control, "three"), 2);
    EXPECT_EQ(control.text(), "one\r\ntwo\r\nthree");
    EXPECT_FALSE(control.hasSelection());
    EXPECT_EQ(control.caret(), control.textLength());
    EXPECT_EQ(appendLine(control, ""), 3);
    EXPECT_EQ(appendLine(control, "x"), 3);  // the empty line only ended the open one
    EXPECT_EQ(control.text(), "one\r\ntwo\r\nthree\r\nx\r\n");
}

TEST(DescriptionText, clearEmptiesTextAndUndo)
{
    for (const std::string text : {"", "abc\r\ndef"}) {
        EditControl control;
        TextEditing editing(control);
        control.setText(text);
        // Typing first gives even the empty case some text and an edit to discard.
        editing.typeText("x");
        clearDescription(control);
        EXPECT_EQ(control.text(), "");
        EXPECT_EQ(descriptionLineCount(control), 0);
        EXPECT_EQ(control.caret(), 0);
        EXPECT_FALSE(control.canUndo());
    }
}

}  // namespace
