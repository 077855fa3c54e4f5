#pragma once

#include "GapBuffer.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

// A long sequence kept as a row of gap buffers of bounded size, with the
// index at which each of them begins. An edit moves elements inside one block
// and updates the table of block starts, so its cost does not grow with the
// distance from the previous edit or with the length of the sequence beyond
// one step per block. Blocks are never empty; an empty sequence has none.
//
// With Shifted, each block carries an amount added to every element it holds,
// so adding to a long range of elements costs one step per block.
//
// A change comes in two steps, so that two sequences change together or not
// at all: prepare() does everything that may throw std::bad_alloc, and
// commit() with the same arguments then makes the change and cannot fail.
// Between the two, nothing else may change the sequence. fill(out, count)
// writes the next count of the new elements; it is called for them in order,
// possibly in several pieces.
template <typename T, bool Shifted = false>
class BlockedBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    using Offset = std::int64_t;
    static constexpr Offset defaultBlockBytes = Offset{64} << 10;

    explicit BlockedBuffer(Offset blockBytes = defaultBlockBytes)
        : blockSize(std::max<Offset>(2, blockBytes / static_cast<Offset>(sizeof(T))))
    {
    }

    Offset size() const { return total; }
    Offset blockCount() const { return static_cast<Offset>(blocks.size()); }
    Offset allocated() const
    {
        Offset sum = 0;
        for (const Block& block : blocks)
            sum += block.items.allocated();
        return sum;
    }

    void swap(BlockedBuffer& other) noexcept
    {
        std::swap(blockSize, other.blockSize);
        blocks.swap(other.blocks);
        starts.swap(other.starts);
        std::swap(total, other.total);
        std::swap(cached, other.cached);
        pending.swap(other.pending);
    }

    T at(Offset index) const
    {
        const std::size_t block = blockOf(index);
        return valueIn(block, blocks[block].items.at(index - starts[block]));
    }

    // Adds delta to every element of [from, to).
    template <typename Delta>
    void addToRange(Offset from, Offset to, Delta delta)
    {
        static_assert(Shifted);
        if (from >= to)
            return;
        for (std::size_t block = blockOf(from); block < blocks.size() && starts[block] < to; ++block) {
            const Offset first = std::max(from, starts[block]) - starts[block];
            const Offset last = std::min(to, end(block)) - starts[block];
            if (first == 0 && last == blocks[block].items.size())
                blocks[block].shift = static_cast<T>(blocks[block].shift + delta);
            else
                blocks[block].items.addToRange(first, last, delta);
        }
    }

    void append(T value)
    {
        if (blocks.empty() || blocks.back().items.size() >= blockSize
            || !blocks.back().items.appendInPlace(stored(blocks.back(), value)))
            appendInNewPlace(value);
        ++total;
    }

    // As append() for each of values[0, count), a block's room at a time.
    void append(const T* values, Offset count)
    {
        while (count > 0) {
            const Offset room = blocks.empty()
                                    ? 0
                                    : std::min(blockSize - blocks.back().items.size(), blocks.back().items.roomAtEnd());
            if (room <= 0) {
                append(*values++);
                --count;
                continue;
            }
            const Offset taken = std::min(room, count);
            Block& last = blocks.back();
            T* out = last.items.appendSpace(taken);
            for (Offset i = 0; i < taken; ++i)
                out[i] = stored(last, values[i]);
            values += taken;
            count -= taken;
            total += taken;
        }
    }

    // Gives up the room the last block keeps beyond its elements.
    void shrinkLast()
    {
        if (!blocks.empty())
            blocks.back().items.shrink(0);
    }

    // Replaces everything by count elements from values.
    void assign(const T* values, Offset count)
    {
        BlockedBuffer replacement(blockSize * static_cast<Offset>(sizeof(T)));
        replacement.prepare(0, 0, count, [&values](T* out, Offset n) {
            std::memcpy(out, values, static_cast<std::size_t>(n) * sizeof(T));
            values += n;
        });
        replacement.commit(0, 0, count, [](T*, Offset) {});
        swap(replacement);
    }

    void clear() { BlockedBuffer(blockSize * static_cast<Offset>(sizeof(T))).swap(*this); }

    // For filling the sequence from its end without a copy, as a file is
    // read: a new last block of count elements for the caller to write.
    T* appendBlock(Offset count)
    {
        roomForBlocks(1);
        GapBuffer<T> items;
        T* out = items.resizeExactly(count);
        blocks.push_back(Block{std::move(items), T{}});
        starts.push_back(total);
        total += count;
        return out;
    }

    // The last block holds exactly count elements, the first of them kept;
    // with none it is gone.
    T* resizeLastBlock(Offset count)
    {
        Block& last = blocks.back();
        const Offset before = last.items.size();
        T* out = last.items.resizeExactly(count);
        total += count - before;
        if (count == 0) {
            blocks.pop_back();
            starts.pop_back();
            cached = 0;
        }
        return out;
    }

    // Replaces [position, position + removeCount) by count elements from
    // fill. With removed (empty), the elements removed go there: the blocks
    // wholly among them are moved, only the pieces of others copied.
    template <typename Fill>
    void prepare(Offset position, Offset removeCount, Offset count, Fill fill, BlockedBuffer* removed = nullptr)
    {
        pending.clear();
        const Plan plan = planFor(position, removeCount, count);
        prepareRemoved(plan, position, removeCount, removed);
        if (plan.inPlace) {
            blocks[plan.first].items.reserve(count - removeCount);
            return;
        }
        const Offset prefix = plan.first < plan.last ? position - starts[plan.first] : 0;
        const Offset suffixFrom = plan.first < plan.last ? position + removeCount : 0;
        const Offset suffix = plan.first < plan.last ? end(plan.last - 1) - suffixFrom : 0;
        const Offset length = prefix + count + suffix;
        const Offset newBlocks = (length + blockSize - 1) / blockSize;
        pending.reserve(static_cast<std::size_t>(newBlocks));
        roomForBlocks(newBlocks);
        // The old elements kept on either side and the new ones, spread evenly over the new blocks.
        Offset done = 0;
        for (Offset index = 0; index < newBlocks; ++index) {
            const Offset blockEnd = length * (index + 1) / newBlocks;
            GapBuffer<T> items;
            T* out = items.resizeExactly(blockEnd - done);
            for (; done < blockEnd;) {
                Offset n = 0;
                if (done < prefix) {
                    n = std::min(prefix, blockEnd) - done;
                    copyOut(starts[plan.first] + done, n, out);
                } else if (done < prefix + count) {
                    n = std::min(prefix + count, blockEnd) - done;
                    fill(out, n);
                } else {
                    n = blockEnd - done;
                    copyOut(suffixFrom + done - prefix - count, n, out);
                }
                out += n;
                done += n;
            }
            pending.push_back(Block{std::move(items), T{}});
        }
    }

    template <typename Fill>
    void commit(Offset position, Offset removeCount, Offset count, Fill fill, BlockedBuffer* removed = nullptr) noexcept
    {
        const Plan plan = planFor(position, removeCount, count);
        commitRemoved(plan, removed);
        const Offset delta = count - removeCount;
        total += delta;
        if (plan.inPlace) {
            Block& block = blocks[plan.first];
            T* place = block.items.splice(position - starts[plan.first], removeCount, count);
            fill(place, count);
            if constexpr (Shifted) {
                for (Offset i = 0; i < count; ++i)
                    place[i] = stored(block, place[i]);
            }
            if (block.items.size() == 0) {
                blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(plan.first));
                starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(plan.first));
                recountStarts(plan.first);
            } else if (delta != 0) {
                for (std::size_t later = plan.first + 1; later < starts.size(); ++later)
                    starts[later] += delta;
            }
            cached = plan.first;
            checkAround(plan.first, plan.first);
            return;
        }
        putPendingInPlaceOf(plan);
    }

    // As prepare() and commit(), the new elements being those of inserted,
    // whose blocks are moved in; inserted is empty afterwards.
    void prepareMovingIn(Offset position, Offset removeCount, const BlockedBuffer& inserted, BlockedBuffer* removed)
    {
        static_assert(!Shifted);
        pending.clear();
        const Plan plan = planForMovingIn(position, removeCount);
        prepareRemoved(plan, position, removeCount, removed);
        const Offset prefix = plan.first < plan.last ? position - starts[plan.first] : 0;
        const Offset suffixFrom = position + removeCount;
        const Offset suffix = plan.first < plan.last ? end(plan.last - 1) - suffixFrom : 0;
        pending.reserve(inserted.blocks.size() + 2);
        roomForBlocks(static_cast<Offset>(inserted.blocks.size()) + 2);
        const auto piece = [this](Offset from, Offset n) {
            GapBuffer<T> items;
            copyOut(from, n, items.resizeExactly(n));
            pending.push_back(Block{std::move(items), T{}});
        };
        if (prefix > 0)
            piece(starts[plan.first], prefix);
        pending.resize(pending.size() + inserted.blocks.size());  // the places of the blocks moved in
        if (suffix > 0)
            piece(suffixFrom, suffix);
    }

    void commitMovingIn(Offset position, Offset removeCount, BlockedBuffer& inserted, BlockedBuffer* removed) noexcept
    {
        const Plan plan = planForMovingIn(position, removeCount);
        commitRemoved(plan, removed);
        const std::size_t firstPlace = plan.first < plan.last && position > starts[plan.first] ? 1 : 0;
        for (std::size_t index = 0; index < inserted.blocks.size(); ++index)
            pending[firstPlace + index] = std::move(inserted.blocks[index]);
        total += inserted.total - removeCount;
        BlockedBuffer(blockSize * static_cast<Offset>(sizeof(T))).swap(inserted);
        putPendingInPlaceOf(plan);
    }

    template <typename Fill>
    void replace(Offset position, Offset removeCount, Offset count, Fill fill)
    {
        prepare(position, removeCount, count, fill);
        commit(position, removeCount, count, fill);
    }

    void replace(Offset position, Offset removeCount, const T* values, Offset count)
    {
        auto fill = [&values](T* out, Offset n) {
            std::copy(values, values + n, out);
            values += n;
        };
        prepare(position, removeCount, count, fill);
        commit(position, removeCount, count, fill);
    }

    // [from, to) in place when it lies in one block outside its gap, else nullptr.
    const T* inOnePiece(Offset from, Offset to) const
    {
        static_assert(!Shifted);
        if (blocks.empty())
            return nullptr;
        const std::size_t block = blockOf(from);
        if (to > end(block))
            return nullptr;
        return blocks[block].items.inOnePiece(from - starts[block], to - starts[block]);
    }

    // Makes [from, to) contiguous: moves its gap within the block holding
    // from, and first the elements of the range in later blocks into it.
    const T* contiguous(Offset from, Offset to)
    {
        static_assert(!Shifted);
        if (blocks.empty())
            return nullptr;
        const std::size_t block = blockOf(from);
        if (to > end(block)) {
            GapBuffer<T>& items = blocks[block].items;
            items.reserve(to - end(block));
            while (to > end(block)) {
                GapBuffer<T>& next = blocks[block + 1].items;
                const Offset n = std::min(to - end(block), next.size());
                next.copyTo(0, n, items.splice(items.size(), 0, n));
                next.replace(0, n, nullptr, 0);
                starts[block + 1] += n;
                if (next.size() == 0) {
                    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(block + 1));
                    starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(block + 1));
                }
            }
        }
        checkAround(block, block + 1);
        return blocks[block].items.contiguous(from - starts[block], to - starts[block]);
    }

    void copyTo(Offset from, Offset to, T* out) const
    {
        forEachPiece(from, to, [&out](const T* first, const T* last) { out = std::copy(first, last, out); });
    }

    // Calls visit(first, last) for each piece of [from, to) that lies in one place, in order.
    template <typename Visit>
    void forEachPiece(Offset from, Offset to, Visit visit) const
    {
        static_assert(!Shifted);
        if (from >= to)
            return;
        for (std::size_t block = blockOf(from); block < blocks.size() && starts[block] < to; ++block) {
            const Offset first = std::max(from, starts[block]) - starts[block];
            const Offset last = std::min(to, end(block)) - starts[block];
            blocks[block].items.forEachSegment(first, last, visit);
        }
    }

    // As forEachPiece, also for Shifted: visit(first, last, shift), shift
    // being what the block adds to each element it holds.
    template <typename Visit>
    void forEachStoredPiece(Offset from, Offset to, Visit visit) const
    {
        if (from >= to)
            return;
        for (std::size_t block = blockOf(from); block < blocks.size() && starts[block] < to; ++block) {
            const Offset first = std::max(from, starts[block]) - starts[block];
            const Offset last = std::min(to, end(block)) - starts[block];
            const T shift = blocks[block].shift;
            blocks[block].items.forEachSegment(first, last,
                                               [&](const T* begin, const T* end) { visit(begin, end, shift); });
        }
    }

    bool operator==(const BlockedBuffer& other) const
    {
        if (total != other.total)
            return false;
        Offset offset = 0;
        bool same = true;
        forEachPiece(0, total, [&](const T* first, const T* last) {
            const Offset length = last - first;
            other.forEachPiece(offset, offset + length, [&](const T* otherFirst, const T* otherLast) {
                same = same && std::equal(otherFirst, otherLast, first);
                first += otherLast - otherFirst;
            });
            offset += length;
        });
        return same;
    }

    // Every block, for the randomised tests; the changes check only the blocks they touch.
    void checkAll() const { checkAround(0, blocks.size()); }

private:
    // Invariant: blocks are not empty, each starts where the one before it
    // ends, the first at 0, and the last ends at the total. Checked for the
    // blocks [first, last] and their neighbours, in debug builds.
    void checkAround(std::size_t first, std::size_t last) const
    {
#ifndef NDEBUG
        assert(starts.size() == blocks.size());
        assert(blocks.empty() ? total == 0 : starts.front() == 0 && end(blocks.size() - 1) == total);
        const std::size_t from = first > 0 ? first - 1 : 0;
        const std::size_t to = std::min(last + 1, blocks.size());
        for (std::size_t block = from; block < to; ++block) {
            assert(blocks[block].items.size() > 0);
            assert(block + 1 == blocks.size() || starts[block + 1] == end(block));
        }
#else
        (void)first;
        (void)last;
#endif
    }

    void appendInNewPlace(T value)
    {
        if (blocks.empty() || blocks.back().items.size() >= blockSize) {
            roomForBlocks(1);
            GapBuffer<T> items;
            items.resizeExactly(blockSize);
            items.clear();
            blocks.push_back(Block{std::move(items), T{}});
            starts.push_back(total);
        }
        Block& last = blocks.back();
        last.items.append(stored(last, value));
    }

    struct Block {
        GapBuffer<T> items;
        T shift;
    };

    // Which blocks a change replaces, [first, last), or whether it fits in place into block first.
    struct Plan {
        std::size_t first;
        std::size_t last;
        bool inPlace;
    };

    Plan planFor(Offset position, Offset removeCount, Offset count) const
    {
        if (blocks.empty())
            return {0, 0, false};
        const std::size_t first = blockOf(position);
        const std::size_t last = removeCount > 0 ? blockOf(position + removeCount - 1) : first;
        const Offset after = blocks[first].items.size() - removeCount + count;
        if (first == last && after <= 2 * blockSize)
            return {first, first, true};
        return {first, last + 1, false};
    }

    // Blocks moved in always replace whole blocks, so the ones around keep their place.
    Plan planForMovingIn(Offset position, Offset removeCount) const
    {
        if (blocks.empty())
            return {0, 0, false};
        if (position == total && removeCount == 0)
            return {blocks.size(), blocks.size(), false};
        const std::size_t first = blockOf(position);
        if (removeCount == 0 && position == starts[first])
            return {first, first, false};
        const std::size_t last = removeCount > 0 ? blockOf(position + removeCount - 1) : first;
        return {first, last + 1, false};
    }

    // The pieces of the blocks [plan.first, plan.last) that a change removes
    // and that are not whole blocks, copied now, so that commitRemoved()
    // cannot fail; an empty piece stands for a block to be moved.
    void prepareRemoved(const Plan& plan, Offset position, Offset removeCount, BlockedBuffer* removed)
    {
        removedPieces.clear();
        if (removed == nullptr || removeCount == 0)
            return;
        assert(!Shifted && removed->total == 0);
        const Offset removeEnd = position + removeCount;
        const std::size_t last = plan.inPlace ? plan.first + 1 : plan.last;
        removedPieces.reserve(last - plan.first);
        removed->roomForBlocks(static_cast<Offset>(last - plan.first));
        for (std::size_t block = plan.first; block < last; ++block) {
            const Offset from = std::max(position, starts[block]);
            const Offset to = std::min(removeEnd, end(block));
            GapBuffer<T> items;
            if (plan.inPlace || from > starts[block] || to < end(block))
                copyOut(from, to - from, items.resizeExactly(to - from));
            removedPieces.push_back(std::move(items));
        }
    }

    void commitRemoved(const Plan& plan, BlockedBuffer* removed) noexcept
    {
        for (std::size_t index = 0; index < removedPieces.size(); ++index) {
            GapBuffer<T>& piece = removedPieces[index];
            GapBuffer<T> items = std::move(piece.size() > 0 ? piece : blocks[plan.first + index].items);
            if (items.size() == 0)
                continue;
            removed->starts.push_back(removed->total);
            removed->total += items.size();
            removed->blocks.push_back(Block{std::move(items), T{}});
        }
        removedPieces.clear();
    }

    // Blocks [plan.first, plan.last) become the pending ones.
    void putPendingInPlaceOf(const Plan& plan) noexcept
    {
        const auto first = blocks.begin() + static_cast<std::ptrdiff_t>(plan.first);
        blocks.erase(first, blocks.begin() + static_cast<std::ptrdiff_t>(plan.last));
        blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(plan.first),
                      std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.end()));
        const std::size_t pendingCount = pending.size();
        pending.clear();
        starts.resize(blocks.size());
        recountStarts(plan.first);
        cached = 0;
        checkAround(plan.first, plan.first + pendingCount);
    }

    Offset end(std::size_t block) const { return starts[block] + blocks[block].items.size(); }

    // The block holding index; the last block for the end of the sequence.
    std::size_t blockOf(Offset index) const
    {
        if (cached < blocks.size() && starts[cached] <= index) {
            if (index < end(cached))
                return cached;
            if (cached + 1 < blocks.size() && index < end(cached + 1))  // reading on into the next block
                return ++cached;
        }
        const auto after = std::upper_bound(starts.begin(), starts.end(), index);
        cached = static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, after - starts.begin()) - 1);
        return cached;
    }

    static T valueIn(const Block& block, T value)
    {
        if constexpr (Shifted)
            return static_cast<T>(value + block.shift);
        else
            return value;
    }
    T valueIn(std::size_t block, T value) const { return valueIn(blocks[block], value); }

    static T stored(const Block& block, T value)
    {
        if constexpr (Shifted)
            return static_cast<T>(value - block.shift);
        else
            return value;
    }

    void copyOut(Offset from, Offset count, T* out) const
    {
        for (std::size_t block = blockOf(from); count > 0; ++block) {
            const Offset first = std::max(from, starts[block]) - starts[block];
            const Offset n = std::min(count, blocks[block].items.size() - first);
            blocks[block].items.copyTo(first, first + n, out);
            for (Offset i = 0; i < n; ++i)
                out[i] = valueIn(blocks[block], out[i]);
            out += n;
            from += n;
            count -= n;
        }
    }

    // So that adding extra blocks cannot fail.
    void roomForBlocks(Offset extra)
    {
        const std::size_t needed = blocks.size() + static_cast<std::size_t>(extra);
        if (needed > blocks.capacity())
            blocks.reserve(std::max(needed, 2 * blocks.capacity()));
        if (needed > starts.capacity())
            starts.reserve(std::max(needed, 2 * starts.capacity()));
    }

    void recountStarts(std::size_t from)
    {
        for (std::size_t block = from; block < blocks.size(); ++block)
            starts[block] = block == 0 ? 0 : end(block - 1);
    }

    Offset blockSize;
    std::vector<Block> blocks;
    std::vector<Offset> starts;
    Offset total = 0;
    mutable std::size_t cached = 0;
    std::vector<Block> pending;
    std::vector<GapBuffer<T>> removedPieces;
};
