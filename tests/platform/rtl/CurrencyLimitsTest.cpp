// The ends of the money type: a value beyond them is refused, never wrapped into a wrong amount.
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The raw value counts ten-thousandths, so the largest amount is 922337203685477.5807.
constexpr Int64 kLargestCount = std::numeric_limits<Int64>::max();
// The lowest count lies one step further from zero than the largest, which is why it cannot be
// negated.
constexpr Int64 kLowestCount = std::numeric_limits<Int64>::min();

TEST(CurrencyLimits, SumsAndProductsBeyondTheRangeRaiseTheFloatingPointFault)
{
    struct Case
    {
        const char *name;
        // The sum is wrapped in a function so that it runs inside EXPECT_THROW. Computed while the
        // table is built, it would throw outside any check.
        std::function<Currency()> compute;
    };
    // Half of the largest count plus one is 2^62, and twice that is 2^63, one step too many. Each
    // 6e14 is 6e18 steps and fits, but the sum of 1.2e19 passes the limit of about 9.22e18.
    const Case cases[] = {
        {"the largest amount plus the smallest step",
         [] { return Currency::FromRaw(kLargestCount) + Currency::FromRaw(1); }},
        {"the lowest amount minus the smallest step",
         [] { return Currency::FromRaw(kLowestCount) - Currency::FromRaw(1); }},
        {"two halves of the range added up", [] { return Currency::FromRaw(kLargestCount / 2 + 1) * 2; }},
        {"a sum of amounts of 6e14", [] { return Currency(6e14) + Currency(6e14); }},
        {"the lowest amount negated", [] { return -Currency::FromRaw(kLowestCount); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.compute(), EInvalidOp);
    }
    // The ends themselves must stay reachable, so a check that refuses one step too early fails
    // here.
    EXPECT_EQ(Currency::FromRaw(kLargestCount - 1) + Currency::FromRaw(1), Currency::FromRaw(kLargestCount));
    EXPECT_EQ(Currency::FromRaw(kLowestCount + 1) - Currency::FromRaw(1), Currency::FromRaw(kLowestCount));
    EXPECT_EQ(-Currency::FromRaw(kLowestCount + 1), Currency::FromRaw(kLargestCount));
    EXPECT_EQ(-Currency::FromRaw(kLargestCount), Currency::FromRaw(kLowestCount + 1));
}

TEST(CurrencyLimits, TryFromTellsWhetherTheMoneyTypeHoldsAValue)
{
    struct Case
    {
        const char *name;
        Extended value;
        bool held;
        Int64 raw; // when held
    };
    // 922337203685477 makes 9223372036854770000 steps, below the limit of 9223372036854775807. The
    // next whole amount makes 9223372036854780000 and is over it.
    const Case cases[] = {
        {"an amount with four decimals", 1234.5678L, true, 12345678},
        {"a half of the smallest step rounds to even", 0.00005L, true, 0},
        {"the largest whole amount", 922337203685477.0L, true, 9223372036854770000},
        {"the lowest whole amount", -922337203685477.0L, true, -9223372036854770000},
        {"the next whole amount above the largest", 922337203685478.0L, false, 0},
        {"the next whole amount below the lowest", -922337203685478.0L, false, 0},
        {"an amount of 1e20", 1e20L, false, 0},
        {"not a number", std::numeric_limits<Extended>::quiet_NaN(), false, 0},
        {"infinity", -std::numeric_limits<Extended>::infinity(), false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects -1, so a TryFrom that returned true without storing a value would be
        // noticed, even where 0 is expected. After a refusal the content is not checked.
        Currency value = Currency::FromRaw(-1);
        EXPECT_EQ(Currency::TryFrom(c.value, value), c.held);
        if (c.held) {
            EXPECT_EQ(value.Raw(), c.raw);
        }
    }
}

} // namespace
