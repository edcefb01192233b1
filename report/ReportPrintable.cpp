// The printable base: position and size kept in report units, alignment to the band, the frame, the print-run
// flags and how a printable shows itself on the design surface.
#include "report/CustomReport.h"
#include "report/RepCustomBand.h"
#include "report/RepPrintable.h"

#include "report/RepDesign.h"

#include "platform/rtl/Rounding.h"
#include "report/RepFrame.h"
#include "report/RepPrintableEditor.h"
#include "report/RepPrintableSize.h"
#include "report/RepPrntr.h"
#include "report/RepUnitBase.h"

// The frame and size objects are made in the initialiser list because SetBounds in the body
// already asks FSize. A new printable starts 10 by 10 pixels.
TRepPrintable::TRepPrintable(TComponent *AOwner)
    : TCustomControl(AOwner), FFrame(std::make_unique<TRepFrame>(this)),
      FSize(std::make_unique<TRepPrintableSize>(this))
{
    FParentColor = false;
    FColor = clWhite;
    SetBounds(Left(), Top(), 10, 10);
}

// Defined here, where TRepFrame and TRepPrintableSize are complete types, which the owning
// pointers need to delete them.
TRepPrintable::~TRepPrintable() = default;

void TRepPrintable::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    if (FAlignToBand)
        ApplyBandAlignment();
    Invalidate();
}

// Switching the flag off leaves the control where the last alignment put it.
void TRepPrintable::SetAlignToBand(bool Value)
{
    FAlignToBand = Value;
    ApplyBandAlignment();
}

// The contents are assigned to the printable's own frame object; the caller's pointer is not kept.
void TRepPrintable::SetFrame(TRepFrame *Value)
{
    FFrame->Assign(Value);
    Invalidate();
}

void TRepPrintable::SetTransparent(bool Value)
{
    SetOpaque(!Value);
}

void TRepPrintable::SetZoom(Integer Value)
{
    FSize->SetZoom(Value);
    FSize->Update();
}

// False only for a printable that is both disabled and visible.
bool TRepPrintable::ShouldPrint() const
{
    return Enabled() || !Visible();
}

// Recomputes Left from the widths of band and control: 120 pixels in a band of 500 go to 380 when
// right-justified and to 190 when centred. Left justification needs no band; the other two do
// nothing without one. FAligning is set meanwhile, so that SetBounds, reached by moving the
// control, does not start the alignment again.
void TRepPrintable::ApplyBandAlignment()
{
    if (!FAlignToBand)
        return;
    FAligning = true;
    auto *band = dynamic_cast<TRepCustomBand *>(Parent());
    switch (FAlignment) {
    case taLeftJustify:
        SetLeft(0);
        break;
    case taRightJustify:
        if (band)
            SetLeft(band->Width() - Width());
        break;
    case taCenter:
        if (band)
            SetLeft((band->Width() - Width()) / 2);
        break;
    }
    FAligning = false;
}

// Called by the report's run before the controller executes. It fixes the printer that Print will
// use and, through FPrinting, stops Paint from drawing on the screen until EndPrintRun.
void TRepPrintable::BeginPrintRun()
{
    FPrinting = true;
    FRunPrinter = FParentReport ? FParentReport->RepPrinter() : nullptr;
}

void TRepPrintable::EndPrintRun()
{
    FPrinting = false;
}

// The base prints its frame and nothing else; with no frame side, no output or no canvas it
// returns silently. Offsets and sizes are in native units.
void TRepPrintable::Print(Integer OffsetX, Integer OffsetY)
{
    if (!FParentReport || !FParentReport->DrawOutput() || !FFrame->AnyFrame() || !FRunPrinter || !FRunPrinter->Canvas())
        return;
    const TRepPrinter &printer = *FRunPrinter;
    // Each edge is converted from its own native sum instead of adding a converted width. With
    // offset 50, left 100 and width 250 the edges are XPos(150) and XPos(400), so a neighbour
    // starting at 400 shares the same device pixel.
    const TRect rect{printer.XPos(OffsetX + FSize->NativeLeft()), printer.YPos(OffsetY + FSize->NativeTop()),
                     printer.XPos(OffsetX + FSize->NativeLeft() + FSize->NativeWidth()),
                     printer.YPos(OffsetY + FSize->NativeTop() + FSize->NativeHeight())};
    FFrame->PaintFrame(printer.Canvas(), rect, printer.XFactor(), printer.YFactor());
}

TRepPrintableEditorClass TRepPrintable::EditorClass() const
{
    return [](TRepPrintable *Printable) { return std::make_unique<TRepPrintableEditor>(Printable); };
}

// Other operations, such as the aggregate notice sent when a band is printed, are ignored here.
void TRepPrintable::Notify(TObject *, Byte Operation)
{
    if (Operation == NotifyBandResized)
        ApplyBandAlignment();
}

// Takes one of three ways. Bounds coming from FSize go straight to the control, bounds read while
// loading are only remembered for Loaded, and any other change is first stored in FSize.
void TRepPrintable::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    if (FSize->Updating()) {
        TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
        if (FParentReport)
            FParentReport->InvalidatePageImage();
    } else if (ComponentState().Contains(csLoading)) {
        // Zero counts as not given, so it never replaces a value remembered earlier.
        if (ALeft != 0)
            FLoadedLeft = ALeft;
        if (ATop != 0)
            FLoadedTop = ATop;
        if (AWidth != 0)
            FLoadedWidth = AWidth;
        if (AHeight != 0)
            FLoadedHeight = AHeight;
    } else {
        // Only changed pixels are written: the same pixels written back would round away the stored tenths of a
        // millimetre.
        FSize->SaveUnits();
        // Between SaveUnits and RestoreUnits the sizes are compared as pixels. A stored 10.4
        // matches 10 and is left alone; 11 would be written.
        const auto differs = [](Integer pixels, Extended value) { return pixels != Round(value); };
        if (differs(AHeight, FSize->Height()))
            FSize->SetHeight(AHeight);
        if (differs(AWidth, FSize->Width()))
            FSize->SetWidth(AWidth);
        if (differs(ATop, FSize->Top()))
            FSize->SetTop(ATop);
        if (differs(ALeft, FSize->Left()))
            FSize->SetLeft(ALeft);
        FSize->RestoreUnits();
        // A value that rounds to the same pixels still moves the control.
        if (ALeft != Left() || ATop != Top() || AWidth != Width() || AHeight != Height())
            TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    }
    // Every branch ends here, since a new width changes the place of a centred or right-justified
    // control.
    if (FAlignToBand && !FAligning)
        ApplyBandAlignment();
}

void TRepPrintable::Loaded()
{
    // Must come first: if SetBounds below still saw csLoading, it would only remember the values
    // once more.
    TCustomControl::Loaded();
    if (FSize->ValuesRead()) {
        FSize->Update();
        return;
    }
    // A form that stored only the control's pixel bounds: the sizes are taken from them.
    const auto loaded = [](Integer value, Integer remembered) { return remembered != 0 ? remembered : value; };
    // A remembered width of 80 wins over the constructor's 10; a remembered 0 leaves the control's
    // current value.
    SetBounds(loaded(Left(), FLoadedLeft), loaded(Top(), FLoadedTop), loaded(Width(), FLoadedWidth),
              loaded(Height(), FLoadedHeight));
}

void TRepPrintable::SetParent(TWinControl *AParent)
{
    TCustomControl::SetParent(AParent);
    TCustomReport *report = dynamic_cast<TCustomReport *>(AParent);
    auto *band = dynamic_cast<TRepCustomBand *>(AParent);
    // Being removed from a parent, or put into another kind of container, keeps the former report
    // and units.
    if (!report && !band)
        return;
    // The place is noted before units and zoom change, because those calls can move the control.
    const Integer left = Left();
    const Integer top = Top();
    if (band) {
        // The band's units take precedence over the report's, with native units when the band has
        // no size object.
        FSize->SetUnits(band->Size() ? band->Size()->Units() : TRepUnit::Native);
        report = band->ParentReport();
    }
    if (report) {
        if (!band)
            FSize->SetUnits(report->Units());
        FParentReport = report;
        FSize->SetParentControl(report);
        SetZoom(report->Zoom());
    }
    // The control keeps its pixel place; the stored sizes follow.
    FSize->SaveUnits();
    FSize->SetTop(top);
    FSize->SetLeft(left);
    FSize->RestoreUnits();
}

void TRepPrintable::Paint()
{
    if (FPrinting)
        return;
    TCanvas *canvas = Canvas();
    const Integer w = Width();
    const Integer h = Height();
    if (!Transparent()) {
        canvas->Brush().SetStyle(bsSolid);
        canvas->Brush().SetColor(clWhite);
        canvas->FillRect(ClientRect());
    }
    canvas->Pen().SetColor(clBlack);
    canvas->Pen().SetWidth(1);
    // Draws one L-shaped corner mark through three points, with legs of four pixels.
    const auto corner = [canvas](TPoint a, TPoint b, TPoint c) {
        canvas->MoveTo(a.X, a.Y);
        canvas->LineTo(b.X, b.Y);
        canvas->LineTo(c.X, c.Y);
    };
    corner({0, 4}, {0, 0}, {4, 0});
    corner({0, h - 5}, {0, h - 1}, {4, h - 1});
    corner({w - 5, 0}, {w - 1, 0}, {w - 1, 4});
    corner({w - 5, h - 1}, {w - 1, h - 1}, {w - 1, h - 5});
    // Pixels for a tenth of a millimetre at the current zoom, which is a percentage: 96 pixels per
    // inch at zoom 50 give about 0.189.
    const Extended factor = FSize->Zoom() * (FSize->ScreenPixelsPerInch() * 0.003937007874015748L) * 0.01L;
    TRect rect = ClientRect();
    // Pulled in by one pixel so that the right and bottom frame lines fall inside the control.
    rect.Right -= 1;
    rect.Bottom -= 1;
    FFrame->PaintFrame(canvas, rect, factor, factor);
}
