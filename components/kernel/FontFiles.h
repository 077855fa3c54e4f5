#pragma once

#include <QString>

// The name under which this process opens a font file of the Unix system it
// runs on: the path itself there, its Windows name under Wine, and an empty
// string on Windows itself, which has no such files.
QString hostFontFile(const char* unixPath);
