/*
 * Turns edit text into dates and supplies the formats and masks for typing them, all steered by
 * the locale in FormatSettings. StrToDateByMask and StrToDateByMaskDef share InternalStrToDate,
 * which hands the text to ParseDateByMask; that picks the parts out by their mask positions and,
 * if they form no valid date, lets ScanDate read the text in free order. Both ways expand short
 * years and check the parts with IsValidDateParts. Failure travels up as false and becomes an
 * exception or the default at the entry points. FourDigitYearFlag is derived from ShortDateFormat
 * and does not follow a later change by itself.
 */
#include "controls/DateUtil.h"

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/SysUtils.h"

const Integer MonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool FourDigitYearFlag = true;

void InitFourDigitYearFlag()
{
    FourDigitYearFlag = FormatSettings.ShortDateFormat.toUpper().contains(u"YYYY");
}

// Century years are leap years only when divisible by 400: 2000 is one, 1900 is not.
bool IsLeapYear(Integer year)
{
    if (year % 4 != 0)
        return false;
    if (year % 100 != 0)
        return true;
    return year % 400 == 0;
}

Integer DaysInMonth(Integer year, Integer month)
{
    if (month < 1 || month > 12)
        return 0;
    return MonthDays[month - 1] + ((month == 2 && IsLeapYear(year)) ? 1 : 0);
}

Word MonthOfDate(TDateTime date)
{
    Word year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    return month;
}

bool IsValidDateParts(Integer year, Integer month, Integer day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// An Exception raised while decoding counts as an invalid date, so callers can pass any number.
bool IsValidDateValue(TDateTime date)
{
    try {
        Word year = 0, month = 0, day = 0;
        DecodeDate(date, year, month, day);
        return IsValidDateParts(year, month, day);
    } catch (const Exception &) {
        return false;
    }
}

Word CurrentYear()
{
    Word year = 0, month = 0, day = 0;
    DecodeDate(Now(), year, month, day);
    return year;
}

Integer ExpandTwoDigitYear(Integer year)
{
    // Only two-digit years are expanded; the -1 of an unreadable year part must stay invalid instead of
    // becoming a year of the last century.
    if (year < 0 || year >= 100)
        return year;
    const Integer current = CurrentYear();
    const Integer century = current / 100 * 100;
    const Integer rest = current - century;
    // With the current year 2085, rest is 85 and the limit 85 + 30 - 100 = 15, so 15 becomes 2115
    // and 16 becomes 2016. While rest is below 70 the limit is negative and every two-digit year
    // falls in the current century.
    if (rest + CenturyWindow - 100 >= year)
        return year + century + 100;
    return year + century;
}

TDateOrder DateOrderOfFormat(const QString &format)
{
    // The first part letter decides: "d.M.yyyy" is day-first, "MM/DD/YYYY" month-first. E counts
    // as a year letter, and a format without any of these letters is taken as day-first.
    for (QChar ch : format) {
        switch (ch.toUpper().unicode()) {
        case 'D':
            return doDMY;
        case 'E':
        case 'Y':
            return doYMD;
        case 'M':
            return doMDY;
        default:
            break;
        }
    }
    return doDMY;
}

namespace {

// The scanning primitives work on 1-based positions, as ScanDate's callers count.
void skipBlanks(const QString &text, Integer &pos)
{
    while (pos <= text.size() && text[pos - 1] == u' ')
        ++pos;
}

bool scanNumber(const QString &text, Integer &pos, Integer &number)
{
    skipBlanks(text, pos);
    number = 0;
    bool any = false;
    // The test on number stops after four significant digits: 12345 gives 1234 and leaves pos on
    // the 5, where the caller's search for a separator then fails.
    while (pos <= text.size() && text[pos - 1].unicode() >= '0' && text[pos - 1].unicode() <= '9' && number < 1000) {
        number = number * 10 + (text[pos - 1].unicode() - '0');
        any = true;
        ++pos;
    }
    return any;
}

bool scanChar(const QString &text, Integer &pos, QChar ch)
{
    // Blanks are skipped even when ch is not found, so pos can move although the answer is false.
    skipBlanks(text, pos);
    if (pos <= text.size() && text[pos - 1] == ch) {
        ++pos;
        return true;
    }
    return false;
}

void scanToNumber(const QString &text, Integer &pos)
{
    while (pos <= text.size() && !(text[pos - 1].unicode() >= '0' && text[pos - 1].unicode() <= '9'))
        ++pos;
}

// Reads one part of the date at the mask's letter positions; see ParseDateByMask.
Integer extractMaskPart(const QString &mask, const QString &text, QChar letter, Integer defaultValue,
                        Integer errorValue, Integer width)
{
    // Longer text cannot be lined up with the mask. The month's default of 0 then makes the parts
    // invalid, and ParseDateByMask goes on to ScanDate.
    if (text.size() > mask.size())
        return defaultValue;
    const QString upperMask = mask.toUpper();
    const qsizetype found = upperMask.indexOf(QString(width, letter));
    if (found < 0)
        return defaultValue;
    QString collected;
    // Blanks inside the part are dropped, so " 5" under DD reads as 5. A part that is all blanks
    // gives errorValue.
    for (qsizetype i = found; i < upperMask.size() && upperMask[i] == letter && i < text.size(); ++i)
        if (text[i] != u' ' && collected.size() < 20)
            collected += text[i];
    if (collected.isEmpty())
        return errorValue;
    // Width 1 asks for a number, width 3 for a month name. The bound on value keeps the
    // multiplication within range.
    if (width < 2) {
        bool ok = !collected.isEmpty();
        Integer value = 0;
        for (QChar c : collected) {
            if (c.unicode() < '0' || c.unicode() > '9' || value > 99999999) {
                ok = false;
                break;
            }
            value = value * 10 + (c.unicode() - '0');
        }
        return ok ? value : -1;
    }
    // The typed letters are compared with equally long beginnings of the locale's month names; the
    // first match wins.
    for (int m = 0; m < 12; ++m)
        if (AnsiSameText(FormatSettings.LongMonthNames[m].left(collected.size()), collected))
            return m + 1;
    return -1;
}

} // namespace

bool ScanDate(const QString &text, const QString &format, Integer &pos, Integer &year, Integer &month, Integer &day)
{
    year = month = day = 0;
    const TDateOrder order = DateOrderOfFormat(format);
    // A format that starts with an era puts text before the year, so everything up to the first
    // digit is skipped.
    if (FormatSettings.ShortDateFormat.startsWith(u'g'))
        scanToNumber(text, pos);
    const QChar separator = FormatSettings.DateSeparator;
    Integer n1 = 0, n2 = 0, n3 = 0;
    if (!scanNumber(text, pos, n1) || !scanChar(text, pos, separator) || !scanNumber(text, pos, n2))
        return false;
    if (scanChar(text, pos, separator)) {
        if (!scanNumber(text, pos, n3))
            return false;
        switch (order) {
        case doMDY:
            month = n1, day = n2, year = n3;
            break;
        case doDMY:
            day = n1, month = n2, year = n3;
            break;
        case doYMD:
            year = n1, month = n2, day = n3;
            break;
        }
        year = ExpandTwoDigitYear(year);
    } else {
        // Two numbers mean day and month of the current year: "5/3" is 5 March in day-first order
        // and May 3 in the other two.
        year = CurrentYear();
        if (order == doDMY)
            day = n1, month = n2;
        else
            month = n1, day = n2;
    }
    scanChar(text, pos, separator);
    skipBlanks(text, pos);
    // A separator after the third number is tolerated, but anything left behind it makes the text
    // invalid.
    return IsValidDateParts(year, month, day) && pos > text.size();
}

bool ParseDateByMask(const QString &mask, const QString &text, Integer &day, Integer &year, Integer &month)
{
    // The out parameters run day, year, month here, unlike in ScanDate. A mask without D gives day
    // 1 and one without Y the current year, while a part left blank becomes -1 and fails the
    // check.
    month = extractMaskPart(mask, text, u'M', 0, -1, 3);
    if (month == 0)
        month = extractMaskPart(mask, text, u'M', 0, -1, 1);
    day = extractMaskPart(mask, text, u'D', 1, -1, 1);
    year = ExpandTwoDigitYear(extractMaskPart(mask, text, u'Y', CurrentYear(), -1, 1));
    if (IsValidDateParts(year, month, day))
        return true;
    Integer pos = 1;
    return ScanDate(text, mask, pos, year, month, day);
}

bool InternalStrToDate(const QString &mask, const QString &text, TDateTime &date)
{
    if (text.isEmpty()) {
        date = NullDate;
        return true;
    }
    Integer day = 0, year = 0, month = 0;
    if (!ParseDateByMask(mask, text, day, year, month))
        return false;
    // Both ways of parsing have checked the parts, so the casts to Word lose nothing.
    return TryEncodeDate(Word(year), Word(month), Word(day), date);
}

TDateTime StrToDateByMask(const QString &mask, const QString &text)
{
    TDateTime date = NullDate;
    if (!InternalStrToDate(mask, text, date))
        throw EConvertError(SInvalidDate.arg(text));
    return date;
}

TDateTime StrToDateByMaskDef(const QString &mask, const QString &text, TDateTime defaultValue)
{
    TDateTime date = NullDate;
    if (!InternalStrToDate(mask, text, date))
        return TDateTime(Int(defaultValue));
    return date;
}

QString DefaultDateFormat(bool fourDigitYear)
{
    switch (DateOrderOfFormat(FormatSettings.ShortDateFormat)) {
    case doMDY:
        return fourDigitYear ? QStringLiteral("MM/DD/YYYY") : QStringLiteral("MM/DD/YY");
    case doDMY:
        return fourDigitYear ? QStringLiteral("DD/MM/YYYY") : QStringLiteral("DD/MM/YY");
    case doYMD:
        break;
    }
    return fourDigitYear ? QStringLiteral("YYYY/MM/DD") : QStringLiteral("YY/MM/DD");
}

QString DefaultDateEditMask(bool fourDigitYear, QChar blank)
{
    // Three pairs of digits fit every order, so only the four-digit mask depends on the locale.
    // The middle field, 1, keeps the separators in the text, where the positional reading needs
    // them.
    if (!fourDigitYear)
        return QStringLiteral("!99/99/99;1;") + blank;
    if (DateOrderOfFormat(FormatSettings.ShortDateFormat) == doYMD)
        return QStringLiteral("!9999/99/99;1;") + blank;
    return QStringLiteral("!99/99/9999;1;") + blank;
}
