// Basic value types of the class library: integer widths, sets over small enumerations, points, rectangles and sizes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

using Byte = std::uint8_t;
using Word = std::uint16_t;
using SmallInt = std::int16_t;
using ShortInt = std::int8_t;
using Integer = std::int32_t;
using LongInt = std::int32_t;
using Cardinal = std::uint32_t;
using LongWord = std::uint32_t;
using Int64 = std::int64_t;

// A set over a small enumeration, used like the class library's set types. Count is the number of items where
// a set is read from stored bits: FromBits drops the bits beyond them.
template <typename E, unsigned Count = 32> class TEnumSet
{
public:
    constexpr TEnumSet() = default;
    constexpr TEnumSet(std::initializer_list<E> items)
    {
        for (E item : items)
            FBits |= Bit(item);
    }
    constexpr bool Contains(E item) const { return (FBits & Bit(item)) != 0; }
    constexpr TEnumSet &Include(E item)
    {
        FBits |= Bit(item);
        return *this;
    }
    constexpr TEnumSet &Exclude(E item)
    {
        FBits &= ~Bit(item);
        return *this;
    }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TEnumSet operator+(TEnumSet o) const { return FromBits(FBits | o.FBits); }
    constexpr TEnumSet operator-(TEnumSet o) const { return FromBits(FBits & ~o.FBits); }
    constexpr TEnumSet operator*(TEnumSet o) const { return FromBits(FBits & o.FBits); }
    constexpr unsigned Bits() const { return FBits; }
    static constexpr TEnumSet FromBits(unsigned bits)
    {
        TEnumSet r;
        r.FBits = Count >= 32 ? bits : bits & ((1u << Count) - 1);
        return r;
    }
    friend constexpr bool operator==(TEnumSet, TEnumSet) = default;

private:
    static constexpr unsigned Bit(E item) { return 1u << unsigned(item); }
    unsigned FBits = 0;
};

struct TPoint
{
    Integer X = 0;
    Integer Y = 0;
    friend bool operator==(const TPoint &, const TPoint &) = default;
};

struct TSize
{
    Integer cx = 0;
    Integer cy = 0;
    friend bool operator==(const TSize &, const TSize &) = default;
};

// Right and Bottom lie outside the rectangle, as everywhere in the class library.
struct TRect
{
    Integer Left = 0;
    Integer Top = 0;
    Integer Right = 0;
    Integer Bottom = 0;

    Integer Width() const { return Right - Left; }
    Integer Height() const { return Bottom - Top; }
    TPoint TopLeft() const { return {Left, Top}; }
    TPoint BottomRight() const { return {Right, Bottom}; }
    friend bool operator==(const TRect &, const TRect &) = default;
};

inline TPoint Point(Integer x, Integer y)
{
    return {x, y};
}
inline TRect Rect(Integer left, Integer top, Integer right, Integer bottom)
{
    return {left, top, right, bottom};
}
inline TRect Bounds(Integer left, Integer top, Integer width, Integer height)
{
    return {left, top, left + width, top + height};
}
inline bool PtInRect(const TRect &r, const TPoint &p)
{
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}
inline bool IsRectEmpty(const TRect &r)
{
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

// Swaps crossed edges so that Left <= Right and Top <= Bottom: a shape drawn from either corner covers the same box.
inline TRect NormalizedRect(const TRect &r)
{
    return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)};
}

// The part both rectangles cover. Where they do not overlap the result is empty (IsRectEmpty) with its edges left
// crossed, not zeroed: callers that go on to widen or compare it see the same numbers as before.
inline TRect RectIntersection(const TRect &a, const TRect &b)
{
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
}

// The smallest rectangle holding both, taken edge by edge; an empty rectangle counts with its edges as they stand.
inline TRect RectUnion(const TRect &a, const TRect &b)
{
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

inline TRect OffsetRect(const TRect &r, Integer dx, Integer dy)
{
    return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

// Extended precision of the class library: 80 bits on x86-64, kept apart from double on purpose.
using Extended = long double;
