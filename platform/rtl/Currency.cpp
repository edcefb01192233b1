/*
 * Does the money arithmetic that needs Extended, rounding once when a result returns to the raw
 * count. NaN and infinity throw before Round sees them, except in TryFrom, which returns false for
 * a value it cannot hold.
 */
#include "platform/rtl/Currency.h"

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Rounding.h"

#include <cmath>

namespace {

Int64 rawFromScaled(Extended scaled)
{
    if (std::isnan(scaled) || std::isinf(scaled))
        throw EInvalidOp(SInvalidOp);
    return Round(scaled);
}

} // namespace

void Currency::RaiseOverflow()
{
    throw EInvalidOp(SInvalidOp);
}

bool Currency::TryFrom(Extended value, Currency &result)
{
    // The same rounding and limits as an assignment: the scaled value must round into the 64-bit count.
    Int64 raw = 0;
    if (!TryRound(value * 10000.0L, raw))
        return false;
    result = FromRaw(raw);
    return true;
}

Currency::Currency(double value) : FRaw(rawFromScaled(Extended(value) * 10000.0L)) {}

Currency::Currency(Extended value) : FRaw(rawFromScaled(value * 10000.0L)) {}

Currency operator*(Currency a, Currency b)
{
    // Both counts carry the factor 10000, so one is divided out: 1.5 times 2 is 15000 * 20000 /
    // 10000 = 30000, or 3.
    return Currency::FromRaw(rawFromScaled(Extended(a.FRaw) * Extended(b.FRaw) / 10000.0L));
}

Currency operator*(Currency a, Extended factor)
{
    return Currency::FromRaw(rawFromScaled(Extended(a.FRaw) * factor));
}

Currency operator/(Currency a, Extended divisor)
{
    // Tested first so that a zero divisor raises EZeroDivide, not the EInvalidOp an infinite
    // quotient would give.
    if (divisor == 0)
        throw EZeroDivide(SZeroDivide);
    return Currency::FromRaw(rawFromScaled(Extended(a.FRaw) / divisor));
}

Extended operator/(Currency a, Currency b)
{
    if (b.FRaw == 0)
        throw EZeroDivide(SZeroDivide);
    return Extended(a.FRaw) / Extended(b.FRaw);
}
