// TDateTime: days since 30.12.1899 as a double, the fraction being the time of day.
#pragma once

#include "platform/rtl/Types.h"

using TDateTime = double;

inline constexpr Integer HoursPerDay = 24;
inline constexpr Integer MinsPerDay = HoursPerDay * 60;
inline constexpr Integer SecsPerDay = MinsPerDay * 60;
inline constexpr Integer MSecsPerDay = SecsPerDay * 1000;
// Days from 01.01.0001 to 30.12.1899.
inline constexpr Integer DateDelta = 693594;

struct TTimeStamp
{
    Integer Time = 0; // milliseconds since midnight
    Integer Date = 0; // one plus the days since 01.01.0001
};

// Raise EConvertError for parts that form no date or time.
TDateTime EncodeDate(Word year, Word month, Word day);
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
bool TryEncodeDate(Word year, Word month, Word day, TDateTime &date);
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime &time);

void DecodeDate(TDateTime date, Word &year, Word &month, Word &day);
// Returns whether the year is a leap year; dayOfWeek as DayOfWeek.
bool DecodeDateFully(TDateTime date, Word &year, Word &month, Word &day, Word &dayOfWeek);
void DecodeTime(TDateTime time, Word &hour, Word &min, Word &sec, Word &msec);

TTimeStamp DateTimeToTimeStamp(TDateTime value);

// 1 = Sunday ... 7 = Saturday.
Word DayOfWeek(TDateTime date);
// Moves by whole months; a day beyond the target month's end becomes its last day. The time is kept.
TDateTime IncMonth(TDateTime date, Integer months = 1);
// Keeps the date of the first value and takes the time from the second.
TDateTime ReplaceTime(TDateTime value, TDateTime newTime);

// From the clock service.
TDateTime Now();
TDateTime Date();
TDateTime Time();
// The moment the program started: the clock service's time when the run-time layer was initialised, before
// main. RecordProgramStart takes it again (tests do so once their clock is installed).
TDateTime ProgramStartTime();
void RecordProgramStart();
