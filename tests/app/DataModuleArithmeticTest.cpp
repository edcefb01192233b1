// The arithmetic of the before-post and before-delete rules on its own: the negative-balance tests in Currency,
// the running DM and EUR balances and the VAT contained in a gross amount.
#include "app/core/DataModuleArithmetic.h"

#include <gtest/gtest.h>

// Checks the cash book's money rules as plain functions over Currency values, with no database or
// module. The two negative-balance checks, the choice of balance by currency text, the advance of
// the DM and EUR balances and the contained VAT take their inputs as arguments and return a
// result. The tests therefore share no state and can run in any order. Amounts go in as doubles,
// as the money fields hold them, while balances are exact Currency values with four decimals, so
// the rounding between the two is under test as well.
TEST(DataModuleArithmetic, ABalanceEndingExactlyAtZeroIsNotNegative)
{
    // Every cent amount up to 100,00 as the money fields hold it (a double), against the exact balance.
    for (int cents = 1; cents <= 10000; ++cents) {
        SCOPED_TRACE(cents);
        // The raw value counts ten-thousandths, so 1234 cents become 123400, exactly 12,3400, with
        // no double involved.
        const Currency balance = Currency::FromRaw(Int64(cents) * 100);
        // Most cent amounts have no exact double. If the check subtracted in doubles, paying out
        // the whole balance could end a hair below zero and be refused.
        const double amount = cents / 100.0;
        const double centMore = (cents + 1) / 100.0;
        EXPECT_FALSE(PostGoesNegative(balance, {0, amount}, Currency())) << "a payment of the whole balance";
        // The third argument is the net amount of the booking before the change. It is taken out
        // first: 0 - 12,34 + 12,34 = 0.
        EXPECT_FALSE(PostGoesNegative(Currency(), {amount, 0}, balance)) << "a change to nothing";
        EXPECT_FALSE(DeleteGoesNegative(balance, {amount, 0})) << "deleting a receipt of the whole balance";
        // One cent too much must still be caught, so a tolerance wide enough to hide rounding
        // noise would fail here.
        EXPECT_TRUE(PostGoesNegative(balance, {0, centMore}, Currency()));
        EXPECT_TRUE(DeleteGoesNegative(balance, {centMore, 0}));
    }
}

TEST(DataModuleArithmetic, NegativeBalanceCases)
{
    struct Case
    {
        const char *name;
        double balance, in, out, old;
        bool negative;
    };
    // The tested value is balance - old + in - out. The first case gives 20 - 50 + 30 = 0, which
    // is allowed; with 29,99 it is -0,01. A balance that is already negative stays negative even
    // when nothing moves.
    const Case cases[] = {
        {"change from receipt 50 to 30 with 20 left", 20, 30, 0, 50, false},
        {"one cent less", 20, 29.99, 0, 50, true},
        {"0,10 - 0,10", 0.10, 0, 0.10, 0, false},
        {"0,30 paid from 0,10 + 0,20", 0.30, 0, 0.30, 0, false},
        {"a receipt only raises", -5, 5, 0, 0, false},
        {"already below zero", -0.01, 0, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PostGoesNegative(Currency(c.balance), {c.in, c.out}, Currency(c.old)), c.negative);
    }
    // Deleting a payment gives its amount back.
    EXPECT_FALSE(DeleteGoesNegative(Currency(), {0, 0.10}));
    // Deleting a receipt takes its amount out: 0,05 - 0,10 = -0,05.
    EXPECT_TRUE(DeleteGoesNegative(Currency(0.05), {0.10, 0}));
}

TEST(DataModuleArithmetic, TheQuestionTestsTheBalanceOfTheCurrencyText)
{
    // The DM balance is the fallback for any text other than the exact "EUR", as the next three
    // lines show.
    EXPECT_EQ(QuestionBalance(QStringLiteral("EUR"), Currency(1), Currency(2)), Currency(2));
    EXPECT_EQ(QuestionBalance(QStringLiteral("DM"), Currency(1), Currency(2)), Currency(1));
    EXPECT_EQ(QuestionBalance(QStringLiteral("eur"), Currency(1), Currency(2)), Currency(1)) << "exactly \"EUR\"";
    EXPECT_EQ(QuestionBalance(QString(), Currency(1), Currency(2)), Currency(1));
}

TEST(DataModuleArithmetic, RunningBalancesInDmAndEur)
{
    struct Case
    {
        const char *name;
        const char *currency;
        double dm, eu;       // balances before
        double oldDm, oldEu; // net amount of the booking before a change
        double in, out;
        const char *expectedDm, *expectedEu; // four decimals; empty: balances stay
    };
    // One EUR is 1,95583 DM. A receipt of 100 DM adds 100 / 1,95583 = 51,1292 EUR, so 394,2060
    // becomes 445,3352. In the change case the EUR side is 51,1292 - 25,5646 + 15,3388 = 40,9034.
    const Case cases[] = {
        {"DM receipt of 100 adds 51,1292 EUR", "DM", 771, 394.2060, 0, 0, 100, 0, "871.0000", "445.3352"},
        {"EUR receipt of 100 adds 195,583 DM", "EUR", 1000, 500, 0, 0, 100, 0, "1195.5830", "600.0000"},
        {"DM payment", "DM", 771, 394.2060, 0, 0, 0, 50, "721.0000", "368.6414"},
        // 0,01 DM is 0,005112918... EUR: rounded once, to 0,0051.
        {"one DM cent", "DM", 0, 0, 0, 0, 0.01, 0, "0.0100", "0.0051"},
        {"change from receipt 50 to 30 takes the old amount back", "DM", 100, 51.1292, 50, 25.5646, 30, 0, "80.0000",
         "40.9034"},
        {"another currency leaves the balances", "ATS", 771, 394.2060, 0, 0, 100, 0, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = AdvanceBalances({Currency(c.dm), Currency(c.eu)}, {Currency(c.oldDm), Currency(c.oldEu)},
                                            QString::fromLatin1(c.currency), {c.in, c.out});
        // An empty expectation stands for no result at all, which differs from unchanged balances
        // being returned.
        if (*c.expectedDm == '\0') {
            EXPECT_FALSE(result.has_value());
            continue;
        }
        ASSERT_TRUE(result.has_value());
        // Compared as text with four decimals, the full precision of Currency, so a wrong last
        // digit shows and double noise does not.
        EXPECT_EQ(QString::number(result->DM.ToDouble(), 'f', 4), QString::fromLatin1(c.expectedDm));
        EXPECT_EQ(QString::number(result->EU.ToDouble(), 'f', 4), QString::fromLatin1(c.expectedEu));
    }
}

TEST(DataModuleArithmetic, VatContainedInTheGrossAmount)
{
    struct Case
    {
        const char *name;
        double rate, in, out;
        std::optional<double> vat;
    };
    // The VAT is gross * rate / (100 + rate), for example 116 * 16 / 116 = 16. A rate of 0 yields
    // a real 0, while two zero amounts yield no value, and callers must keep these apart.
    const Case cases[] = {
        {"receipt of 119 at 19 per cent", 19, 119, 0, 19.0},
        {"payment of 116 at 16 per cent", 16, 0, 116, 16.0},
        {"rate 0", 0, 50, 0, 0.0},
        {"the receipt counts when both are typed", 10, 110, 55, 10.0},
        {"both amounts 0 leave the stored VAT", 16, 0, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto vat = ContainedVat(c.rate, {c.in, c.out});
        ASSERT_EQ(vat.has_value(), c.vat.has_value());
        if (vat) {
            EXPECT_DOUBLE_EQ(double(*vat), *c.vat);
        }
    }
}
