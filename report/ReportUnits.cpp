// Report sizes in native units (0.1 mm) and their conversions; the frame.
#include "report/RepUnitBase.h"

#include "platform/rtl/Rounding.h"
#include "platform/rtl/SysUtils.h"
#include "report/CustomReport.h"
#include "report/RepBandSize.h"
#include "report/RepCustomBand.h"
#include "report/RepFrame.h"
#include "report/RepPage.h"
#include "report/RepPaper.h"
#include "report/RepPrintable.h"
#include "report/RepPrintableSize.h"

#include <cmath>

namespace {

// One inch is 254 native units, so this is 1/254; UnitsToNative multiplies by 254 for the way
// back.
constexpr Extended InchesPerNative = 0.003937007874015748L;
constexpr Extended NativePerPoint = 0.013888888888888888L * 254; // 1/72 inch in 0.1 mm

// Turns a pen width in points into device pixels, with Factor as pixels per native unit. Factor
// 0.5 and Width 2 give 0.5 * 3.53 * 2 = 3.53, so 4 pixels.
Integer FrameThickness(Extended Factor, Integer Width)
{
    Integer thickness = Integer(Round(Factor * NativePerPoint * Width));
    // A thin line must not vanish at a small scale: Factor 0.1 and Width 1 give 0.35, which rounds
    // to 0 and is raised to 1. Width 0 stays 0, and Width -1 means one pixel at any scale.
    if ((thickness < 1 && Width >= 1) || Width == -1)
        thickness = 1;
    return thickness;
}

} // namespace

// ---- TRepFrame ----

void TRepFrame::Changed()
{
    if (FOwner)
        FOwner->Invalidate();
}

void TRepFrame::SetColor(TColor Value)
{
    FColor = Value;
    Changed();
}

void TRepFrame::SetDrawTop(bool Value)
{
    FDrawTop = Value;
    Changed();
}

void TRepFrame::SetDrawBottom(bool Value)
{
    FDrawBottom = Value;
    Changed();
}

void TRepFrame::SetDrawLeft(bool Value)
{
    FDrawLeft = Value;
    Changed();
}

void TRepFrame::SetDrawRight(bool Value)
{
    FDrawRight = Value;
    Changed();
}

void TRepFrame::SetStyle(TPenStyle Value)
{
    FStyle = Value;
    Changed();
}

void TRepFrame::SetWidth(Integer Value)
{
    FWidth = Value;
    Changed();
}

// The pen stays one pixel wide whatever FWidth is, because PaintFrame makes the thickness from
// filled rectangles.
void TRepFrame::SetPen(TPen &Pen) const
{
    Pen.SetWidth(1);
    Pen.SetStyle(FStyle);
    Pen.SetColor(FColor);
}

// Each side is a filled strip lying inside Rect, so the frame never grows beyond the bounds passed
// in. The left and right strips scale with XFactor, the top and bottom ones with YFactor, which
// keeps them right on devices whose two resolutions differ.
void TRepFrame::PaintFrame(TCanvas *Canvas, const TRect &Rect, Extended XFactor, Extended YFactor) const
{
    const Integer vertical = FrameThickness(XFactor, FWidth);
    const Integer horizontal = FrameThickness(YFactor, FWidth);
    Canvas->Brush().SetStyle(bsSolid);
    Canvas->Brush().SetColor(FColor);
    SetPen(Canvas->Pen());
    if (FDrawTop)
        Canvas->FillRect(TRect{Rect.Left, Rect.Top, Rect.Right, Rect.Top + horizontal});
    if (FDrawBottom)
        Canvas->FillRect(TRect{Rect.Left, Rect.Bottom - horizontal, Rect.Right, Rect.Bottom});
    if (FDrawLeft)
        Canvas->FillRect(TRect{Rect.Left, Rect.Top, Rect.Left + vertical, Rect.Bottom});
    if (FDrawRight)
        Canvas->FillRect(TRect{Rect.Right - vertical, Rect.Top, Rect.Right, Rect.Bottom});
    // The brush is left clear rather than put back as it was, so later drawing that needs a fill
    // has to set its own brush.
    Canvas->Brush().SetStyle(bsClear);
}

// Copies the fields directly instead of through the setters, so the owner is repainted once.
// FOwner is not copied: the frame stays with its own control.
void TRepFrame::Assign(TPersistent *Source)
{
    if (auto *frame = dynamic_cast<TRepFrame *>(Source)) {
        FColor = frame->FColor;
        FDrawBottom = frame->FDrawBottom;
        FDrawLeft = frame->FDrawLeft;
        FDrawRight = frame->FDrawRight;
        FDrawTop = frame->FDrawTop;
        FStyle = frame->FStyle;
        FWidth = frame->FWidth;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

// ---- TRepUnitBase ----

TRepUnit RepDefaultUnits()
{
    return FormatSettings.Measurement == 1 ? TRepUnit::Inches : TRepUnit::MM;
}

TRepUnitBase::TRepUnitBase() : FScreenPixelsPerInch(::ScreenPixelsPerInch), FUnits(RepDefaultUnits()) {}

// Gives the size of one character in millimetres, or 0 when there is no usable font. Font size 10
// gives 80 / 10 * 0.3937 = 3.15 mm across and 145.3 / 10 * 0.3937 = 5.72 mm down.
Extended TRepUnitBase::CharacterFactor(bool Horizontal) const
{
    // A control without a font size cannot measure in characters: the value is taken as native.
    const Integer size = FParentControl ? std::abs(FParentControl->Font()->Size()) : 0;
    if (size == 0)
        return 0;
    return (Horizontal ? 80.0L : 145.3L) / size * 0.3937007874015748L;
}

Extended TRepUnitBase::NativeToUnits(Extended Value, TRepUnit Units, bool Horizontal) const
{
    switch (Units) {
    case TRepUnit::MM:
        return Value * 0.1L;
    case TRepUnit::Inches:
        return Value * InchesPerNative;
    case TRepUnit::Pixels:
        // At 96 pixels per inch and zoom 100, 254 native units give 96 pixels; at zoom 50 they
        // give 48.
        return Value / (254.0L / FScreenPixelsPerInch) * FZoom * 0.01L;
    case TRepUnit::Characters:
        if (const Extended factor = CharacterFactor(Horizontal); factor != 0)
            return Value / factor * 0.1L;
        return Value;
    case TRepUnit::Native:
        break;
    }
    return Value;
}

// The inverse of NativeToUnits, case by case, so a change to one formula needs the same change in
// the other. Nothing is rounded here.
Extended TRepUnitBase::UnitsToNative(Extended Value, TRepUnit Units, bool Horizontal) const
{
    switch (Units) {
    case TRepUnit::MM:
        return Value * 10;
    case TRepUnit::Inches:
        return Value * 254;
    case TRepUnit::Pixels:
        // Divides by the zoom, so FZoom must not be 0.
        return 254.0L / FScreenPixelsPerInch * Value / FZoom * 100;
    case TRepUnit::Characters:
        if (const Extended factor = CharacterFactor(Horizontal); factor != 0)
            return factor * Value * 10;
        return Value;
    case TRepUnit::Native:
        break;
    }
    return Value;
}

// There is one slot for the saved unit, so calls cannot be nested: a second SaveUnits before
// RestoreUnits would overwrite the caller's unit with pixels.
void TRepUnitBase::SaveUnits()
{
    FSavedUnits = GetUnits();
    SetUnits(TRepUnit::Pixels);
}

void TRepUnitBase::RestoreUnits()
{
    SetUnits(FSavedUnits);
}

// ---- TRepPage ----

TRepPage::TRepPage(TCustomReport *ParentReport) : FParentReport(ParentReport)
{
    const Extended margin = RepDefaultUnits() == TRepUnit::Inches ? 127 : 100;
    FPaperSize = RepDefaultUnits() == TRepUnit::Inches ? TRepPaperSize::Letter : TRepPaperSize::A4;
    // The paper table is in millimetres, hence the factor 10 to native units.
    FWidth = PaperInfo(FPaperSize).Width * 10;
    FLength = PaperInfo(FPaperSize).Height * 10;
    FTopMargin = FBottomMargin = FLeftMargin = FRightMargin = margin;
}

bool TRepPage::Horizontal(TValueIndex Index)
{
    return Index == WidthIndex || Index == LeftMarginIndex || Index == RightMarginIndex || Index == ColumnSpaceIndex;
}

Extended &TRepPage::Field(TValueIndex Index)
{
    switch (Index) {
    case BottomMarginIndex:
        return FBottomMargin;
    case LengthIndex:
        return FLength;
    case TopMarginIndex:
        return FTopMargin;
    case WidthIndex:
        return FWidth;
    case LeftMarginIndex:
        return FLeftMargin;
    case RightMarginIndex:
        return FRightMargin;
    case ColumnSpaceIndex:
        break;
    }
    return FColumnSpace;
}

Extended TRepPage::Value(TValueIndex Index) const
{
    return ToUnits(Field(Index), Horizontal(Index));
}

void TRepPage::SetValue(TValueIndex Index, Extended Value)
{
    // A named paper fixes its own width and length, so these are only accepted for custom paper.
    if ((Index == LengthIndex || Index == WidthIndex) && FPaperSize != TRepPaperSize::Custom)
        return;
    Field(Index) = ToNative(Value, Horizontal(Index));
    if (Index == BottomMarginIndex || Index == LengthIndex || Index == WidthIndex)
        UpdateOwnerBounds();
    LayoutReport();
    // These values leave the report's bounds alone, so the repaint has to be asked for.
    if (Index == TopMarginIndex || Index == LeftMarginIndex || Index == RightMarginIndex || Index == ColumnSpaceIndex)
        InvalidateReport();
}

void TRepPage::SetColumns(Integer Value)
{
    if (Value < 1)
        return;
    FColumns = Value;
    LayoutReport();
    InvalidateReport();
}

void TRepPage::SetOrientation(TPrinterOrientation Value)
{
    FOrientation = Value;
    // Applying the same paper again swaps width and length as needed; default and custom paper
    // keep their measurements.
    SetPaperSize(FPaperSize);
}

void TRepPage::SetPaperSize(TRepPaperSize Value)
{
    if (Value != TRepPaperSize::Default && Value != TRepPaperSize::Custom) {
        SaveUnits();
        SetUnits(TRepUnit::MM);
        // SetValue refuses width and length for a named paper, so the page counts as custom until
        // both are stored; the real value follows at the end. A4 in landscape stores 2970 by 2100
        // native units.
        FPaperSize = TRepPaperSize::Custom;
        const TRepPaperInfo &paper = PaperInfo(Value);
        const bool landscape = FOrientation == poLandscape;
        SetWidth(landscape ? paper.Height : paper.Width);
        SetLength(landscape ? paper.Width : paper.Height);
        RestoreUnits();
        LayoutReport();
    }
    FPaperSize = Value;
}

void TRepPage::SetRuler(bool Value)
{
    FRuler = Value;
    InvalidateReport();
}

void TRepPage::SetUnits(TRepUnit Value)
{
    TRepUnitBase::SetUnits(Value);
    InvalidateReport();
}

void TRepPage::UpdateOwnerBounds()
{
    if (!FParentReport || Updating())
        return;
    // While the guard lives, a call that comes back here from SetBounds returns at once.
    TUpdatingGuard guard(*this);
    const Integer width = Integer(Round(NativeToUnits(FWidth, TRepUnit::Pixels, true)));
    const Integer height = Integer(Round(NativeToUnits(FLength, TRepUnit::Pixels, false)));
    FParentReport->SetBounds(FParentReport->Left(), FParentReport->Top(), width, height);
}

std::vector<Extended> TRepPage::ReadValues() const
{
    // WriteValues takes each position as a TValueIndex, so this order must match that enum. The
    // values are native units.
    return {FBottomMargin, FLength, FTopMargin, FWidth, FLeftMargin, FRightMargin, FColumnSpace};
}

// Writes past SetValue, so neither the paper check nor a unit conversion applies. A short list
// leaves the remaining fields as they were, and extra entries are ignored.
void TRepPage::WriteValues(const std::vector<Extended> &Values)
{
    for (size_t i = 0; i < Values.size() && i <= ColumnSpaceIndex; ++i)
        Field(TValueIndex(i)) = Values[i];
    UpdateOwnerBounds();
    LayoutReport();
}

void TRepPage::LayoutReport()
{
    if (FParentReport)
        FParentReport->LayoutBands();
}

void TRepPage::InvalidateReport()
{
    if (FParentReport)
        FParentReport->Invalidate();
}

// ---- TRepBandSize ----

void TRepBandSize::SetHeight(Extended Value)
{
    FHeight = ToNative(Value, true);
    UpdateOwnerBounds();
}

void TRepBandSize::SetWidth(Extended Value)
{
    FWidth = ToNative(Value, false);
    UpdateOwnerBounds();
}

void TRepBandSize::WriteValues(const std::vector<Extended> &Values)
{
    // The order is height, then width; a missing entry keeps the present value.
    if (Values.size() > 0)
        FHeight = Values[0];
    if (Values.size() > 1)
        FWidth = Values[1];
    UpdateOwnerBounds();
}

void TRepBandSize::UpdateOwnerBounds()
{
    if (!FOwner || Updating())
        return;
    TUpdatingGuard guard(*this);
    const Integer height = Integer(Round(NativeToUnits(FHeight, TRepUnit::Pixels, true)));
    const Integer width = Integer(Round(NativeToUnits(FWidth, TRepUnit::Pixels, false)));
    FOwner->SetBounds(FOwner->Left(), FOwner->Top(), width, height);
}

// ---- TRepPrintableSize ----

void TRepPrintableSize::SetHeight(Extended Value)
{
    FHeight = ToNative(Value, false);
    UpdateOwnerBounds();
}

void TRepPrintableSize::SetLeft(Extended Value)
{
    FLeft = ToNative(Value, true);
    UpdateOwnerBounds();
}

void TRepPrintableSize::SetTop(Extended Value)
{
    FTop = ToNative(Value, false);
    UpdateOwnerBounds();
}

void TRepPrintableSize::SetWidth(Extended Value)
{
    FWidth = ToNative(Value, true);
    UpdateOwnerBounds();
}

void TRepPrintableSize::WriteValues(const std::vector<Extended> &Values)
{
    // Set even when the list is empty.
    FValuesRead = true;
    Extended *fields[] = {&FHeight, &FLeft, &FTop, &FWidth};
    for (size_t i = 0; i < Values.size() && i < 4; ++i)
        *fields[i] = Values[i];
    UpdateOwnerBounds();
}

void TRepPrintableSize::UpdateOwnerBounds()
{
    if (!FOwner || Updating())
        return;
    TUpdatingGuard guard(*this);
    // Position and size are rounded separately, so the right edge can be a pixel off: at 96 pixels
    // per inch and zoom 100, left 15 and width 15 each give 6, ending at 12, while 30 units alone
    // give 11.
    const auto pixels = [this](Extended native, bool horizontal) {
        return Integer(Round(NativeToUnits(native, TRepUnit::Pixels, horizontal)));
    };
    FOwner->SetBounds(pixels(FLeft, true), pixels(FTop, false), pixels(FWidth, true), pixels(FHeight, false));
}
