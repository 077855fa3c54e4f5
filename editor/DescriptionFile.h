#pragma once

#include <string>
#include <string_view>

class EditControl;

// Reads the whole file at path into the control, each lone CR or LF turned
// into CR LF; the control keeps what comes before the first NUL. A file whose
// content already equals the text leaves text, caret and selection alone.
// Throws EFOpenError (text untouched) or EInvalidOperation (over capacity).
void loadFromFile(EditControl& control, const std::string& path);

// Writes exactly the control's text to path, replacing what is there. The old
// content survives every failure: the new one goes to a fresh file in the same
// folder that is renamed over it once it is on disk, with the old file's owner,
// group, permission bits and extended attributes. A file with several names,
// or one whose owner, group or attributes a new file cannot take over, is
// written in place after reserving the space. Throws EFCreateError or
// EWriteError.
void saveToFile(const EditControl& control, const std::string& path);
