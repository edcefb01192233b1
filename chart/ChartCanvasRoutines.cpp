// The numeric routines of the chart's geometry, colours and font sizes.
#include "chart/ChartCanvasRoutines.h"

#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Free functions without state of their own, which return results by value or through reference
// parameters. Rectangles are taken as given, so a reversed one yields a negative width or height.
void SinCos(double Angle, double &Sin, double &Cos)
{
    Sin = std::sin(Angle);
    Cos = std::cos(Angle);
}

double ArcTan2(double Y, double X)
{
    return std::atan2(Y, X);
}

void RectSize(const TRect &R, Integer &Width, Integer &Height)
{
    Width = R.Right - R.Left;
    Height = R.Bottom - R.Top;
}

void RectCenter(const TRect &R, Integer &X, Integer &Y)
{
    X = (R.Left + R.Right) / 2;
    Y = (R.Top + R.Bottom) / 2;
}

double MaxDouble(double A, double B)
{
    return A > B ? A : B;
}

Integer MaxLong(Integer A, Integer B)
{
    return A > B ? A : B;
}

Integer MinLong(Integer A, Integer B)
{
    return A < B ? A : B;
}

void SwapInteger(Integer &A, Integer &B)
{
    std::swap(A, B);
}

void SwapPoint(TPoint &A, TPoint &B)
{
    std::swap(A, B);
}

TColor ApplyDark(TColor Color, Byte Quantity)
{
    const Integer rgb = ColorToRGB(Color);
    // Compared before subtracting, so a channel stops at 0 instead of wrapping: 200 less 64 gives
    // 136, 50 less 64 gives 0.
    auto darker = [Quantity](Byte channel) { return Byte(channel > Quantity ? channel - Quantity : 0); };
    return RGB(darker(GetRValue(rgb)), darker(GetGValue(rgb)), darker(GetBValue(rgb)));
}

Integer PanelFontSize(const TFont &Font)
{
    // The sign flips: at 96 pixels per inch a height of -16 becomes 12 points, and PanelFontHeight
    // turns 12 back into -16.
    return -MulDiv(Font.Height(), 72, ScreenPixelsPerInch);
}

Integer PanelFontHeight(Integer Size)
{
    return -MulDiv(Size, ScreenPixelsPerInch, 72);
}
