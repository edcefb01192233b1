// Floating and currency values as text: FloatToStrF's formats, FormatFloat's masks, and parsing.
#include "platform/rtl/DecimalText.h"
#include "platform/rtl/ErrorTexts.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

QString sectionText(const std::string &digits)
{
    return QString::fromLatin1(digits.data(), qsizetype(digits.size()));
}

// Digit with the given index of the rec's digit string, '0' beyond either end.
char digitAt(const TFloatRec &rec, int index)
{
    return index >= 0 && index < int(rec.Digits.size()) ? rec.Digits[size_t(index)] : '0';
}

// Digits are read as a fraction 0.ddd times ten to the power Exponent, so Exponent is the number
// of integer digits. "12" with Exponent 4 is 1200, the missing places being filled by digitAt;
// zero or less means a value below one.
QString integerPart(const TFloatRec &rec)
{
    if (rec.Exponent <= 0)
        return QStringLiteral("0");
    QString s;
    for (int i = 0; i < rec.Exponent; ++i)
        s += QChar::fromLatin1(digitAt(rec, i));
    return s;
}

// The first decimal sits at index Exponent. When that is negative, digitAt supplies the zeros
// after the point: "5" with Exponent -2 and a count of 3 gives "005", that is 0.005.
QString fractionPart(const TFloatRec &rec, int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar::fromLatin1(digitAt(rec, rec.Exponent + i));
    return s;
}

// Expects digits only, without a sign, since the length decides where separators go. One is set
// wherever a multiple of three digits remains, but not in front: "1234567" is split before the 2
// and before the 5. A null separator turns grouping off.
QString grouped(const QString &integerDigits)
{
    if (FormatSettings.ThousandSeparator.isNull())
        return integerDigits;
    QString s;
    const int n = int(integerDigits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            s += FormatSettings.ThousandSeparator;
        s += integerDigits[i];
    }
    return s;
}

// minDigits pads but does not cut: exponent 5 with two digits and a forced sign gives "+05", with
// zero digits and no forced sign "5".
QString exponentText(int exponent, int minDigits, bool alwaysSign)
{
    QString s;
    if (exponent < 0)
        s += u'-';
    else if (alwaysSign)
        s += u'+';
    QString number = QString::number(exponent < 0 ? -exponent : exponent);
    while (number.size() < minDigits)
        number.prepend(u'0');
    return s + number;
}

// Returns an empty string for a finite value, so callers test Kind before coming here.
QString specialText(const TFloatRec &rec)
{
    switch (rec.Kind) {
    case TFloatRec::fkNan:
        return QStringLiteral("NAN");
    case TFloatRec::fkPosInf:
        return QStringLiteral("INF");
    case TFloatRec::fkNegInf:
        return QStringLiteral("-INF");
    case TFloatRec::fkFinite:
        break;
    }
    return {};
}

// A rounded value that shows only zeros carries no sign: "-0,00" would be a plain misreading.
QString signOf(const TFloatRec &rounded)
{
    return rounded.Negative && !rounded.IsZero() ? QStringLiteral("-") : QString();
}

// Takes the record by value because rounding changes it. The 9999 decimals put that limit out of
// reach, leaving the significant digits as the only one.
QString generalText(TFloatRec rec, int precision, int expDigits)
{
    RoundDecimal(rec, precision, 9999);
    if (rec.IsZero())
        return QStringLiteral("0");
    const QString sign = signOf(rec);
    // Scientific form is used when the integer part needs more digits than the precision offers,
    // or when the value is below 0.0001. 0.0001 has Exponent -3 and stays plain; 0.00001 has -4
    // and prints as "1E-5".
    if (rec.Exponent > precision || rec.Exponent < -3) {
        QString s = sign + QChar::fromLatin1(rec.Digits[0]);
        if (rec.Digits.size() > 1)
            s += FormatSettings.DecimalSeparator + sectionText(rec.Digits.substr(1));
        // The record puts the point before the first digit and this text puts it after, hence
        // Exponent - 1. The plus sign appears only when a minimum number of exponent digits was
        // asked for.
        return s + u'E' + exponentText(rec.Exponent - 1, expDigits, expDigits > 0);
    }
    QString s = sign + integerPart(rec);
    // Trailing zeros are not stored, so this is exactly the number of decimals worth showing. For
    // 0.05 it is 1 - (-1) = 2, giving "05".
    const int fraction = int(rec.Digits.size()) - rec.Exponent;
    if (fraction > 0)
        s += FormatSettings.DecimalSeparator + fractionPart(rec, fraction);
    return s;
}

// The number arrives without a sign; the negative layouts place the minus or the parentheses
// themselves. Positive formats outside 0 to 2 are laid out like 3, negative ones outside 0 to 14
// like 15.
QString currencyText(const QString &number, bool negative)
{
    const QString &c = FormatSettings.CurrencyString;
    if (!negative) {
        switch (FormatSettings.CurrencyFormat) {
        case 0:
            return c + number;
        case 1:
            return number + c;
        case 2:
            return c + u' ' + number;
        default:
            return number + u' ' + c;
        }
    }
    switch (FormatSettings.NegCurrFormat) {
    case 0:
        return u'(' + c + number + u')';
    case 1:
        return u'-' + c + number;
    case 2:
        return c + u'-' + number;
    case 3:
        return c + number + u'-';
    case 4:
        return u'(' + number + c + u')';
    case 5:
        return u'-' + number + c;
    case 6:
        return number + u'-' + c;
    case 7:
        return number + c + u'-';
    case 8:
        return u'-' + number + u' ' + c;
    case 9:
        return u'-' + c + u' ' + number;
    case 10:
        return number + u' ' + c + u'-';
    case 11:
        return c + u' ' + number + u'-';
    case 12:
        return c + u' ' + u'-' + number;
    case 13:
        return number + u'-' + u' ' + c;
    case 14:
        return u'(' + c + u' ' + number + u')';
    default:
        return u'(' + number + u' ' + c + u')';
    }
}

// ---- FormatFloat masks ----

QStringList splitSections(const QString &format)
{
    // A semicolon inside quotes does not split. The quotes stay in the sections, because analyse
    // and the renderers need them to recognise literals. The list has at least one entry, even for
    // an empty format, so callers may read the first without a check.
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar ch : format) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == u'"' || ch == u'\'') {
            quote = ch;
        } else if (ch == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += ch;
    }
    sections << current;
    return sections;
}

// What analyse learns about a section before any digit is printed. The renderers need the totals
// in advance, because the meaning of the first placeholder depends on how many follow it.
struct TMask
{
    int IntPlaceholders = 0;
    int FirstIntZero = -1; // index among the integer placeholders of the first "0"
    int DecPlaceholders = 0;
    int LastDecZero = 0; // 1-based index among the decimal placeholders of the last "0"
    bool Thousands = false;
    bool Scientific = false;
};

// An "e" without a sign after it is ordinary text, so a word in the mask does not switch to
// scientific form.
bool isExponentAt(const QString &s, int i)
{
    return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-');
}

// For "#,##0.0#" this finds four integer placeholders with the first zero at index 3, two decimal
// placeholders with the last zero at 1, and grouping on.
TMask analyse(const QString &section)
{
    TMask m;
    bool point = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar ch = section[i];
        if (ch == u'"' || ch == u'\'') {
            const int end = section.indexOf(ch, i + 1);
            // Jumps to the closing quote so that digits and commas in a literal are not taken for
            // placeholders. An unclosed quote ends the scan.
            i = end < 0 ? int(section.size()) : end;
        } else if (ch == u'0' || ch == u'#') {
            if (!point) {
                if (ch == u'0' && m.FirstIntZero < 0)
                    m.FirstIntZero = m.IntPlaceholders;
                ++m.IntPlaceholders;
            } else {
                ++m.DecPlaceholders;
                if (ch == u'0')
                    m.LastDecZero = m.DecPlaceholders;
            }
        } else if (ch == u'.') {
            point = true;
        } else if (ch == u',') {
            m.Thousands = true;
        } else if (isExponentAt(section, i)) {
            m.Scientific = true;
            // The zeros after the exponent sign set the width of the exponent and must not be
            // counted as placeholders of the number.
            break;
        }
    }
    return m;
}

// Expects i on the opening quote and leaves it on the closing one, or at the section's size if
// there is none; the caller's loop increment then steps past it.
void appendLiteral(QString &out, const QString &section, int &i)
{
    const QChar quote = section[i];
    int end = section.indexOf(quote, i + 1);
    if (end < 0)
        end = int(section.size());
    out += section.mid(i + 1, end - i - 1);
    i = end;
}

// Renders one section for a value already rounded for it; the sign is the caller's.
QString renderFixed(const QString &section, const TMask &m, const TFloatRec &rec)
{
    // Zero for values below one, so a "#" before the point prints nothing: 0.5 in "#.##" gives
    // ".5".
    const int valueIntDigits = rec.Exponent > 0 ? rec.Exponent : 0;
    const int fractionDigits = std::max(0, int(rec.Digits.size()) - rec.Exponent);
    // Decimals are shown as far as the value has them, at least up to the last "0" and at most up
    // to the last placeholder. With "0.0##", 1.25 shows two decimals and 3 shows one.
    const int shownDecimals = std::min(m.DecPlaceholders, std::max(m.LastDecZero, fractionDigits));
    // Digit of weight 10^(position-1) of the integer part.
    auto intDigit = [&](int position) { return QChar::fromLatin1(digitAt(rec, valueIntDigits - position)); };
    // Positions count from the right starting at 1, so separators follow the digits at positions
    // 4, 7 and so on. Filler zeros are grouped in the same way.
    auto afterDigit = [&](QString &out, int position) {
        if (m.Thousands && position > 1 && (position - 1) % 3 == 0 && !FormatSettings.ThousandSeparator.isNull())
            out += FormatSettings.ThousandSeparator;
    };

    QString out;
    int intIndex = 0;
    int decIndex = 0;
    bool point = false;
    bool surplusDone = false;
    // Integer digits that have no placeholder must not be lost, so they come out together before
    // the first one, and only once. 12345 in "0-00" has three placeholders: "12" is surplus, and
    // the result is "123-45".
    auto emitSurplus = [&](int placeholders) {
        if (surplusDone)
            return;
        surplusDone = true;
        for (int position = valueIntDigits; position > placeholders; --position) {
            out += intDigit(position);
            afterDigit(out, position);
        }
    };
    for (int i = 0; i < section.size(); ++i) {
        const QChar ch = section[i];
        if (ch == u'"' || ch == u'\'') {
            appendLiteral(out, section, i);
        } else if ((ch == u'0' || ch == u'#') && !point) {
            emitSurplus(m.IntPlaceholders);
            const int position = m.IntPlaceholders - intIndex;
            // Placeholders to the left of the value print only from the first "0" onwards: 5 in
            // "#00" skips the "#", then gives "05".
            if (position <= valueIntDigits || (m.FirstIntZero >= 0 && intIndex >= m.FirstIntZero)) {
                out += position <= valueIntDigits ? intDigit(position) : QChar(u'0');
                afterDigit(out, position);
            }
            ++intIndex;
        } else if (ch == u'0' || ch == u'#') {
            ++decIndex;
            if (decIndex <= shownDecimals)
                out += QChar::fromLatin1(digitAt(rec, rec.Exponent + decIndex - 1));
        } else if (ch == u'.' && !point) {
            point = true;
            // This matters for a mask without integer placeholders: 12.5 in ".00" still prints
            // "12" before the point.
            emitSurplus(intIndex);
            // The point disappears with the decimals, so 3 in "0.##" prints as "3".
            if (shownDecimals > 0)
                out += FormatSettings.DecimalSeparator;
        } else if (ch == u',' || (ch == u'.' && point)) {
            // the grouping flag, or a second point: neither prints
        } else {
            out += ch;
        }
    }
    // A section holding only literal text has no placeholders and so prints that text without the
    // number.
    if (!surplusDone && (m.IntPlaceholders > 0 || m.DecPlaceholders > 0))
        emitSurplus(intIndex);
    return out;
}

QString renderScientific(const QString &section, const TMask &m, const TFloatRec &rec)
{
    // Every integer placeholder takes one digit, which lowers the exponent by as much: 12345 in
    // "0.00E+00" has Exponent 5 and one placeholder, giving "1.23E+04". Zero has no meaningful
    // exponent and shows 0.
    const int shownExponent = rec.IsZero() ? 0 : rec.Exponent - m.IntPlaceholders;
    const int fractionDigits = std::max(0, int(rec.Digits.size()) - m.IntPlaceholders);
    const int shownDecimals = std::min(m.DecPlaceholders, std::max(m.LastDecZero, fractionDigits));
    QString out;
    int intIndex = 0;
    int decIndex = 0;
    bool point = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar ch = section[i];
        if (ch == u'"' || ch == u'\'') {
            appendLiteral(out, section, i);
        } else if ((ch == u'0' || ch == u'#') && !point) {
            out += QChar::fromLatin1(digitAt(rec, intIndex));
            ++intIndex;
        } else if (ch == u'0' || ch == u'#') {
            ++decIndex;
            // The decimals carry on in the digit string right after those used by the integer
            // placeholders.
            if (decIndex <= shownDecimals)
                out += QChar::fromLatin1(digitAt(rec, m.IntPlaceholders + decIndex - 1));
        } else if (ch == u'.' && !point) {
            point = true;
            if (shownDecimals > 0)
                out += FormatSettings.DecimalSeparator;
        } else if (ch == u',' || ch == u'.') {
        } else if (isExponentAt(section, i)) {
            out += ch;
            // "E+" prints a sign for every exponent, "E-" only for negative ones.
            const bool alwaysSign = section[i + 1] == u'+';
            i += 2;
            int expDigits = 0;
            // At most four zeros set the exponent's width; further ones fall through to the
            // literal text below.
            while (i < section.size() && section[i] == u'0' && expDigits < 4) {
                ++expDigits;
                ++i;
            }
            out += exponentText(shownExponent, expDigits, alwaysSign);
            // the rest of the section is literal text
            for (; i < section.size(); ++i) {
                if (section[i] == u'"' || section[i] == u'\'')
                    appendLiteral(out, section, i);
                else
                    out += section[i];
            }
            break;
        } else {
            out += ch;
        }
    }
    return out;
}

// In scientific form the placeholders count significant digits, at least one, so that a mask
// without any still rounds to a digit. In fixed form only the decimals limit the value.
TFloatRec roundedFor(const TFloatRec &value, const TMask &m)
{
    TFloatRec rec = value;
    if (m.Scientific)
        RoundDecimal(rec, std::clamp(m.IntPlaceholders + m.DecPlaceholders, 1, rec.MaxPrecision), 9999);
    else
        RoundDecimal(rec, rec.MaxPrecision, m.DecPlaceholders);
    return rec;
}

} // namespace

// ---- decimal digits ----

TFloatRec DecimalOf(Extended value)
{
    TFloatRec rec;
    // The sign bit is set for negative zero too. It is kept here, and signOf suppresses it when
    // the text is made.
    rec.Negative = std::signbit(value);
    if (std::isnan(value)) {
        rec.Kind = TFloatRec::fkNan;
        return rec;
    }
    if (std::isinf(value)) {
        rec.Kind = rec.Negative ? TFloatRec::fkNegInf : TFloatRec::fkPosInf;
        return rec;
    }
    if (value == 0)
        return rec;
    char buffer[64];
    // 17 decimals in scientific form make 18 significant digits. The absolute value keeps a minus
    // out, so the point is at index 1, as the cutting below relies on.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 17);
    const std::string text(buffer, result.ptr);
    const size_t e = text.find('e');
    rec.Digits = text.substr(0, 1) + text.substr(2, e - 2);
    // The added 1 moves the point from behind the first digit to before it: 1500 is written
    // 1.5e+03 and becomes "15" with Exponent 4.
    rec.Exponent = std::stoi(text.substr(e + 1)) + 1;
    while (!rec.Digits.empty() && rec.Digits.back() == '0')
        rec.Digits.pop_back();
    return rec;
}

// Works on the scaled integer, not on a floating value, so every digit is exact. MaxPrecision is
// raised to 19, the most digits a 64-bit integer can have; FloatRecToTextFmt also uses that number
// to recognise currency.
TFloatRec DecimalOf(Currency value)
{
    TFloatRec rec;
    rec.MaxPrecision = 19;
    const Int64 raw = value.Raw();
    rec.Negative = raw < 0;
    if (raw == 0)
        return rec;
    // The magnitude as unsigned, so that the most negative value does not overflow.
    const unsigned long long magnitude = raw < 0 ? 0ull - (unsigned long long)raw : (unsigned long long)raw;
    rec.Digits = std::to_string(magnitude);
    // The raw value counts ten-thousandths, so four of its digits are decimals. This has to be
    // computed before the zeros are stripped: 12.5 is raw 125000, six digits, hence Exponent 2 and
    // then "125".
    rec.Exponent = int(rec.Digits.size()) - 4;
    while (!rec.Digits.empty() && rec.Digits.back() == '0')
        rec.Digits.pop_back();
    return rec;
}

// Rounds in place to the significant digits or the decimals, whichever cuts earlier, with halves
// going away from zero. It strips the trailing zeros that rounding leaves, and a value rounded
// away ends with no digits and Exponent 0. Negative is not touched, so the sign has to be judged
// afterwards with signOf.
void RoundDecimal(TFloatRec &rec, int precision, int decimals)
{
    if (rec.Kind != TFloatRec::fkFinite || rec.IsZero())
        return;
    // The number of leading digits to keep. 12.345 to two decimals gives 2 + 2 = 4; the next digit
    // is 5, so "1234" becomes "1235", that is 12.35.
    const long keep = std::min<long>(precision, long(rec.Exponent) + decimals);
    if (keep >= long(rec.Digits.size()))
        return;
    // The first dropped place lies before the first stored digit, so the value is below half a
    // unit: 0.004 to one decimal gives -1 and becomes zero.
    if (keep < 0) {
        rec.Digits.clear();
        rec.Exponent = 0;
        return;
    }
    const bool up = rec.Digits[size_t(keep)] >= '5';
    rec.Digits.resize(size_t(keep));
    if (up) {
        // The carry runs left through the nines. If it leaves the string, a new 1 goes in front
        // and Exponent grows: 9.99 to one decimal turns "99" into "100" with Exponent 2, that is
        // 10. With nothing kept, 0.05 becomes 0.1 in the same way.
        int i = int(keep) - 1;
        while (i >= 0 && rec.Digits[size_t(i)] == '9') {
            rec.Digits[size_t(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++rec.Digits[size_t(i)];
        } else {
            rec.Digits.insert(rec.Digits.begin(), '1');
            ++rec.Exponent;
        }
    }
    while (!rec.Digits.empty() && rec.Digits.back() == '0')
        rec.Digits.pop_back();
    if (rec.Digits.empty())
        rec.Exponent = 0;
}

QString FloatRecToText(const TFloatRec &value, TFloatFormat format, int precision, int digits)
{
    if (value.Kind != TFloatRec::fkFinite)
        return specialText(value);
    // At least one digit is kept, so limiting the precision alone cannot turn a nonzero value into
    // zero.
    precision = std::clamp(precision, 1, value.MaxPrecision);
    digits = std::clamp(digits, 0, 18);
    if (format == ffGeneral)
        return generalText(value, precision, std::min(digits, 4));

    TFloatRec rec = value;
    // This form shows all digits of the precision, zeros included: 1500 with precision 3 and
    // digits 2 gives "1.50E+03". Here digits is the width of the exponent, not a number of
    // decimals.
    if (format == ffExponent) {
        RoundDecimal(rec, precision, 9999);
        QString s = signOf(rec) + QChar::fromLatin1(digitAt(rec, 0));
        if (precision > 1) {
            s += FormatSettings.DecimalSeparator;
            for (int i = 1; i < precision; ++i)
                s += QChar::fromLatin1(digitAt(rec, i));
        }
        return s + u'E' + exponentText(rec.IsZero() ? 0 : rec.Exponent - 1, std::min(digits, 4), true);
    }

    RoundDecimal(rec, precision, digits);
    // The precision does not cover the integer part, and plain form would invent zeros for it.
    // 123456 with precision 4 becomes "1.235E5", rounded again from the original value.
    if (rec.Exponent > precision)
        return generalText(value, precision, 0);
    QString number = integerPart(rec);
    // Number and currency formats are the ones left here that group thousands.
    if (format != ffFixed)
        number = grouped(number);
    if (digits > 0)
        number += FormatSettings.DecimalSeparator + fractionPart(rec, digits);
    // Judged on the rounded record, so -0.001 with two decimals prints as "0.00".
    const bool negative = !signOf(rec).isEmpty();
    if (format == ffCurrency)
        return currencyText(number, negative);
    return negative ? u'-' + number : number;
}

// Picks among up to three sections, for positive, negative and zero values, and renders the value
// with the chosen one. An empty first section gives general format, and a missing or empty later
// section falls back to the first.
QString FloatRecToTextFmt(const QString &format, const TFloatRec &value)
{
    if (value.Kind != TFloatRec::fkFinite)
        return specialText(value);
    const QStringList sections = splitSections(format);
    if (sections[0].isEmpty())
        return generalText(value, value.MaxPrecision == 19 ? 19 : 15, 0);

    const TMask first = analyse(sections[0]);
    // The choice depends on the value as the first section would show it: -0.004 under
    // "0.00;(0.00);none" rounds to zero and takes the third section, not the second.
    const TFloatRec roundedFirst = roundedFor(value, first);
    QString section = sections[0];
    TMask mask = first;
    TFloatRec rec = roundedFirst;
    bool minus = false;
    if (roundedFirst.IsZero()) {
        if (sections.size() >= 3 && !sections[2].isEmpty()) {
            section = sections[2];
            mask = analyse(section);
            // Rounding starts from the original value, since this section may have more decimals
            // than the first and rounding twice could shift a digit.
            rec = roundedFor(value, mask);
        }
    } else if (value.Negative) {
        if (sections.size() >= 2 && !sections[1].isEmpty()) {
            // A negative section expresses the sign through its own text, so no minus is added:
            // -1.5 under "0.00;(0.00)" gives "(1.50)".
            section = sections[1];
            mask = analyse(section);
            rec = roundedFor(value, mask);
        } else {
            minus = true;
        }
    }
    // Big values leave the mask for the general format, as the class library does.
    if (!mask.Scientific && rec.Exponent > 18)
        return generalText(value, 15, 0);
    const QString text = mask.Scientific ? renderScientific(section, mask, rec) : renderFixed(section, mask, rec);
    return minus ? u'-' + text : text;
}

// ---- public routines ----

QString FormatFloat(const QString &format, Extended value)
{
    return FloatRecToTextFmt(format, DecimalOf(value));
}

QString FormatCurr(const QString &format, Currency value)
{
    return FloatRecToTextFmt(format, DecimalOf(value));
}

QString FloatToStr(Extended value)
{
    // DecimalOf delivers up to 18 digits; cutting them to 15 hides the tail that binary storage
    // adds, so 0.1 prints as one decimal.
    return FloatRecToText(DecimalOf(value), ffGeneral, 15, 0);
}

QString FloatToStrF(Extended value, TFloatFormat format, int precision, int digits)
{
    return FloatRecToText(DecimalOf(value), format, precision, digits);
}

QString CurrToStr(Currency value)
{
    // 19 digits cover the whole range of Currency, so nothing is rounded away.
    return FloatRecToText(DecimalOf(value), ffGeneral, 19, 0);
}

QString CurrToStrF(Currency value, TFloatFormat format, int digits)
{
    return FloatRecToText(DecimalOf(value), format, 19, digits);
}

// ---- parsing ----

namespace {

// The text in the plain form from_chars reads: optional "-", digits, ".", digits, "e", exponent.
bool normalizeNumber(const QString &text, std::string &plain)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i] == u' ')
        ++i;
    int end = n;
    while (end > i && text[end - 1] == u' ')
        --end;
    plain.clear();
    // A leading plus is dropped, because from_chars accepts only a minus in front of the number.
    if (i < end && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            plain += '-';
        ++i;
    }
    int digits = 0;
    // isDigit also accepts digits of other scripts, which would not survive the cast to char, so
    // the code is limited to ASCII.
    while (i < end && text[i].isDigit() && text[i].unicode() < 128) {
        plain += char(text[i].unicode());
        ++digits;
        ++i;
    }
    if (i < end && text[i] == FormatSettings.DecimalSeparator) {
        // from_chars wants a digit before the point (",5" and "-,5").
        if (digits == 0)
            plain += '0';
        plain += '.';
        ++i;
        while (i < end && text[i].unicode() < 128 && text[i].isDigit()) {
            plain += char(text[i].unicode());
            ++digits;
            ++i;
        }
    }
    // Digits on either side of the point will do, but a lone sign or separator is not a number.
    if (digits == 0)
        return false;
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        plain += 'e';
        ++i;
        // In the exponent from_chars does accept a plus, so the sign is copied as it is.
        if (i < end && (text[i] == u'+' || text[i] == u'-')) {
            plain += char(text[i].unicode());
            ++i;
        }
        int expDigits = 0;
        while (i < end && text[i].unicode() < 128 && text[i].isDigit()) {
            plain += char(text[i].unicode());
            ++expDigits;
            ++i;
        }
        if (expDigits == 0)
            return false;
    }
    if (!plain.empty() && plain.back() == '.')
        plain.pop_back();
    // Anything left over, such as a letter or a blank between digits, makes the text invalid.
    return i == end;
}

// Accepts the text only if from_chars consumes all of the normalized form and the result fits T.
// value is written on success alone, so callers keep their old value otherwise.
template <class T> bool parseFloat(const QString &text, T &value)
{
    std::string plain;
    if (!normalizeNumber(text, plain))
        return false;
    T result{};
    const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), result);
    if (r.ec != std::errc() || r.ptr != plain.data() + plain.size() || std::isinf(result))
        return false;
    value = result;
    return true;
}

// Marked as not returning, so the callers' code after it runs only with a parsed value.
[[noreturn]] void invalidFloat(const QString &text)
{
    throw EConvertError(SInvalidFloat.arg(text));
}

} // namespace

bool TextToFloat(const QString &text, Extended &value)
{
    return parseFloat(text, value);
}
bool TryStrToFloat(const QString &text, Extended &value)
{
    return parseFloat(text, value);
}
bool TryStrToFloat(const QString &text, double &value)
{
    return parseFloat(text, value);
}

Extended StrToFloat(const QString &text)
{
    Extended value = 0;
    if (!parseFloat(text, value))
        invalidFloat(text);
    return value;
}

Extended StrToFloatDef(const QString &text, Extended defaultValue)
{
    Extended value = 0;
    return parseFloat(text, value) ? value : defaultValue;
}

// Checks the grouping strictly, removes the separators and leaves the conversion to parseFloat.
// With a comma as separator "1,234" and "1234" pass, while "1,23" and "1234,567" fail. Exponents
// are not accepted.
bool TryGroupedStrToFloat(const QString &text, Extended &value)
{
    const QString t = text.trimmed();
    const QChar thousands = FormatSettings.ThousandSeparator;
    const QChar decimal = FormatSettings.DecimalSeparator;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    QString plain = t.left(i);
    // Digits of the integer part: the first group 1..3 digits long when grouped, every later group exactly 3.
    int groupDigits = 0;
    bool grouped = false;
    for (; i < t.size() && t[i] != decimal; ++i) {
        if (t[i].isDigit() && t[i].unicode() < 0x80) {
            ++groupDigits;
            // A separator closes a group only after one to three digits at first and exactly three
            // later, so two in a row fail too.
            plain += t[i];
        } else if (t[i] == thousands && groupDigits > 0 && (grouped ? groupDigits == 3 : groupDigits <= 3)) {
            grouped = true;
            groupDigits = 0;
        } else {
            return false;
        }
    }
    // The last group has no separator behind it to check it, so that happens here. An empty
    // integer part is rejected as well.
    if (groupDigits == 0 || (grouped && groupDigits != 3))
        return false;
    if (i < t.size()) {
        // The configured separator is put back, not a point, because normalizeNumber looks for
        // that one.
        plain += decimal;
        const qsizetype decimals = ++i;
        for (; i < t.size(); ++i) {
            if (!t[i].isDigit() || t[i].unicode() >= 0x80)
                return false;
            plain += t[i];
        }
        // A separator with no digits after it is refused here, although parseFloat alone would
        // take it.
        if (i == decimals)
            return false;
    }
    return parseFloat(plain, value);
}

bool TryStrToCurr(const QString &text, Currency &value)
{
    Extended v = 0;
    // Currency holds ten-thousandths in a 64-bit integer, whose largest value corresponds to this
    // limit, so the range is tested before the conversion.
    if (!parseFloat(text, v) || !(std::fabs(v) < 922337203685477.5807L))
        return false;
    value = Currency(v);
    return true;
}

// Fails with the same error text as StrToFloat, both for malformed text and for an amount out of
// range.
Currency StrToCurr(const QString &text)
{
    Currency value;
    if (!TryStrToCurr(text, value))
        invalidFloat(text);
    return value;
}
