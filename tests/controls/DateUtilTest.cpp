// Calendar rules, the two-digit-year rule around its window, and reading dates by mask or in free order.
#include "controls/DateUtil.h"

#include "platform/rtl/SysUtils.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Checks the date helpers from single calendar rules up to parsing by mask and the default
// formats. Most tests walk a table of cases, with the name of the row traced so that a failure can
// be placed. Results that depend on the current year need the clock set first, which setYear does
// by putting it in the middle of the given year. The last test changes the global FormatSettings
// and ends by setting the German ones.
void setYear(int year)
{
    kbtest::Clock().SetNow(EncodeDate(Word(year), 6, 15));
}

TEST(DateUtil, LeapYearsAndMonthLengths)
{
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2023, 12), 31);
    EXPECT_EQ(DaysInMonth(2023, 4), 30);
    // The time of day must be cut off and not rounded: 0.99 is late on 30 November, and rounding
    // up would give December.
    EXPECT_EQ(MonthOfDate(EncodeDate(1999, 11, 30) + 0.99), 11);
}

TEST(DateUtil, ValidDates)
{
    struct Case
    {
        const char *name;
        int y, m, d;
        bool valid;
    } cases[] = {
        {"leap day", 2024, 2, 29, true},    {"no leap day in 1900", 1900, 2, 29, false},
        {"year 0", 0, 1, 1, false},         {"year 9999", 9999, 12, 31, true},
        {"year 10000", 10000, 1, 1, false}, {"month 13", 2000, 13, 1, false},
        {"day 0", 2000, 1, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidDateParts(c.y, c.m, c.d), c.valid);
    }
    // The null date counts as valid, so validity alone does not tell an empty date from a real
    // one.
    EXPECT_TRUE(IsValidDateValue(NullDate));
    // Day 0 of a TDateTime is 30.12.1899, so 700000 days earlier lies before the year 1.
    EXPECT_FALSE(IsValidDateValue(-700000.0));
    EXPECT_FALSE(IsValidDateValue(1e300));
    // beyond 32 bits of days, and beyond the year 65535, no wrapped year passes for a real one
    EXPECT_FALSE(IsValidDateValue(4294967296.0 + 36234.0));
    // Here the day number still fits 32 bits, but the year is about 67535; cut to 16 bits it would
    // come out as 1999.
    EXPECT_FALSE(IsValidDateValue(65536.0 * 365.2425 + 36234.0));
}

TEST(DateUtil, TwoDigitYearsAroundTheWindow)
{
    struct Case
    {
        const char *name;
        int now;
        int year;
        int expected;
    } cases[] = {
        {"1999: 99 stays in this century", 1999, 99, 1999},
        {"1999: 29 is the next century", 1999, 29, 2029},
        {"1999: 30 stays", 1999, 30, 1930},
        {"1999: 0 is 2000", 1999, 0, 2000},
        {"1970: only 0 goes ahead", 1970, 0, 2000},
        {"1970: 1 stays", 1970, 1, 1901},
        {"1969: every year in this century", 1969, 0, 1900},
        {"2026: 99 is 2099", 2026, 99, 2099},
        {"2026: 0 is 2000", 2026, 0, 2000},
        {"100 and more unchanged", 2026, 100, 100},
        {"the error value stays invalid", 2026, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the expansion, which takes both the century and the window from the
        // clock.
        setYear(c.now);
        EXPECT_EQ(CurrentYear(), c.now);
        EXPECT_EQ(ExpandTwoDigitYear(c.year), c.expected);
    }
}

TEST(DateUtil, DateOrderOfFormat)
{
    struct Case
    {
        const char *format;
        // The order follows from the letters, in either case, with "ee" counting as a year. A
        // format without any letters falls back to day first.
        TDateOrder order;
    } cases[] = {{"dd.mm.yyyy", doDMY}, {"M/d/yy", doMDY}, {"yyyy-mm-dd", doYMD}, {"ee/mm/dd", doYMD},
                 {"gg yy", doYMD},      {"", doDMY},       {"/.-", doDMY}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(DateOrderOfFormat(QString::fromUtf8(c.format)), c.order);
    }
}

struct MaskCase
{
    const char *name;
    const char *mask;
    const char *text;
    bool ok;
    // Compared only in rows where ok is true; the zeros in the others are fillers.
    int day, month, year;
};

TEST(DateUtil, ParseDateByMask)
{
    setYear(2026);
    // A text as long as the mask is read by position, any other length by the free scan. So "5.11"
    // may lack the year and gets 2026, while "05.11." with four blanks fills all ten places and is
    // refused for its blank year.
    const MaskCase cases[] = {
        {"positional full date", "DD.MM.YYYY", "05.11.2026", true, 5, 11, 2026},
        {"blanks inside the parts", "DD.MM.YYYY", " 5. 3.1999", true, 5, 3, 1999},
        {"two-digit year positions", "DD.MM.YY", "05.11.99", true, 5, 11, 2099},
        {"short text falls back to the free scan", "DD.MM.YYYY", "5.11", true, 5, 11, 2026},
        {"free scan with a two-digit year", "DD.MM.YYYY", "1.2.30", true, 1, 2, 2030},
        {"free scan in month-day-year order", "MM/DD/YYYY", "11.5", true, 5, 11, 2026},
        {"month name", "DD-MMM-YYYY", "05-Mär-2026", true, 5, 3, 2026},
        {"month name ignores case", "DD-MMM-YYYY", "05-DEZ-2026", true, 5, 12, 2026},
        {"no year letters: this year", "DD.MM", "24.12", true, 24, 12, 2026},
        {"blank year positions are no year", "DD.MM.YYYY", "05.11.    ", false, 0, 0, 0},
        {"no such day", "DD.MM.YYYY", "31.02.2026", false, 0, 0, 0},
        {"text longer than the mask uses the free scan", "DD.MM.YY", "05.11.2026", true, 5, 11, 2026},
        {"letters", "DD.MM.YYYY", "ab.cd.efgh", false, 0, 0, 0},
        {"trailing text", "DD.MM.YYYY", "5.11 x", false, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Integer day = 0, year = 0, month = 0;
        // The results come back as day, year, month, which is not the order of the fields in
        // MaskCase; swapped arguments would still compile.
        EXPECT_EQ(ParseDateByMask(QString::fromUtf8(c.mask), QString::fromUtf8(c.text), day, year, month), c.ok);
        if (c.ok) {
            EXPECT_EQ(day, c.day);
            EXPECT_EQ(month, c.month);
            EXPECT_EQ(year, c.year);
        }
    }
}

TEST(DateUtil, ScanDateFreeOrder)
{
    // With 1999 as the current year, 05 lies within the window and becomes 2005, and texts of two
    // parts get 1999.
    setYear(1999);
    struct Case
    {
        const char *name;
        const char *text;
        const char *format;
        bool ok;
        int year, month, day;
    } cases[] = {
        {"day-month-year", "7.3.99", "dd.mm.yyyy", true, 1999, 3, 7},
        {"day-month-year, two digits below the window", "7.3.05", "dd.mm.yyyy", true, 2005, 3, 7},
        {"year first", "1999.3.7", "yyyy.mm.dd", true, 1999, 3, 7},
        {"month first", "3.7.1999", "mm.dd.yyyy", true, 1999, 3, 7},
        {"two parts, day first", "7.3", "dd.mm.yyyy", true, 1999, 3, 7},
        {"two parts, month first for the other orders", "3.7", "yyyy.mm.dd", true, 1999, 3, 7},
        {"trailing separator and blanks", " 7 . 3 . 1999 .  ", "dd.mm.yyyy", true, 1999, 3, 7},
        {"separator without a third number", "7.3.", "dd.mm.yyyy", false, 0, 0, 0},
        {"one number", "7", "dd.mm.yyyy", false, 0, 0, 0},
        {"more than four digits stop the number", "7.3.19999", "dd.mm.yyyy", false, 0, 0, 0},
        {"invalid day", "30.2.2000", "dd.mm.yyyy", false, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Positions count from 1, so the scan begins at the first character. The variable is
        // declared inside the loop to start there again for each row.
        Integer pos = 1, year = 0, month = 0, day = 0;
        EXPECT_EQ(ScanDate(QString::fromUtf8(c.text), QString::fromUtf8(c.format), pos, year, month, day), c.ok);
        if (c.ok) {
            EXPECT_EQ(year, c.year);
            EXPECT_EQ(month, c.month);
            EXPECT_EQ(day, c.day);
        }
    }
}

TEST(DateUtil, StrToDateByMask)
{
    setYear(2026);
    const QString mask = QStringLiteral("DD.MM.YYYY");
    // An empty text is no error here: it gives the null date and does not raise.
    EXPECT_EQ(StrToDateByMask(mask, QString()), NullDate);
    EXPECT_EQ(StrToDateByMask(mask, QStringLiteral("05.11.2026")), EncodeDate(2026, 11, 5));
    try {
        StrToDateByMask(mask, QStringLiteral("31.02.2026"));
        FAIL() << "no exception";
    } catch (const EConvertError &e) {
        // Only EConvertError is caught, so another exception type fails the test as well as no
        // exception at all.
        EXPECT_EQ(e.Message(), QStringLiteral("''31.02.2026'' ist kein gültiges Datum"));
    }
    // The default loses its time of day as well, so 0.75 is dropped.
    EXPECT_EQ(StrToDateByMaskDef(mask, QStringLiteral("x"), EncodeDate(2026, 1, 2) + 0.75), EncodeDate(2026, 1, 2));
    // Cut towards zero: -1.5 becomes -1.0, where rounding down would give -2.0.
    EXPECT_EQ(StrToDateByMaskDef(mask, QStringLiteral("x"), -1.5), -1.0);
}

TEST(DateUtil, DefaultFormatsFollowTheLocaleOrder)
{
    struct Case
    {
        const char *shortDate;
        // Day-first and month-first formats share their masks, since both put two digits, two
        // digits and the year in a row. Only a year-first locale moves the group of four to the
        // front.
        const char *four, *two, *maskFour, *maskTwo;
    } cases[] = {
        {"dd.mm.yyyy", "DD/MM/YYYY", "DD/MM/YY", "!99/99/9999;1;_", "!99/99/99;1;_"},
        {"M/d/yy", "MM/DD/YYYY", "MM/DD/YY", "!99/99/9999;1;_", "!99/99/99;1;_"},
        {"yyyy-MM-dd", "YYYY/MM/DD", "YY/MM/DD", "!9999/99/99;1;_", "!99/99/99;1;_"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shortDate);
        FormatSettings.ShortDateFormat = QString::fromUtf8(c.shortDate);
        EXPECT_EQ(DefaultDateFormat(true), QString::fromUtf8(c.four));
        EXPECT_EQ(DefaultDateFormat(false), QString::fromUtf8(c.two));
        EXPECT_EQ(DefaultDateEditMask(true, u'_'), QString::fromUtf8(c.maskFour));
        EXPECT_EQ(DefaultDateEditMask(false, u'_'), QString::fromUtf8(c.maskTwo));
    }
    FormatSettings.ShortDateFormat = QStringLiteral("d.M.yy");
    // The flag is worked out from the short date format when this is called, so it is called again
    // after each change of the settings.
    InitFourDigitYearFlag();
    EXPECT_FALSE(FourDigitYearFlag);
    SetGermanFormatSettings();
    InitFourDigitYearFlag();
    EXPECT_TRUE(FourDigitYearFlag);
}

} // namespace
