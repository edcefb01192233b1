// Calendar rules shared by the date edits, the calendar and the application: leap years, month lengths,
// the two-digit-year rule and reading a date from edit text by a mask or in free order.
#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Types.h"

#include <QChar>
#include <QString>

// The order in which a date format names its parts.
enum TDateOrder { doMDY = 0, doDMY = 1, doYMD = 2 };

inline constexpr TDateTime NullDate = 0.0;
// Two-digit years up to this many years ahead of the current one belong to the next century.
inline constexpr Byte CenturyWindow = 30;
extern const Integer MonthDays[12];

// True when ShortDateFormat shows four-digit years; InitFourDigitYearFlag sets it at program start.
extern bool FourDigitYearFlag;
void InitFourDigitYearFlag();

bool IsLeapYear(Integer year);
Integer DaysInMonth(Integer year, Integer month);
Word MonthOfDate(TDateTime date);
bool IsValidDateParts(Integer year, Integer month, Integer day);
bool IsValidDateValue(TDateTime date);
// From the clock service.
Word CurrentYear();
Integer ExpandTwoDigitYear(Integer year);
TDateOrder DateOrderOfFormat(const QString &format);

// Free-order reading from the 1-based position pos: two or three numbers separated by the locale's date
// separator, in the order of format; true when they form a valid date and the whole text was read.
bool ScanDate(const QString &text, const QString &format, Integer &pos, Integer &year, Integer &month, Integer &day);
// Positional reading by the letters D, M (or MMM for a month name) and Y of mask; falls back to ScanDate.
bool ParseDateByMask(const QString &mask, const QString &text, Integer &day, Integer &year, Integer &month);
// Empty text is NullDate.
bool InternalStrToDate(const QString &mask, const QString &text, TDateTime &date);
// Raises EConvertError for text that is no date.
TDateTime StrToDateByMask(const QString &mask, const QString &text);
// The default's whole day for text that is no date.
TDateTime StrToDateByMaskDef(const QString &mask, const QString &text, TDateTime defaultValue);

// "DD/MM/YYYY" and the like in the locale's order; "/" stands for the date separator.
QString DefaultDateFormat(bool fourDigitYear);
// An edit mask such as "!99/99/9999;1;_" for the locale's order.
QString DefaultDateEditMask(bool fourDigitYear, QChar blank);
