// TDateTime arithmetic, FormatDateTime's language and the date and time parsers.
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTime, EncodeAndDecodeAroundTheEpoch)
{
    struct Case
    {
        const char *name;
        Word y, m, d;
        // Days counted from 30.12.1899, negative before it. The weekday runs from 1 for Sunday to
        // 7 for Saturday, so Monday, 1 January 1900, has serial 2 and weekday 2.
        TDateTime serial;
        Word dayOfWeek;
    } cases[] = {
        {"the null date", 1899, 12, 30, 0, 7},           {"the day before", 1899, 12, 29, -1, 6},
        {"first of January 1900", 1900, 1, 1, 2, 2},     {"a leap day", 2000, 2, 29, 36585, 3},
        {"the test clock's day", 1999, 3, 15, 36234, 2}, {"first day", 1, 1, 1, -693593, 2},
        {"last day", 9999, 12, 31, 2958465, 6},
    };
    // Each row is checked in both directions, so an error that encoding and decoding share would
    // still show against the fixed serial.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial);
        Word y = 0, m = 0, d = 0;
        DecodeDate(c.serial, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(DayOfWeek(c.serial), c.dayOfWeek);
    }
}

TEST(DateTime, InvalidPartsRaise)
{
    // 123 is a marker: it must still be there after all four refusals, as a failed attempt may not
    // touch its result. 1900 has no 29 February because a century year is a leap year only when
    // divisible by 400.
    TDateTime date = 123;
    EXPECT_FALSE(TryEncodeDate(1900, 2, 29, date));
    EXPECT_FALSE(TryEncodeDate(2023, 13, 1, date));
    EXPECT_FALSE(TryEncodeDate(0, 1, 1, date));
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, date));
    EXPECT_EQ(date, 123);
    EXPECT_THROW(EncodeDate(2026, 2, 31), EConvertError);
    EXPECT_THROW(EncodeTime(12, 60, 0, 0), EConvertError);
}

TEST(DateTime, TimeOfDayIncludingNegativeDates)
{
    Word h = 0, n = 0, s = 0, ms = 0;
    // The time passes through a fraction of a day, which cannot hold most milliseconds exactly.
    // Decoding has to round to the millisecond, or 999 could come back as 998.
    DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
    EXPECT_EQ((std::vector<Word>{h, n, s, ms}), (std::vector<Word>{23, 59, 59, 999}));
    // The time of a date before 1900 is the fraction's absolute value: -1.25 is 29.12.1899 06:00.
    DecodeTime(-1.25, h, n, s, ms);
    // The whole part -1 names the day and the fraction 0.25 is a quarter of a day, so the time
    // runs forward from midnight even in a negative value.
    EXPECT_EQ(h, 6);
    Word y = 0, m = 0, d = 0;
    DecodeDate(-1.25, y, m, d);
    EXPECT_EQ(d, 29);
    // A value a hair below midnight is the next day, never 24:00.
    DecodeTime(1.0 - 1e-10, h, n, s, ms);
    // 1e-10 of a day is under a hundredth of a millisecond, so the time rounds up to a full day
    // and the hour starts again at 0.
    EXPECT_EQ(h, 0);
}

TEST(DateTime, ValuesOutsideTheCalendarDecodeToNothing)
{
    struct Case
    {
        const char *name;
        TDateTime value;
    } cases[] = {
        {"before 01.01.0001", -700000.0},
        {"after 31.12.9999", 2958466.0},
        {"a year beyond 65535", 30000000.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The parts start at 1 so that the zeros expected below prove that the failed call cleared
        // them.
        Word y = 1, m = 1, d = 1, dow = 1;
        EXPECT_FALSE(DecodeDateFully(c.value, y, m, d, dow));
        EXPECT_EQ((std::vector<Word>{y, m, d, dow}), (std::vector<Word>{0, 0, 0, 0}));
        // no name is read from outside the tables
        EXPECT_EQ(FormatDateTime(QStringLiteral("ddd dddd mmm mmmm|"), c.value), QStringLiteral("   |"));
    }
    // Day counts beyond 32 bits would wrap into some real-looking date; they fail instead.
    Word y = 0, m = 0, d = 0;
    // 4294967296 is 2^32. Cut to 32 bits, the sum would leave 36234, which is 15.03.1999.
    EXPECT_THROW(DecodeDate(4294967296.0 + 36234.0, y, m, d), EInvalidOp);
    EXPECT_THROW(DateTimeToTimeStamp(1e12), EInvalidOp);
}

// The month is moved first and the day is then cut to the length of the new month. Thirteen months
// back from 31 March 1999 is February 1998, so the 31st becomes the 28th.
TEST(DateTime, IncMonthClampsTheDayAndKeepsTheTime)
{
    struct Case
    {
        const char *name;
        TDateTime from;
        int months;
        TDateTime expected;
    } cases[] = {
        {"31 January plus one is the end of February", EncodeDate(1999, 1, 31), 1, EncodeDate(1999, 2, 28)},
        {"in a leap year", EncodeDate(2000, 1, 31), 1, EncodeDate(2000, 2, 29)},
        {"backwards over the year", EncodeDate(1999, 3, 31), -13, EncodeDate(1998, 2, 28)},
        {"twelve months", EncodeDate(1999, 12, 15), 12, EncodeDate(2000, 12, 15)},
        {"time kept", EncodeDate(1999, 5, 31) + 0.75, 1, EncodeDate(1999, 6, 30) + 0.75},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison is exact even with a time, since 0.75 is stored without error in a
        // double.
        EXPECT_EQ(IncMonth(c.from, c.months), c.expected);
    }
}

TEST(DateTime, NowComesFromTheClockService)
{
    EXPECT_EQ(Now(), EncodeDate(1999, 3, 15) + EncodeTime(10, 0, 0, 0));
    EXPECT_EQ(Date(), EncodeDate(1999, 3, 15));
    // Advance takes milliseconds: 90 * 60 * 1000 is an hour and a half, which moves the clock from
    // 10:00 to 11:30.
    kbtest::Clock().Advance(90 * 60 * 1000);
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn"), Now()), QStringLiteral("11:30"));
    // Taking the day off Now leaves a fraction with fewer exact digits than one encoded directly,
    // so the two are compared with a tolerance.
    EXPECT_NEAR(Time(), EncodeTime(11, 30, 0, 0), 1e-9);
}

TEST(FormatDateTime, Tokens)
{
    // A Sunday afternoon with one-digit day, month, minute and second, so leading zeros and the
    // twelve-hour clock both show in the results.
    const TDateTime t = EncodeDate(1999, 3, 7) + EncodeTime(14, 5, 9, 45);
    // What mm means depends on the token before it: after an hour it is minutes, and literal text
    // in between does not change that. Another token such as d does, so "hh d mm" ends in the
    // month 03.
    struct Case
    {
        const char *name;
        const char *format;
        const char *expected;
    } cases[] = {
        {"mm is the month", "dd.mm.yyyy", "07.03.1999"},
        {"mm right after the hour is minutes", "hh:mm", "14:05"},
        {"mm after hour and literal text is still minutes", "h 'Uhr' mm", "14 Uhr 05"},
        {"a day between hour and mm makes it the month again", "hh d mm", "14 7 03"},
        {"single letters", "d.m.yy h:n:s", "7.3.99 14:5:9"},
        {"German names", "ddd dddd mmm mmmm", "So Sonntag Mär März"},
        {"short and long date", "ddddd|dddddd", "07.03.1999|Sonntag, 7. März 1999"},
        {"short and long time", "t|tt", "14:05|14:05:09"},
        {"c with a time", "c", "07.03.1999 14:05:09"},
        {"slash and colon are the separators", "dd/mm/yy hh:nn", "07.03.99 14:05"},
        {"am/pm makes a twelve-hour clock", "h:nn am/pm", "2:05 pm"},
        {"A/P keeps its case", "hh A/P", "02 P"},
        {"milliseconds", "ss.zzz", "09.045"},
        {"quoted text is literal", "\"dd\" dd", "dd 07"},
        {"upper-case letters work the same", "DD.MM.YYYY", "07.03.1999"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), t), QString::fromUtf8(c.expected));
    }
    // With no time of day only the date is written, although the c format above adds the time when
    // there is one.
    EXPECT_EQ(DateTimeToStr(EncodeDate(1999, 3, 7)), QStringLiteral("07.03.1999"));
    EXPECT_EQ(DateToStr(0), QStringLiteral("30.12.1899"));
    // The marker only turns the hours before it into a twelve-hour clock.
    EXPECT_EQ(FormatDateTime(QStringLiteral("am/pm hh"), EncodeTime(0, 30, 0, 0)), QStringLiteral("am 00"));
    // Half past midnight is 12 on the twelve-hour clock. With the marker in front, as in the line
    // before, the hour stays 00.
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh am/pm"), EncodeTime(0, 30, 0, 0)), QStringLiteral("12 am"));
}

TEST(StrToDate, ReadsTheShortDateOrder)
{
    // A missing year comes from the test clock, which stands in 1999, and so does the century: 05
    // becomes 1905. Four digits are taken as written, so 0005 is the year 5.
    struct Case
    {
        const char *name;
        const char *text;
        bool ok;
        TDateTime expected;
    } cases[] = {
        {"full date", "05.11.2026", true, EncodeDate(2026, 11, 5)},
        {"single digits and blanks", " 5. 1.1999", true, EncodeDate(1999, 1, 5)},
        {"two-digit year lies in the current century", "1.2.05", true, EncodeDate(1905, 2, 1)},
        {"four digits of a small year are kept", "1.2.0005", true, EncodeDate(5, 2, 1)},
        {"day and month only give this year", "24.12", true, EncodeDate(1999, 12, 24)},
        {"trailing separator after the year", "24.12.1999.", true, EncodeDate(1999, 12, 24)},
        {"a separator after two parts wants the year", "24.12.", false, 0},
        {"no such day", "31.02.2026", false, 0},
        {"leap day of a leap year", "29.02.2000", true, EncodeDate(2000, 2, 29)},
        {"other separator", "05/11/2026", false, 0},
        {"trailing text", "05.11.2026x", false, 0},
        {"empty text", "", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // -1 is the expected date of no row, so a success that stored nothing would be noticed.
        TDateTime value = -1;
        EXPECT_EQ(TryStrToDate(QString::fromUtf8(c.text), value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.expected);
        }
    }
    // The exception is caught by hand because its text is checked too; FAIL covers the case that
    // nothing is thrown.
    try {
        StrToDate(QStringLiteral("31.02.2026"));
        FAIL() << "no exception";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("''31.02.2026'' ist kein gültiges Datum"));
    }
    // The default comes back unchanged when the text is no date.
    EXPECT_EQ(StrToDateDef(QStringLiteral("x"), 7), 7);
}

TEST(StrToDate, CenturyWindowAndOtherOrders)
{
    // The window moves the start of the hundred years that two-digit years fall into.
    FormatSettings.TwoDigitYearCenturyWindow = 50;
    // 1999 - 50 = 1949: two-digit years from 49 lie in 1949..1999, the others in the next century.
    EXPECT_EQ(StrToDate(QStringLiteral("1.1.49")), EncodeDate(1949, 1, 1));
    // 1948 would lie before the start of the window in 1949, so the year moves on by a hundred.
    EXPECT_EQ(StrToDate(QStringLiteral("1.1.48")), EncodeDate(2048, 1, 1));
    // The order of the parts is taken from this format. Its slash stands for the DateSeparator set
    // next, which is why the texts below are written with a hyphen.
    FormatSettings.ShortDateFormat = QStringLiteral("yyyy/mm/dd");
    FormatSettings.DateSeparator = u'-';
    EXPECT_EQ(StrToDate(QStringLiteral("2026-11-05")), EncodeDate(2026, 11, 5));
    // With the year left out, the two parts keep the order of the format, so this is month 11, day
    // 5.
    EXPECT_EQ(StrToDate(QStringLiteral("11-05")), EncodeDate(1999, 11, 5));
    FormatSettings.ShortDateFormat = QStringLiteral("m/d/yy");
    // 26 would be 1926, before the window's start in 1949, and so becomes 2026.
    EXPECT_EQ(StrToDate(QStringLiteral("11-05-26")), EncodeDate(2026, 11, 5));
}

TEST(StrToTime, HoursMinutesSecondsAndMarkers)
{
    EXPECT_EQ(StrToTime(QStringLiteral("14:05")), EncodeTime(14, 5, 0, 0));
    EXPECT_EQ(StrToTime(QStringLiteral("14:05:09")), EncodeTime(14, 5, 9, 0));
    EXPECT_EQ(StrToTime(QStringLiteral("2:05 PM")), EncodeTime(14, 5, 0, 0));
    // 12 am is midnight, so the hour 12 counts as 0 before the marker is applied.
    EXPECT_EQ(StrToTime(QStringLiteral("12:00 am")), 0.0);
    TDateTime value = 0;
    EXPECT_FALSE(TryStrToTime(QStringLiteral("24:00"), value));
    // With a marker the hour has to fit the twelve-hour clock; 13 is refused although it is a
    // valid hour without one.
    EXPECT_FALSE(TryStrToTime(QStringLiteral("13:00 PM"), value));
    EXPECT_EQ(StrToDateTime(QStringLiteral("07.03.1999 14:05")), EncodeDate(1999, 3, 7) + EncodeTime(14, 5, 0, 0));
    // A valid date does not rescue an unreadable time: the text fails as a whole.
    EXPECT_THROW(StrToDateTime(QStringLiteral("07.03.1999 x")), EConvertError);
}

} // namespace
