#pragma once

// The texts the program shows and writes, as the tests expect them, in one
// copy: a test that kept a copy of its own would pass against an old text.
// No Qt here, so the core's tests use them too; GUI tests make QStrings of
// them (QString::fromStdString reads UTF-8).

#include <string>
#include <string_view>

namespace expected {

// What Neu > Mit Vorlage appends to an empty text or to one ending in a line
// break: seven lines, the last one empty.
inline const std::string templateText = "\r\n"
                                        "   Programname : \r\n"
                                        "       Version : \r\n"
                                        "        Author : \r\n"
                                        "     Copyright : \r\n"
                                        "      Addresse : \r\n"
                                        "\r\n";

// The hint panel's text while no control with a hint is under the pointer.
inline const std::string notice = "Maximale Zeilenlänge 42 Zeichen";

// The failures' messages; %s stands for the file's full path.
inline const std::string openFailure = "Kann Datei %s nicht öffnen";
inline const std::string createFailure = "Kann Datei %s nicht erstellen";
inline const std::string writeFailure = "Stream-Write-Fehler ";
inline const std::string capacityFailure = "Text überschreitet Memo-Kapazität";

// A message with its %s replaced by path.
inline std::string withPath(const std::string& pattern, std::string_view path)
{
    const auto place = pattern.find("%s");
    return pattern.substr(0, place) + std::string(path) + pattern.substr(place + 2);
}

}  // namespace expected
