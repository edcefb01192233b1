// The design surface: the report drawn as a page with its ruler, margins, page frame and column edges, and each
// band with its ruler, outline, frame and the name of its type.
#include "report/CustomReport.h"
#include "report/RepBasePanel.h"
#include "report/RepCustomBand.h"
#include "report/RepDesign.h"

#include "platform/rtl/Rounding.h"
#include "report/RepFrame.h"
#include "report/RepPage.h"
#include "report/RepUnitBase.h"

#include <cstdlib>

namespace {

// Width, style and colour are set together, so nothing left behind by another painter, such as the
// pen a frame has set up, shows in the next line.
void SetLinePen(TCanvas *Canvas, TPenStyle Style, TColor Color)
{
    Canvas->Pen().SetWidth(1);
    Canvas->Pen().SetStyle(Style);
    Canvas->Pen().SetColor(Color);
}

} // namespace

// Serves both the report and its bands. The casts find out which one is being painted: a band
// borrows its report's font size, and only the report writes numbers along the lines.
void TRepBasePanel::PaintRuler(TRepUnit Units)
{
    auto *report = dynamic_cast<TCustomReport *>(this);
    TCustomReport *owningReport = report;
    if (owningReport == nullptr)
        if (auto *band = dynamic_cast<TRepCustomBand *>(this))
            owningReport = band->ParentReport();
    // The sign of the font size is dropped, so the grid gets a positive size. A panel with no
    // report behind it keeps the FFontSize it had.
    if (owningReport != nullptr)
        FFontSize = std::abs(owningReport->Font()->Size());
    const std::vector<TRulerLine> lines =
        RulerLines(Units, FZoom, ScreenPixelsPerInch, FFontSize, ClientWidth(), ClientHeight());
    // Leaves before the canvas is touched, so font, brush and pen stay as they were.
    if (lines.empty())
        return;
    TCanvas *canvas = Canvas();
    const TRepColorScheme &scheme = RepScreenScheme();
    RepRulerFont(canvas->Font());
    // A clear brush keeps the labels from painting a background box over the lines they stand
    // beside.
    canvas->Brush().SetStyle(bsClear);
    SetLinePen(canvas, psSolid, TColor(0xC0C0C0));
    for (const TRulerLine &line : lines) {
        switch (line.Kind) {
        case TRulerLine::rlMinor:
            SetLinePen(canvas, scheme.RulerMinorStyle, scheme.RulerMinorColor);
            break;
        case TRulerLine::rlMajor:
            SetLinePen(canvas, scheme.RulerMajorStyle, scheme.RulerMajorColor);
            break;
        // Character lines have no colour of their own: they take the minor colour and differ by
        // being dotted.
        case TRulerLine::rlCharacter:
            SetLinePen(canvas, psDot, scheme.RulerMinorColor);
            break;
        }
        if (line.Vertical) {
            canvas->MoveTo(line.Position, 0);
            canvas->LineTo(line.Position, ClientHeight());
        } else {
            canvas->MoveTo(0, line.Position);
            canvas->LineTo(ClientWidth(), line.Position);
        }
        // Only the report itself carries the numbers.
        if (report != nullptr && line.Label >= 0) {
            // A negative label marks a line without a number, while zero is a real label and is
            // written.
            const QString text = QString::number(line.Label);
            if (line.Vertical)
                canvas->TextOut(line.Position + 2, 0, text);
            else
                canvas->TextOut(0, line.Position + 2, text);
        }
    }
    canvas->Pen().SetStyle(psSolid);
    canvas->Brush().SetStyle(bsSolid);
}

// ---- the report ----

namespace {

// A page value (in the page's units) in screen pixels at the report's zoom.
Integer PagePixels(TRepPage *Page, Extended Value, bool Horizontal)
{
    // The value goes through native units and is rounded once, at the very end. Both steps must
    // get the same Horizontal flag, since the conversion is made for one direction.
    const Extended native = Page->UnitsToNative(Value, Page->Units(), Horizontal);
    return Integer(Round(Page->NativeToUnits(native, TRepUnit::Pixels, Horizontal)));
}

} // namespace

// Draws the printable area as a rectangle. Left and top are the margins themselves; right and
// bottom are measured back from the control's pixel size, so a width of 800 and a right margin of
// 40 pixels put the right edge at 760. The brush is clear because a filled rectangle would hide
// the page image and the ruler painted before it.
void TCustomReport::PaintMargins()
{
    TCanvas *canvas = Canvas();
    TRepPage *page = Page();
    const TRepColorScheme &scheme = RepScreenScheme();
    SetLinePen(canvas, scheme.MarginStyle, scheme.MarginColor);
    canvas->Brush().SetStyle(bsClear);
    canvas->Rectangle(PagePixels(page, page->LeftMargin(), true), PagePixels(page, page->TopMargin(), false),
                      Width() - PagePixels(page, page->RightMargin(), true),
                      Height() - PagePixels(page, page->BottomMargin(), false));
    canvas->Brush().SetStyle(bsSolid);
    canvas->Pen().SetStyle(psSolid);
}

// Uses the same four edges as PaintMargins and runs after it, so a frame line covers the margin
// line in the same place. Each side is drawn by itself because each can be switched on separately.
void TCustomReport::PaintPageFrame()
{
    TRepFrame *frame = Frame();
    if (!frame->AnyFrame())
        return;
    TCanvas *canvas = Canvas();
    TRepPage *page = Page();
    frame->SetPen(canvas->Pen());
    const Integer left = PagePixels(page, page->LeftMargin(), true);
    const Integer top = PagePixels(page, page->TopMargin(), false);
    const Integer right = Width() - PagePixels(page, page->RightMargin(), true);
    const Integer bottom = Height() - PagePixels(page, page->BottomMargin(), false);
    const auto line = [canvas](Integer x1, Integer y1, Integer x2, Integer y2) {
        canvas->MoveTo(x1, y1);
        canvas->LineTo(x2, y2);
    };
    if (frame->DrawTop())
        line(left, top, right, top);
    if (frame->DrawBottom())
        line(left, bottom, right, bottom);
    if (frame->DrawLeft())
        line(left, top, left, bottom);
    if (frame->DrawRight())
        line(right, top, right, bottom);
}

void TCustomReport::PaintColumns()
{
    TRepPage *page = Page();
    // One column has no inner edges to show.
    if (page->Columns() <= 1)
        return;
    TCanvas *canvas = Canvas();
    const TRepColorScheme &scheme = RepScreenScheme();
    SetLinePen(canvas, scheme.MarginStyle, scheme.MarginColor);
    // Pixels for one page unit, deliberately left unrounded. With tenths of a millimetre at 96
    // pixels per inch and full zoom it is about 0.378: a width of 2100 gives 793.7 pixels, while a
    // rounded factor would be 0 and put every edge at the left.
    const Extended toPixels = page->NativeToUnits(page->UnitsToNative(1, page->Units(), true), TRepUnit::Pixels, true);
    const Integer top = PagePixels(page, page->TopMargin(), false);
    // The short lines in the top margin, which bands do not cover.
    for (const auto &[right, left] :
         ColumnEdges(page->Width() * toPixels, page->LeftMargin() * toPixels, page->RightMargin() * toPixels,
                     page->ColumnSpace() * toPixels, page->Columns())) {
        canvas->MoveTo(right, 0);
        canvas->LineTo(right, top);
        canvas->MoveTo(left, 0);
        canvas->LineTo(left, top);
    }
    canvas->Pen().SetStyle(psSolid);
}

void TCustomReport::Paint()
{
    // The order is the stacking order. The page image is stretched over the whole client area, so
    // it has to come before the ruler, margins, frame and columns, or it would cover them.
    TRepBasePanel::Paint();
    if (FPageImage)
        Canvas()->StretchDraw(ClientRect(), FPageImage.get());
    if (Page()->Ruler())
        PaintRuler(Units());
    PaintMargins();
    PaintPageFrame();
    PaintColumns();
}

// ---- bands ----

void TRepCustomBand::Paint()
{
    TRepBasePanel::Paint();
    // A band has no ruler switch or units of its own. Without a parent report the ruler is left
    // out and the rest of the band is still drawn.
    if (FParentReport != nullptr && FParentReport->Page()->Ruler())
        PaintRuler(FParentReport->Units());
    TCanvas *canvas = Canvas();
    const TRepColorScheme &scheme = RepScreenScheme();
    const Integer w = ClientWidth();
    const Integer h = ClientHeight();
    SetLinePen(canvas, scheme.BandOutlineStyle, scheme.BandOutlineColor);
    canvas->Brush().SetStyle(bsClear);
    canvas->MoveTo(0, 0);
    canvas->LineTo(w, 0);
    // The far edges lie at h - 1 and w - 1, the last pixels inside the client area.
    canvas->MoveTo(0, h - 1);
    canvas->LineTo(w - 1, h - 1);
    canvas->MoveTo(0, 0);
    canvas->LineTo(0, h - 1);
    canvas->MoveTo(w - 1, 0);
    canvas->LineTo(w - 1, h - 1);
    // The constant is 1/254, the inches in a tenth of a millimetre. At 96 pixels per inch the
    // factor is about 0.378 pixels for each tenth.
    const Extended factor = ScreenPixelsPerInch * 0.003937007874015748;
    Frame()->PaintFrame(canvas, Rect(0, 0, w - 1, h - 1), factor, factor);
    RepRulerFont(canvas->Font());
    canvas->Brush().SetStyle(bsClear);
    // The type name sits in the lower left corner. Measuring a fixed letter gives each type the
    // same baseline: a band 40 high with text 13 high writes at 23.
    canvas->TextOut(2, h - canvas->TextHeight(QStringLiteral("W")) - 4, RepBandTypeName(FBandType));
    canvas->Brush().SetStyle(bsSolid);
    canvas->Pen().SetStyle(psSolid);
}
