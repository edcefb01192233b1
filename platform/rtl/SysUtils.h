// Format settings, the class library's format languages, conversions, text and file helpers.
#pragma once

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

#include <QChar>
#include <QString>

#include <array>
#include <variant>
#include <vector>

struct TFormatSettings
{
    QChar DecimalSeparator;
    QChar ThousandSeparator;
    QChar DateSeparator;
    QChar TimeSeparator;
    QChar ListSeparator;
    QString CurrencyString;
    // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    Byte CurrencyFormat = 0;
    // 0 "($1)" ... 15 "(1 $)", the sixteen Windows negative currency formats
    Byte NegCurrFormat = 0;
    Byte CurrencyDecimals = 2;
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QString TimeAMString;
    QString TimePMString;
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    // Sunday first
    std::array<QString, 7> ShortDayNames;
    std::array<QString, 7> LongDayNames;
    // 0: two-digit years lie in the current century; otherwise the window of that many years back.
    Word TwoDigitYearCenturyWindow = 0;
    // The measurement system (0 metric, 1 U.S.) and the default paper as a device paper code (9 A4, 1 Letter):
    // printing takes them from here, never from the host's locale.
    Byte Measurement = 0;
    Word PaperSize = 9;
};

extern TFormatSettings FormatSettings;

// The settings the program runs with: German separators, "dd.mm.yyyy", no currency symbol.
TFormatSettings GermanFormatSettings();
void SetGermanFormatSettings();

// ---- Format ----

// One argument of Format, as the class library's open "array of const".
class TVarRec
{
public:
    TVarRec(int v) : FValue(Int64(v)) {}
    TVarRec(unsigned v) : FValue(Int64(v)) {}
    TVarRec(long v) : FValue(Int64(v)) {}
    TVarRec(long long v) : FValue(Int64(v)) {}
    TVarRec(double v) : FValue(Extended(v)) {}
    TVarRec(Extended v) : FValue(v) {}
    TVarRec(Currency v) : FValue(v) {}
    TVarRec(const QString &v) : FValue(v) {}
    TVarRec(const char *v) : FValue(QString::fromUtf8(v)) {}
    TVarRec(QChar v) : FValue(QString(v)) {}

    bool IsInteger() const { return std::holds_alternative<Int64>(FValue); }
    bool IsFloat() const { return std::holds_alternative<Extended>(FValue); }
    bool IsCurrency() const { return std::holds_alternative<Currency>(FValue); }
    bool IsString() const { return std::holds_alternative<QString>(FValue); }
    Int64 AsInteger() const { return std::get<Int64>(FValue); }
    Extended AsFloat() const { return std::get<Extended>(FValue); }
    Currency AsCurrency() const { return std::get<Currency>(FValue); }
    const QString &AsString() const { return std::get<QString>(FValue); }

private:
    std::variant<Int64, Extended, Currency, QString> FValue;
};

// "%" [index ":"] ["-"] [width] ["." precision] type, type one of d u e f g n m p s x; "*" takes
// width or precision from the arguments. Raises EConvertError for a bad format or argument.
QString Format(const QString &format, const std::vector<TVarRec> &args);

// ---- Floats and currency ----

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Display rounding: the decimal value, halves away from zero.
QString FormatFloat(const QString &format, Extended value);
QString FormatCurr(const QString &format, Currency value);
QString FloatToStr(Extended value);
QString FloatToStrF(Extended value, TFloatFormat format, int precision, int digits);
QString CurrToStr(Currency value);
QString CurrToStrF(Currency value, TFloatFormat format, int digits);

// Accepts the decimal separator of FormatSettings, no thousands separators; blanks around are allowed.
bool TextToFloat(const QString &text, Extended &value);
bool TryStrToFloat(const QString &text, Extended &value);
bool TryStrToFloat(const QString &text, double &value);
Extended StrToFloat(const QString &text);
Extended StrToFloatDef(const QString &text, Extended defaultValue);
// A number as the locale writes it for display: an optional sign, digits with the thousands separator of
// FormatSettings either absent or between every three digits, then the decimal separator and digits; blanks
// around are allowed. "1.234,56" and "1234,56" are numbers under German settings, "01.03.2001" and "1.23" are not.
bool TryGroupedStrToFloat(const QString &text, Extended &value);
bool TryStrToCurr(const QString &text, Currency &value);
Currency StrToCurr(const QString &text);

// ---- Integers ----

QString IntToStr(Int64 value);
QString IntToHex(Int64 value, int digits);
// Decimal, or hexadecimal with "$" or "0x"; blanks around are allowed.
bool TryStrToInt(const QString &text, Integer &value);
bool TryStrToInt64(const QString &text, Int64 &value);
Integer StrToInt(const QString &text);
Integer StrToIntDef(const QString &text, Integer defaultValue);
Int64 StrToInt64(const QString &text);

// ---- Dates and times ----

// "mm" is the month except right after an hour; "/" and ":" are the separators of FormatSettings.
QString FormatDateTime(const QString &format, TDateTime value);
QString DateToStr(TDateTime value);
QString TimeToStr(TDateTime value);
QString DateTimeToStr(TDateTime value);
// Reads the parts in the order of ShortDateFormat, separated by DateSeparator; a missing year is this year.
bool TryStrToDate(const QString &text, TDateTime &value);
TDateTime StrToDate(const QString &text);
TDateTime StrToDateDef(const QString &text, TDateTime defaultValue);
bool TryStrToTime(const QString &text, TDateTime &value);
TDateTime StrToTime(const QString &text);
bool TryStrToDateTime(const QString &text, TDateTime &value);
TDateTime StrToDateTime(const QString &text);

// ---- Text ----

// Case-insensitive comparisons fold umlauts ("ä" equals "Ä") and sort them beside their base letters.
int AnsiCompareText(const QString &a, const QString &b);
// AnsiCompareText of two UTF-8 texts without converting them; Valid is false (and the result 0) when either
// is not well-formed UTF-8.
int AnsiCompareTextUtf8(const char *a, qsizetype lengthA, const char *b, qsizetype lengthB, bool &valid);
int AnsiCompareStr(const QString &a, const QString &b);
bool AnsiSameText(const QString &a, const QString &b);
bool AnsiSameStr(const QString &a, const QString &b);
QString AnsiUpperCase(const QString &s);
QString AnsiLowerCase(const QString &s);
// ASCII only, ordinal.
int CompareText(const QString &a, const QString &b);
int CompareStr(const QString &a, const QString &b);
bool SameText(const QString &a, const QString &b);
QString UpperCase(const QString &s);
QString LowerCase(const QString &s);

// Remove control characters and blanks (everything up to the space character).
QString Trim(const QString &s);
QString TrimLeft(const QString &s);
QString TrimRight(const QString &s);
QString QuotedStr(const QString &s);
QString AnsiQuotedStr(const QString &s, QChar quote);

// ---- Files ----

// Both "/" and "\" separate path parts; paths built here use "/".
inline constexpr QChar PathDelim = u'/';
QString ExtractFilePath(const QString &fileName);
QString ExtractFileDir(const QString &fileName);
QString ExtractFileName(const QString &fileName);
QString ExtractFileExt(const QString &fileName);
QString ChangeFileExt(const QString &fileName, const QString &extension);
QString IncludeTrailingBackslash(const QString &path);
QString ExcludeTrailingBackslash(const QString &path);
QString IncludeTrailingPathDelimiter(const QString &path);
QString ExcludeTrailingPathDelimiter(const QString &path);
bool FileExists(const QString &fileName);
bool DirectoryExists(const QString &directory);
bool ForceDirectories(const QString &directory);
bool DeleteFile(const QString &fileName);
bool RenameFile(const QString &oldName, const QString &newName);
// The folder for temporary files, with a trailing delimiter.
QString GetTempPath();
// "<path><first three characters of prefix><hex number>.TMP". With unique 0 a number is chosen whose
// file does not exist yet and the file is created empty, readable by its owner only; otherwise the name is only built.
// Empty when no file could be created.
QString GetTempFileName(const QString &path, const QString &prefix, Cardinal unique);
