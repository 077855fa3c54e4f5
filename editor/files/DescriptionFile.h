#pragma once

#include <filesystem>

class EditControl;

// Paths are the system's own: bytes on POSIX, UTF-16 on Windows, so that every
// name the file dialog can return can be opened. Messages show the path as
// UTF-8.

// Reads the whole file at path into the control, each lone CR or LF turned
// into CR LF; the control keeps what comes before the first NUL. A file whose
// content already equals the text leaves text, caret and selection alone.
// On Windows the file is opened sharing nothing, so one another program holds
// open is refused. Throws EFOpenError (text untouched) or EInvalidOperation
// (over capacity).
void loadFromFile(EditControl& control, const std::filesystem::path& path);

// Writes exactly the control's text to path, replacing what is there. The old
// content survives every failure: the new one goes to a fresh file in the same
// folder that takes the old one's place once it is on disk, with the old
// file's owner, group, permission bits and extended attributes (POSIX) or its
// ACL, attributes and streams (Windows, through ReplaceFileW). A file with
// several names, or one that a new file cannot replace by design, is written
// in place, its old content kept in a copy beside it (NAME.kladdo-alt) and
// in memory until the new one is on disk, and put back on a failure. Durable
// when it returns. On Windows a file another program holds open, or one
// marked read-only, is refused. Throws EFCreateError or EWriteError.
void saveToFile(const EditControl& control, const std::filesystem::path& path);
