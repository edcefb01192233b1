// Format: the class library's printf-like language, on our own number formatting.
#include "platform/rtl/DecimalText.h"
#include "platform/rtl/ErrorTexts.h"

namespace {

// Expands a format string against a list of arguments, from left to right. Format copies plain
// characters and, at each directive, reads its numbers and type letter, takes an argument, turns
// it into text and pads it. Its two lambdas share the read position and the argument counter with
// the main loop, so the order of their calls decides which argument goes where. A malformed
// directive or an unsuitable or missing argument throws EConvertError, and no partial text is
// returned.
[[noreturn]] void invalidFormat(const QString &format)
{
    throw EConvertError(SInvalidFormat.arg(format));
}

[[noreturn]] void missingArgument(const QString &format)
{
    throw EConvertError(SArgumentMissing.arg(format));
}

TFloatRec floatArgument(const TVarRec &arg, const QString &format)
{
    if (arg.IsFloat())
        return DecimalOf(arg.AsFloat());
    if (arg.IsCurrency())
        return DecimalOf(arg.AsCurrency());
    invalidFormat(format);
}

QString hexDigits(Int64 value)
{
    // Negative values show their two's complement: 32 bits when they fit an Integer.
    const unsigned long long bits =
        (value < 0 && value >= INT32_MIN) ? (unsigned long long)(Cardinal(Integer(value))) : (unsigned long long)value;
    // -1 fits an Integer and gives FFFFFFFF; -2147483649 does not and gives 16 digits,
    // FFFFFFFF7FFFFFFF.
    return QString::number(bits, 16).toUpper();
}

// The precision is a minimum: 42 with 5 becomes 00042, longer digits stay whole, and -1 (none
// given) adds nothing.
QString withMinDigits(QString digits, int precision)
{
    while (digits.size() < precision)
        digits.prepend(u'0');
    return digits;
}

} // namespace

QString Format(const QString &format, const std::vector<TVarRec> &args)
{
    QString out;
    size_t nextArg = 0;
    const int n = int(format.size());
    int i = 0;
    auto takeArg = [&]() -> const TVarRec & {
        if (nextArg >= args.size())
            missingArgument(format);
        return args[nextArg++];
    };
    // A number or "*" (taken from the arguments); -1 when neither stands there.
    auto readNumber = [&]() -> int {
        // The star uses up an argument before the value does: "%*d" with 5 and 42 prints 42 in
        // width 5.
        if (i < n && format[i] == u'*') {
            ++i;
            const TVarRec &arg = takeArg();
            if (!arg.IsInteger())
                invalidFormat(format);
            return int(arg.AsInteger());
        }
        // isDigit also accepts digits of other scripts, for which subtracting '0' would give a
        // wrong value.
        if (i >= n || !format[i].isDigit() || format[i].unicode() >= 128)
            return -1;
        int value = 0;
        while (i < n && format[i].unicode() < 128 && format[i].isDigit()) {
            // Capping at 1048576 in each step keeps value * 10 within an int, however many digits
            // follow.
            value = std::min(value * 10 + (format[i].unicode() - '0'), 1 << 20);
            ++i;
        }
        return value;
    };

    while (i < n) {
        if (format[i] != u'%') {
            out += format[i++];
            continue;
        }
        ++i;
        if (i < n && format[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        int number = readNumber();
        if (i < n && format[i] == u':') {
            if (number < 0)
                number = 0;
            // The index moves the counter for later directives too: after "%1:s" a plain "%s"
            // takes argument 2.
            nextArg = size_t(number);
            ++i;
            number = -1;
        }
        bool leftAlign = false;
        if (number < 0 && i < n && format[i] == u'-') {
            leftAlign = true;
            ++i;
            number = readNumber();
        }
        const int width = number;
        int precision = -1;
        if (i < n && format[i] == u'.') {
            ++i;
            // A point without a number means 0, so "%.s" prints nothing; -1 remains for no point
            // at all.
            precision = readNumber();
            if (precision < 0)
                precision = 0;
        }
        if (i >= n)
            invalidFormat(format);
        const QChar type = format[i++].toLower();
        QString text;
        switch (type.unicode()) {
        case 'd': {
            const TVarRec &arg = takeArg();
            if (!arg.IsInteger())
                invalidFormat(format);
            const Int64 v = arg.AsInteger();
            // Unsigned subtraction also works for the lowest Int64, which has no positive
            // counterpart. The sign follows after the zeros, so -5 with precision 3 becomes -005.
            const unsigned long long magnitude = v < 0 ? 0ull - (unsigned long long)v : (unsigned long long)v;
            text = withMinDigits(QString::number(magnitude), precision);
            if (v < 0)
                text.prepend(u'-');
            break;
        }
        case 'u': {
            const TVarRec &arg = takeArg();
            if (!arg.IsInteger())
                invalidFormat(format);
            const Int64 v = arg.AsInteger();
            const unsigned long long bits =
                (v < 0 && v >= INT32_MIN) ? (unsigned long long)(Cardinal(Integer(v))) : (unsigned long long)v;
            text = withMinDigits(QString::number(bits), precision);
            break;
        }
        case 'x': {
            const TVarRec &arg = takeArg();
            if (!arg.IsInteger())
                invalidFormat(format);
            text = withMinDigits(hexDigits(arg.AsInteger()), precision);
            break;
        }
        case 'e':
            text = FloatRecToText(floatArgument(takeArg(), format), ffExponent, precision < 0 ? 15 : precision, 3);
            break;
        case 'f':
            // The precision goes into the last argument here and for 'n' and 'm', but into the one
            // before it for 'e' and 'g'.
            text = FloatRecToText(floatArgument(takeArg(), format), ffFixed, 18, precision < 0 ? 2 : precision);
            break;
        case 'g':
            text = FloatRecToText(floatArgument(takeArg(), format), ffGeneral, precision < 0 ? 15 : precision, 3);
            break;
        case 'n':
            text = FloatRecToText(floatArgument(takeArg(), format), ffNumber, 18, precision < 0 ? 2 : precision);
            break;
        case 'm':
            text = FloatRecToText(floatArgument(takeArg(), format), ffCurrency, 18,
                                  precision < 0 ? FormatSettings.CurrencyDecimals : precision);
            break;
        case 's': {
            const TVarRec &arg = takeArg();
            if (!arg.IsString())
                invalidFormat(format);
            text = arg.AsString();
            // For strings the precision is a maximum: "%.3s" cuts "abcdef" to "abc".
            if (precision >= 0 && text.size() > precision)
                text.truncate(precision);
            break;
        }
        default:
            invalidFormat(format);
        }
        // The width only pads, it never cuts; without one it is -1 and the test fails.
        if (width > text.size()) {
            const QString padding(width - text.size(), u' ');
            text = leftAlign ? text + padding : padding + text;
        }
        out += text;
    }
    return out;
}
