// Chart pens, the 3D view options, the numeric routines and the flat part of the chart canvas.
#include "chart/ChartCanvas.h"

#include "platform/controls/Controls.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>
#include <utility>

// ---- pens ----

TChartPen::TChartPen(TNotifyEvent OnChange)
{
    this->OnChange = std::move(OnChange);
}

void TChartPen::SetSmallDots(bool Value)
{
    if (FSmallDots != Value) {
        FSmallDots = Value;
        Changed();
    }
}

void TChartPen::SetVisible(bool Value)
{
    if (FVisible != Value) {
        FVisible = Value;
        Changed();
    }
}

void TChartPen::Assign(TPersistent *Source)
{
    if (auto *pen = dynamic_cast<TChartPen *>(Source)) {
        FVisible = pen->FVisible;
        FSmallDots = pen->FSmallDots;
    }
    TPen::Assign(Source);
}

void TChartPen::Assign(const TPen &Source)
{
    Assign(const_cast<TPen *>(&Source));
}

// The defaults are set before the owner's handler is attached, so building a pen repaints nothing.
TChartHiddenPen::TChartHiddenPen(TNotifyEvent OnChange)
{
    SetVisible(false);
    this->OnChange = std::move(OnChange);
}

TDottedGrayPen::TDottedGrayPen(TNotifyEvent OnChange)
{
    SetColor(clGray);
    SetStyle(psDot);
    this->OnChange = std::move(OnChange);
}

TDarkGrayPen::TDarkGrayPen(TNotifyEvent OnChange)
{
    SetColor(clGray);
    this->OnChange = std::move(OnChange);
}

TChartAxisPen::TChartAxisPen(TNotifyEvent OnChange)
{
    SetWidth(2);
    this->OnChange = std::move(OnChange);
}

TChartArrowPen::TChartArrowPen(TNotifyEvent OnChange)
{
    SetColor(clWhite);
    this->OnChange = std::move(OnChange);
}

// ---- view options ----

TView3DOptions::TView3DOptions(TControl *Parent) : FParent(Parent) {}

void TView3DOptions::Repaint()
{
    if (FParent)
        FParent->Invalidate();
}

template <class T> bool TView3DOptions::Store(T &Field, T Value)
{
    if (Field == Value)
        return false;
    Field = Value;
    Repaint();
    return true;
}

void TView3DOptions::SetElevation(Integer Value)
{
    Store(FElevation, Value);
}

void TView3DOptions::SetHorizOffset(Integer Value)
{
    if (Store(FHorizOffset, Value) && OnScrolled)
        OnScrolled(true);
}

void TView3DOptions::SetOrthogonal(bool Value)
{
    Store(FOrthogonal, Value);
}

void TView3DOptions::SetPerspective(Integer Value)
{
    Store(FPerspective, Value);
}

void TView3DOptions::SetRotation(Integer Value)
{
    Store(FRotation, Value);
}

void TView3DOptions::SetTilt(Integer Value)
{
    Store(FTilt, Value);
}

void TView3DOptions::SetVertOffset(Integer Value)
{
    if (Store(FVertOffset, Value) && OnScrolled)
        OnScrolled(false);
}

void TView3DOptions::SetZoom(Integer Value)
{
    if (FZoom == Value)
        return;
    // The handler sees the new zoom before the chart does.
    if (OnChangedZoom)
        OnChangedZoom(Value);
    Store(FZoom, Value);
}

void TView3DOptions::SetZoomText(bool Value)
{
    Store(FZoomText, Value);
}

void TView3DOptions::Assign(TPersistent *Source)
{
    auto *options = dynamic_cast<TView3DOptions *>(Source);
    if (!options) {
        TPersistent::Assign(Source);
        return;
    }
    FElevation = options->FElevation;
    FHorizOffset = options->FHorizOffset;
    FOrthogonal = options->FOrthogonal;
    FPerspective = options->FPerspective;
    FRotation = options->FRotation;
    FTilt = options->FTilt;
    FVertOffset = options->FVertOffset;
    FZoom = options->FZoom;
    FZoomText = options->FZoomText;
}

// ---- routines ----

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
    auto darker = [Quantity](Byte channel) { return Byte(channel > Quantity ? channel - Quantity : 0); };
    return RGB(darker(GetRValue(rgb)), darker(GetGValue(rgb)), darker(GetBValue(rgb)));
}

Integer PanelFontSize(const TFont &Font)
{
    return -MulDiv(Font.Height(), 72, ScreenPixelsPerInch);
}

Integer PanelFontHeight(Integer Size)
{
    return -MulDiv(Size, ScreenPixelsPerInch, 72);
}

// ---- flat canvas ----

void TChartCanvas::SetCanvas(TCanvas *Canvas)
{
    FCanvas = Canvas;
    FFont = Canvas ? &Canvas->Font() : nullptr;
    FPen = Canvas ? &Canvas->Pen() : nullptr;
    FBrush = Canvas ? &Canvas->Brush() : nullptr;
}

void TChartCanvas::ResetState()
{
    if (!FCanvas)
        return;
    FPen->SetColor(clBlack);
    FPen->SetWidth(1);
    FPen->SetStyle(psSolid);
    FBrush->SetColor(clWhite);
    FBrush->SetStyle(bsSolid);
    FFont->SetColor(clBlack);
    FFont->SetSize(10);
    SetBackColor(clWhite);
    SetBackMode(TRANSPARENT);
}

void TChartCanvas::AssignVisiblePen(const TChartPen &Pen)
{
    if (!FPen)
        return;
    if (!Pen.Visible()) {
        FPen->SetStyle(psClear);
        return;
    }
    if (Pen.SmallDots() && Pen.Width() == 1) {
        // The cosmetic alternate-pixel pen: every other pixel, one pixel wide whatever the mapping.
        FPen->SetColor(ColorToRGB(Pen.Color()));
        FPen->SetWidth(1);
        FPen->SetStyle(psAlternate);
        FPen->SetMode(Pen.Mode());
        return;
    }
    FPen->Assign(static_cast<const TPen &>(Pen));
}

Integer TChartCanvas::TextWidth(const QString &Text)
{
    return FCanvas ? FCanvas->TextWidth(Text) : 0;
}

Integer TChartCanvas::TextHeight(const QString &Text)
{
    return FCanvas ? FCanvas->TextHeight(Text) : 0;
}

void TCanvas3D::AssignCanvasSettings(TCanvas3D *Source)
{
    if (Source)
        SetMonochrome(Source->GetMonochrome());
}
