// Temporary bodies; the real ones follow.
#include "platform/rtl/SysUtils.h"

QString Format(const QString &, const std::vector<TVarRec> &)
{
    return {};
}
QString FormatFloat(const QString &, Extended)
{
    return {};
}
QString FormatCurr(const QString &, Currency)
{
    return {};
}
QString FloatToStr(Extended)
{
    return {};
}
QString FloatToStrF(Extended, TFloatFormat, int, int)
{
    return {};
}
QString CurrToStr(Currency)
{
    return {};
}
QString CurrToStrF(Currency, TFloatFormat, int)
{
    return {};
}
bool TextToFloat(const QString &, Extended &)
{
    return false;
}
bool TryStrToFloat(const QString &, Extended &)
{
    return false;
}
bool TryStrToFloat(const QString &, double &)
{
    return false;
}
Extended StrToFloat(const QString &)
{
    return 0;
}
Extended StrToFloatDef(const QString &, Extended)
{
    return 0;
}
bool TryStrToCurr(const QString &, Currency &)
{
    return false;
}
Currency StrToCurr(const QString &)
{
    return {};
}
QString IntToStr(Int64)
{
    return {};
}
QString IntToHex(Int64, int)
{
    return {};
}
bool TryStrToInt(const QString &, Integer &)
{
    return false;
}
bool TryStrToInt64(const QString &, Int64 &)
{
    return false;
}
Integer StrToInt(const QString &)
{
    return 0;
}
Integer StrToIntDef(const QString &, Integer)
{
    return 0;
}
Int64 StrToInt64(const QString &)
{
    return 0;
}
Int64 StrToInt64Def(const QString &, Int64)
{
    return 0;
}
QString FormatDateTime(const QString &, TDateTime)
{
    return {};
}
QString DateToStr(TDateTime)
{
    return {};
}
QString TimeToStr(TDateTime)
{
    return {};
}
QString DateTimeToStr(TDateTime)
{
    return {};
}
bool TryStrToDate(const QString &, TDateTime &)
{
    return false;
}
TDateTime StrToDate(const QString &)
{
    return 0;
}
TDateTime StrToDateDef(const QString &, TDateTime)
{
    return 0;
}
bool TryStrToTime(const QString &, TDateTime &)
{
    return false;
}
TDateTime StrToTime(const QString &)
{
    return 0;
}
bool TryStrToDateTime(const QString &, TDateTime &)
{
    return false;
}
TDateTime StrToDateTime(const QString &)
{
    return 0;
}
int AnsiCompareText(const QString &, const QString &)
{
    return 0;
}
int AnsiCompareStr(const QString &, const QString &)
{
    return 0;
}
bool AnsiSameText(const QString &, const QString &)
{
    return false;
}
bool AnsiSameStr(const QString &, const QString &)
{
    return false;
}
QString AnsiUpperCase(const QString &)
{
    return {};
}
QString AnsiLowerCase(const QString &)
{
    return {};
}
int CompareText(const QString &, const QString &)
{
    return 0;
}
int CompareStr(const QString &, const QString &)
{
    return 0;
}
bool SameText(const QString &, const QString &)
{
    return false;
}
QString UpperCase(const QString &)
{
    return {};
}
QString LowerCase(const QString &)
{
    return {};
}
QString Trim(const QString &)
{
    return {};
}
QString TrimLeft(const QString &)
{
    return {};
}
QString TrimRight(const QString &)
{
    return {};
}
QString QuotedStr(const QString &)
{
    return {};
}
QString AnsiQuotedStr(const QString &, QChar)
{
    return {};
}
QString ExtractFilePath(const QString &)
{
    return {};
}
QString ExtractFileDir(const QString &)
{
    return {};
}
QString ExtractFileName(const QString &)
{
    return {};
}
QString ExtractFileExt(const QString &)
{
    return {};
}
QString ChangeFileExt(const QString &, const QString &)
{
    return {};
}
QString IncludeTrailingBackslash(const QString &)
{
    return {};
}
QString ExcludeTrailingBackslash(const QString &)
{
    return {};
}
QString IncludeTrailingPathDelimiter(const QString &)
{
    return {};
}
QString ExcludeTrailingPathDelimiter(const QString &)
{
    return {};
}
bool FileExists(const QString &)
{
    return false;
}
bool DirectoryExists(const QString &)
{
    return false;
}
bool ForceDirectories(const QString &)
{
    return false;
}
bool DeleteFile(const QString &)
{
    return false;
}
bool RenameFile(const QString &, const QString &)
{
    return false;
}
TFormatSettings FormatSettings;
TFormatSettings GermanFormatSettings()
{
    return {};
}
void SetGermanFormatSettings()
{
    FormatSettings = GermanFormatSettings();
}
