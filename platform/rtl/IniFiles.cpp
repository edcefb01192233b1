// Temporary bodies; the real ones follow.
#include "platform/rtl/IniFiles.h"

TIniFile::TIniFile(const QString &fileName) : FFileName(fileName) {}
QString TIniFile::ReadString(const QString &, const QString &, const QString &d) const
{
    return d;
}
Integer TIniFile::ReadInteger(const QString &, const QString &, Integer d) const
{
    return d;
}
bool TIniFile::ReadBool(const QString &, const QString &, bool d) const
{
    return d;
}
double TIniFile::ReadFloat(const QString &, const QString &, double d) const
{
    return d;
}
TDateTime TIniFile::ReadDate(const QString &, const QString &, TDateTime d) const
{
    return d;
}
TDateTime TIniFile::ReadDateTime(const QString &, const QString &, TDateTime d) const
{
    return d;
}
TDateTime TIniFile::ReadTime(const QString &, const QString &, TDateTime d) const
{
    return d;
}
void TIniFile::WriteString(const QString &, const QString &, const QString &) {}
void TIniFile::WriteInteger(const QString &, const QString &, Integer) {}
void TIniFile::WriteBool(const QString &, const QString &, bool) {}
void TIniFile::WriteFloat(const QString &, const QString &, double) {}
void TIniFile::WriteDate(const QString &, const QString &, TDateTime) {}
void TIniFile::WriteDateTime(const QString &, const QString &, TDateTime) {}
void TIniFile::WriteTime(const QString &, const QString &, TDateTime) {}
void TIniFile::ReadSection(const QString &, QStringList &strings) const
{
    strings.clear();
}
void TIniFile::ReadSections(QStringList &strings) const
{
    strings.clear();
}
void TIniFile::ReadSectionValues(const QString &, QStringList &strings) const
{
    strings.clear();
}
bool TIniFile::SectionExists(const QString &) const
{
    return false;
}
bool TIniFile::ValueExists(const QString &, const QString &) const
{
    return false;
}
void TIniFile::EraseSection(const QString &) {}
void TIniFile::DeleteKey(const QString &, const QString &) {}
