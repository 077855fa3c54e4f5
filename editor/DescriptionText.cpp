/*
 * Works on the text only through the control's public calls. Both ways of adding text end in
 * appendLine, which takes the line count first, uses it to find the insertion point, then selects
 * that point and replaces the empty selection there.
 */
#include "DescriptionText.h"

#include <array>
#include <string>

namespace {

// One line of the template per line of code, as it shows in the text.
// clang-format off
constexpr std::array<std::string_view, 7> templateLines = {
    "",
    "   Programname : ",
    "       Version : ",
    "        Author : ",
    "     Copyright : ",
    "      Addresse : ",
    "",
};
// clang-format on

}  // namespace

EditControl::Offset descriptionLineCount(const EditControl& control)
{
    const EditControl::Offset rows = control.lineCount();
    const bool lastRowEmpty = control.lineLength(control.lineIndex(rows - 1)) == 0;
    return lastRowEmpty ? rows - 1 : rows;
}

void clearDescription(EditControl& control)
{
    control.clear();
}

EditControl::Offset appendLine(EditControl& control, std::string_view line)
{
    const EditControl::Offset lines = descriptionLineCount(control);
    const EditControl::Offset emptyLastRow = control.lineIndex(lines);
    // With "ab\r\n" the count is 1 and row 1 starts at 4, so "x\r\n" goes in at 4. With "ab" the
    // count is also 1 but there is no row 1, so "\r\nx" goes in at 2.
    if (emptyLastRow != -1) {
        control.select(emptyLastRow, emptyLastRow);
        control.replaceSel(std::string(line) + "\r\n");
    } else {
        const EditControl::Offset lastRow = control.lineIndex(lines - 1);
        const EditControl::Offset end = lastRow + control.lineLength(lastRow);
        control.select(end, end);
        control.replaceSel("\r\n" + std::string(line));
    }
    return lines;
}

void appendTemplate(EditControl& control)
{
    for (const std::string_view line : templateLines)
        appendLine(control, line);
}
