#pragma once

#include <string>

class EditControl;

// Where the position text goes: the status bar's position panel in the program.
// A receiver that already shows the text leaves itself untouched.
class PositionDisplay {
public:
    virtual ~PositionDisplay() = default;
    virtual void setText(const std::string& text) = 0;
};

// "line: column" of the selection start, both counted from 1 on displayed rows.
std::string caretPositionText(const EditControl& control);

void UpdateCaretPosition(const EditControl& control, PositionDisplay& display);
