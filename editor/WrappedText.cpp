#include "WrappedText.h"

#include "WrapRule.h"

namespace {

using Offset = WrappedText::Offset;

// A text not yet stored anywhere, for the wrap rule.
class PlainSource {
public:
    explicit PlainSource(std::string_view text) : text(text) {}
    Offset size() const { return static_cast<Offset>(text.size()); }
    char at(Offset offset) const { return text[static_cast<std::size_t>(offset)]; }
    std::string_view window(Offset from, Offset to) const
    {
        return text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    }

private:
    std::string_view text;
};

}  // namespace

// The text as it will be after an edit, read before the edit is made, so that
// nothing has changed yet if rewrapping runs out of memory.
class WrappedText::Edited {
public:
    Edited(const WrappedText& text, Offset position, Offset removeLength, std::string_view insert)
        : text(text), position(position), insertEnd(position + static_cast<Offset>(insert.size())),
          delta(static_cast<Offset>(insert.size()) - removeLength), insert(insert)
    {
    }

    Offset size() const { return text.length() + delta; }

    char at(Offset offset) const
    {
        if (offset < position)
            return text.at(offset);
        if (offset < insertEnd)
            return insert[static_cast<std::size_t>(offset - position)];
        return text.at(offset - delta);
    }

    std::string_view window(Offset from, Offset to) const
    {
        if (to <= position)
            return text.window(from, to);
        if (from >= insertEnd)
            return text.window(from - delta, to - delta);
        if (from >= position && to <= insertEnd)
            return insert.substr(static_cast<std::size_t>(from - position), static_cast<std::size_t>(to - from));
        text.windowAcrossGap.resize(static_cast<std::size_t>(to - from));
        for (Offset offset = from; offset < to; ++offset)
            text.windowAcrossGap[static_cast<std::size_t>(offset - from)] = at(offset);
        return text.windowAcrossGap;
    }

private:
    const WrappedText& text;
    Offset position;
    Offset insertEnd;
    Offset delta;
    std::string_view insert;
};

WrappedText::WrappedText(int width)
    : wrapWidth(width), rows(width)
{
}

std::string WrappedText::copy(Offset from, Offset to) const
{
    std::string out(static_cast<std::size_t>(to - from), '\0');
    bytes.copyTo(from, to, out.data());
    return out;
}

std::string_view WrappedText::view(Offset from, Offset to) const
{
    return {bytes.contiguous(from, to), static_cast<std::size_t>(to - from)};
}

// Unlike view(), this leaves the gap where the edits want it.
std::string_view WrappedText::window(Offset from, Offset to) const
{
    const auto length = static_cast<std::size_t>(to - from);
    if (const char* inPlace = bytes.inOnePiece(from, to))
        return {inPlace, length};
    windowAcrossGap.resize(length);
    bytes.copyTo(from, to, windowAcrossGap.data());
    return windowAcrossGap;
}

void WrappedText::assign(std::string_view text)
{
    const PlainSource source(text);
    RowStarts wrapped(wrapWidth);
    for (wraprule::RowEnd end{0}; (end = wraprule::endOfRow(source, end.next, wrapWidth)).next >= 0;)
        wrapped.append(end.next, end.cut);
    wrapped.finishAppending();
    const auto length = static_cast<Offset>(text.size());
    bytes.assign(text.data(), length, length / 64 + 4096);
    rows.swap(wrapped);
}

namespace {

void appendRun(std::vector<RowStarts::Run>& runs, RowStarts::Run run, bool afterCut)
{
    if (afterCut)
        runs.back().cuts += 1 + run.cuts;
    else
        runs.push_back(run);
}

}  // namespace

// A row looks at up to width + 2 bytes from its start (for an LF after a CR
// just past its width) however early it breaks after a blank, and a row whose
// hanging blanks end at a lone CR looks at the byte after that CR. Gives the
// first row before the row given that looks at offset, else that row.
WrappedText::Offset WrappedText::firstRowLookingAt(Offset offset, Offset row) const
{
    if (row > 0 && rows.at(row) == offset - 1)
        --row;
    const Offset reach = offset - wrapWidth - 1;
    if (reach >= rows.at(row))
        return row;
    const Offset reaching = rows.rowOf(std::max<Offset>(0, reach));
    return rows.at(reaching) < reach ? reaching + 1 : reaching;
}

// Rewraps from the row before the edited one (removing a word's first letters
// may let it move up), or from an earlier row whose end depends on the edited
// bytes, until a new row start meets an old one shifted by the
// edit: from there on the rows are what they were.
//
// A row past the edit that falls inside an old run of cuts through one word
// lies in that word, shifted: cutting goes on to where that old run ended,
// so all those rows are taken in one step. This keeps an edit inside a huge
// word from rewrapping the word's every row when its cuts stay where they
// were while the old, shifted rows never meet them.
void WrappedText::replace(Offset position, Offset removeLength, std::string_view insert)
{
    const auto insertLength = static_cast<Offset>(insert.size());
    const Offset insertEnd = position + insertLength;
    const Offset delta = insertLength - removeLength;
    const RowStarts::Place edited = rows.locate(position);
    Offset firstRow = std::max<Offset>(0, edited.row - 1);
    Offset firstRun = rows.firstRowOf(edited.run) <= firstRow ? edited.run : edited.run - 1;
    if (const Offset earlier = firstRowLookingAt(position, firstRow); earlier < firstRow) {
        firstRow = earlier;
        firstRun = rows.locate(rows.at(firstRow)).run;
    }

    // Everything that may fail comes before the first change.
    bytes.reserve(delta);
    const Edited after(*this, position, removeLength, insert);
    const RowStarts::Run head{rows.run(firstRun).start, firstRow - rows.firstRowOf(firstRun)};
    rewrapped.clear();
    rewrapped.push_back(head);
    Offset lastRun = rows.runCount() - 1;
    Offset oldRun = -1;
    wraprule::RowEnd end{head.start + head.cuts * wrapWidth};
    while ((end = wraprule::endOfRow(after, end.next, wrapWidth)).next >= 0) {
        Offset cutsAhead = 0;
        if (end.next >= insertEnd) {
            // The same bytes before the edit, in the old run holding them:
            // searched once, then walked to, as the rows only move on.
            const Offset old = end.next - delta;
            oldRun = oldRun < 0 ? rows.locate(old).run : rows.walkToRunOf(old, oldRun);
            const RowStarts::Run run = rows.run(oldRun);
            const Offset into = old - run.start;
            const Offset rowsInto = run.cuts > 0 ? into / wrapWidth : 0;
            if (into == rowsInto * wrapWidth && rowsInto <= run.cuts) {  // an old row started there
                appendRun(rewrapped, {end.next, run.cuts - rowsInto}, end.cut);
                lastRun = oldRun;
                break;
            }
            // Old cuts held no blank and no line break up to the run's last row.
            if (run.cuts > 0)
                cutsAhead = std::max<Offset>(0, (run.cuts * wrapWidth - into) / wrapWidth);
        }
        appendRun(rewrapped, {end.next, cutsAhead}, end.cut);
        end.next += cutsAhead * wrapWidth;
    }
    rows.reserve(static_cast<Offset>(rewrapped.size()) - (lastRun + 1 - firstRun));

    bytes.replace(position, removeLength, insert.data(), insertLength);
    rows.replace(firstRun, lastRun, rewrapped, delta);
}
