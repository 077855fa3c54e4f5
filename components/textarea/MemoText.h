#pragma once

#include "EditControl.h"

#include <QString>

#include <string>
#include <string_view>

// The text control's Windows-1252 bytes as Qt sees them: one QChar per byte,
// so offsets into the QString are offsets into the control.
namespace memotext {

QString toUnicode(std::string_view bytes);
std::string fromUnicode(const QString& text);     // '?' for what Windows-1252 lacks

// As other programs here expect it on the clipboard: LF line breaks.
QString toClipboard(std::string_view bytes);

// The bytes of [from, to), clamped to the text, read row by row without
// copying the rest of the text.
std::string textBetween(const EditControl& control, EditControl::Offset from, EditControl::Offset to);

}  // namespace memotext
