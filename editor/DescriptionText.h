#pragma once

#include "EditControl.h"

#include <string_view>

// The description text held by the control: its line count and the New menu's
// two choices.

// Lines of the text: displayed rows, less an empty last one.
EditControl::Offset descriptionLineCount(const EditControl& control);

// Empties the text and its undo ("&Normal").
void clearDescription(EditControl& control);

// Puts line at the very end of the text, ending an open last line first.
// Returns the line count it started from, the new line's number.
EditControl::Offset appendLine(EditControl& control, std::string_view line);

// Appends the seven-line description template after whatever text there is ("&Mit Vorlage").
void appendTemplate(EditControl& control);
