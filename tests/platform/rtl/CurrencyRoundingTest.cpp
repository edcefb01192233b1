// Storage rounding (halves to even), MulDiv (halves away from zero) and exact currency arithmetic.
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Rounding.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Round, HalvesGoToTheEvenNeighbour)
{
    // Only exact halves go to the even side: 2.5 gives 2 and -3.5 gives -4. 1e15 + 0.5 is still
    // exact as a double, so it is a true half and falls to the even 1e15.
    struct Case
    {
        Extended value;
        Int64 expected;
    } cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},  {-2.5, -2},
                 {-3.5, -4}, {2.4999, 2}, {-0.0, 0}, {1e15 + 0.5, 1000000000000000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(double(c.value));
        EXPECT_EQ(Round(c.value), c.expected);
    }
    EXPECT_EQ(Trunc(-2.9), -2);
    EXPECT_EQ(Trunc(2.9), 2);
    // 1e19 is above the largest Int64, about 9.22e18, and raises instead of wrapping.
    EXPECT_THROW(Round(1e19), EInvalidOp);
    EXPECT_THROW(Trunc(std::numeric_limits<Extended>::quiet_NaN()), EInvalidOp);
    // Frac and Int both keep the sign, so the parts add up to the value again: -2 and -0.75 make
    // -2.75.
    EXPECT_EQ(Frac(-2.75L), -0.75L);
    EXPECT_EQ(Int(-2.75L), -2.0L);
}

TEST(MulDiv, HalvesAwayFromZeroAndOverflowIsMinusOne)
{
    struct Case
    {
        const char *name;
        // 5 * 1 / 2 is 2.5 and becomes 3, where Round would give 2. 2000000000 * 3 needs more than
        // 32 bits before the division brings it back into range; 4000000000 as a result does not
        // fit and gives -1.
        Integer a, b, c, expected;
    } cases[] = {
        {"exact", 10, 6, 3, 20},
        {"half rounds up", 5, 1, 2, 3},
        {"negative half rounds down", -5, 1, 2, -3},
        {"negative divisor", 5, 1, -2, -3},
        {"below the half", 4, 1, 3, 1},
        {"large intermediate", 2000000000, 3, 4, 1500000000},
        {"zero divisor", 1, 1, 0, -1},
        {"overflowing result", 2000000000, 2, 1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected);
    }
}

TEST(IntDiv, TruncatesTowardZero)
{
    EXPECT_EQ(IntDiv(-7, 2), -3);
    // The remainder takes the sign of the dividend, so that -3 * 2 + -1 is -7 again.
    EXPECT_EQ(IntMod(-7, 2), -1);
    EXPECT_EQ(IntDiv(7, -2), -3);
    EXPECT_THROW(IntDiv(1, 0), EDivByZero);
    EXPECT_THROW(IntMod(1, 0), EDivByZero);
    // The quotient would be 2^63, one more than an Int64 can hold.
    EXPECT_THROW(IntDiv(INT64_MIN, -1), EIntOverflow);
}

TEST(Currency, AssignmentRoundsOnceToFourDecimalsHalfEven)
{
    struct Case
    {
        const char *name;
        double value;
        Int64 raw;
    } cases[] = {
        {"exact cents", 51.125, 511250},
        // Storage rounds the binary value: these decimal halves are not halves as doubles.
        {"double just above a half rounds up", 0.00005, 1},
        {"double just below a half rounds down", 0.00015, 1},
        {"negative", -1.23456, -12346},
        {"nearest below", 0.1, 1000},
    };
    // 0.00015 as a double lies just below 1.5 steps and gives 1, where a true half would go to the
    // even 2. 0.00005 lies just above half a step and gives 1 instead of 0.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Currency(c.value).Raw(), c.raw);
    }
    EXPECT_THROW(Currency(1e30), EInvalidOp);
    EXPECT_THROW(Currency{std::numeric_limits<double>::quiet_NaN()}, EInvalidOp);
}

TEST(Currency, ArithmeticIsExact)
{
    // Ten times 0.1 as doubles drifts; as currency it does not.
    Currency sum;
    for (int i = 0; i < 10; ++i)
        sum += Currency(0.1);
    EXPECT_EQ(sum, Currency(1));
    EXPECT_EQ((Currency(3) - Currency(0.5)).Raw(), 25000);
    EXPECT_EQ((Currency(2.5) * 3).Raw(), 75000);
    // 19 % VAT of 10.01: 1.9019 exactly at four decimals
    EXPECT_EQ((Currency(10.01) * 0.19).Raw(), 19019);
    // product of two amounts rounds once: 0.0001 * 0.5 = 0.00005 -> 0 (even)
    EXPECT_EQ((Currency::FromRaw(1) * Currency(0.5)).Raw(), 0);
    // 1.5 steps go to the even 2.
    EXPECT_EQ((Currency::FromRaw(3) * Currency(0.5)).Raw(), 2);
    EXPECT_EQ((Currency(10) / 3).Raw(), 33333);
    // Dividing by an integer rounds in the same way: 2.5 steps become 2, and 3.5 in the next line
    // become 4.
    EXPECT_EQ((Currency::FromRaw(5) / 2).Raw(), 2);
    EXPECT_EQ((Currency::FromRaw(7) / 2).Raw(), 4);
    // An amount divided by an amount is a plain ratio, not money, so it is not rounded to four
    // decimals. A zero amount as divisor raises EZeroDivide, unlike the EDivByZero of IntDiv.
    EXPECT_EQ(Currency(1) / Currency(4), 0.25L);
    EXPECT_THROW(Currency(1) / Currency(), EZeroDivide);
    EXPECT_LT(Currency(-0.5), Currency());
    EXPECT_EQ(-Currency(2), Currency(-2));
    EXPECT_DOUBLE_EQ(Currency(1234.5678).ToDouble(), 1234.5678);
}

} // namespace
