// The pocket calculator's arithmetic.
#include "controls/ExCalcEngine.h"

#include "platform/controls/WindowSystem.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// The keys from digit 0 to clear, in tag order; Backspace and clear end it.
const QString &TaggedChars()
{
    // The position of a character is its key's tag, so the order has to match TCalcKeyKind from
    // ckDigit0 to ckClear: "_" at 10 is ckSign, "R" at 18 is ckReciprocal, "C" at 21 is ckClear. A
    // character moved or inserted here without the same change in the enum makes buttons send the
    // wrong key.
    static const QString chars = QStringLiteral("0123456789_./*-+Q%R=") + QChar(8) + QLatin1Char('C');
    return chars;
}

bool IsDecimalKey(QChar Key)
{
    // Point and comma both count in every locale, so neither can be typed as a thousands
    // separator.
    return Key == u'.' || Key == u',' || Key == FormatSettings.DecimalSeparator;
}

} // namespace

QString CalcKeyCaption(TCalcKeyKind Kind)
{
    if (Kind >= ckDigit0 && Kind <= ckDigit9)
        return QString::number(Kind - ckDigit0);
    switch (Kind) {
    case ckSign:
        return QStringLiteral("±");
    case ckDecimal:
        return QString(FormatSettings.DecimalSeparator);
    case ckDivide:
        return QStringLiteral("/");
    case ckMultiply:
        return QStringLiteral("*");
    case ckSubtract:
        return QStringLiteral("-");
    case ckAdd:
        return QStringLiteral("+");
    case ckSquareRoot:
        return QStringLiteral("sqrt");
    case ckPercent:
        return QStringLiteral("%");
    case ckReciprocal:
        return QStringLiteral("1/x");
    case ckEquals:
        return QStringLiteral("=");
    case ckBackspace:
        return QStringLiteral("<-");
    case ckClear:
        return QStringLiteral("C");
    case ckMemoryPlus:
        return QStringLiteral("MP");
    case ckMemoryStore:
        return QStringLiteral("MS");
    case ckMemoryRecall:
        return QStringLiteral("MR");
    case ckMemoryClear:
        return QStringLiteral("MC");
    default:
        return QString();
    }
}

QChar CalcKeyChar(TCalcKeyKind Kind)
{
    const Integer tag = CalcKeyTag(Kind);
    if (tag < 0)
        return QChar(0);
    if (Kind == ckDecimal)
        return FormatSettings.DecimalSeparator;
    return TaggedChars().at(tag);
}

Integer CalcKeyTag(TCalcKeyKind Kind)
{
    // ckNone is 0 and ckDigit0 is 1, hence the subtraction: ckNone and the kinds after ckClear
    // fall outside the range and give -1.
    return Kind >= ckDigit0 && Kind <= ckClear ? Integer(Kind - ckDigit0) : -1;
}

Integer CalcTagOfChar(QChar Key)
{
    if (Key == QChar(13))
        Key = QLatin1Char('=');
    else if (Key == QChar(27))
        Key = QLatin1Char('C');
    else if (IsDecimalKey(Key))
        Key = QLatin1Char('.');
    // Upper case is what the table holds, so "r" finds 18 just as "R" does.
    return Integer(TaggedChars().indexOf(Key.toUpper()));
}

void TCalcEngine::SetDisplayText(const QString &Value)
{
    // An unchanged text raises no event; otherwise the text is stored first, so that a handler
    // reading the display gets the new one.
    if (FDisplayText == Value)
        return;
    FDisplayText = Value;
    if (OnDisplayTextChange)
        OnDisplayTextChange();
}

void TCalcEngine::Beep() const
{
    if (FBeepOnError)
        MessageBeep();
}

void TCalcEngine::ShowValue(double Value)
{
    // Overflow and NaN end here. Error writes its text directly and does not come back through
    // ShowValue.
    if (!std::isfinite(Value)) {
        Error();
        return;
    }
    // The mode stays as it is; callers set it themselves when the next digit has to start a new
    // number.
    const QString text = FloatToStrF(Value, ffGeneral, std::max<int>(2, FSignificantDigits), 0);
    if (text == FDisplayText)
        return;
    SetDisplayText(text);
    if (OnDisplayValueSet)
        OnDisplayValueSet();
}

double TCalcEngine::DisplayValue() const
{
    if (FMode == cmError)
        return 0;
    double value = 0;
    // The number is parsed back from the text, so calculations go on with the rounded display: 3,
    // R, *, 3, = gives 0.999999999999999 at 15 digits. Text that is no number counts as 0.
    return TryStrToFloat(FDisplayText.trimmed(), value) ? value : 0;
}

void TCalcEngine::Error()
{
    // The mode is set before the text changes, so a display handler already sees cmError.
    FMode = cmError;
    SetDisplayText(QStringLiteral("Error"));
    Beep();
    if (OnCalcError)
        OnCalcError();
}

void TCalcEngine::Clear()
{
    // Clear is the way out of the error state. The left operand may keep its old value, because
    // with "=" pending it is not used before Operator overwrites it; the memory is kept too.
    FMode = cmNewNumber;
    ShowValue(0);
    FPendingOperator = QLatin1Char('=');
}

void TCalcEngine::StartNumber()
{
    if (FMode != cmNewNumber)
        return;
    SetDisplayText(QStringLiteral("0"));
    FMode = cmEntering;
}

void TCalcEngine::ProcessKey(QChar Key)
{
    Key = Key.toUpper();
    // Only C gets through in the error state; other keys are dropped before the filter sees them.
    if (FMode == cmError && Key != u'C')
        return;
    if (OnKeyFilter) {
        // The filter may replace the key, or swallow it by setting it to null. Its answer is not
        // converted to upper case again, so letters have to come back as capitals.
        OnKeyFilter(Key);
        if (Key.isNull())
            return;
    }
    // On a new number the separator gives "0" plus the separator; a second separator in the same
    // number is ignored.
    if (IsDecimalKey(Key)) {
        StartNumber();
        if (!FDisplayText.contains(FormatSettings.DecimalSeparator))
            SetDisplayText(FDisplayText + FormatSettings.DecimalSeparator);
        return;
    }
    const char16_t code = Key.unicode();
    if (code >= u'0' && code <= u'9') {
        StartNumber();
        // A lone "0" is replaced, so 0 then 7 shows "7", while "0." is kept and extended.
        QString text = FDisplayText == QStringLiteral("0") ? QString() : FDisplayText;
        // The limit counts characters, the separator included; a leading minus gets one extra
        // place. Text with an exponent takes no digits, since one more would change the exponent.
        const Integer limit = std::max<Integer>(2, FSignificantDigits) + (text.startsWith(u'-') ? 1 : 0);
        if (!text.contains(u'E') && text.size() < limit)
            SetDisplayText(text + Key);
        else
            Beep();
        return;
    }
    switch (code) {
    case u'R':
        FMode = cmNewNumber;
        if (DisplayValue() == 0)
            Error();
        else
            ShowValue(1.0 / DisplayValue());
        return;
    case u'Q':
        // A root is a result: the next digit starts a new number rather than extending it.
        FMode = cmNewNumber;
        if (DisplayValue() < 0)
            Error();
        else
            ShowValue(std::sqrt(DisplayValue()));
        return;
    case u'_':
        // The mode is not touched, so a number being typed can go on: 1, 2, _, 3 shows "-123".
        ShowValue(-DisplayValue());
        return;
    case u'C':
    case 27:
        Clear();
        return;
    case 8: {
        // After a result this first resets the display to "0", so Backspace removes a result as a
        // whole and a typed number digit by digit.
        StartNumber();
        const QString &text = FDisplayText;
        // "7" and "-7" both become "0"; the display is never left empty or as a bare minus.
        if (text.size() == 1 || (text.size() == 2 && text.startsWith(u'-')))
            SetDisplayText(QStringLiteral("0"));
        else
            SetDisplayText(text.left(text.size() - 1));
        return;
    }
    case u'+':
    case u'-':
    case u'*':
    case u'/':
    case u'=':
    case u'%':
    case 13:
        Operator(Key);
        return;
    default:
        return;
    }
}

void TCalcEngine::Operator(QChar Key)
{
    // Only a freshly typed number applies the pending operator. A second operator in a row just
    // replaces the first: 5, +, *, 3, = gives 15.
    if (FMode == cmEntering) {
        FMode = cmNewNumber;
        double value = DisplayValue();
        // After + or - the percentage is taken of the left operand: 200 + 10 % adds 20 and shows
        // 220. After * or / it is a plain hundredth: 200 * 10 % multiplies by 0.1 and shows 20.
        if (Key == u'%') {
            if (FPendingOperator == u'+' || FPendingOperator == u'-')
                value = FLeftOperand * value * 0.01;
            else if (FPendingOperator == u'*' || FPendingOperator == u'/')
                value = value * 0.01;
        }
        switch (FPendingOperator.unicode()) {
        case u'+':
            ShowValue(FLeftOperand + value);
            break;
        case u'-':
            ShowValue(FLeftOperand - value);
            break;
        case u'*':
            ShowValue(FLeftOperand * value);
            break;
        case u'/':
            if (value == 0)
                Error();
            else
                ShowValue(FLeftOperand / value);
            break;
        default:
            break;
        }
    }
    FPendingOperator = Key;
    // Read back from the display, so a chain continues with the result as shown. Both fields are
    // set before OnResultReady, whose handler may take the value at once.
    FLeftOperand = DisplayValue();
    if ((Key == u'=' || Key == u'%' || Key == QChar(13)) && OnResultReady)
        OnResultReady();
}

void TCalcEngine::SetMemory(double Value)
{
    FMemoryValue = Value;
    if (OnMemoryChange)
        OnMemoryChange();
}

void TCalcEngine::MemoryKey(TCalcKeyKind Kind)
{
    if (FMode == cmError)
        return;
    FMode = cmNewNumber;
    switch (Kind) {
    case ckMemoryPlus: {
        const double sum = FMemoryValue + DisplayValue();
        // A sum that overflows leaves the memory as it was.
        if (std::isfinite(sum))
            SetMemory(sum);
        else
            Error();
        break;
    }
    case ckMemoryStore:
        SetMemory(DisplayValue());
        break;
    case ckMemoryRecall:
        ShowValue(FMemoryValue);
        break;
    case ckMemoryClear:
        SetMemory(0);
        break;
    default:
        break;
    }
}

bool TCalcEngine::Accept()
{
    if (FMode == cmError) {
        Beep();
        return false;
    }
    // Reading and showing again drops what typing left over, so "5." becomes "5".
    ShowValue(DisplayValue());
    return true;
}
