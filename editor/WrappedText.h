#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The text's bytes together with the start offset of every displayed row.
class WrappedText {
public:
    using Offset = std::int64_t;

    explicit WrappedText(int width);

    int width() const { return wrapWidth; }
    Offset length() const { return static_cast<Offset>(bytes.size()); }
    char at(Offset offset) const { return bytes[static_cast<std::size_t>(offset)]; }
    std::string copy(Offset from, Offset to) const;
    std::string_view view(Offset from, Offset to) const;  // valid until the next change

    void assign(std::string_view text);
    void replace(Offset position, Offset removeLength, std::string_view insert);

    Offset rowCount() const { return static_cast<Offset>(rows.size()); }
    Offset rowStart(Offset row) const { return rows[static_cast<std::size_t>(row)]; }
    Offset rowOf(Offset offset) const;  // last row starting at or before offset

    // For the wrap rule.
    Offset size() const { return length(); }
    Offset find(char byte, Offset from, Offset to) const;

private:
    void rewrap();

    int wrapWidth;
    std::string bytes;
    std::vector<Offset> rows{0};
};
