/*
 * Scans strings to trim spaces, replace text and cut out words or fields, and compares or
 * exchanges integers. No state is kept between calls; ExtractField alone carries a scan forward,
 * through the position its caller passes in again. WordStart and ExtractNthWord skip a run of
 * delimiters as one, whereas ExtractField ends a field at every single delimiter.
 */
#include "controls/StrUtils.h"

#include <utility>

bool ConsistsOfChars(const QString &s, const TCharSet &chars)
{
    for (QChar c : s)
        if (!chars.Contains(c))
            return false;
    return true;
}

QString ReplaceAllText(const QString &s, const QString &oldText, const QString &newText)
{
    // An empty search text would match at every position without moving the scan on, so the loop
    // would not end.
    if (oldText.isEmpty())
        return s;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = s.indexOf(oldText, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        result += QStringView(s).mid(from, at - from);
        result += newText;
        // The search goes on behind the match in the source, so a replacement that contains the
        // old text is not replaced again.
        from = at + oldText.size();
    }
    result += QStringView(s).mid(from);
    return result;
}

QString DeleteAllChars(const QString &s, QChar ch)
{
    QString result = s;
    result.remove(ch);
    return result;
}

QString TrimLeadingBlanks(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return s.mid(i);
}

QString TrimTrailingBlanks(const QString &s)
{
    qsizetype end = s.size();
    while (end > 0 && s[end - 1] == u' ')
        --end;
    return s.left(end);
}

QString TrimBlanks(const QString &s)
{
    return TrimLeadingBlanks(TrimTrailingBlanks(s));
}

QString RepeatChar(QChar ch, Integer count)
{
    return count < 1 ? QString() : QString(count, ch);
}

// Returns 0 when there is no such word. In " ab cd" the second word starts at 5.
Integer WordStart(Integer n, const QString &s, const TCharSet &delims)
{
    if (n < 1)
        return 0;
    Integer words = 0;
    const Integer length = Integer(s.size());
    Integer i = 0;
    while (i < length) {
        while (i < length && delims.Contains(s[i]))
            ++i;
        if (i >= length)
            break;
        if (++words == n)
            return i + 1;
        while (i < length && !delims.Contains(s[i]))
            ++i;
    }
    return 0;
}

QString ExtractNthWord(Integer n, const QString &s, const TCharSet &delims)
{
    const Integer start = WordStart(n, s, delims);
    if (start == 0)
        return {};
    Integer end = start - 1;
    while (end < s.size() && !delims.Contains(s[end]))
        ++end;
    return s.mid(start - 1, end - (start - 1));
}

// Repeated calls walk through the string: "a,,b" from position 1 gives "a", an empty field and
// "b", with pos going to 3, 4 and 5. A pos beyond the length means that nothing is left.
QString ExtractField(const QString &s, Integer &pos, const TCharSet &delims)
{
    const Integer length = Integer(s.size());
    Integer i = pos < 1 ? 0 : pos - 1;
    const Integer begin = i;
    while (i < length && !delims.Contains(s[i]))
        ++i;
    const QString field = begin < length ? s.mid(begin, i - begin) : QString();
    // past the one delimiter that ended the field, or just past the end
    pos = i < length ? i + 2 : length + 1;
    return field;
}

void ExchangeInt32(Integer &a, Integer &b)
{
    std::swap(a, b);
}
Integer MaxInt32(Integer a, Integer b)
{
    return a > b ? a : b;
}
Integer MinInt32(Integer a, Integer b)
{
    return a < b ? a : b;
}
