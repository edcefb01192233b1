// The arithmetic of the spin edit and its diagonal button.
#include "controls/ExSpinRules.h"

#include "platform/rtl/Rounding.h"
#include "platform/rtl/SysUtils.h"

// Stateless helpers that find the pressed half, clamp a value, convert it to and from text, and
// filter typed characters. SpinValueText and SpinTextValue are the two directions of one
// conversion; clamping is left to ClampSpinValue.
TSpinHalf SpinHalfAt(Integer X, Integer Y, Integer Width, Integer Height)
{
    // A button without area has no halves. At 20 x 10, point (10, 5) compares 100 <= 100 and is
    // upper; (10, 6) compares 120 <= 100 and is lower.
    if (Width <= 0 || Height <= 0)
        return shNone;
    // Y <= Height - Height / Width * X, multiplied out so that the diagonal's own points stay exact.
    return Int64(Y) * Width <= Int64(Height) * (Int64(Width) - X) ? shUpper : shLower;
}

Extended ClampSpinValue(Extended Value, Extended MinValue, Extended MaxValue)
{
    if (MinValue == MaxValue)
        return Value;
    if (Value < MinValue)
        return MinValue;
    if (Value > MaxValue)
        return MaxValue;
    return Value;
}

QString SpinValueText(Extended Value, TValueType Type, Byte Decimal)
{
    if (Type == vtFloat)
        return FloatToStrF(Value, ffFixed, 15, Decimal);
    return IntToStr(Round(Value));
}

Extended SpinTextValue(const QString &Text, TValueType Type, Extended MinValue)
{
    if (Type == vtFloat) {
        Extended value = 0;
        return TryStrToFloat(Text, value) ? value : MinValue;
    }
    // A text like 1.5 is no integer and falls back too; MinValue 2.7 then gives 2.
    Integer value = 0;
    return TryStrToInt(Text, value) ? Extended(value) : Extended(Trunc(MinValue));
}

bool SpinAcceptsKey(QChar Key, const QString &Text, TValueType Type, bool EditorEnabled)
{
    const char16_t code = Key.unicode();
    // Control characters still pass, except backspace (8), which would edit the text.
    if (!EditorEnabled)
        return code < 32 && code != 8;
    if (code < 32 || Key == u'+' || Key == u'-' || (code >= u'0' && code <= u'9'))
        return true;
    if (Type != vtFloat)
        return false;
    if (Key == FormatSettings.DecimalSeparator)
        return !Text.contains(FormatSettings.DecimalSeparator);
    if (Key == u'e' || Key == u'E')
        return !Text.contains(u'E', Qt::CaseInsensitive);
    return false;
}
