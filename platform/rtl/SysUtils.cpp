// Format settings, integer conversions, text comparison and case, file-name helpers.
#include "platform/rtl/SysUtils.h"

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <type_traits>

// Keeps the program-wide format settings and offers the integer, text and file-name helpers beside
// them. Integer texts of both widths run through one parser that is given the limits of the type.
// The weighted comparisons share one chain: a source yields code units, TElementReader turns them
// into collation elements, and compareUnits compares two such streams level by level, so UTF-16
// and UTF-8 differ only in the source. Path helpers split at the index lastDelimiter returns.
// FormatSettings is the one piece of mutable shared state; it is filled during static
// initialisation, so constructors of globals elsewhere cannot rely on it.
TFormatSettings FormatSettings = GermanFormatSettings();

TFormatSettings GermanFormatSettings()
{
    TFormatSettings s;
    s.DecimalSeparator = u',';
    s.ThousandSeparator = u'.';
    s.DateSeparator = u'.';
    s.TimeSeparator = u':';
    s.ListSeparator = u';';
    // No symbol: amounts are shown in the month's currency, named by a label beside them.
    s.CurrencyString = QString();
    s.CurrencyFormat = 3;
    // In the Windows numbering 8 is "-1 $", the counterpart of the positive form 3, "1 $".
    s.NegCurrFormat = 8;
    s.CurrencyDecimals = 2;
    s.Measurement = 0;
    s.PaperSize = 9;
    s.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    s.LongDateFormat = QStringLiteral("dddd, d. mmmm yyyy");
    s.ShortTimeFormat = QStringLiteral("hh:mm");
    s.LongTimeFormat = QStringLiteral("hh:mm:ss");
    s.TimeAMString = QString();
    s.TimePMString = QString();
    s.ShortMonthNames = {u"Jan"_qs, u"Feb"_qs, u"Mär"_qs, u"Apr"_qs, u"Mai"_qs, u"Jun"_qs,
                         u"Jul"_qs, u"Aug"_qs, u"Sep"_qs, u"Okt"_qs, u"Nov"_qs, u"Dez"_qs};
    s.LongMonthNames = {u"Januar"_qs, u"Februar"_qs, u"März"_qs,      u"April"_qs,   u"Mai"_qs,      u"Juni"_qs,
                        u"Juli"_qs,   u"August"_qs,  u"September"_qs, u"Oktober"_qs, u"November"_qs, u"Dezember"_qs};
    s.ShortDayNames = {u"So"_qs, u"Mo"_qs, u"Di"_qs, u"Mi"_qs, u"Do"_qs, u"Fr"_qs, u"Sa"_qs};
    s.LongDayNames = {u"Sonntag"_qs,    u"Montag"_qs,  u"Dienstag"_qs, u"Mittwoch"_qs,
                      u"Donnerstag"_qs, u"Freitag"_qs, u"Samstag"_qs};
    s.TwoDigitYearCenturyWindow = 0;
    return s;
}

void SetGermanFormatSettings()
{
    // Assigns the whole structure, so changes made to single fields since the start are lost.
    FormatSettings = GermanFormatSettings();
}

// ---- integers ----

QString IntToStr(Int64 value)
{
    return QString::number(value);
}

QString IntToHex(Int64 value, int digits)
{
    // The cast shows a negative value as its 64-bit two's complement: -1 gives sixteen F whatever
    // digits says. digits is a minimum width only: IntToHex(10, 4) is "000A", and longer results
    // are not cut.
    QString s = QString::number((unsigned long long)value, 16).toUpper();
    while (s.size() < digits)
        s.prepend(u'0');
    return s;
}

namespace {

// Leading blanks, a sign, then decimal digits or hexadecimal after "$" or "0x"; nothing may follow.
bool parseInteger(const QString &text, Int64 &value, unsigned long long limitPositive, unsigned long long limitNegative,
                  unsigned long long hexLimit)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i] == u' ')
        ++i;
    // The sign comes before the base prefix, so "-$10" is -16 while "$-10" fails at the "-".
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Catches texts with no digit at all, such as "", "-" or "$", which would otherwise pass as 0.
    if (i >= n)
        return false;
    // Hexadecimal names a bit pattern and has one limit for both signs; in decimal the negative
    // side reaches one further than the positive.
    const unsigned long long limit = base == 16 ? hexLimit : (negative ? limitNegative : limitPositive);
    unsigned long long magnitude = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return false;
        // Tests before multiplying, so that magnitude never exceeds limit. With limit 2147483647
        // and magnitude 214748364, the digit 7 gives (2147483647 - 7) / 10 = 214748364 and passes;
        // the digit 8 gives 214748363 and is refused.
        if (magnitude > (limit - unsigned(digit)) / unsigned(base))
            return false;
        magnitude = magnitude * unsigned(base) + unsigned(digit);
    }
    // Negating as unsigned also covers the lowest Int64, whose magnitude 2^63 has no positive
    // Int64. value is written only here, so a failed parse leaves the caller's variable as it was.
    value = negative ? Int64(0ull - magnitude) : Int64(magnitude);
    return true;
}

[[noreturn]] void invalidInteger(const QString &text)
{
    throw EConvertError(SInvalidInteger.arg(text));
}

} // namespace

bool TryStrToInt(const QString &text, Integer &value)
{
    Int64 v = 0;
    // Hexadecimal runs over the full 32 bits: "$FFFFFFFF" is -1.
    if (!parseInteger(text, v, 0x7FFFFFFFull, 0x80000000ull, 0xFFFFFFFFull))
        return false;
    // Keeps the low 32 bits and reads them as signed: -5 becomes $FFFFFFFB and then -5 again, and
    // 4294967295 from "$FFFFFFFF" becomes -1.
    value = Integer(Cardinal(std::uint64_t(v)));
    return true;
}

bool TryStrToInt64(const QString &text, Int64 &value)
{
    // The hexadecimal limit covers all 64 bits, so sixteen F digits give -1.
    return parseInteger(text, value, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, 0xFFFFFFFFFFFFFFFFull);
}

Integer StrToInt(const QString &text)
{
    Integer value = 0;
    if (!TryStrToInt(text, value))
        invalidInteger(text);
    return value;
}

Integer StrToIntDef(const QString &text, Integer defaultValue)
{
    Integer value = 0;
    // A number out of range counts as a failure too: "2147483648" yields defaultValue.
    return TryStrToInt(text, value) ? value : defaultValue;
}

Int64 StrToInt64(const QString &text)
{
    Int64 value = 0;
    if (!TryStrToInt64(text, value))
        invalidInteger(text);
    return value;
}

// ---- text ----

namespace {

// Collation weights: letters compare by their base letter first (umlauts beside their vowels, "ß" as
// "ss"), then by accent, then (only for case-sensitive comparison) lower case before upper case. Each code
// unit gives one element ("ß" two); texts compare element by element, without building weight strings, as
// sorting compares the same texts many times.
struct TCollationElement
{
    char16_t Class;
    char16_t Base;
    // 0 for a character that is its own base; otherwise the lower-case accented letter, so that
    // "ä" and "Ä" tie here.
    char16_t Secondary;
    // 1, or 2 for upper case; read only when case matters.
    char16_t Tertiary;
};

// Ranks other characters before digits and digits before letters, whatever their code values.
int characterClass(QChar c)
{
    if (c.isLetter())
        return 3;
    if (c.isDigit())
        return 2;
    return 1;
}

int computeElements(QChar c, TCollationElement *out)
{
    if (c == u'ß') {
        // Both halves carry the secondary weight 1 where a plain "s" has 0: "ß" equals "ss" on the
        // primary level but sorts after it on the secondary one.
        out[0] = out[1] = {3, u's', 1, 1};
        return 2;
    }
    QChar base = c;
    const QString decomposition = c.decomposition();
    // Only canonical decompositions count, and only their first unit is taken: "Ä" gives "A".
    // Compatibility forms keep their own character as base.
    if (!decomposition.isEmpty() && c.decompositionTag() == QChar::Canonical)
        base = decomposition[0];
    // "Ä" becomes class 3, base "a", secondary "ä", tertiary 2; "a" becomes class 3, base "a",
    // secondary 0, tertiary 1.
    out[0] = {char16_t(characterClass(c)), base.toLower().unicode(), char16_t(base == c ? 0 : c.toLower().unicode()),
              char16_t(c.isUpper() ? 2 : 1)};
    return 1;
}

// Precomputed elements for the first 256 code units, which spares the Unicode property lookups for
// Latin text.
struct TLatinElements
{
    TCollationElement Elements[256][2];
    int Count[256];
    TLatinElements()
    {
        for (int c = 0; c < 256; ++c)
            Count[c] = computeElements(QChar(char16_t(c)), Elements[c]);
    }
};

int elementsOf(char16_t c, TCollationElement *out)
{
    // Built on first use. Static storage zeroes the table beforehand, so copying the unused second
    // slot of a one-element character below reads a defined value.
    static const TLatinElements latin;
    if (c < 256) {
        out[0] = latin.Elements[c][0];
        out[1] = latin.Elements[c][1];
        return latin.Count[c];
    }
    return computeElements(QChar(c), out);
}

// Code units of a QString.
struct TUtf16Units
{
    const QChar *At;
    const QChar *End;
    bool Next(char16_t &unit)
    {
        if (At == End)
            return false;
        unit = (At++)->unicode();
        return true;
    }
};

// Code units of UTF-8 text, as QString::fromUtf8 would give them; Bad is set on text that is not UTF-8.
struct TUtf8Units
{
    const unsigned char *At;
    const unsigned char *End;
    // Low half of a surrogate pair waiting for the next call; 0 can mean "none" because low halves
    // start at 0xDC00.
    char16_t Low = 0;
    bool Bad = false;
    // Returns false both at the end and on malformed text; only Bad tells them apart, so the
    // caller must look at it before treating false as the end.
    bool Next(char16_t &unit)
    {
        if (Low) {
            unit = Low;
            Low = 0;
            return true;
        }
        if (At == End)
            return false;
        const unsigned char first = *At++;
        if (first < 0x80) {
            unit = first;
            return true;
        }
        int more = 0;
        char32_t code = 0;
        if ((first & 0xE0) == 0xC0) {
            more = 1;
            code = first & 0x1F;
        } else if ((first & 0xF0) == 0xE0) {
            more = 2;
            code = first & 0x0F;
        } else if ((first & 0xF8) == 0xF0) {
            more = 3;
            code = first & 0x07;
        } else {
            Bad = true;
            return false;
        }
        // Checked before the loop, which reads the continuation bytes without testing End.
        if (End - At < more) {
            Bad = true;
            return false;
        }
        for (int i = 0; i < more; ++i) {
            const unsigned char next = *At++;
            if ((next & 0xC0) != 0x80) {
                Bad = true;
                return false;
            }
            // Each continuation byte adds six bits: C3 A4 gives 3 << 6 | 0x24 = 0xE4, "ä".
            code = code << 6 | (next & 0x3F);
        }
        // The smallest code that needs this many continuation bytes. A lower one is an overlong
        // form: C0 80 decodes to 0, below 0x80, and is refused, as are surrogates and codes above
        // 0x10FFFF.
        static const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            Bad = true;
            return false;
        }
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600 after the subtraction: the high half is 0xD800 + 0x3D =
            // 0xD83D, the low half 0xDC00 + 0x200 = 0xDE00.
            unit = char16_t(0xD800 + ((code - 0x10000) >> 10));
            Low = char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            unit = char16_t(code);
        }
        return true;
    }
};

// Flattens code units into single elements. Pending holds those of the last unit read, so the two
// elements of "ß" can line up with two separate letters in the other text.
template <class Units> struct TElementReader
{
    Units Source;
    TCollationElement Pending[2] = {};
    int Count = 0;
    int Position = 0;
    bool Next(TCollationElement &element)
    {
        if (Position == Count) {
            char16_t unit = 0;
            if (!Source.Next(unit))
                return false;
            Count = elementsOf(unit, Pending);
            Position = 0;
        }
        element = Pending[Position++];
        return true;
    }
};

enum class TLevel { Primary, Secondary, Tertiary };

int sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Takes the sources by value, so each level starts again at the beginning of both texts.
template <class Units> int compareLevel(Units a, Units b, TLevel level, bool &bad)
{
    TElementReader<Units> ra{a}, rb{b};
    for (;;) {
        TCollationElement ea{}, eb{};
        const bool hasA = ra.Next(ea), hasB = rb.Next(eb);
        // Must come before the end test, since a malformed sequence also ends the stream and would
        // pass for a shorter text.
        if constexpr (std::is_same_v<Units, TUtf8Units>)
            if (ra.Source.Bad || rb.Source.Bad) {
                bad = true;
                return 0;
            }
        // A text that is the beginning of the other sorts first. Lengths in elements can differ
        // only on the primary level; the later levels run after a tie there.
        if (!hasA || !hasB)
            return hasA == hasB ? 0 : (hasA ? 1 : -1);
        int d = 0;
        switch (level) {
        case TLevel::Primary:
            // Base values are compared only within one class; otherwise the class decides.
            d = ea.Class != eb.Class ? int(ea.Class) - int(eb.Class) : int(ea.Base) - int(eb.Base);
            break;
        case TLevel::Secondary:
            d = int(ea.Secondary) - int(eb.Secondary);
            break;
        case TLevel::Tertiary:
            d = int(ea.Tertiary) - int(eb.Tertiary);
            break;
        }
        if (d != 0)
            return sign(d);
    }
}

// A later level counts only when the whole texts tie on the earlier ones: "Bär" comes before "Bas"
// because "r" precedes "s", yet after "Bar", where only the accent differs. A set bad stops the
// sequence with 0.
template <class Units> int compareUnits(Units a, Units b, bool withCase, bool &bad)
{
    if (int r = compareLevel(a, b, TLevel::Primary, bad); r != 0 || bad)
        return r;
    if (int r = compareLevel(a, b, TLevel::Secondary, bad); r != 0 || bad)
        return r;
    if (withCase)
        return compareLevel(a, b, TLevel::Tertiary, bad);
    return 0;
}

int compareWeights(const QString &a, const QString &b, bool withCase)
{
    // Required by the shared signature; UTF-16 sources have no Bad flag, so it stays false.
    bool bad = false;
    return compareUnits(TUtf16Units{a.constData(), a.constData() + a.size()},
                        TUtf16Units{b.constData(), b.constData() + b.size()}, withCase, bad);
}

QChar asciiUpper(QChar c)
{
    return c.unicode() >= 'a' && c.unicode() <= 'z' ? QChar(c.unicode() - 32) : c;
}
QChar asciiLower(QChar c)
{
    return c.unicode() >= 'A' && c.unicode() <= 'Z' ? QChar(c.unicode() + 32) : c;
}

} // namespace

int AnsiCompareText(const QString &a, const QString &b)
{
    return compareWeights(a, b, false);
}
int AnsiCompareTextUtf8(const char *a, qsizetype lengthA, const char *b, qsizetype lengthB, bool &valid)
{
    bool bad = false;
    const auto *ua = reinterpret_cast<const unsigned char *>(a);
    const auto *ub = reinterpret_cast<const unsigned char *>(b);
    const int result = compareUnits(TUtf8Units{ua, ua + lengthA}, TUtf8Units{ub, ub + lengthB}, false, bad);
    valid = !bad;
    return bad ? 0 : result;
}
int AnsiCompareStr(const QString &a, const QString &b)
{
    return compareWeights(a, b, true);
}
// Ignores case but not accents: "Ä" equals "ä", whereas "ss" and "ß" differ on the secondary
// level.
bool AnsiSameText(const QString &a, const QString &b)
{
    return AnsiCompareText(a, b) == 0;
}
// Compares the code units directly and does not go through the collation weights of
// AnsiCompareStr.
bool AnsiSameStr(const QString &a, const QString &b)
{
    return a == b;
}

QString AnsiUpperCase(const QString &s)
{
    // Character by character, so that the length stays ("ß" has no single upper-case letter).
    QString r = s;
    for (QChar &c : r)
        c = c.toUpper();
    return r;
}

QString AnsiLowerCase(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        c = c.toLower();
    return r;
}

// The result is a difference, not -1, 0 or 1, so only its sign has a meaning.
int CompareText(const QString &a, const QString &b)
{
    const int n = int(std::min(a.size(), b.size()));
    for (int i = 0; i < n; ++i) {
        // Folding to upper case fixes where the signs between the two alphabets go: "_" (95) sorts
        // after "a", folded to 65.
        const int d = int(asciiUpper(a[i]).unicode()) - int(asciiUpper(b[i]).unicode());
        if (d != 0)
            return d;
    }
    return int(a.size() - b.size());
}

int CompareStr(const QString &a, const QString &b)
{
    return QString::compare(a, b);
}
bool SameText(const QString &a, const QString &b)
{
    return CompareText(a, b) == 0;
}

QString UpperCase(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        c = asciiUpper(c);
    return r;
}

QString LowerCase(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        c = asciiLower(c);
    return r;
}

QString Trim(const QString &s)
{
    return TrimLeft(TrimRight(s));
}

QString TrimLeft(const QString &s)
{
    int i = 0;
    // Tabs and line breaks go as well, but a no-break space (160) stays. A text of blanks only
    // ends with i at its size and gives an empty result.
    while (i < s.size() && s[i].unicode() <= ' ')
        ++i;
    return s.mid(i);
}

QString TrimRight(const QString &s)
{
    int end = int(s.size());
    while (end > 0 && s[end - 1].unicode() <= ' ')
        --end;
    return s.left(end);
}

QString QuotedStr(const QString &s)
{
    return AnsiQuotedStr(s, u'\'');
}

QString AnsiQuotedStr(const QString &s, QChar quote)
{
    QString r = s;
    // Doubling comes before the outer quotes are added, or those would be doubled too: it's
    // becomes 'it''s', and an empty text becomes ''.
    r.replace(quote, QString(2, quote));
    return quote + r + quote;
}

// ---- files ----

namespace {

bool isDelimiter(QChar c)
{
    return c == u'/' || c == u'\\';
}

// The -1 for "no delimiter" is relied on: callers add 1 and get 0, which makes the path part empty
// and the name the whole text.
int lastDelimiter(const QString &fileName)
{
    for (int i = int(fileName.size()) - 1; i >= 0; --i)
        if (isDelimiter(fileName[i]))
            return i;
    return -1;
}

} // namespace

QString ExtractFilePath(const QString &fileName)
{
    return fileName.left(lastDelimiter(fileName) + 1);
}

QString ExtractFileDir(const QString &fileName)
{
    int i = lastDelimiter(fileName);
    // the root keeps its delimiter
    if (i > 0)
        return fileName.left(i);
    return fileName.left(i + 1);
}

QString ExtractFileName(const QString &fileName)
{
    return fileName.mid(lastDelimiter(fileName) + 1);
}

QString ExtractFileExt(const QString &fileName)
{
    const int dot = int(fileName.lastIndexOf(u'.'));
    // A dot inside a folder name does not count: "a.b/c" has its dot at 1 and its delimiter at 3,
    // so the extension is empty. Without either, -1 > -1 is false. The result includes the dot.
    return dot > lastDelimiter(fileName) ? fileName.mid(dot) : QString();
}

// extension must bring its own dot; an empty one strips the present extension. A name without an
// extension gets it appended.
QString ChangeFileExt(const QString &fileName, const QString &extension)
{
    const int dot = int(fileName.lastIndexOf(u'.'));
    return (dot > lastDelimiter(fileName) ? fileName.left(dot) : fileName) + extension;
}

QString IncludeTrailingBackslash(const QString &path)
{
    return IncludeTrailingPathDelimiter(path);
}
QString ExcludeTrailingBackslash(const QString &path)
{
    return ExcludeTrailingPathDelimiter(path);
}

QString IncludeTrailingPathDelimiter(const QString &path)
{
    // An existing "\" is kept and not turned into "/". An empty path becomes "/".
    return !path.isEmpty() && isDelimiter(path.back()) ? path : path + PathDelim;
}

QString ExcludeTrailingPathDelimiter(const QString &path)
{
    // Removes one delimiter only, so "a//" keeps its first one.
    return !path.isEmpty() && isDelimiter(path.back()) ? path.left(path.size() - 1) : path;
}

bool FileExists(const QString &fileName)
{
    const QFileInfo info(fileName);
    return !fileName.isEmpty() && info.exists() && !info.isDir();
}

bool DirectoryExists(const QString &directory)
{
    return !directory.isEmpty() && QFileInfo(directory).isDir();
}

bool ForceDirectories(const QString &directory)
{
    // mkpath creates missing parents too and also succeeds when the folder is already there.
    return !directory.isEmpty() && QDir().mkpath(ExcludeTrailingPathDelimiter(directory));
}

bool DeleteFile(const QString &fileName)
{
    // False for a missing file and for a folder, which FileExists does not accept.
    return FileExists(fileName) && QFile::remove(fileName);
}

bool RenameFile(const QString &oldName, const QString &newName)
{
    // An existing target, file or folder, makes the call fail; nothing is overwritten.
    return !QFileInfo::exists(newName) && QFile::rename(oldName, newName);
}

QString GetTempPath()
{
    return IncludeTrailingPathDelimiter(QDir::tempPath());
}

QString GetTempFileName(const QString &path, const QString &prefix, Cardinal unique)
{
    auto nameFor = [&](Cardinal number) {
        return IncludeTrailingPathDelimiter(path) + prefix.left(3) + QString::number(number, 16).toUpper() +
               QStringLiteral(".TMP");
    };
    // Only the low 16 bits enter the name, and the disk is not consulted, so the file may already
    // exist.
    if (unique != 0)
        return nameFor(unique & 0xFFFF);
    // Start where the tick count points, so that two programs rarely try the same names; creating the
    // file exclusively is what makes the name ours.
    const Cardinal start = GetTickCount() & 0xFFFF;
    for (Cardinal i = 0; i < 0xFFFF; ++i) {
        // Runs through 1 to 0xFFFF once, wrapping round and leaving out 0: from start 0xFFFE the
        // numbers are 0xFFFF, 1, 2 and so on.
        const Cardinal number = (start + i) % 0xFFFF + 1;
        QFile file(nameFor(number));
        // Temporary files may hold the user's data: readable by their owner only.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return file.fileName();
        // Opening fails for a taken name as well as for an unusable folder; only the first is
        // worth another number.
        if (file.exists())
            continue;
        // neither created nor there: the folder cannot take files
        return QString();
    }
    return QString();
}
