/*
 * Builds the position text from control queries that feed one another, then passes it to the
 * display without comparing it to earlier text.
 */
#include "CaretPosition.h"

#include "EditControl.h"

std::string caretPositionText(const EditControl& control)
{
    const EditControl::Offset start = control.selStart();
    const EditControl::Offset line = control.lineFromChar(start);
    const EditControl::Offset lineStart = control.lineIndex(line);
    return std::to_string(line + 1) + ": " + std::to_string(start - lineStart + 1);
}

void UpdateCaretPosition(const EditControl& control, PositionDisplay& display)
{
    display.setText(caretPositionText(control));
}
