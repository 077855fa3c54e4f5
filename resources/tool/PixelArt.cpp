/*
 * Turns the text form of a picture into a PixelArt. Keyword lines come first and fill the colour
 * table; the "pixels" line switches to reading rows, which then run to the end of the text. The
 * string of symbols grows in step with the table, so a character's position in it is its colour
 * index. Input that breaks a rule ends in an exception, so a caller of parse gets a finished
 * picture or none.
 */
#include "PixelArt.h"

#include "Exceptions.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace {

std::string atLine(int number, const std::string& message)
{
    return "Zeile " + std::to_string(number) + ": " + message;
}

// Blanks may separate pixels for legibility. Dropping '\r' makes CRLF files work, since load reads
// in binary mode.
std::string withoutBlanks(std::string_view line)
{
    std::string kept;
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r')
            kept += c;
    return kept;
}

// Reads into an int because extraction into a uint8_t would take a single character. After a
// failed read the stream stays failed, so the later channels of that line come back empty too.
std::optional<std::uint8_t> channel(std::istringstream& words)
{
    int value = -1;
    if (!(words >> value) || value < 0 || value > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

}

PixelArt PixelArt::parse(std::string_view text)
{
    PixelArt art;
    std::string symbols;    // the character of each colour, in table order
    char transparentSymbol = 0;
    bool inRows = false;
    int lineNumber = 0;

    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        ++lineNumber;
        if (inRows) {
            const std::string row = withoutBlanks(line);
            if (row.empty())
                continue;
            // The first non-blank row sets the width and the others must match it, so pixels holds
            // whole rows and height() divides evenly.
            if (art.columns == 0)
                art.columns = static_cast<int>(row.size());
            if (static_cast<int>(row.size()) != art.columns)
                throw Exception(atLine(lineNumber, "Bildzeile ist " + std::to_string(row.size()) + " statt "
                                                       + std::to_string(art.columns) + " Pixel breit"));
            for (char symbol : row) {
                // The table is searched first: a transparent symbol that is also a colour yields
                // its index, and seeThrough is stored only when it is not in the table.
                const auto index = symbols.find(symbol);
                if (index != std::string::npos)
                    art.pixels.push_back(static_cast<int>(index));
                else if (symbol == transparentSymbol)
                    art.pixels.push_back(seeThrough);
                else
                    throw Exception(atLine(lineNumber, std::string("Zeichen ") + symbol + " ist keine Farbe"));
            }
            continue;
        }

        std::istringstream words(line);
        std::string keyword;
        // front() is reached only after a word was read, so it never sees an empty string. Among
        // the rows '#' starts no comment and may be a colour.
        if (!(words >> keyword) || keyword.front() == '#')
            continue;
        if (keyword == "colour") {
            std::string symbol;
            words >> symbol;
            const auto red = channel(words);
            const auto green = channel(words);
            const auto blue = channel(words);
            if (symbol.size() != 1 || !red || !green || !blue)
                throw Exception(atLine(lineNumber, "Eine Farbe braucht ein Zeichen und drei Werte von 0 bis 255"));
            if (symbols.find(symbol) != std::string::npos)
                throw Exception(atLine(lineNumber, "Zeichen " + symbol + " ist schon vergeben"));
            if (symbols.size() == tableSize)
                throw Exception(atLine(lineNumber, "Mehr als 16 Farben"));
            // The entry is stored before its symbol is appended, so size() is still the free
            // index: 0 for the first colour, 15 for the last.
            art.colours[symbols.size()] = {*red, *green, *blue};
            symbols += symbol;
        } else if (keyword == "transparent") {
            std::string symbol;
            words >> symbol;
            if (symbol.size() != 1)
                throw Exception(atLine(lineNumber, "Die transparente Farbe ist ein einzelnes Zeichen"));
            transparentSymbol = symbol.front();
        } else if (keyword == "images") {
            // A count of at least 1 also keeps the division check at the end from dividing by
            // zero.
            if (!(words >> art.imageCount) || art.imageCount < 1)
                throw Exception(atLine(lineNumber, "Die Zahl der Bilder muss positiv sein"));
        } else if (keyword == "pixels") {
            // Rows are resolved to indexes as they are read, so the table and the transparent
            // symbol must be complete here.
            if (symbols.size() != tableSize)
                throw Exception(atLine(lineNumber, std::to_string(symbols.size()) + " statt 16 Farben angegeben"));
            if (transparentSymbol == 0)
                throw Exception(atLine(lineNumber, "Die transparente Farbe fehlt"));
            const auto index = symbols.find(transparentSymbol);
            art.transparentIndex = index == std::string::npos ? seeThrough : static_cast<int>(index);
            inRows = true;
        } else {
            throw Exception(atLine(lineNumber, "Unbekannte Angabe " + keyword));
        }
    }

    // Also catches a text without a "pixels" line. Past this point columns is at least 1, so
    // height() can divide by it.
    if (art.pixels.empty())
        throw Exception("Das Bild hat keine Zeilen");
    // 48 columns with 3 images give 16 each; 50 columns would be refused.
    if (art.columns % art.imageCount != 0)
        throw Exception("Die Breite " + std::to_string(art.columns) + " lässt sich nicht in "
                        + std::to_string(art.imageCount) + " gleich breite Bilder teilen");
    return art;
}

PixelArt PixelArt::load(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw EFOpenError(substitute("Kann Datei %s nicht öffnen", path));
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str());
}
