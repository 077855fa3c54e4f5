#pragma once

#include "EditControl.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

// The text control's Windows-1252 bytes as Qt sees them: one QChar per byte,
// so offsets into the QString are offsets into the control.
namespace memotext {

QString toUnicode(std::string_view bytes);
std::string fromUnicode(const QString& text);     // '?' for what Windows-1252 lacks

// As other programs here expect it on the clipboard: LF line breaks; as
// Unicode, or as the UTF-8 a program asks for.
QString toClipboard(std::string_view bytes);
QByteArray toClipboardUtf8(std::string_view bytes);

// A paste: text's own storage becomes the bytes the control takes (up to
// the first NUL, line breaks normalised), given back as a view of them; text
// holds nothing meaningful afterwards. Its UTF-16 takes twice the room those
// bytes can need, so a large paste needs no second copy of itself.
std::string_view toPastedBytes(QString& text);

// The bytes of [from, to), clamped to the text, read row by row without
// copying the rest of the text.
std::string textBetween(const EditControl& control, EditControl::Offset from, EditControl::Offset to);

}  // namespace memotext
