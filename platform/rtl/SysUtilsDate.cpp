// Dates and times as text: FormatDateTime's language and the parsers of StrToDate and StrToTime.
#include "platform/rtl/SysUtils.h"

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/Rounding.h"

namespace {

// A value wider than two digits is printed in full, not cut, so callers reduce it first where that
// matters: 7 gives "07", 2005 would stay "2005".
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Close to the end of the format mid() returns fewer characters than the token has, so the
// comparison fails without reading past the end.
bool startsWithText(const QString &format, int i, const QString &token)
{
    return format.mid(i, token.size()).compare(token, Qt::CaseInsensitive) == 0;
}

// Whether an am/pm marker follows before the next hour, which makes these hours count from 1 to 12.
bool amPmFollows(const QString &format, int from)
{
    QChar quote;
    for (int i = from; i < format.size(); ++i) {
        const QChar ch = format[i];
        // Quoted text is skipped, so an "h" or "a" inside a literal neither ends nor answers the
        // search.
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == u'"' || ch == u'\'') {
            quote = ch;
            continue;
        }
        // The next hour owns any marker after it. In "h h am/pm" the first hour stays on the
        // 24-hour clock and only the second becomes 12-hour.
        if (ch == u'h' || ch == u'H')
            return false;
        if (ch == u'a' || ch == u'A')
            return startsWithText(format, i, QStringLiteral("am/pm")) ||
                   startsWithText(format, i, QStringLiteral("a/p")) ||
                   startsWithText(format, i, QStringLiteral("ampm"));
    }
    return false;
}

// Appends to out and calls itself for the date and time patterns held in FormatSettings. Those
// patterns are format strings too and may refer back to each other, so depth cuts the recursion
// off: levels 0 to 2 print, anything deeper adds nothing.
void formatInto(QString &out, const QString &format, TDateTime value, int depth)
{
    if (depth > 2)
        return;
    Word year = 0, month = 0, day = 0, dayOfWeek = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDateFully(value, year, month, day, dayOfWeek);
    // A value outside the calendar decodes to zeros: it shows no month or day name rather than a name
    // read from before the start of the table.
    auto monthName = [&](const std::array<QString, 12> &names) { return month > 0 ? names[month - 1] : QString(); };
    auto dayName = [&](const std::array<QString, 7> &names) {
        return dayOfWeek > 0 ? names[dayOfWeek - 1] : QString();
    };
    DecodeTime(value, hour, minute, second, msec);
    // Remembers the last letter only. Separators and quoted text leave it alone, which is how the
    // "m" in "h:mm" still sees the hour across the colon.
    QChar lastToken;
    const int n = int(format.size());
    int i = 0;
    while (i < n) {
        const QChar starter = format[i];
        QChar token = starter.toUpper();
        if (token.unicode() >= 'A' && token.unicode() <= 'Z') {
            // "m" right after an hour means minutes
            if (token == u'M' && lastToken == u'H')
                token = u'N';
            // Stored after the change to "N", so a second run of "m" is a month again: in "h:mm m"
            // the last one prints the month number.
            lastToken = token;
        }
        int count = 1;
        // The run is counted without regard to case, but most branches consume no more than their
        // longest form. The rest starts a new token: "mmmmm" prints the long month name followed
        // by the month number.
        while (i + count < n && format[i + count].toUpper() == starter.toUpper())
            ++count;
        switch (token.unicode()) {
        case 'Y':
            // For 2005, "yy" gives "05" and three or more letters give "2005".
            out += count <= 2 ? twoDigits(year % 100) : QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
            i += count;
            break;
        case 'M':
            if (count == 1)
                out += QString::number(month);
            else if (count == 2)
                out += twoDigits(month);
            else if (count == 3)
                out += monthName(FormatSettings.ShortMonthNames);
            else
                out += monthName(FormatSettings.LongMonthNames);
            i += std::min(count, 4);
            break;
        case 'D':
            if (count == 1)
                out += QString::number(day);
            else if (count == 2)
                out += twoDigits(day);
            else if (count == 3)
                out += dayName(FormatSettings.ShortDayNames);
            else if (count == 4)
                out += dayName(FormatSettings.LongDayNames);
            else if (count == 5)
                formatInto(out, FormatSettings.ShortDateFormat, value, depth + 1);
            else
                formatInto(out, FormatSettings.LongDateFormat, value, depth + 1);
            i += std::min(count, 6);
            break;
        case 'H': {
            count = std::min(count, 2);
            int h = hour;
            // The search starts behind this hour's own letters, otherwise the hour itself would
            // end it at once.
            if (amPmFollows(format, i + count)) {
                // On the 12-hour clock 13 becomes 1, while 0 and 12 both leave remainder 0 and
                // must show as 12.
                h = hour % 12;
                if (h == 0)
                    h = 12;
            }
            out += count == 1 ? QString::number(h) : twoDigits(h);
            i += count;
            break;
        }
        case 'N':
            count = std::min(count, 2);
            out += count == 1 ? QString::number(minute) : twoDigits(minute);
            i += count;
            break;
        case 'S':
            count = std::min(count, 2);
            out += count == 1 ? QString::number(second) : twoDigits(second);
            i += count;
            break;
        case 'Z':
            // With 7 milliseconds "zzz" prints "007" and a shorter run prints "7".
            out += count >= 3 ? QStringLiteral("%1").arg(msec, 3, 10, QLatin1Char('0')) : QString::number(msec);
            i += std::min(count, 3);
            break;
        case 'T':
            formatInto(out, count == 1 ? FormatSettings.ShortTimeFormat : FormatSettings.LongTimeFormat, value,
                       depth + 1);
            i += std::min(count, 2);
            break;
        case 'C':
            formatInto(out, FormatSettings.ShortDateFormat, value, depth + 1);
            // At exactly midnight the time is left out, together with the blank before it, so a
            // pure date prints as a date only.
            if (hour != 0 || minute != 0 || second != 0 || msec != 0) {
                out += u' ';
                formatInto(out, FormatSettings.LongTimeFormat, value, depth + 1);
            }
            i += 1;
            break;
        case 'A':
            if (startsWithText(format, i, QStringLiteral("am/pm"))) {
                const QString text = hour >= 12 ? QStringLiteral("pm") : QStringLiteral("am");
                // The case of the marker's first letter decides the case of the output: "AM/PM"
                // gives "PM", "am/pm" gives "pm". The "ampm" form below takes its text from
                // FormatSettings unchanged.
                out += starter.isUpper() ? text.toUpper() : text;
                i += 5;
            } else if (startsWithText(format, i, QStringLiteral("a/p"))) {
                const QString text = hour >= 12 ? QStringLiteral("p") : QStringLiteral("a");
                out += starter.isUpper() ? text.toUpper() : text;
                i += 3;
            } else if (startsWithText(format, i, QStringLiteral("ampm"))) {
                out += hour >= 12 ? FormatSettings.TimePMString : FormatSettings.TimeAMString;
                i += 4;
            } else {
                out += starter;
                i += 1;
            }
            break;
        case '/':
            // A slash stands for the configured separator, as the colon does for times. A literal
            // slash has to be quoted in the format.
            out += FormatSettings.DateSeparator;
            i += 1;
            break;
        case ':':
            out += FormatSettings.TimeSeparator;
            i += 1;
            break;
        case '"':
        case '\'': {
            // Only the same kind of quote closes the literal, so the other kind can appear inside
            // it. Without a closing quote the text runs to the end of the format, and i becomes n
            // + 1, which still ends the loop.
            int end = format.indexOf(starter, i + 1);
            if (end < 0)
                end = n;
            out += format.mid(i + 1, end - i - 1);
            i = end + 1;
            break;
        }
        default:
            out += starter;
            i += 1;
            break;
        }
    }
}

// ---- parsing ----

enum TDateOrder { doMDY, doDMY, doYMD };

// The first d, m or y letter in the format settles the order: "dd.mm.yyyy" gives doDMY,
// "yyyy-mm-dd" gives doYMD. A format with none of them falls back to month first.
TDateOrder dateOrder(const QString &format)
{
    for (QChar ch : format) {
        switch (ch.toUpper().unicode()) {
        case 'D':
            return doDMY;
        case 'M':
            return doMDY;
        case 'Y':
            return doYMD;
        default:
            break;
        }
    }
    return doMDY;
}

// A cursor over the input that the date and time scanners pass along, each continuing where the
// other stopped. It refers to the caller's string, which must outlive it. A failed match may still
// have moved Pos past blanks.
struct TScanner
{
    const QString &Text;
    int Pos = 0;

    void SkipBlanks()
    {
        while (Pos < Text.size() && Text[Pos] == u' ')
            ++Pos;
    }
    bool Number(int &value, int &digits)
    {
        SkipBlanks();
        value = 0;
        digits = 0;
        // Reading stops once the value has reached 1000, so it stays below 10000 and cannot
        // overflow: "20240131" yields 2024 and leaves "0131". Leading zeros count in digits but
        // not in the value.
        while (Pos < Text.size() && Text[Pos].unicode() >= '0' && Text[Pos].unicode() <= '9' && value < 1000) {
            value = value * 10 + (Text[Pos].unicode() - '0');
            ++digits;
            ++Pos;
        }
        return digits > 0;
    }
    bool Char(QChar ch)
    {
        SkipBlanks();
        if (Pos < Text.size() && Text[Pos] == ch) {
            ++Pos;
            return true;
        }
        return false;
    }
    bool Text_(const QString &word)
    {
        SkipBlanks();
        // An empty word must not match, or an unset marker string would count as found everywhere.
        if (word.isEmpty() || Text.mid(Pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        Pos += int(word.size());
        return true;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return Pos >= Text.size();
    }
};

// Reads two or three numbers in the order given by the short date format and writes date only
// through TryEncodeDate. What follows the date is left for the caller to check.
bool scanDate(TScanner &s, TDateTime &date)
{
    const TDateOrder order = dateOrder(FormatSettings.ShortDateFormat);
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    const QChar sep = FormatSettings.DateSeparator;
    if (!s.Number(n1, l1) || !s.Char(sep) || !s.Number(n2, l2))
        return false;
    Word current = 0, unusedMonth = 0, unusedDay = 0;
    // Today's year serves both as the default for a date without a year and as the anchor of the
    // two-digit year window.
    DecodeDate(Date(), current, unusedMonth, unusedDay);
    int y = 0, m = 0, d = 0;
    if (s.Char(sep)) {
        if (!s.Number(n3, l3))
            return false;
        int yearDigits = 0;
        switch (order) {
        case doMDY:
            y = n3, yearDigits = l3, m = n1, d = n2;
            break;
        case doDMY:
            y = n3, yearDigits = l3, d = n1, m = n2;
            break;
        case doYMD:
            y = n1, yearDigits = l1, m = n2, d = n3;
            break;
        }
        // The digit count matters as well as the value: "30" is moved into a century, "0030" stays
        // the year 30.
        if (y >= 0 && y < 100 && yearDigits <= 2) {
            const int window = FormatSettings.TwoDigitYearCenturyWindow;
            // The window starts this many years before the current one. With 2024 and a window of
            // 50 base is 1974: 80 becomes 1980, while 30 becomes 1930, lies before base and moves
            // on to 2030. A window of 0 just uses the current century.
            const int base = int(current) - window;
            y += base / 100 * 100;
            if (window > 0 && y < base)
                y += 100;
        }
    } else {
        y = current;
        // Without a year only the order of day and month matters, so the year-first order reads
        // month then day, like the month-first one.
        if (order == doDMY)
            d = n1, m = n2;
        else
            m = n1, d = n2;
    }
    // a trailing separator is allowed
    s.Char(sep);
    // The ranges are checked on int, before the narrowing to Word could alter a value. A day such
    // as 31 in a short month passes here and is left to TryEncodeDate.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    return TryEncodeDate(Word(y), Word(m), Word(d), date);
}

// Only the hour is required; minutes, seconds and milliseconds each need the part before them.
// Once a separator has been read, a number must follow it.
bool scanTime(TScanner &s, TDateTime &time)
{
    int hour = 0, minute = 0, second = 0, msec = 0, digits = 0;
    if (!s.Number(hour, digits))
        return false;
    if (s.Char(FormatSettings.TimeSeparator)) {
        if (!s.Number(minute, digits))
            return false;
        if (s.Char(FormatSettings.TimeSeparator)) {
            if (!s.Number(second, digits))
                return false;
            if (s.Char(FormatSettings.DecimalSeparator) && !s.Number(msec, digits))
                return false;
        }
    }
    // -1 means no marker was found, and the hour is then taken as it stands on the 24-hour clock.
    int pm = -1;
    const QString am = FormatSettings.TimeAMString.isEmpty() ? QStringLiteral("AM") : FormatSettings.TimeAMString;
    const QString pmText = FormatSettings.TimePMString.isEmpty() ? QStringLiteral("PM") : FormatSettings.TimePMString;
    // The configured marker is tried first, but plain AM and PM are accepted whatever the settings
    // say.
    if (s.Text_(am) || s.Text_(QStringLiteral("AM")))
        pm = 0;
    else if (s.Text_(pmText) || s.Text_(QStringLiteral("PM")))
        pm = 1;
    if (pm >= 0) {
        // With a marker the hour must be 1 to 12, so "0 AM" and "13 PM" are rejected.
        if (hour == 0 || hour > 12)
            return false;
        // 3 PM becomes 15, 12 PM stays 12, and 12 AM becomes 0.
        if (pm == 1 && hour != 12)
            hour += 12;
        else if (pm == 0 && hour == 12)
            hour = 0;
    }
    return TryEncodeTime(Word(std::min(hour, 65535)), Word(std::min(minute, 65535)), Word(std::min(second, 65535)),
                         Word(std::min(msec, 65535)), time);
}

} // namespace

QString FormatDateTime(const QString &format, TDateTime value)
{
    QString out;
    // An empty format means "c": the short date, then the long time unless it is midnight.
    formatInto(out, format.isEmpty() ? QStringLiteral("c") : format, value, 0);
    return out;
}

QString DateToStr(TDateTime value)
{
    // Five "d" make formatInto expand the configured short date format.
    return FormatDateTime(QStringLiteral("ddddd"), value);
}
QString TimeToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("tt"), value);
}
QString DateTimeToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("c"), value);
}

// Trailing blanks are accepted, any other leftover text fails. On failure value keeps what the
// caller had in it.
bool TryStrToDate(const QString &text, TDateTime &value)
{
    TScanner s{text};
    TDateTime date = 0;
    if (!scanDate(s, date) || !s.AtEnd())
        return false;
    value = date;
    return true;
}

TDateTime StrToDate(const QString &text)
{
    TDateTime value = 0;
    if (!TryStrToDate(text, value))
        throw EConvertError(SInvalidDate.arg(text));
    return value;
}

TDateTime StrToDateDef(const QString &text, TDateTime defaultValue)
{
    TDateTime value = 0;
    return TryStrToDate(text, value) ? value : defaultValue;
}

bool TryStrToTime(const QString &text, TDateTime &value)
{
    TScanner s{text};
    TDateTime time = 0;
    if (!scanTime(s, time) || !s.AtEnd())
        return false;
    value = time;
    return true;
}

TDateTime StrToTime(const QString &text)
{
    TDateTime value = 0;
    if (!TryStrToTime(text, value))
        throw EConvertError(SInvalidTime.arg(text));
    return value;
}

// The date is required and the time optional. One scanner serves both, so the time is read from
// where the date ended.
bool TryStrToDateTime(const QString &text, TDateTime &value)
{
    TScanner s{text};
    TDateTime date = 0;
    if (!scanDate(s, date))
        return false;
    TDateTime time = 0;
    if (!s.AtEnd() && !scanTime(s, time))
        return false;
    if (!s.AtEnd())
        return false;
    // In a TDateTime before day zero the fraction still counts forward from midnight, so it has to
    // be taken away from a negative date: day -1 at 06:00 is -1.25, not -0.75.
    value = date < 0 ? date - time : date + time;
    return true;
}

TDateTime StrToDateTime(const QString &text)
{
    TDateTime value = 0;
    if (!TryStrToDateTime(text, value))
        throw EConvertError(SInvalidDateTime.arg(text));
    return value;
}
