// Conversions between stored column values and record buffer values.
#include "platform/db/DbValues.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Rounding.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

// Translates between column values as stored and as record buffers hold them, and finds the field
// type for a declared column type. Dates are the main work: a buffer holds a day number counted
// from this origin, so 0 is 1899-12-30 and 45351 is 2024-02-29, while the table holds ISO text.
// StorageToBuffer and BufferToStorage choose by field type and hand dates to the ISO functions,
// which have a short path for whole days and a general one for the rest. NULL stays NULL in both
// directions.
const QDate kDateOrigin(1899, 12, 30);

} // namespace

bool IsoDateBytesToDateTime(const char *Text, qsizetype Length, TDateTime &Value)
{
    // The length is tested first, so the fixed positions read below lie inside the bytes; no
    // terminating zero is needed.
    if (Length != 10 || Text[4] != '-' || Text[7] != '-')
        return false;
    int digits[8];
    const int at[8] = {0, 1, 2, 3, 5, 6, 8, 9};
    for (int i = 0; i < 8; ++i) {
        const char c = Text[at[i]];
        if (c < '0' || c > '9')
            return false;
        digits[i] = c - '0';
    }
    const Word y = Word(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3]);
    const Word m = Word(digits[4] * 10 + digits[5]), d = Word(digits[6] * 10 + digits[7]);
    // Digits alone do not make a date: "2024-13-01" gets this far, and TryEncodeDate has to refuse
    // month 13.
    return TryEncodeDate(y, m, d, Value);
}

QString DateTimeToIsoText(TDateTime Value)
{
    const double days = std::floor(Value);
    // Whole days, the stored form of every date field, without QDate or text formatting.
    Word y = 0, m = 0, d = 0;
    // y stays 0 when there is a time part; that, or a year 0 from DecodeDate, sends the value to
    // the general path below.
    if (days == Value)
        DecodeDate(Value, y, m, d);
    if (y != 0) {
        const char16_t text[10] = {char16_t(u'0' + y / 1000),
                                   char16_t(u'0' + y / 100 % 10),
                                   char16_t(u'0' + y / 10 % 10),
                                   char16_t(u'0' + y % 10),
                                   u'-',
                                   char16_t(u'0' + m / 10),
                                   char16_t(u'0' + m % 10),
                                   u'-',
                                   char16_t(u'0' + d / 10),
                                   char16_t(u'0' + d % 10)};
        // QString copies the ten characters, so the local array may go.
        return QString(reinterpret_cast<const QChar *>(text), 10);
    }
    const QDate date = kDateOrigin.addDays(qint64(days));
    QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
    const double fraction = Value - days;
    if (fraction > 0) {
        // Rounds to whole seconds, since a day fraction is rarely exact. For 0.5 this is 43200,
        // which gives "1899-12-30 12:00:00".
        const qint64 seconds = qint64(Round(Extended(fraction) * SecsPerDay));
        if (seconds > 0 && seconds < SecsPerDay)
            text += QStringLiteral(" %1:%2:%3")
                        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    }
    return text;
}

bool IsoTextToDateTime(const QString &Text, TDateTime &Value)
{
    if (Text.size() == 10) {
        char bytes[10];
        // A character outside ASCII becomes 'x' and fails the digit test. Cut to its low byte,
        // U+0130 would pass as the digit 0.
        for (int i = 0; i < 10; ++i)
            bytes[i] = Text[i].unicode() < 128 ? char(Text[i].unicode()) : 'x';
        if (IsoDateBytesToDateTime(bytes, 10, Value))
            return true;
    }
    // Compiled once and kept. The time is optional, and so are its seconds, which then count as 0.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch match = pattern.match(Text.trimmed());
    if (!match.hasMatch())
        return false;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return false;
    double value = double(kDateOrigin.daysTo(date));
    if (!match.captured(4).isEmpty()) {
        const int h = match.captured(4).toInt(), m = match.captured(5).toInt(), s = match.captured(6).toInt();
        if (h > 23 || m > 59 || s > 59)
            return false;
        // "2024-02-29 06:00" gives 45351 + 21600 / 86400 = 45351.25.
        value += (h * 3600 + m * 60 + s) / double(SecsPerDay);
    }
    Value = value;
    return true;
}

QVariant StorageToBuffer(const QVariant &Stored, TFieldType Type)
{
    if (Stored.isNull())
        return {};
    switch (Type) {
    case ftString:
        return Stored.toString();
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        // Rounds a stored 2.7 to 3; halves go away from zero.
        if (Stored.typeId() == QMetaType::Double)
            return QVariant(qint64(std::llround(Stored.toDouble())));
        return QVariant(qint64(Stored.toLongLong()));
    case ftBoolean:
        // A fraction such as 0.25 is 0 as an integer, so the floating-point value is tested as
        // well.
        return QVariant(Stored.toLongLong() != 0 || Stored.toDouble() != 0);
    case ftFloat:
    case ftCurrency:
        return QVariant(Stored.toDouble());
    case ftDate:
    case ftTime:
    case ftDateTime: {
        if (Stored.typeId() == QMetaType::QString) {
            TDateTime value = 0;
            // Text that is no date reads as NULL, not as an error. Numbers, handled below, are
            // taken as day numbers directly.
            if (IsoTextToDateTime(Stored.toString(), value))
                return QVariant(double(value));
            return {};
        }
        return QVariant(Stored.toDouble());
    }
    default:
        return Stored;
    }
}

QVariant BufferToStorage(const QVariant &Value, TFieldType Type)
{
    if (Value.isNull())
        return {};
    switch (Type) {
    case ftBoolean:
        return QVariant(qint64(Value.toBool() ? 1 : 0));
    case ftDate:
        // Drops a time part, so a date column gets only the ten-character form.
        return DateTimeToIsoText(std::floor(Value.toDouble()));
    case ftTime:
    case ftDateTime:
        return DateTimeToIsoText(Value.toDouble());
    default:
        return Value;
    }
}

// Goes by parts of the declared name, and the order of the tests matters: narrower names must come
// before the general ones that they contain.
TFieldType FieldTypeOfDeclaration(const QString &Declared, bool PrimaryKey, int &Size)
{
    const QString type = Declared.trimmed().toUpper();
    Size = 0;
    // Matches a single number in parentheses: "VARCHAR(30)" gives 30, but "NUMERIC(10,2)" leaves
    // Size at 0.
    static const QRegularExpression sized(QStringLiteral("\\((\\d+)\\)"));
    const QRegularExpressionMatch match = sized.match(type);
    if (match.hasMatch())
        Size = match.captured(1).toInt();
    if (PrimaryKey && type.startsWith(QLatin1String("INTEGER")))
        return ftAutoInc;
    if (type.startsWith(QLatin1String("SMALLINT")))
        return ftSmallint;
    if (type.startsWith(QLatin1String("WORD")))
        return ftWord;
    if (type.startsWith(QLatin1String("BOOL")))
        return ftBoolean;
    if (type.startsWith(QLatin1String("BIGINT")))
        return ftLargeint;
    // Would also catch SMALLINT and BIGINT, which is why those are tested above.
    if (type.contains(QLatin1String("INT")))
        return ftInteger;
    if (type.startsWith(QLatin1String("DATETIME")) || type.startsWith(QLatin1String("TIMESTAMP")))
        return ftDateTime;
    // Has to follow DATETIME, which also starts with DATE; in the same way TIME follows TIMESTAMP.
    if (type.startsWith(QLatin1String("DATE")))
        return ftDate;
    if (type.startsWith(QLatin1String("TIME")))
        return ftTime;
    if (type.contains(QLatin1String("MONEY")) || type.contains(QLatin1String("CURRENCY")))
        return ftCurrency;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB")) || type.contains(QLatin1String("NUMERIC")))
        return ftFloat;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("TEXT")) ||
        type.contains(QLatin1String("CLOB")))
        return ftString;
    return ftUnknown;
}
