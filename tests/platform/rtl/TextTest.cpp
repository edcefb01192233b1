// Case folding and comparison (umlauts with their base letters), trimming, quoting and file names.
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QTemporaryDir>

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Comparisons promise only a sign, not a size, so results are reduced to -1, 0 or 1 before they
// are compared with the table.
int sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Letters are compared first by their base, and accents decide only between otherwise equal texts:
// "Ärger" follows "Arger" but "Äpfel" still comes before "Birne". Case comes last and counts only
// for AnsiCompareStr, which puts the small letter first.
TEST(AnsiCompare, FoldsUmlautsAndSortsThemBesideTheirVowels)
{
    // A sharp s is compared as "ss". Against "Strast" the sixth letter decides, s before t, so
    // "Straße" comes first. Against "Strasse" the letters are equal and the sharp s itself puts it
    // behind.
    struct Case
    {
        const char *name;
        const char *a;
        const char *b;
        int text; // AnsiCompareText
        int str;  // AnsiCompareStr
    } cases[] = {
        {"umlaut case folds", "äpfel", "Äpfel", 0, -1},
        {"ASCII case folds", "kasse", "KASSE", 0, -1},
        {"umlaut after its vowel", "Apfel", "Äpfel", -1, -1},
        {"umlaut before the next letter", "Äpfel", "Birne", -1, -1},
        {"umlaut is no plain vowel", "Ärger", "Arger", 1, 1},
        {"sharp s beside ss", "Straße", "Strasse", 1, 1},
        {"sharp s before st", "Straße", "Strast", -1, -1},
        {"prefix first", "Kasse", "Kassenbuch", -1, -1},
        {"digits before letters", "1 Miete", "Abgabe", -1, -1},
        {"equal", "Öl", "Öl", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(sign(AnsiCompareText(a, b)), c.text);
        // Swapping the arguments must flip the sign and leave 0 as it is. Sorting relies on this,
        // since a comparison that contradicts itself gives std::sort no valid order.
        EXPECT_EQ(sign(AnsiCompareText(b, a)), -c.text);
        EXPECT_EQ(sign(AnsiCompareStr(a, b)), c.str);
    }
    EXPECT_TRUE(AnsiSameText(QStringLiteral("ÜBERTRAG"), QStringLiteral("übertrag")));
    EXPECT_FALSE(AnsiSameStr(QStringLiteral("ÜBERTRAG"), QStringLiteral("übertrag")));

    // "Öl" sorts as "Ol", before "Oma".
    QStringList words{QStringLiteral("Zins"), QStringLiteral("Öl"),    QStringLiteral("apfel"),
                      QStringLiteral("Oma"),  QStringLiteral("Äpfel"), QStringLiteral("Pacht")};
    // std::sort does not keep the order of equal elements. The expected result is still fixed,
    // because "apfel" and "Äpfel" differ by the umlaut even when case is ignored.
    std::sort(words.begin(), words.end(), [](const QString &x, const QString &y) { return AnsiCompareText(x, y) < 0; });
    EXPECT_EQ(words.join(u' '), QStringLiteral("apfel Äpfel Öl Oma Pacht Zins"));
}

TEST(CaseConversion, AnsiFoldsUmlautsAsciiDoesNot)
{
    // The sharp s stays as it is in upper case. Turning it into "SS", as QString::toUpper does,
    // would change the length of the text.
    EXPECT_EQ(AnsiUpperCase(QStringLiteral("äöü straße")), QStringLiteral("ÄÖÜ STRAßE"));
    EXPECT_EQ(AnsiLowerCase(QStringLiteral("ÄÖÜ ABC")), QStringLiteral("äöü abc"));
    EXPECT_EQ(UpperCase(QStringLiteral("äbc")), QStringLiteral("äBC"));
    EXPECT_EQ(LowerCase(QStringLiteral("ÄBC")), QStringLiteral("Äbc"));
    // CompareText folds only ASCII letters, so the two umlauts stay different. AnsiCompareText
    // treats them as equal.
    EXPECT_NE(CompareText(QStringLiteral("ä"), QStringLiteral("Ä")), 0);
    EXPECT_EQ(CompareText(QStringLiteral("abc"), QStringLiteral("ABC")), 0);
    // CompareStr goes by character codes, 65 for "A" and 97 for "a", so capitals come first.
    // AnsiCompareStr orders the two cases the other way round.
    EXPECT_LT(CompareStr(QStringLiteral("ABC"), QStringLiteral("abc")), 0);
}

TEST(TrimAndQuote, ControlCharactersAndDoubledQuotes)
{
    EXPECT_EQ(Trim(QStringLiteral("\t  a b \r\n")), QStringLiteral("a b"));
    EXPECT_EQ(TrimLeft(QStringLiteral("  a ")), QStringLiteral("a "));
    EXPECT_EQ(TrimRight(QStringLiteral("  a ")), QStringLiteral("  a"));
    // Trimming removes control characters as well as blanks, so a text made only of these becomes
    // empty. Blanks between other characters stay.
    EXPECT_EQ(Trim(QStringLiteral(" \x01 ")), QString());
    // A quote inside the text is doubled and the whole is then enclosed, so O'Neil gets two quotes
    // in the middle and one at either end.
    EXPECT_EQ(QuotedStr(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
    EXPECT_EQ(AnsiQuotedStr(QStringLiteral("a\"b"), u'"'), QStringLiteral("\"a\"\"b\""));
}

// Leading blanks are accepted but trailing ones are not. Hexadecimal input may use all 32 bits, so
// $FFFFFFFF is read as the bit pattern of -1, while the decimal 2147483648, one above the largest
// Integer, is refused.
TEST(IntegerText, ParseAndFormat)
{
    struct Case
    {
        const char *text;
        bool ok;
        Integer value;
    } cases[] = {
        {"42", true, 42},
        {"  -42", true, -42},
        {"+7", true, 7},
        {"$1F", true, 31},
        {"0x1f", true, 31},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"12 ", false, 0},
        {"1.000", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"$", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Integer value = 0;
        EXPECT_EQ(TryStrToInt(QString::fromUtf8(c.text), value), c.ok);
        // The value is compared only after success, so the test makes no promise about what a
        // failed conversion leaves in it.
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
    EXPECT_EQ(StrToIntDef(QStringLiteral("x"), 5), 5);
    // The digits alone are one more than the largest Int64, so this value can be read only if the
    // sign is taken into account before the range check.
    EXPECT_EQ(StrToInt64(QStringLiteral("-9223372036854775808")), INT64_MIN);
    try {
        StrToInt(QStringLiteral("12a"));
        FAIL() << "no exception";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("''12a'' ist kein gültiger Integerwert"));
    }
    EXPECT_EQ(IntToStr(-12), QStringLiteral("-12"));
    // The second argument is a minimum width: 255 is padded to four digits, but -1 is not cut to
    // two. It is widened to 64 bits first, which gives sixteen F.
    EXPECT_EQ(IntToHex(255, 4), QStringLiteral("00FF"));
    EXPECT_EQ(IntToHex(-1, 2), QStringLiteral("FFFFFFFFFFFFFFFF"));
}

// The path keeps its last separator and the folder drops it, except at the root, where "/" would
// otherwise become empty. The extension starts at the last dot after the last separator, so the
// dot in "/a.b/datei" does not count and ".bak" is appended there.
TEST(FileNames, BothSeparatorsSplitPaths)
{
    struct Case
    {
        const char *name;
        const char *fileName;
        const char *path, *dir, *file, *ext, *changed;
    } cases[] = {
        {"unix path", "/data/kasse/Kasse.DB", "/data/kasse/", "/data/kasse", "Kasse.DB", ".DB",
         "/data/kasse/Kasse.bak"},
        {"windows path", "C:\\Kasse\\Tresoria.ini", "C:\\Kasse\\", "C:\\Kasse", "Tresoria.ini", ".ini",
         "C:\\Kasse\\Tresoria.bak"},
        {"dot in a folder only", "/a.b/datei", "/a.b/", "/a.b", "datei", "", "/a.b/datei.bak"},
        {"file at the root", "/x.txt", "/", "/", "x.txt", ".txt", "/x.bak"},
        {"bare name", "name.tar.gz", "", "", "name.tar.gz", ".gz", "name.tar.bak"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString f = QString::fromUtf8(c.fileName);
        EXPECT_EQ(ExtractFilePath(f), QString::fromUtf8(c.path));
        EXPECT_EQ(ExtractFileDir(f), QString::fromUtf8(c.dir));
        EXPECT_EQ(ExtractFileName(f), QString::fromUtf8(c.file));
        EXPECT_EQ(ExtractFileExt(f), QString::fromUtf8(c.ext));
        EXPECT_EQ(ChangeFileExt(f, QStringLiteral(".bak")), QString::fromUtf8(c.changed));
    }
    // The separator added is "/", despite the function's name, and one already there is not
    // doubled. Removal also accepts a backslash.
    EXPECT_EQ(IncludeTrailingBackslash(QStringLiteral("/tmp")), QStringLiteral("/tmp/"));
    EXPECT_EQ(IncludeTrailingBackslash(QStringLiteral("/tmp/")), QStringLiteral("/tmp/"));
    EXPECT_EQ(ExcludeTrailingBackslash(QStringLiteral("C:\\x\\")), QStringLiteral("C:\\x"));
}

TEST(FileNames, ExistenceAndDirectories)
{
    QTemporaryDir dir;
    const QString sub = dir.path() + QStringLiteral("/a/b");
    EXPECT_FALSE(DirectoryExists(sub));
    // Neither "a" nor "b" exists yet, so both levels have to be created in one call.
    EXPECT_TRUE(ForceDirectories(sub));
    EXPECT_TRUE(DirectoryExists(sub));
    // The two checks exclude each other: a folder is not a file here, and further down a file is
    // not a folder.
    EXPECT_FALSE(FileExists(sub));
    const QString file = sub + QStringLiteral("/x.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(DirectoryExists(file));
    EXPECT_TRUE(RenameFile(file, sub + QStringLiteral("/y.txt")));
    EXPECT_TRUE(DeleteFile(sub + QStringLiteral("/y.txt")));
    // Deleting a file that is already gone returns false instead of raising an error.
    EXPECT_FALSE(DeleteFile(sub + QStringLiteral("/y.txt")));
}

TEST(FileNames, TemporaryFilesAreCreatedUnderFreshNames)
{
    EXPECT_TRUE(GetTempPath().endsWith(u'/'));
    QTemporaryDir dir;
    // Only the first three letters of the prefix are used, so "RPFX" gives a name starting with
    // "RPF". The folder may be given with or without its last separator.
    const QString first = GetTempFileName(dir.path(), QStringLiteral("RPFX"), 0);
    const QString second = GetTempFileName(dir.path() + u'/', QStringLiteral("RPF"), 0);
    EXPECT_TRUE(first.startsWith(dir.path() + QStringLiteral("/RPF")));
    EXPECT_TRUE(first.endsWith(QStringLiteral(".TMP")));
    EXPECT_NE(first, second);
    // With 0 as the number the function picks a free name and creates the file, which keeps the
    // next call from getting the same name.
    EXPECT_TRUE(FileExists(first));
    EXPECT_TRUE(FileExists(second));
    // a given number only names the file
    EXPECT_EQ(GetTempFileName(dir.path(), QStringLiteral("RPF"), 0x1A2B), dir.path() + QStringLiteral("/RPF1A2B.TMP"));
    EXPECT_FALSE(FileExists(dir.path() + QStringLiteral("/RPF1A2B.TMP")));
    // In a missing folder no file can be created, and the caller learns this from an empty name.
    EXPECT_EQ(GetTempFileName(dir.path() + QStringLiteral("/fehlt"), QStringLiteral("RPF"), 0), QString());
}

} // namespace
