#include "platform/rtl/DateTime.h"

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/Services.h"

#include <cmath>
#include <cstdint>

namespace {

// 31.12.9999 as a time stamp's day: days from 01.01.0001, counting that day as 1.
constexpr Integer kLastDayStamp = 3652059;

bool isLeap(Integer year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

Integer monthDays(Integer year, Integer month)
{
    static const Integer days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[month - 1] + ((month == 2 && isLeap(year)) ? 1 : 0);
}

// Days since 01.01.0001 of the first day of the given year.
Int64 daysBeforeYear(Int64 year)
{
    const Int64 y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400;
}

} // namespace

bool TryEncodeDate(Word year, Word month, Word day, TDateTime &date)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > monthDays(year, month))
        return false;
    Int64 days = daysBeforeYear(year);
    for (Integer m = 1; m < month; ++m)
        days += monthDays(year, m);
    days += day - 1;
    date = TDateTime(days - DateDelta + 1);
    return true;
}

TDateTime EncodeDate(Word year, Word month, Word day)
{
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError(SDateEncodeError);
    return result;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime &time)
{
    if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000)
        return false;
    time = TDateTime((Integer(hour) * 3600000 + Integer(min) * 60000 + Integer(sec) * 1000 + msec)) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec)
{
    TDateTime result = 0;
    if (!TryEncodeTime(hour, min, sec, msec, result))
        throw EConvertError(STimeEncodeError);
    return result;
}

TTimeStamp DateTimeToTimeStamp(TDateTime value)
{
    // Rounded to the millisecond as a whole, so 23:59:59.9999 becomes the next day's midnight instead of
    // a time of 24:00:00.
    const Int64 msecs = Round(Extended(value) * MSecsPerDay);
    const Int64 days = DateDelta + msecs / MSecsPerDay;
    // A day count beyond 32 bits would wrap into some plausible date instead of failing.
    if (days < INT32_MIN || days > INT32_MAX)
        throw EInvalidOp(SInvalidOp);
    TTimeStamp stamp;
    stamp.Date = Integer(days);
    const Int64 rest = msecs % MSecsPerDay;
    stamp.Time = Integer(rest < 0 ? -rest : rest);
    return stamp;
}

bool DecodeDateFully(TDateTime date, Word &year, Word &month, Word &day, Word &dayOfWeek)
{
    const TTimeStamp stamp = DateTimeToTimeStamp(date);
    // Outside 01.01.0001 to 31.12.9999 there is no calendar date; all parts are 0, as for a date before
    // the first day, so that no caller mistakes a wrapped year for a real one.
    if (stamp.Date <= 0 || stamp.Date > kLastDayStamp) {
        year = month = day = dayOfWeek = 0;
        return false;
    }
    dayOfWeek = Word(stamp.Date % 7 + 1);
    Int64 days = stamp.Date - 1; // days since 01.01.0001
    Int64 y = (days * 400) / 146097 + 1;
    while (daysBeforeYear(y) > days)
        --y;
    while (daysBeforeYear(y + 1) <= days)
        ++y;
    days -= daysBeforeYear(y);
    Integer m = 1;
    while (days >= monthDays(Integer(y), m)) {
        days -= monthDays(Integer(y), m);
        ++m;
    }
    year = Word(y);
    month = Word(m);
    day = Word(days + 1);
    return isLeap(Integer(y));
}

void DecodeDate(TDateTime date, Word &year, Word &month, Word &day)
{
    Word dayOfWeek = 0;
    DecodeDateFully(date, year, month, day, dayOfWeek);
}

void DecodeTime(TDateTime time, Word &hour, Word &min, Word &sec, Word &msec)
{
    Integer ms = DateTimeToTimeStamp(time).Time;
    hour = Word(ms / 3600000);
    ms %= 3600000;
    min = Word(ms / 60000);
    ms %= 60000;
    sec = Word(ms / 1000);
    msec = Word(ms % 1000);
}

Word DayOfWeek(TDateTime date)
{
    return Word(DateTimeToTimeStamp(date).Date % 7 + 1);
}

TDateTime ReplaceTime(TDateTime value, TDateTime newTime)
{
    const TDateTime day = TDateTime(Trunc(value));
    const TDateTime time = std::fabs(TDateTime(Frac(newTime)));
    return day < 0 ? day - time : day + time;
}

TDateTime IncMonth(TDateTime date, Integer months)
{
    Word year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    Integer total = Integer(year) * 12 + (month - 1) + months;
    Integer newYear = total / 12;
    Integer newMonth = total % 12 + 1;
    Integer newDay = day;
    if (newYear < 1 || newYear > 9999)
        throw EConvertError(SDateEncodeError);
    if (newDay > monthDays(newYear, newMonth))
        newDay = monthDays(newYear, newMonth);
    return ReplaceTime(EncodeDate(Word(newYear), Word(newMonth), Word(newDay)), date);
}

TDateTime Now()
{
    return Services::Clock().Now();
}

TDateTime Date()
{
    return TDateTime(Trunc(Now()));
}

namespace {

TDateTime &ProgramStart()
{
    static TDateTime start = Now();
    return start;
}

// Taken while the program's static objects are made, as a unit's initialisation would.
const TDateTime StartRecordedAtInitialisation = ProgramStart();

} // namespace

TDateTime ProgramStartTime()
{
    return ProgramStart();
}

void RecordProgramStart()
{
    ProgramStart() = Now();
}

TDateTime Time()
{
    return TDateTime(Frac(Now()));
}
