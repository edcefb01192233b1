// The numeric edit's text rules.
#include "controls/CurrEditRules.h"

#include "platform/rtl/SysUtils.h"

#include <QStringList>

namespace {

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Where the integer part ends: at the decimal separator or an exponent.
qsizetype IntegerPartEnd(const QString &S, QChar Decimal)
{
    for (qsizetype i = 0; i < S.size(); ++i)
        if (S[i] == Decimal || S[i] == u'E' || S[i] == u'e')
            return i;
    return S.size();
}

// The thousand separators of S stand only between groups of three digits of the integer part.
bool ThousandsWellPlaced(const QString &S, QChar Thousand, QChar Decimal)
{
    const qsizetype end = IntegerPartEnd(S, Decimal);
    if (S.indexOf(Thousand, end) >= 0)
        return false;
    qsizetype i = 0;
    if (i < end && (S[i] == u'-' || S[i] == u'+'))
        ++i;
    const QString part = S.mid(i, end - i);
    if (!part.contains(Thousand))
        return true;
    const QStringList groups = part.split(Thousand);
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QString &group = groups[g];
        // The first group has one to three digits and the others exactly three: 1,234,567 passes,
        // 1234,567 and ,567 do not.
        const bool sized = g == 0 ? group.size() >= 1 && group.size() <= 3 : group.size() == 3;
        if (!sized)
            return false;
        for (QChar c : group)
            if (!IsDigit(c))
                return false;
    }
    return true;
}

} // namespace

QString NormalizeNumberText(const QString &S, TThousandsCheck Check)
{
    const QChar decimal = FormatSettings.DecimalSeparator;
    const QChar thousand = FormatSettings.ThousandSeparator;
    QString result = S.trimmed();
    // The other separators first, so that the grouping check sees where the decimals start.
    for (QChar other : {QChar(u'.'), QChar(u',')})
        if (other != decimal && other != thousand)
            result.replace(other, decimal);
    // Badly placed separators stay in the text so that conversion fails: with a comma for
    // thousands, 1,5 is refused rather than read as 15. Where both separators are the same
    // character, removing it would take the decimal point away.
    if (thousand != decimal && (Check == tcLenient || ThousandsWellPlaced(result, thousand, decimal)))
        result.remove(thousand);
    if (result.isEmpty())
        return QStringLiteral("0");
    // A lone minus is the start of a number; -0 converts, so NumEditAcceptsKey lets it be typed.
    if (result == QStringLiteral("-"))
        return QStringLiteral("-0");
    return result;
}

QString NumEditTextFormat(Cardinal DecimalPlaces)
{
    QString format = QStringLiteral("0");
    if (DecimalPlaces > 0)
        format += QLatin1Char('.') + QString(qsizetype(DecimalPlaces), QLatin1Char('#'));
    return format;
}

QString NumEditDisplayFormat()
{
    // The comma asks for thousand separators; RegroupText looks for it in the same string.
    return QStringLiteral(",0.##");
}

QString CurrencyDisplayFormat()
{
    QString format = QStringLiteral(",0.") + QString(FormatSettings.CurrencyDecimals, QLatin1Char('0'));
    QString symbol;
    for (QChar c : FormatSettings.CurrencyString) {
        // Unquoted, a comma or period in the symbol would be taken for part of the number format.
        if (c == u',' || c == u'.')
            symbol += QLatin1Char('\'') + c + QLatin1Char('\'');
        else
            symbol += c;
    }
    if (!symbol.isEmpty()) {
        switch (FormatSettings.CurrencyFormat) {
        case 0:
            format = symbol + format;
            break;
        case 1:
            format = format + symbol;
            break;
        case 2:
            format = symbol + QLatin1Char(' ') + format;
            break;
        case 3:
            format = format + QLatin1Char(' ') + symbol;
            break;
        default:
            break;
        }
    }
    // The second section formats negative numbers, with the minus ahead of the symbol: for $, two
    // decimals and CurrencyFormat 0 the whole is $,0.00;-$,0.00.
    return format + QLatin1String(";-") + format;
}

QString FormatNumEditValue(Extended Value, const QString &DisplayFormat)
{
    return DisplayFormat.isEmpty() ? FloatToStr(Value) : FormatFloat(DisplayFormat, Value);
}

Extended TNumRange::Clamp(Extended Value) const
{
    // Equal limits mean no limit at all.
    if (MaxValue == MinValue)
        return Value;
    if (MaxValue > MinValue) {
        if (Value < MinValue)
            return MinValue;
        if (Value > MaxValue)
            return MaxValue;
        return Value;
    }
    // Reached only with MaxValue below MinValue, where a limit of 0 counts as not set: with
    // MinValue 10 and MaxValue 0, 5 becomes 10 and 500 stays. Two reversed limits other than 0
    // restrict nothing.
    if (MaxValue == 0)
        return Value < MinValue ? MinValue : Value;
    if (MinValue == 0)
        return Value > MaxValue ? MaxValue : Value;
    return Value;
}

QString RangeErrorMessage(const TNumRange &Range, Cardinal DecimalPlaces)
{
    QString text = QStringLiteral("Wert muß zwischen %d und %d liegen");
    text.replace(QStringLiteral("%d"), QStringLiteral("%.*f"));
    return Format(text, {Integer(DecimalPlaces), Range.MinValue, Integer(DecimalPlaces), Range.MaxValue});
}

bool NumEditAcceptsKey(const QString &Text, Integer SelStart, Integer SelLength, QChar Key, Cardinal DecimalPlaces,
                       const TNumRange &Range)
{
    QString s = Text;
    // Tries the key on a copy, in place of the selection. The check that follows is lenient
    // because a digit typed behind 1,234 gives 1,2345, whose separator is out of place until the
    // text is regrouped.
    s.replace(SelStart, SelLength, Key);
    s = NormalizeNumberText(s, tcLenient);
    const QChar decimal = FormatSettings.DecimalSeparator;
    const qsizetype point = s.indexOf(decimal);
    if (point >= 0) {
        qsizetype end = s.indexOf(u'E', point + 1, Qt::CaseInsensitive);
        if (end < 0)
            end = s.size();
        // Counts the characters between separator and exponent: with two places 1.23 passes and
        // 1.234 does not.
        if (Cardinal(end - point - 1) > DecimalPlaces)
            return false;
    }
    for (QChar c : s)
        if (!IsDigit(c) && c != u'+' && c != u'-' && c != u'E' && c != u'e' && c != decimal)
            return false;
    Extended value = 0;
    if (!TextToFloat(s.left(63), value))
        return false;
    // Only the sign is held against the range. The limits themselves must wait, since 5 has to be
    // typed on the way to 50 in a range of 10 to 100.
    if (Range.MinValue >= 0 && Range.MaxValue > 0 && value < 0)
        return false;
    return true;
}

QString GroupNumberText(const QString &Text, bool Grouped)
{
    QString sign;
    QString body = Text;
    // The minus is set aside so that the loop below does not count it as a digit; with it, -123
    // would become -,123. A lone minus also stays as it is.
    if (body.startsWith(u'-')) {
        sign = QStringLiteral("-");
        body.remove(0, 1);
    }
    if (!body.isEmpty())
        body = NormalizeNumberText(body, tcLenient);
    if (Grouped) {
        const qsizetype end = IntegerPartEnd(body, FormatSettings.DecimalSeparator);
        // Works from the right so that the positions still to come stay valid: 1234567 gets a
        // separator at 4, then at 1. Stopping above 0 keeps one from leading the text.
        for (qsizetype i = end - 3; i > 0; i -= 3)
            body.insert(i, FormatSettings.ThousandSeparator);
    }
    return sign + body;
}
