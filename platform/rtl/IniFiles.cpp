/*
 * Reads and changes a settings file as a list of text lines: load decodes and splits the file,
 * findSection and findKey locate a section's line range and a key's line in it, and save joins the
 * lines and writes the file as a whole. Nothing is cached between calls, so a read sees what
 * others wrote meanwhile, and a write is a load, an edit and a save. The typed methods convert
 * around ReadString and WriteString. The objects share the profile directory, looked up once by
 * the constructor, so SetProfileDirectory must run before a TIniFile with a bare name is built.
 */
#include "platform/rtl/IniFiles.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/OwnFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

namespace {

// Older settings files were written in the Windows code page; a file that is no valid UTF-8 is one of them.
QString decode(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end of the data count as an error too, instead of
    // being kept for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion happens in this assignment, so hasError has to be asked after it.
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? DecodeWindows1252(bytes) : text;
}

struct TLines
{
    QStringList Lines;
    QString Eol = QStringLiteral("\n");
};

// A file that cannot be opened gives an empty list, so readers fall back to their defaults and the
// first write creates a missing file. The encoding is not remembered: save passes on UTF-8,
// whatever was read.
TLines load(const QString &fileName)
{
    TLines result;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    QString text = decode(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // One CRLF is enough to make the whole file CRLF at the next save.
    if (text.contains(QStringLiteral("\r\n")))
        result.Eol = QStringLiteral("\r\n");
    // Pairs go first: replacing single carriage returns before them would turn each CRLF into two
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    // "a\n\n" splits into "a" and two empty strings, of which the last is dropped and the blank
    // line stays.
    result.Lines = text.split(u'\n');
    // the final line break yields no line of its own
    if (!result.Lines.isEmpty() && result.Lines.last().isEmpty())
        result.Lines.removeLast();
    return result;
}

// The file a write replaces: a settings file that is a link (to a shared or versioned copy) stays a link, and
// the file it points to takes the new contents. A chain of links is followed to its end; a loop stops at the
// last name seen.
QString writeTarget(const QString &fileName)
{
    QString target = fileName;
    for (int depth = 0; depth < 32; ++depth) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            break;
        target = info.symLinkTarget();
    }
    return target;
}

// A false Open and an EInOutError both end in the throw below, so callers meet the same exception
// for either, naming the path passed in rather than a link's target.
void save(const QString &fileName, const TLines &lines, bool inProfileDirectory)
{
    // The Windows directory always exists; the folder standing in for it may not yet.
    if (inProfileDirectory)
        QDir().mkpath(QFileInfo(fileName).absolutePath());
    QString text;
    for (const QString &line : lines.Lines)
        text += line + lines.Eol;
    TAtomicFile file(writeTarget(fileName));
    try {
        if (file.Open()) {
            file.Write(text.toUtf8());
            file.Commit();
            return;
        }
    } catch (const EInOutError &) {
    }
    throw EIniFileException(SFileWriteError.arg(fileName, file.ErrorString()));
}

// Text after the closing bracket is ignored, and a missing one is taken as standing at the end of
// the line: "[Main" and "[Main] x" both give "Main".
bool sectionName(const QString &line, QString &name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return false;
    int end = int(t.indexOf(u']'));
    if (end < 0)
        end = int(t.size());
    name = t.mid(1, end - 1).trimmed();
    return true;
}

// A key line: "key=value", or a bare word (a key without value); comments start with ";".
bool keyLine(const QString &line, QString &key, QString &value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'['))
        return false;
    // Only the first "=" divides, so "a=b=c" is key "a" with value "b=c"; a line such as "=x" has
    // no key and is refused below.
    const int eq = int(t.indexOf(u'='));
    if (eq < 0) {
        key = t;
        value.clear();
    } else {
        key = t.left(eq).trimmed();
        value = t.mid(eq + 1).trimmed();
    }
    return !key.isEmpty();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Line range [Begin, End) of the section's body; Header is -1 when the section is missing.
struct TSectionRange
{
    int Header = -1;
    int Begin = 0;
    int End = 0;
};

// Finds the first section of that name; a later one of the same name is not searched. A missing
// section leaves Begin and End at 0, so findKey finds nothing in it.
TSectionRange findSection(const QStringList &lines, const QString &section)
{
    TSectionRange range;
    QString name;
    for (int i = 0; i < lines.size(); ++i) {
        if (!sectionName(lines[i], name))
            continue;
        // This test comes before the name comparison, so that a repeated header of the same name
        // also closes the range.
        if (range.Header >= 0) {
            range.End = i;
            return range;
        }
        if (sameName(name, section)) {
            range.Header = i;
            range.Begin = i + 1;
        }
    }
    if (range.Header >= 0)
        range.End = int(lines.size());
    return range;
}

int findKey(const QStringList &lines, const TSectionRange &range, const QString &ident, QString *value = nullptr)
{
    QString key, v;
    for (int i = range.Begin; i < range.End; ++i) {
        if (keyLine(lines[i], key, v) && sameName(key, ident)) {
            if (value)
                *value = v;
            return i;
        }
    }
    return -1;
}

// Needs two characters so that a lone quote is not taken as both ends.
QString unquoted(const QString &value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// A line break inside a value would turn the rest of it into keys or sections of their own.
QString singleLine(QString value)
{
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

} // namespace

namespace {

QString &profileDirectoryOverride()
{
    static QString directory;
    return directory;
}

} // namespace

QString ProfileDirectory()
{
    // Asked each time, so that Qt's test mode for standard paths is followed.
    const QString &chosen = profileDirectoryOverride();
    return chosen.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) : chosen;
}

void SetProfileDirectory(const QString &directory)
{
    profileDirectoryOverride() = directory;
}

// The path is fixed here, so a later SetProfileDirectory does not move this object. A backslash
// counts as a path separator too: such a name is not looked up in the profile directory.
TIniFile::TIniFile(const QString &fileName)
    : FFileName(fileName), FPath(fileName), FInProfileDirectory(!fileName.contains(u'/') && !fileName.contains(u'\\'))
{
    if (FInProfileDirectory)
        FPath = IncludeTrailingPathDelimiter(ProfileDirectory()) + fileName;
    // The program's settings: no file the user names (a PDF, an export) may take their place.
    RegisterOwnFile(FPath);
}

// The default stands in for a missing section or key only; a key with an empty value gives an
// empty string.
QString TIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    const TLines lines = load(FPath);
    const TSectionRange range = findSection(lines.Lines, section);
    QString value;
    if (range.Header < 0 || findKey(lines.Lines, range, ident, &value) < 0)
        return defaultValue;
    return unquoted(value);
}

Integer TIniFile::ReadInteger(const QString &section, const QString &ident, Integer defaultValue) const
{
    return StrToIntDef(ReadString(section, ident, QString()), defaultValue);
}

bool TIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString &section, const QString &ident, double defaultValue) const
{
    double value = defaultValue;
    const QString text = ReadString(section, ident, QString());
    // Returns the default itself after a failed conversion, not value, which the attempt may have
    // changed.
    return !text.isEmpty() && TryStrToFloat(text, value) ? value : defaultValue;
}

TDateTime TIniFile::ReadDate(const QString &section, const QString &ident, TDateTime defaultValue) const
{
    TDateTime value = defaultValue;
    const QString text = ReadString(section, ident, QString());
    return !text.isEmpty() && TryStrToDate(text, value) ? value : defaultValue;
}

TDateTime TIniFile::ReadDateTime(const QString &section, const QString &ident, TDateTime defaultValue) const
{
    TDateTime value = defaultValue;
    const QString text = ReadString(section, ident, QString());
    return !text.isEmpty() && TryStrToDateTime(text, value) ? value : defaultValue;
}

TDateTime TIniFile::ReadTime(const QString &section, const QString &ident, TDateTime defaultValue) const
{
    TDateTime value = defaultValue;
    const QString text = ReadString(section, ident, QString());
    return !text.isEmpty() && TryStrToTime(text, value) ? value : defaultValue;
}

// A key that exists is changed in place, a new key joins its section, and a missing section is
// appended to the end of the file with the key.
void TIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    TLines lines = load(FPath);
    const QString clean = singleLine(value);
    const TSectionRange range = findSection(lines.Lines, section);
    if (range.Header < 0) {
        lines.Lines << u'[' + section + u']' << ident + u'=' + clean;
        save(FPath, lines, FInProfileDirectory);
        return;
    }
    QString key, old;
    const int line = findKey(lines.Lines, range, ident);
    if (line >= 0) {
        // the key keeps its spelling in the file
        keyLine(lines.Lines[line], key, old);
        // The line is rebuilt whole, so the old spaces around the key and the "=" are not kept.
        lines.Lines[line] = key + u'=' + clean;
    } else {
        // after the section's last non-blank line, before the blank lines that separate it from the next
        int insertAt = range.End;
        // With "[A]" at 0, "a=1" at 1, a blank line at 2 and "[B]" at 3, End is 3 and the new key
        // goes in at 2. In a section of blank lines only, it stops right below the header.
        while (insertAt > range.Begin && lines.Lines[insertAt - 1].trimmed().isEmpty())
            --insertAt;
        lines.Lines.insert(insertAt, ident + u'=' + clean);
    }
    save(FPath, lines, FInProfileDirectory);
}

void TIniFile::WriteInteger(const QString &section, const QString &ident, Integer value)
{
    WriteString(section, ident, IntToStr(value));
}

void TIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString &section, const QString &ident, double value)
{
    WriteString(section, ident, FloatToStr(value));
}

void TIniFile::WriteDate(const QString &section, const QString &ident, TDateTime value)
{
    WriteString(section, ident, DateToStr(value));
}

void TIniFile::WriteDateTime(const QString &section, const QString &ident, TDateTime value)
{
    WriteString(section, ident, DateTimeToStr(value));
}

void TIniFile::WriteTime(const QString &section, const QString &ident, TDateTime value)
{
    WriteString(section, ident, TimeToStr(value));
}

// A repeated key is listed once, in its first spelling, as findKey would find only its first line.
void TIniFile::ReadSection(const QString &section, QStringList &strings) const
{
    strings.clear();
    const TLines lines = load(FPath);
    const TSectionRange range = findSection(lines.Lines, section);
    if (range.Header < 0)
        return;
    QString key, value;
    for (int i = range.Begin; i < range.End; ++i)
        if (keyLine(lines.Lines[i], key, value) && !strings.contains(key, Qt::CaseInsensitive))
            strings << key;
}

void TIniFile::ReadSections(QStringList &strings) const
{
    strings.clear();
    QString name;
    for (const QString &line : load(FPath).Lines)
        if (sectionName(line, name) && !strings.contains(name, Qt::CaseInsensitive))
            strings << name;
}

// Values come through ReadString, so they lose their outer quotes, and the file is loaded once
// more for every key.
void TIniFile::ReadSectionValues(const QString &section, QStringList &strings) const
{
    QStringList keys;
    ReadSection(section, keys);
    strings.clear();
    for (const QString &key : keys)
        strings << key + u'=' + ReadString(section, key, QString());
}

bool TIniFile::SectionExists(const QString &section) const
{
    QStringList keys;
    ReadSection(section, keys);
    return !keys.isEmpty();
}

bool TIniFile::ValueExists(const QString &section, const QString &ident) const
{
    QStringList keys;
    ReadSection(section, keys);
    return keys.contains(ident, Qt::CaseInsensitive);
}

// findSection finds one section at a time, so the loop goes on until none of that name is left.
// Each round removes at least the header line, which makes it end; comments and blank lines up to
// the next header go along.
void TIniFile::EraseSection(const QString &section)
{
    TLines lines = load(FPath);
    bool changed = false;
    for (;;) {
        const TSectionRange range = findSection(lines.Lines, section);
        if (range.Header < 0)
            break;
        lines.Lines.remove(range.Header, range.End - range.Header);
        changed = true;
    }
    if (changed)
        save(FPath, lines, FInProfileDirectory);
}

// Removes the first line findKey matches; a missing section or key leaves the file unwritten.
void TIniFile::DeleteKey(const QString &section, const QString &ident)
{
    TLines lines = load(FPath);
    const TSectionRange range = findSection(lines.Lines, section);
    if (range.Header < 0)
        return;
    const int line = findKey(lines.Lines, range, ident);
    if (line < 0)
        return;
    lines.Lines.removeAt(line);
    save(FPath, lines, FInProfileDirectory);
}
