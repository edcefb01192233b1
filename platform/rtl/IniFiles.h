// Settings files with the Windows profile rules: case-insensitive sections and keys, order and foreign
// lines kept, one pair of outer quotes stripped on reading. Every write replaces the file atomically.
#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

#include <QString>
#include <QStringList>

KB_DECLARE_EXCEPTION(EIniFileException, Exception)

// Where a settings file named without a directory lives: the Windows profile functions keep such files
// in the Windows directory, here the program's configuration folder unless set otherwise; an empty
// directory goes back to that folder.
QString ProfileDirectory();
void SetProfileDirectory(const QString &directory);

class TIniFile
{
public:
    // A bare file name is taken from ProfileDirectory, any other name as it stands.
    explicit TIniFile(const QString &fileName);

    // The name as given.
    const QString &FileName() const { return FFileName; }

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    Integer ReadInteger(const QString &section, const QString &ident, Integer defaultValue) const;
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    double ReadFloat(const QString &section, const QString &ident, double defaultValue) const;
    TDateTime ReadDate(const QString &section, const QString &ident, TDateTime defaultValue) const;
    TDateTime ReadDateTime(const QString &section, const QString &ident, TDateTime defaultValue) const;
    TDateTime ReadTime(const QString &section, const QString &ident, TDateTime defaultValue) const;

    // Raise EIniFileException when the file cannot be written.
    void WriteString(const QString &section, const QString &ident, const QString &value);
    void WriteInteger(const QString &section, const QString &ident, Integer value);
    void WriteBool(const QString &section, const QString &ident, bool value);
    void WriteFloat(const QString &section, const QString &ident, double value);
    void WriteDate(const QString &section, const QString &ident, TDateTime value);
    void WriteDateTime(const QString &section, const QString &ident, TDateTime value);
    void WriteTime(const QString &section, const QString &ident, TDateTime value);

    // Replace the contents of strings: the keys of a section, the section names, or "key=value" lines.
    void ReadSection(const QString &section, QStringList &strings) const;
    void ReadSections(QStringList &strings) const;
    void ReadSectionValues(const QString &section, QStringList &strings) const;
    // True when the section holds at least one key.
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &ident) const;
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &ident);
    // Writes are immediate; kept for callers that flush.
    void UpdateFile() {}

private:
    QString FFileName;
    QString FPath;
    bool FInProfileDirectory = false;
};
