// The number formats under German settings, on the values where a naive formatter goes wrong.
#include "platform/rtl/SysUtils.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks the conversions between numbers and text in both directions, with decimal comma and
// grouping dot in the expected texts. Rows of the float tables pass through FormatFloat,
// FloatToStrF or one of the parsers, and a row's label goes into the trace so that a failure names
// it. Currency amounts are built from raw ten-thousandths, which keeps their rounding apart from
// binary fractions. The layouts come from the shared FormatSettings, and one test assigns currency
// codes there before it calls.
struct FormatFloatCase
{
    const char *name;
    const char *format;
    // The plain literals are doubles before they become Extended: 51.125 is an exact half and
    // gives 51,13, whereas 1.005 arrives slightly below its half and gives 1,00.
    Extended value;
    const char *expected;
};

// Semicolons separate the sections for positive, negative and zero. The rounded value picks the
// zero section, so 0.004 under 0.00 shows null. A negative section brings its own sign marks, so
// -3.5 gives (3,50), while an empty one reuses the first and adds the minus. The 18-digit row ends
// in 680 because doubles of that size lie 16 apart.
const FormatFloatCase kFormatFloatCases[] = {
    {"half of the last decimal rounds away from zero", "0.00", 51.125, "51,13"},
    {"negative half rounds away from zero too", "0.00", -51.125, "-51,13"},
    {"0.125 shows as 0,13", "0.00", 0.125, "0,13"},
    {"2.5 without decimals is 3", "0", 2.5, "3"},
    {"-2.5 without decimals is -3", "0", -2.5, "-3"},
    {"binary value just below the half keeps the lower digit", "0.00", 1.005, "1,00"},
    {"zero", "0.00", 0.0, "0,00"},
    {"negative zero has no sign", "0.00", -0.0, "0,00"},
    {"negative value rounding to zero has no sign", "0.00", -0.001, "0,00"},
    {"grouping with decimals", "#,##0.00", 1234567.891, "1.234.567,89"},
    {"grouping without decimals", "#,##0", 1234567.5, "1.234.568"},
    {"grouping with fewer digits than the mask", "#,##0.00", 12.3, "12,30"},
    {"grouping below one", "#,##0.00", 0.5, "0,50"},
    {"comma anywhere switches grouping on", "0,", 1234567.0, "1.234.567"},
    {"one hash before the comma still groups every three digits", "#,#0.00", 1234567.891, "1.234.567,89"},
    {"leading comma with optional decimals", ",0.##", 1234.0, "1.234"},
    {"literal between digit placeholders", "00-00", 1234.0, "12-34"},
    {"optional decimals drop trailing zeros", "0.##", 5.1, "5,1"},
    {"optional decimals drop the separator", "0.##", 5.0, "5"},
    {"leading hashes show nothing for zero", "#.##", 0.0, ""},
    {"forced leading zeros", "000", 7.0, "007"},
    {"more integer digits than placeholders", "0", 123456.0, "123456"},
    {"quoted literal", "0.00 \"EUR\"", 3.5, "3,50 EUR"},
    {"apostrophe literal keeps format letters", "'0#,.'0", 3.0, "0#,.3"},
    {"percent is a literal", "0%", 12.0, "12%"},
    {"second section for negatives takes no sign", "0.00;(0.00)", -3.5, "(3,50)"},
    {"third section for zero", "0.00;-0.00;\"null\"", 0.0, "null"},
    {"value rounding to zero takes the zero section", "0.00;-0.00;\"null\"", 0.004, "null"},
    {"empty negative section falls back to the first with a sign", "0.0;;\"null\"", -2.0, "-2,0"},
    {"unquoted letters of a zero section are literal", "#,##0.00;;Zero", 0.0, "Zero"},
    {"semicolon inside quotes is no section", "\"a;b\" 0", 1.0, "a;b 1"},
    {"scientific with sign", "0.00E+00", 1234.5, "1,23E+03"},
    {"scientific negative exponent", "0.00E-00", 0.000123, "1,23E-04"},
    {"E- shows no plus", "0.0E-0", 1500.0, "1,5E3"},
    {"E without sign is a literal", "0E", 5.0, "5E"},
    {"optional digits in scientific form", "#.###E-0", 0.5, "5E-1"},
    {"scientific zero", "#.###E-0", 0.0, "0E0"},
    {"big value beyond 18 digits falls back to general", "0.00", 1e20, "1E20"},
    {"big value with 18 digits stays fixed", "#,##0", 123456789012345678.0, "123.456.789.012.345.680"},
    {"empty format is general", "", 1.5, "1,5"},
};

TEST(FormatFloat, MasksAndRounding)
{
    for (const auto &c : kFormatFloatCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected));
    }
}

TEST(FormatCurr, WorksOnTheExactAmount)
{
    // Raw counts ten-thousandths: 12345678950 is 1234567.8950, whose half cent rounds up to ,90.
    EXPECT_EQ(FormatCurr(QStringLiteral("#,##0.00"), Currency::FromRaw(12345678950)), QStringLiteral("1.234.567,90"));
    EXPECT_EQ(FormatCurr(QStringLiteral("0.00"), Currency::FromRaw(-1250)), QStringLiteral("-0,13"));
    // INT64_MIN has no positive counterpart in 64 bits, so simply negating the raw amount to print
    // its digits would overflow here.
    EXPECT_EQ(FormatCurr(QStringLiteral("0.00"), Currency::FromRaw(INT64_MIN)), QStringLiteral("-922337203685477,58"));
}

struct FloatToStrFCase
{
    const char *name;
    Extended value;
    TFloatFormat format;
    // Significant digits: 2/3 with 4 gives 0,6667. When the integer part of a fixed number needs
    // more, the general form takes over, so 123456 with 4 gives 1,235E5.
    int precision;
    // Decimals for ffFixed, ffNumber and ffCurrency, but the least number of exponent digits for
    // ffExponent: 2 gives E+03, 1 gives E-4.
    int digits;
    const char *expected;
};

// Rounding has to come before grouping: 999.5 without decimals becomes 1.000, with a dot that 999
// would not need. In the currency rows the symbol is empty, yet the blank that the layout puts
// before it stays at the end.
const FloatToStrFCase kFloatToStrFCases[] = {
    {"general drops trailing zeros", 1.50, ffGeneral, 15, 0, "1,5"},
    {"general keeps 15 digits of a binary fraction", 0.1, ffGeneral, 15, 0, "0,1"},
    {"general small values stay fixed down to 1e-4", 0.0001, ffGeneral, 15, 0, "0,0001"},
    {"general goes scientific below", 0.00001, ffGeneral, 15, 0, "1E-5"},
    {"general goes scientific above the precision", 1e15, ffGeneral, 15, 0, "1E15"},
    {"general rounds at the precision", 2.0 / 3.0, ffGeneral, 4, 0, "0,6667"},
    {"exponent pads the exponent", 1234.5, ffExponent, 4, 2, "1,235E+03"},
    {"exponent of zero", 0.0, ffExponent, 3, 2, "0,00E+00"},
    {"exponent of a negative small value", -0.00012, ffExponent, 2, 1, "-1,2E-4"},
    {"fixed pads decimals", 2.5, ffFixed, 15, 3, "2,500"},
    {"fixed half away from zero", 0.125, ffFixed, 15, 2, "0,13"},
    {"fixed negative half", -2.5, ffFixed, 15, 0, "-3"},
    {"fixed negative zero", -0.0, ffFixed, 15, 2, "0,00"},
    {"fixed falls back to general when the integer part exceeds the precision", 123456.0, ffFixed, 4, 2, "1,235E5"},
    {"number groups", -1234567.125, ffNumber, 15, 2, "-1.234.567,13"},
    {"number without decimals", 999.5, ffNumber, 15, 0, "1.000"},
    {"currency puts the empty symbol after a blank", 1234.56, ffCurrency, 15, 2, "1.234,56 "},
    {"negative currency: sign first, blank kept", -1234.56, ffCurrency, 15, 2, "-1.234,56 "},
    {"not a number", std::numeric_limits<Extended>::quiet_NaN(), ffFixed, 15, 2, "NAN"},
    {"minus infinity", -std::numeric_limits<Extended>::infinity(), ffGeneral, 15, 2, "-INF"},
};

TEST(FloatToStrF, AllFormats)
{
    for (const auto &c : kFloatToStrFCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), QString::fromUtf8(c.expected));
    }
}

TEST(FloatToStr, FifteenSignificantDigits)
{
    // The binary sum is 0.30000000000000004; rounding to 15 significant digits removes the tail.
    EXPECT_EQ(FloatToStr(0.1 + 0.2), QStringLiteral("0,3"));
    EXPECT_EQ(FloatToStr(-1234.5), QStringLiteral("-1234,5"));
    EXPECT_EQ(FloatToStr(100.0), QStringLiteral("100"));
    EXPECT_EQ(CurrToStr(Currency::FromRaw(12345000)), QStringLiteral("1234,5"));
    EXPECT_EQ(CurrToStrF(Currency::FromRaw(-5), ffCurrency, 2), QStringLiteral("0,00 "));
}

TEST(FloatToStrF, CurrencyFormatsFollowTheSettings)
{
    // With an empty symbol, codes 0 and 1 would print the same text, so the layouts need a visible
    // one.
    FormatSettings.CurrencyString = QStringLiteral("DM");
    struct Case
    {
        int format;
        // Independent of the positive code: under format 3 the symbol follows the number, yet
        // negative code 3 puts it in front and the minus last, DM1,50-.
        int negFormat;
        const char *positive;
        const char *negative;
    } cases[] = {
        {0, 0, "DM1,50", "(DM1,50)"},    {1, 5, "1,50DM", "-1,50DM"},  {2, 12, "DM 1,50", "DM -1,50"},
        {3, 15, "1,50 DM", "(1,50 DM)"}, {3, 3, "1,50 DM", "DM1,50-"}, {3, 10, "1,50 DM", "1,50 DM-"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.negFormat);
        FormatSettings.CurrencyFormat = Byte(c.format);
        FormatSettings.NegCurrFormat = Byte(c.negFormat);
        EXPECT_EQ(FloatToStrF(1.5, ffCurrency, 15, 2), QString::fromUtf8(c.positive));
        EXPECT_EQ(FloatToStrF(-1.5, ffCurrency, 15, 2), QString::fromUtf8(c.negative));
    }
}

struct ParseCase
{
    const char *name;
    const char *text;
    bool ok;
    // Compared only where ok is true; the 0 in refused rows is a filler.
    Extended value;
};

// The grouping dot is refused even at its proper place, as in 1.234,5. A digit on one side of the
// comma is enough, so ,5 and 5, pass while a lone comma fails. The accepted values have exact
// binary forms, which makes comparing for equality sound.
const ParseCase kParseCases[] = {
    {"decimal comma", "1234,5", true, 1234.5L},
    {"blanks around", "  -0,25  ", true, -0.25L},
    {"leading separator", ",5", true, 0.5L},
    {"sign before the separator", "-,5", true, -0.5L},
    {"trailing separator", "5,", true, 5.0L},
    {"separator alone", ",", false, 0},
    {"sign and separator alone", "-,", false, 0},
    {"exponent", "1,5E3", true, 1500.0L},
    {"negative exponent", "25e-2", true, 0.25L},
    {"plus sign", "+7", true, 7.0L},
    {"thousands separator is an error", "1.234,5", false, 0},
    {"decimal point is an error under German settings", "1.5", false, 0},
    {"empty text", "", false, 0},
    {"sign alone", "-", false, 0},
    {"exponent without digits", "1E", false, 0},
    {"trailing letters", "12a", false, 0},
    {"out of range", "1E99999", false, 0},
};

TEST(StrToFloat, AcceptsTheLocaleDecimalSeparatorOnly)
{
    for (const auto &c : kParseCases) {
        SCOPED_TRACE(c.name);
        // No row expects -99, so an accepted text whose result was never stored fails the
        // comparison.
        Extended value = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf8(c.text), value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
    try {
        StrToFloat(QStringLiteral("1.234,5"));
        FAIL() << "no exception";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("''1.234,5'' ist kein gültiger Gleitkommawert"));
    }
}

// A number only where the locale writes one: grouping absent or every three digits.
TEST(GroupedStrToFloat, AcceptsGroupingOnlyAtItsPlaces)
{
    struct Case
    {
        const char *text;
        bool ok;
        Extended value;
    };
    // The first group may have one to three digits and later ones need exactly three, so 1.2345
    // and 1234.567 fail and the date 01.03.2001 is not taken for a number. Exponents and a
    // trailing comma, which TryStrToFloat accepts, are refused here.
    const Case cases[] = {
        {"1.234,56", true, 1234.56L},
        {"1234,56", true, 1234.56L},
        {"-1.000.000,00", true, -1000000.0L},
        {" 12,50 ", true, 12.5L},
        {"999", true, 999.0L},
        {"01.03.2001", false, 0},
        {"1.23", false, 0},
        {"1.2345", false, 0},
        {"1234.567", false, 0},
        {".123", false, 0},
        {"1,", false, 0},
        {"1,5E3", false, 0},
        {"ABC", false, 0},
        {"", false, 0},
        {"1.234,5.6", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Extended value = -99;
        EXPECT_EQ(TryGroupedStrToFloat(QString::fromUtf8(c.text), value), c.ok);
        if (c.ok) {
            // 1234.56 has no exact binary form, so equality needs the parser to round to the same
            // Extended as the compiler does for the literal.
            EXPECT_EQ(value, c.value);
        }
    }
}

// In units of 0,0001 the first two texts are 0.5 and 1.5, whose even neighbours are 0 and 2.
// FormatCurr above rounds its halves away from zero, so the two rules must stay separate.
TEST(StrToCurr, RoundsOnceToFourDecimals)
{
    EXPECT_EQ(StrToCurr(QStringLiteral("0,00005")).Raw(), 0); // half to even
    EXPECT_EQ(StrToCurr(QStringLiteral("0,00015")).Raw(), 2); // half to even, upwards
    EXPECT_EQ(StrToCurr(QStringLiteral("-12,3456")).Raw(), -123456);
    Currency c;
    EXPECT_FALSE(TryStrToCurr(QStringLiteral("1E30"), c));
}

} // namespace
