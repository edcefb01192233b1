// The money type: a 64-bit count of 1/10000 units, so that sums and comparisons are exact.
#pragma once

#include "platform/rtl/Types.h"

#include <compare>

class Currency
{
public:
    constexpr Currency() = default;
    constexpr Currency(int value) : FRaw(Int64(value) * 10000) {}
    constexpr Currency(Int64 value) : FRaw(value * 10000) {}
    // Assignment from a floating value rounds once to the nearest 1/10000, halves to even.
    Currency(double value);
    Currency(Extended value);

    // False when value is not a number or beyond the money type's range (about ±9.2·10^14).
    static bool TryFrom(Extended value, Currency &result);

    static constexpr Currency FromRaw(Int64 raw)
    {
        Currency c;
        c.FRaw = raw;
        return c;
    }
    constexpr Int64 Raw() const { return FRaw; }
    double ToDouble() const { return double(FRaw) / 10000.0; }
    Extended ToExtended() const { return Extended(FRaw) / 10000.0L; }
    explicit operator double() const { return ToDouble(); }

    // A sum beyond the range raises the floating-point fault, as the class library's FPU arithmetic does; a
    // wrapped count would be a wrong amount. So does negating the lowest amount, which has no positive twin.
    constexpr Currency operator-() const
    {
        Int64 negated = 0;
        if (__builtin_sub_overflow(Int64(0), FRaw, &negated))
            RaiseOverflow();
        return FromRaw(negated);
    }
    Currency &operator+=(Currency other)
    {
        Int64 sum;
        if (__builtin_add_overflow(FRaw, other.FRaw, &sum))
            RaiseOverflow();
        FRaw = sum;
        return *this;
    }
    Currency &operator-=(Currency other)
    {
        Int64 difference;
        if (__builtin_sub_overflow(FRaw, other.FRaw, &difference))
            RaiseOverflow();
        FRaw = difference;
        return *this;
    }
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }
    // Products and quotients are computed in extended precision and rounded once, halves to even.
    friend Currency operator*(Currency a, Currency b);
    friend Currency operator*(Currency a, Extended factor);
    friend Currency operator*(Currency a, double factor) { return a * Extended(factor); }
    friend Currency operator*(Extended factor, Currency a) { return a * factor; }
    friend Currency operator*(double factor, Currency a) { return a * Extended(factor); }
    friend Currency operator*(Currency a, int factor) { return a.Times(factor); }
    friend Currency operator*(int factor, Currency a) { return a.Times(factor); }
    friend Currency operator/(Currency a, Extended divisor);
    friend Currency operator/(Currency a, double divisor) { return a / Extended(divisor); }
    friend Currency operator/(Currency a, int divisor) { return a / Extended(divisor); }
    // A ratio of two amounts is a plain number.
    friend Extended operator/(Currency a, Currency b);

    friend constexpr bool operator==(Currency a, Currency b) { return a.FRaw == b.FRaw; }
    friend constexpr std::strong_ordering operator<=>(Currency a, Currency b) { return a.FRaw <=> b.FRaw; }

private:
    [[noreturn]] static void RaiseOverflow();
    Currency Times(int factor) const
    {
        Currency product;
        if (__builtin_mul_overflow(FRaw, Int64(factor), &product.FRaw))
            RaiseOverflow();
        return product;
    }

    Int64 FRaw = 0;
};
