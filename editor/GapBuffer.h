#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// A sequence with a movable gap: insertions and removals at one place cost
// only the distance the gap moves. Storage comes from malloc so that large
// blocks grow and shrink by remapping pages instead of copying them. Only
// reserve(), assign(), append() and a growing splice() allocate; each either
// succeeds or throws std::bad_alloc with the contents unchanged.
template <typename T>
class GapBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    using Offset = std::int64_t;

    GapBuffer() = default;
    ~GapBuffer() { std::free(data); }
    GapBuffer(const GapBuffer&) = delete;
    GapBuffer& operator=(const GapBuffer&) = delete;
    GapBuffer(GapBuffer&& other) noexcept { swap(other); }
    GapBuffer& operator=(GapBuffer&& other) noexcept
    {
        GapBuffer(std::move(other)).swap(*this);
        return *this;
    }

    void swap(GapBuffer& other) noexcept
    {
        std::swap(data, other.data);
        std::swap(capacity, other.capacity);
        std::swap(gapStart, other.gapStart);
        std::swap(gapLength, other.gapLength);
    }

    Offset size() const { return capacity - gapLength; }
    Offset allocated() const { return capacity; }

    T at(Offset index) const { return data[physical(index)]; }
    void set(Offset index, T value) { data[physical(index)] = value; }

    // Adds delta to every element of [from, to).
    template <typename Delta>
    void addToRange(Offset from, Offset to, Delta delta)
    {
        forEachSegment(from, to, [delta](T* first, T* last) {
            for (; first != last; ++first)
                *first = static_cast<T>(*first + delta);
        });
    }

    void assign(const T* values, Offset count, Offset slack)
    {
        reallocate(count + slack);
        if (count > 0)
            std::memcpy(data, values, static_cast<std::size_t>(count) * sizeof(T));
        gapStart = count;
        gapLength = capacity - count;
    }

    void clear()
    {
        gapStart = 0;
        gapLength = capacity;
    }

    // Room for extra more elements, so that the next splice growing by at most
    // that much cannot fail.
    void reserve(Offset extra)
    {
        if (extra > gapLength)
            grow(size() + extra);
    }

    // Replaces [position, position + removeCount) by count elements that the
    // caller fills in through the returned pointer.
    T* splice(Offset position, Offset removeCount, Offset count)
    {
        reserve(count - removeCount);
        moveGapTo(position);
        gapLength += removeCount;
        gapStart += count;
        gapLength -= count;
        checkInvariant();
        return data + position;
    }

    void replace(Offset position, Offset removeCount, const T* values, Offset count)
    {
        T* place = splice(position, removeCount, count);
        if (count > 0)
            std::memcpy(place, values, static_cast<std::size_t>(count) * sizeof(T));
    }

    void append(T value)
    {
        if (!appendInPlace(value))
            *splice(size(), 0, 1) = value;
    }

    // How many elements appendSpace can take without moving anything.
    Offset roomAtEnd() const { return gapStart + gapLength == capacity ? gapLength : 0; }

    // Appends count elements, at most roomAtEnd(), for the caller to fill through the result.
    T* appendSpace(Offset count)
    {
        assert(count >= 0 && count <= roomAtEnd());
        T* out = data + gapStart;
        gapStart += count;
        gapLength -= count;
        return out;
    }

    // Appends when the gap is at the end with room left; false otherwise.
    bool appendInPlace(T value)
    {
        if (roomAtEnd() == 0)
            return false;
        *appendSpace(1) = value;
        return true;
    }

    // Exactly count elements with no room to spare: the first min(size(),
    // count) stay, the rest are for the caller to fill through the result.
    T* resizeExactly(Offset count)
    {
        moveGapTo(size());
        reallocate(count);
        gapStart = count;
        gapLength = 0;
        checkInvariant();
        return data;
    }

    // Gives up spare room beyond slack.
    void shrink(Offset slack)
    {
        if (gapLength > slack) {
            moveGapTo(size());
            reallocate(size() + slack);
            gapLength = capacity - gapStart;
        }
        checkInvariant();
    }

    // [from, to) in place when the gap is not inside it, else nullptr.
    const T* inOnePiece(Offset from, Offset to) const
    {
        if (gapStart > from && gapStart < to)
            return nullptr;
        return data + (from < gapStart ? from : from + gapLength);
    }

    // Makes [from, to) contiguous by moving the gap to whichever end of it is
    // nearer; elements outside the range stay where they are.
    const T* contiguous(Offset from, Offset to)
    {
        if (gapStart > from && gapStart < to)
            moveGapTo(gapStart - from <= to - gapStart ? from : to);
        return inOnePiece(from, to);
    }

    void copyTo(Offset from, Offset to, T* out) const
    {
        forEachSegment(from, to, [&out](const T* first, const T* last) { out = std::copy(first, last, out); });
    }

    // Calls visit(first, last) for the one or two pieces that [from, to) lies in.
    template <typename Visit>
    void forEachSegment(Offset from, Offset to, Visit visit) const
    {
        if (from < gapStart)
            visit(data + from, data + std::min(to, gapStart));
        if (to > gapStart)
            visit(data + std::max(from, gapStart) + gapLength, data + to + gapLength);
    }

    // The gap lies inside the storage.
    void checkInvariant() const { assert(gapStart >= 0 && gapLength >= 0 && gapStart + gapLength <= capacity); }

private:
    Offset physical(Offset index) const { return index < gapStart ? index : index + gapLength; }

    void moveGapTo(Offset position)
    {
        if (position < gapStart) {
            const Offset count = gapStart - position;
            std::memmove(data + position + gapLength, data + position, static_cast<std::size_t>(count) * sizeof(T));
        } else if (position > gapStart) {
            const Offset count = position - gapStart;
            std::memmove(data + gapStart, data + gapStart + gapLength, static_cast<std::size_t>(count) * sizeof(T));
        }
        gapStart = position;
    }

    void grow(Offset needed)
    {
        const Offset tail = capacity - gapStart - gapLength;
        const Offset oldCapacity = capacity;
        reallocate(needed + needed / 8 + 1024);
        std::memmove(data + capacity - tail, data + oldCapacity - tail, static_cast<std::size_t>(tail) * sizeof(T));
        gapLength = capacity - gapStart - tail;
    }

    // Keeps the first min(old, new) elements of storage in place.
    void reallocate(Offset newCapacity)
    {
        void* grown = std::realloc(data, static_cast<std::size_t>(std::max<Offset>(newCapacity, 1)) * sizeof(T));
        if (grown == nullptr)
            throw std::bad_alloc();
        data = static_cast<T*>(grown);
        capacity = newCapacity;
    }

    T* data = nullptr;
    Offset capacity = 0;
    Offset gapStart = 0;
    Offset gapLength = 0;
};
