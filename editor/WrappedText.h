#pragma once

#include "GapBuffer.h"
#include "RowStarts.h"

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
    Offset length() const { return bytes.size(); }
    char at(Offset offset) const { return bytes.at(offset); }
    std::string copy(Offset from, Offset to) const;
    std::string_view view(Offset from, Offset to) const;  // valid until the next change

    void assign(std::string_view text);
    void replace(Offset position, Offset removeLength, std::string_view insert);

    Offset rowCount() const { return rows.count(); }
    Offset rowStart(Offset row) const { return rows.at(row); }
    Offset rowOf(Offset offset) const { return rows.rowOf(offset); }
    const RowStarts& rowStarts() const { return rows; }

    Offset bytesAllocated() const { return bytes.allocated() + rows.bytesAllocated(); }

    // For the wrap rule.
    Offset size() const { return length(); }
    std::string_view window(Offset from, Offset to) const;

private:
    class Edited;

    Offset firstRowLookingAt(Offset offset, Offset row) const;

    int wrapWidth;
    // Handing out a row as one piece may move the gap; the text stays the same.
    mutable GapBuffer<char> bytes;
    RowStarts rows;
    std::vector<RowStarts::Run> rewrapped;
    mutable std::string windowAcrossGap;  // a window's bytes when they are not in one piece
};
