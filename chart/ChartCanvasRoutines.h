// Small numeric routines of the chart's geometry, the darkening of colours and the panel's font sizes.
#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Types.h"

void SinCos(double Angle, double &Sin, double &Cos);
// The angle of (X, Y) in radians, -pi to pi.
double ArcTan2(double Y, double X);
void RectSize(const TRect &R, Integer &Width, Integer &Height);
// Division towards zero, as everywhere in the chart's geometry.
void RectCenter(const TRect &R, Integer &X, Integer &Y);
double MaxDouble(double A, double B);
Integer MaxLong(Integer A, Integer B);
Integer MinLong(Integer A, Integer B);
void SwapInteger(Integer &A, Integer &B);
void SwapPoint(TPoint &A, TPoint &B);
// The colour as RGB with every channel lowered by Quantity, and 0 where it is not greater than Quantity.
TColor ApplyDark(TColor Color, Byte Quantity);
// A chart draws in the panel's pixels on every device (a printer page maps them onto the page): a font's size in
// points is the one the screen shows, whatever resolution the device's font reports, and a size in points
// becomes a height in those pixels.
Integer PanelFontSize(const TFont &Font);
Integer PanelFontHeight(Integer Size);
