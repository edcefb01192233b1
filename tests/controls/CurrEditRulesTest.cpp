// The numeric edit's text rules: normalising numbers (with grouping checked), the formats, the range and
// its message, and the keys that keep the text a number.
#include "controls/CurrEditRules.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// The strict check hands a refused text back unchanged, so the refusal shows only when
// TryStrToFloat then fails on it. That is why each row compares both the normalised text and
// whether it parses.
TEST(NumberText, Normalisation)
{
    struct Case
    {
        const char *name;
        const char *text;
        // tcStrict accepts a separator only where it closes a full group of three digits before
        // the decimals, while tcLenient drops them all: "12.50" stays as it is under tcStrict and
        // becomes "1250" under tcLenient.
        TThousandsCheck check;
        const char *normalised;
        bool isNumber;
    };
    // The rows count on German settings, with the point for groups and the comma for decimals. An
    // empty text and a lone minus become "0" and "-0", so a cleared or just begun edit still
    // parses as zero.
    const Case cases[] = {
        {"grouped thousands", "1.250", tcStrict, "1250", true},
        {"grouped with decimals", "12.500,75", tcStrict, "12500,75", true},
        {"two groups", "-1.234.567", tcStrict, "-1234567", true},
        {"a misplaced separator is no number", "12.50", tcStrict, "12.50", false},
        {"a short group", "1.25,5", tcStrict, "1.25,5", false},
        {"a separator in the decimals", "1,250.5", tcStrict, "1,250.5", false},
        {"a leading separator", ".250", tcStrict, ".250", false},
        {"lenient keys drop every separator", "12.50", tcLenient, "1250", true},
        {"blanks trimmed", "  42 ", tcStrict, "42", true},
        {"empty", "", tcStrict, "0", true},
        {"lone minus", "-", tcStrict, "-0", true},
        {"exponent", "1,5E3", tcStrict, "1,5E3", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString normalised = NormalizeNumberText(QString::fromUtf8(c.text), c.check);
        EXPECT_EQ(normalised, QString::fromUtf8(c.normalised));
        Extended value = 0;
        EXPECT_EQ(TryStrToFloat(normalised, value), c.isNumber);
    }
}

TEST(NumberText, OtherSeparatorsBecomeTheDecimalOne)
{
    // With the blank as group separator the point has no grouping role left, so "1 234.5" loses
    // its blank and its point turns into the decimal comma.
    FormatSettings.ThousandSeparator = QLatin1Char(' ');
    EXPECT_EQ(NormalizeNumberText(QStringLiteral("1 234.5")), QStringLiteral("1234,5"));
    // Called without a check argument, the function still refuses the two-digit group, and the
    // text keeps its blank although its comma was already right.
    EXPECT_EQ(NormalizeNumberText(QStringLiteral("1 23,5")), QStringLiteral("1 23,5"));
}

TEST(NumberText, Formats)
{
    // The count becomes that many optional # places. With 0 the decimal point goes as well, so the
    // format is a plain "0".
    EXPECT_EQ(NumEditTextFormat(0), QStringLiteral("0"));
    EXPECT_EQ(NumEditTextFormat(2), QStringLiteral("0.##"));
    // In a format the comma switches grouping on and the point marks the decimals, whatever
    // characters the settings use for them.
    EXPECT_EQ(NumEditDisplayFormat(), QStringLiteral(",0.##"));
    EXPECT_EQ(CurrencyDisplayFormat(), QStringLiteral(",0.00;-,0.00")) << "German settings have no symbol";

    struct Case
    {
        const char *name;
        const char *symbol;
        Byte placement;
        Byte decimals;
        const char *format;
        const char *shown;
    };
    // Placement 0 puts the symbol in front, 1 behind, 2 and 3 the same with a blank between. Zero
    // decimals round, so 1200.5 shows as 1.201. A point or comma inside the symbol has to be
    // quoted, or it would be read as a decimal or grouping mark.
    const Case cases[] = {
        {"before", "€", 0, 2, "€,0.00;-€,0.00", "€1.200,50"},
        {"after", "€", 1, 2, ",0.00€;-,0.00€", "1.200,50€"},
        {"before with a blank", "DM", 2, 2, "DM ,0.00;-DM ,0.00", "DM 1.200,50"},
        {"after with a blank", "DM", 3, 2, ",0.00 DM;-,0.00 DM", "1.200,50 DM"},
        {"no decimals", "DM", 3, 0, ",0. DM;-,0. DM", "1.201 DM"},
        {"separators in the symbol are quoted", "S.A,", 1, 2, ",0.00S'.'A',';-,0.00S'.'A','", "1.200,50S.A,"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The settings have to be in place before CurrencyDisplayFormat is called, because it
        // builds the format from them.
        FormatSettings.CurrencyString = QString::fromUtf8(c.symbol);
        FormatSettings.CurrencyFormat = c.placement;
        FormatSettings.CurrencyDecimals = c.decimals;
        const QString format = CurrencyDisplayFormat();
        EXPECT_EQ(format, QString::fromUtf8(c.format));
        EXPECT_EQ(FormatNumEditValue(1200.5, format), QString::fromUtf8(c.shown));
        // The second section of the format carries its own minus, which stands before the symbol
        // as well: -€1.200,50.
        EXPECT_EQ(FormatNumEditValue(-1200.5, format), QLatin1Char('-') + QString::fromUtf8(c.shown));
    }
    // An empty format gives the plain number with the decimal comma, without grouping or fixed
    // decimals.
    EXPECT_EQ(FormatNumEditValue(1200.5, QString()), QStringLiteral("1200,5"));
}

TEST(NumberRange, Clamping)
{
    struct Case
    {
        const char *name;
        Extended minValue, maxValue, value, clamped;
    };
    // A maximum of 0 under a positive minimum leaves the upper side open, and a minimum of 0 above
    // a negative maximum leaves the lower side open: {5, 0} raises 2 to 5 but keeps 1000. Two
    // bounds of 0 mean no range at all.
    const Case cases[] = {
        {"below", 1, 100, -5, 1},
        {"above", 1, 100, 200, 100},
        {"inside", 1, 100, 50, 50},
        {"no range", 0, 0, -5, -5},
        {"only the lower bound: max 0", 5, 0, 2, 5},
        {"only the lower bound keeps large values", 5, 0, 1000, 1000},
        {"only the upper bound: min 0", 0, -5, 3, -5},
        {"only the upper bound keeps small values", 0, -5, -10, -10},
        {"reversed non-zero bounds clamp nothing", 10, 5, 20, 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The extra parentheses keep the preprocessor from splitting the macro argument at the
        // comma inside the braces.
        EXPECT_EQ((TNumRange{c.minValue, c.maxValue}.Clamp(c.value)), c.clamped);
    }
    EXPECT_EQ(RangeErrorMessage({1, 100}, 2), QStringLiteral("Wert muß zwischen 1,00 und 100,00 liegen"));
    // The decimals only shape the message: with none, the bound 0.5 is rounded and shown as 1.
    EXPECT_EQ(RangeErrorMessage({0.5, 9}, 0), QStringLiteral("Wert muß zwischen 1 und 9 liegen"));
}

// A key is judged by the text it would produce once it has replaced the selection, not by the
// character alone. Typing 7 over the last digit of "1,50" gives "1,57" and passes, while 1 at its
// end would make a third decimal.
TEST(NumberKeys, AcceptedWithSelections)
{
    struct Case
    {
        const char *name;
        const char *text;
        Integer selStart, selLength;
        char16_t key;
        Cardinal decimals;
        Extended minValue, maxValue;
        bool accepted;
    };
    // A lone minus counts as minus zero and passes even with the minimum 1, but "-5" is refused in
    // both positive ranges. E cannot be typed, yet digits may follow one that is already there.
    // "1.250" takes another 0 although "1.2500" is wrongly grouped, so the separators are read
    // leniently here.
    const Case cases[] = {
        {"digit", "12", 2, 0, u'3', 2, 0, 0, true},
        {"second decimal", "1,5", 3, 0, u'0', 2, 0, 0, true},
        {"third decimal refused", "1,50", 4, 0, u'1', 2, 0, 0, false},
        {"decimal digit over a selected one", "1,50", 3, 1, u'7', 2, 0, 0, true},
        {"no decimals allowed", "1", 1, 0, u',', 0, 0, 0, true},
        {"a digit after the comma without decimals", "1,", 2, 0, u'5', 0, 0, 0, false},
        {"second comma", "1,5", 1, 0, u',', 2, 0, 0, false},
        {"letter", "12", 2, 0, u'x', 2, 0, 0, false},
        {"exponent", "12", 2, 0, u'E', 2, 0, 0, false},
        {"exponent after the decimals", "1,5E", 4, 0, u'3', 2, 0, 0, true},
        {"minus in front with a positive range", "5", 0, 0, u'-', 2, 0, 100, false},
        {"lone minus is minus zero", "", 0, 0, u'-', 2, 0, 100, true},
        {"digit after a lone minus", "-", 1, 0, u'5', 2, 0, 100, false},
        {"lone minus with the minimum 1", "", 0, 0, u'-', 2, 1, 100, true},
        {"minus in front with the minimum 1", "5", 0, 0, u'-', 2, 1, 100, false},
        {"minus without a range", "5", 0, 0, u'-', 2, 0, 0, true},
        {"replacing everything", "123", 0, 3, u'9', 2, 0, 0, true},
        {"grouped text typed on", "1.250", 5, 0, u'0', 2, 0, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NumEditAcceptsKey(QString::fromUtf8(c.text), c.selStart, c.selLength, QChar(c.key), c.decimals,
                                    {c.minValue, c.maxValue}),
                  c.accepted);
    }
}

TEST(NumberText, GroupingWhileTyping)
{
    struct Case
    {
        const char *text;
        bool grouped;
        const char *result;
    };
    // Only the digits before the decimals or the exponent are grouped, and separators already
    // present are not doubled. Unlike normalising, this leaves "" and "-" as they are, so nothing
    // appears that the user did not type.
    const Case cases[] = {
        {"1234567", true, "1.234.567"},
        {"-1234,5", true, "-1.234,5"},
        {"123", true, "123"},
        {"1.234", true, "1.234"},
        {"1234", false, "1234"},
        {"-", true, "-"},
        {"", true, ""},
        {"1234E5", true, "1.234E5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GroupNumberText(QString::fromUtf8(c.text), c.grouped), QString::fromUtf8(c.result));
    }
}

} // namespace
