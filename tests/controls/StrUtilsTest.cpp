// Blank trimming, character sets, words and fields, replace-all and the integer helpers.
#include "controls/StrUtils.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

const TCharSet kCommaBlank{u',', u' '};

// Matches are taken left to right without overlap: in "aaa" the first "aa" becomes "b" and the
// last "a" stays, giving "ba". Replacing "ab" with "abab" would never end if inserted text were
// searched again. Matching respects case, and an empty search text leaves the input unchanged.
TEST(StrUtils, ReplaceAllNeverRescansInsertedText)
{
    struct Case
    {
        const char *s, *oldText, *newText, *expected;
    } cases[] = {
        {"aaa", "aa", "b", "ba"},
        {"abab", "ab", "abab", "abababab"},
        {"Abc abc", "abc", "x", "Abc x"},
        {"abc", "", "x", "abc"},
        {"", "a", "b", ""},
        {"a.b.c", ".", "", "abc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(ReplaceAllText(QString::fromUtf8(c.s), QString::fromUtf8(c.oldText), QString::fromUtf8(c.newText)),
                  QString::fromUtf8(c.expected));
    }
}

// Positions count from 1, so 0 can mean that there is no such word. Delimiters in a row separate
// words only once.
TEST(StrUtils, WordsAndFields)
{
    EXPECT_EQ(ExtractNthWord(2, QStringLiteral("a, b"), kCommaBlank), QStringLiteral("b"));
    EXPECT_EQ(WordStart(3, QStringLiteral("a, b"), kCommaBlank), 0);
    // Positions 1 to 3 hold delimiters, so "eins" fills 4 to 7 and, after the blank at 8, "zwei"
    // starts at 9.
    EXPECT_EQ(WordStart(1, QStringLiteral(",, eins zwei"), kCommaBlank), 4);
    EXPECT_EQ(WordStart(2, QStringLiteral(",, eins zwei"), kCommaBlank), 9);
    EXPECT_EQ(WordStart(0, QStringLiteral("eins"), kCommaBlank), 0);
    EXPECT_EQ(ExtractNthWord(3, QStringLiteral("a b"), kCommaBlank), QString());

    // Fields keep empty ones between adjacent delimiters; the position passes one delimiter only.
    const QString s = QStringLiteral("1;;drei");
    const TCharSet semicolon{u';'};
    // Each call reads from pos and moves it on, so the order of these calls matters. At 8, one
    // past the seven characters, the text is used up and pos stays.
    Integer pos = 1;
    EXPECT_EQ(ExtractField(s, pos, semicolon), QStringLiteral("1"));
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(ExtractField(s, pos, semicolon), QString());
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(ExtractField(s, pos, semicolon), QStringLiteral("drei"));
    EXPECT_EQ(pos, 8);
    EXPECT_EQ(ExtractField(s, pos, semicolon), QString());
    EXPECT_EQ(pos, 8);
}

TEST(StrUtils, BlanksCharactersAndRepeats)
{
    EXPECT_EQ(TrimBlanks(QStringLiteral("  a\tb  ")), QStringLiteral("a\tb"));
    // Only the space counts as a blank: the tab in front shields the space behind it.
    EXPECT_EQ(TrimLeadingBlanks(QStringLiteral("\t a ")), QStringLiteral("\t a "));
    EXPECT_EQ(TrimTrailingBlanks(QStringLiteral(" a \t")), QStringLiteral(" a \t"));
    EXPECT_EQ(TrimBlanks(QStringLiteral("   ")), QString());
    EXPECT_EQ(DeleteAllChars(QStringLiteral("1.234.567"), u'.'), QStringLiteral("1234567"));
    EXPECT_EQ(RepeatChar(u'-', 3), QStringLiteral("---"));
    EXPECT_EQ(RepeatChar(u'-', 0), QString());
    EXPECT_EQ(RepeatChar(u'-', -5), QString());
    const TCharSet digits(QStringLiteral("0123456789"));
    EXPECT_TRUE(ConsistsOfChars(QStringLiteral("0815"), digits));
    EXPECT_TRUE(ConsistsOfChars(QString(), digits));
    EXPECT_FALSE(ConsistsOfChars(QStringLiteral("08 15"), digits));
    // characters beyond the byte range are in no set
    EXPECT_FALSE(ConsistsOfChars(QStringLiteral("€"), TCharSet{u'\xAC'}));
    // Both letters lie below U+0100, unlike the euro sign U+20AC, whose low byte is AC.
    EXPECT_TRUE(ConsistsOfChars(QStringLiteral("äö"), TCharSet(QStringLiteral("öä"))));
}

TEST(StrUtils, IntegerHelpers)
{
    // INT32_MIN has no positive counterpart in 32 bits, so helpers that negated it would overflow.
    Integer a = INT32_MIN, b = 5;
    ExchangeInt32(a, b);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, INT32_MIN);
    EXPECT_EQ(MaxInt32(-1, INT32_MIN), -1);
    EXPECT_EQ(MinInt32(-1, INT32_MIN), INT32_MIN);
}

} // namespace
