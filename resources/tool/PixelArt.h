#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One picture as drawn in a text file under resources/art: a 16-entry colour
// table, one character per colour, and the rows of the picture.
class PixelArt {
public:
    struct Colour {
        std::uint8_t red = 0;
        std::uint8_t green = 0;
        std::uint8_t blue = 0;
        bool operator==(const Colour&) const = default;
    };

    static constexpr int tableSize = 16;
    static constexpr int seeThrough = -1;   // a pixel of no colour: masked out in an icon

    // Throws Exception with a German message naming the line at fault.
    static PixelArt parse(std::string_view text);
    static PixelArt load(const std::string& path);

    int width() const { return columns; }
    int height() const { return static_cast<int>(pixels.size()) / columns; }
    int images() const { return imageCount; }

    // Colour-table index of the pixel, or seeThrough; (0, 0) is the top-left corner.
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * columns + x)]; }
    const std::array<Colour, tableSize>& table() const { return colours; }

    // The index of the transparent colour, or seeThrough when transparency is
    // a pixel of no colour.
    int transparent() const { return transparentIndex; }

private:
    std::array<Colour, tableSize> colours{};
    std::vector<int> pixels;
    int columns = 0;
    int imageCount = 1;
    int transparentIndex = seeThrough;
};
