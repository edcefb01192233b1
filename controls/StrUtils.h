// Small string routines of the controls library (blank trimming, character sets, words and fields,
// replace-all) and signed 32-bit minimum, maximum and exchange. Positions are 1-based.
#pragma once

#include "platform/rtl/Types.h"

#include <QChar>
#include <QString>

#include <bitset>
#include <initializer_list>

// A set of the 256 byte characters; characters beyond them are never members.
class TCharSet
{
public:
    TCharSet() = default;
    TCharSet(std::initializer_list<char16_t> chars)
    {
        for (char16_t c : chars)
            Include(QChar(c));
    }
    explicit TCharSet(const QString &chars)
    {
        for (QChar c : chars)
            Include(c);
    }
    TCharSet &Include(QChar c)
    {
        if (c.unicode() < 256)
            FBits.set(c.unicode());
        return *this;
    }
    bool Contains(QChar c) const { return c.unicode() < 256 && FBits.test(c.unicode()); }

private:
    std::bitset<256> FBits;
};

bool ConsistsOfChars(const QString &s, const TCharSet &chars);
QString ReplaceAllText(const QString &s, const QString &oldText, const QString &newText);
QString DeleteAllChars(const QString &s, QChar ch);
// "Blank" is the space character only.
QString TrimLeadingBlanks(const QString &s);
QString TrimTrailingBlanks(const QString &s);
QString TrimBlanks(const QString &s);
QString RepeatChar(QChar ch, Integer count);
Integer WordStart(Integer n, const QString &s, const TCharSet &delims);
QString ExtractNthWord(Integer n, const QString &s, const TCharSet &delims);
QString ExtractField(const QString &s, Integer &pos, const TCharSet &delims);

void ExchangeInt32(Integer &a, Integer &b);
Integer MaxInt32(Integer a, Integer b);
Integer MinInt32(Integer a, Integer b);
