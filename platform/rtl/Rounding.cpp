#include "platform/rtl/Rounding.h"

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/Exceptions.h"

#include <cfenv>
#include <cmath>

namespace {

// Int64 range as extended values; 2^63 is exact in long double.
constexpr Extended kInt64Limit = 9223372036854775808.0L;

bool fitsInt64(Extended integral)
{
    return integral >= -kInt64Limit && integral < kInt64Limit;
}

Int64 checkedToInt64(Extended integral)
{
    if (!fitsInt64(integral))
        throw EInvalidOp(SInvalidOp);
    return Int64(integral);
}

} // namespace

bool TryRound(Extended value, Int64 &result)
{
    const Extended integral = std::rintl(value);
    if (!fitsInt64(integral))
        return false;
    result = Int64(integral);
    return true;
}

Int64 Round(Extended value)
{
    // The default rounding mode (to nearest, ties to even) is the one the class library's FPU uses; nothing
    // here changes it or reads the inexact flag, so the one-instruction rint serves (money conversions run it
    // for every field of every record read).
    return checkedToInt64(std::rintl(value));
}

Int64 Trunc(Extended value)
{
    return checkedToInt64(std::truncl(value));
}

Extended Int(Extended value)
{
    return std::truncl(value);
}

Extended Frac(Extended value)
{
    return value - std::truncl(value);
}

Integer MulDiv(Integer a, Integer b, Integer c)
{
    if (c == 0)
        return -1;
    const Int64 product = Int64(a) * Int64(b);
    Int64 quotient = product / c;
    const Int64 remainder = product % c;
    const Int64 absRemainder = remainder < 0 ? -remainder : remainder;
    const Int64 absDivisor = c < 0 ? -Int64(c) : Int64(c);
    if (2 * absRemainder >= absDivisor)
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    if (quotient > INT32_MAX || quotient < INT32_MIN)
        return -1;
    return Integer(quotient);
}

Int64 IntDiv(Int64 a, Int64 b)
{
    if (b == 0)
        throw EDivByZero(SDivByZero);
    if (a == INT64_MIN && b == -1)
        throw EIntOverflow(SIntOverflow);
    return a / b;
}

Int64 IntMod(Int64 a, Int64 b)
{
    if (b == 0)
        throw EDivByZero(SDivByZero);
    if (b == -1)
        return 0;
    return a % b;
}
