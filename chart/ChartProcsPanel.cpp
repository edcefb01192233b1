// The chart panel: margins and the chart rectangle, drawing passes to the screen (through the canvas's bitmap),
// a metafile, the clipboard or a rectangle of a printer page; background, gradient, back image and bevels.
#include "chart/CustomChartPanel.h"

#include "chart/ChartCanvas.h"
#include "chart/ChartCanvas3D.h"
#include "chart/ChartCanvasRoutines.h"
#include "chart/ChartFontObject.h"
#include "chart/ChartGradient.h"
#include "chart/ChartProcs.h"
#include "chart/CustomChartPanelExtended.h"
#include "chart/View3DOptions.h"
#include "chart/ZoomPanningRecord.h"
#include "platform/graphics/Clipboard.h"
#include "platform/printers/Printers.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

// ---- small classes ----

void TZoomPanningRecord::Activate(Integer X, Integer Y)
{
    // Both corners start on the same point, so the rectangle is empty until X1 and Y1 move.
    X0 = X1 = X;
    Y0 = Y1 = Y;
    Active = true;
}

void TZoomPanningRecord::Check()
{
    // Each axis is put in order on its own: (50,10)-(20,40) becomes (20,10)-(50,40). Afterwards X0
    // <= X1 and Y0 <= Y1.
    if (X0 > X1)
        std::swap(X0, X1);
    if (Y0 > Y1)
        std::swap(Y0, Y1);
}

TChartGradient::TChartGradient(TCustomChartPanel *Owner) : FOwner(Owner) {}

// The shared setter: an equal value changes nothing and asks for no repaint. A gradient without an
// owner just keeps the value.
template <class T> void TChartGradient::Store(T &Field, T Value)
{
    if (Field == Value)
        return;
    Field = Value;
    if (FOwner)
        FOwner->Invalidate();
}

void TChartGradient::SetDirection(TGradientDirection Value)
{
    Store(FDirection, Value);
}

void TChartGradient::SetEndColor(TColor Value)
{
    Store(FEndColor, Value);
}

void TChartGradient::SetStartColor(TColor Value)
{
    Store(FStartColor, Value);
}

void TChartGradient::SetVisible(bool Value)
{
    Store(FVisible, Value);
}

void TChartGradient::Assign(TPersistent *Source)
{
    auto *gradient = dynamic_cast<TChartGradient *>(Source);
    if (!gradient) {
        TPersistent::Assign(Source);
        return;
    }
    // The fields are copied directly, not through Store, so this asks for no repaint; FOwner stays
    // the gradient's own.
    FVisible = gradient->FVisible;
    FDirection = gradient->FDirection;
    FStartColor = gradient->FStartColor;
    FEndColor = gradient->FEndColor;
}

// The font's change handler holds the plain Owner pointer, so the owner must live at least as long
// as the font can change.
TChartFontObject::TChartFontObject(TCustomChartPanel *Owner)
    : FFont(CreateDefaultFont([Owner](TObject *) {
          if (Owner)
              Owner->InvalidateChart();
      }))
{
}

void TChartFontObject::SetFont(const TFont &Value)
{
    FFont->Assign(Value);
}

void TChartFontObject::Assign(TPersistent *Source)
{
    if (auto *object = dynamic_cast<TChartFontObject *>(Source)) {
        FFont->Assign(*object->FFont);
        return;
    }
    TPersistent::Assign(Source);
}

// ---- the panel ----

TCustomChartPanel::TCustomChartPanel(TComponent *AOwner) : TCustomPanel(AOwner)
{
    TControlStyle style = ControlStyle();
    style.Exclude(csSetCaption);
    SetControlStyle(style);
    SetWidth(400);
    SetHeight(250);
    FView3DOptions = std::make_unique<TView3DOptions>(this);
    FCanvas3D = std::make_unique<TChartCanvas3D>();
    FCanvas3D->SetCanvas(ControlCanvas());
    FSavedCursor = Cursor();
    FZoomRecord = std::make_unique<TZoomPanningRecord>();
    FPanningRecord = std::make_unique<TZoomPanningRecord>();
    // Raised last, because Invalidate uses FCanvas3D and returns early until this is set. A
    // repaint asked for by the setters above is therefore dropped.
    FCreated = true;
}

TCustomChartPanel::~TCustomChartPanel()
{
    // The members are freed after this body; a repaint one of them asks for on the way then stops
    // at the test in Invalidate.
    FCreated = false;
}

void TCustomChartPanel::Invalidate()
{
    if (!FCreated)
        return;
    // The buffer is marked stale before the repaint is requested, since Paint draws the chart anew
    // only when RedrawBuffer returns false.
    FCanvas3D->InvalidateBuffer();
    TCustomPanel::Invalidate();
}

void TCustomChartPanel::Loaded()
{
    TCustomPanel::Loaded();
    // Loading may have changed the cursor since the constructor saved it, and this saved one is
    // what comes back when the mouse leaves.
    FSavedCursor = Cursor();
}

void TCustomChartPanel::SetChart3DPercent(Integer Value)
{
    constexpr Integer lowest = 1, highest = 100;
    // Both ends are allowed. The exception leaves before the field is touched, so a refused value
    // keeps the old percentage.
    if (Value < lowest || Value > highest)
        throw ChartException(
            Format(QStringLiteral("3D effect percent must be between %d and %d"), {TVarRec(lowest), TVarRec(highest)}));
    SetIntegerProperty(FChart3DPercent, Value);
}

// The property setters pass their own field by reference. The comparison comes first, so setting
// the same value again costs no redraw.
void TCustomChartPanel::SetIntegerProperty(Integer &Field, Integer Value)
{
    if (Field != Value) {
        Field = Value;
        Invalidate();
    }
}

void TCustomChartPanel::SetBooleanProperty(bool &Field, bool Value)
{
    if (Field != Value) {
        Field = Value;
        Invalidate();
    }
}

void TCustomChartPanel::SetColorProperty(TColor &Field, TColor Value)
{
    if (Field != Value) {
        Field = Value;
        Invalidate();
    }
}

void TCustomChartPanel::SetDoubleProperty(double &Field, double Value)
{
    // The comparison is exact, without a tolerance; a NaN differs even from itself and so asks for
    // a repaint each time.
    if (Field != Value) {
        Field = Value;
        Invalidate();
    }
}

void TCustomChartPanel::SetStringProperty(QString &Field, const QString &Value)
{
    if (Field != Value) {
        Field = Value;
        Invalidate();
    }
}

void TCustomChartPanel::Assign(TPersistent *Source)
{
    auto *panel = dynamic_cast<TCustomChartPanel *>(Source);
    if (!panel) {
        TCustomPanel::Assign(Source);
        return;
    }
    SetBufferedDisplay(panel->BufferedDisplay());
    // The plain fields are copied without Invalidate or range checks, while buffering, monochrome
    // and colour go through their setters.
    FPrintProportional = panel->FPrintProportional;
    FPrintResolution = panel->FPrintResolution;
    FMarginLeft = panel->FMarginLeft;
    FMarginTop = panel->FMarginTop;
    FMarginRight = panel->FMarginRight;
    FMarginBottom = panel->FMarginBottom;
    SetMonochrome(panel->Monochrome());
    FView3D = panel->FView3D;
    FView3DOptions->Assign(panel->FView3DOptions.get());
    FChart3DPercent = panel->FChart3DPercent;
    SetColor(panel->Color());
}

void TCustomChartPanel::GetPanelRect(TRect &Rect)
{
    Rect = GetClientRect();
}

void TCustomChartPanel::SetCanvasFont(TFont &Font)
{
    TCanvas *canvas = FCanvas3D->ReferenceCanvas();
    if (!canvas)
        return;
    // The resolution is set on the caller's font too, before the copy, so that its size is worked
    // out for the canvas now being drawn on, be it screen or printer.
    Font.SetPixelsPerInch(canvas->Font().PixelsPerInch());
    canvas->Font().Assign(Font);
}

void TCustomChartPanel::SetBrushCanvas(TColor Color, TBrushStyle Style, TColor BackColor)
{
    TBrush *brush = FCanvas3D->Brush();
    if (!brush)
        return;
    // A pattern in its own background colour would not show. It is drawn white on a black
    // background and black on any other colour.
    if (Style != bsSolid && Color == BackColor)
        Color = BackColor == clBlack ? clWhite : clBlack;
    brush->SetColor(Color);
    brush->SetStyle(Style);
    if (Style == bsSolid) {
        FCanvas3D->SetBackMode(TRANSPARENT);
    } else {
        // The background mode decides what happens between the pattern's lines: OPAQUE fills the
        // gaps with BackColor, TRANSPARENT would leave what was there. SetBackColor needs a real
        // RGB value, so system colours are resolved first.
        FCanvas3D->SetBackMode(OPAQUE);
        FCanvas3D->SetBackColor(ColorToRGB(BackColor));
    }
}

void TCustomChartPanel::CheckPenWidth(TPen &Pen)
{
    // The platform draws dashes and dots only with pens one device pixel wide. While printing, a
    // width of 1 is scaled up by the page mapping and the line would turn solid; width 0 stays one
    // device pixel at any scale. The caller's pen itself is changed.
    if (FPrinting && Pen.Width() == 1 && Pen.Style() != psSolid)
        Pen.SetWidth(0);
}

bool TCustomChartPanel::CanClip() const
{
    // Printing is asked first, because PrintPartialCanvas draws through DrawToMetaCanvas and so
    // has both states on at once.
    if (FPrinting)
        return ChartSwitches().ClipWhenPrinting;
    if (FCanvas3D->Metafiling())
        return ChartSwitches().ClipWhenMetafiling;
    return true;
}

void TCustomChartPanel::DrawZoomRectangle()
{
    TChartCanvas3D &canvas = *FCanvas3D;
    if (!canvas.Pen())
        return;
    const TColor color = ColorToRGB(Color());
    // With pmNotXor a white pen leaves the pixels as they are, so a white panel uses black
    // instead. Drawing the same rectangle a second time brings back what was under it, which is
    // how it can be moved or removed.
    canvas.Pen()->SetColor(color == clWhite ? clBlack : color);
    canvas.Pen()->SetMode(pmNotXor);
    canvas.Pen()->SetStyle(psSolid);
    canvas.Pen()->SetWidth(1);
    canvas.Brush()->SetStyle(bsClear);
    canvas.Rectangle(FZoomRecord->X0, FZoomRecord->Y0, FZoomRecord->X1, FZoomRecord->Y1);
}

void TCustomChartPanel::RecalcWidthHeight()
{
    // The left and top edges are held inside the bounds first; then crossed edges are repaired.
    // Left 120 with Right 90 gives Right 121, a width of 1, while equal edges take the whole panel
    // width. The same goes for the height, so margins that add up to too much do not give a
    // negative size.
    FChartRect.Left = std::max(FChartRect.Left, FChartBounds.Left);
    FChartRect.Top = std::max(FChartRect.Top, FChartBounds.Top);
    if (FChartRect.Left > FChartRect.Right)
        FChartRect.Right = FChartRect.Left + 1;
    else if (FChartRect.Left == FChartRect.Right)
        FChartRect.Right = FChartRect.Left + Width();
    if (FChartRect.Top > FChartRect.Bottom)
        FChartRect.Bottom = FChartRect.Top + 1;
    else if (FChartRect.Top == FChartRect.Bottom)
        FChartRect.Bottom = FChartRect.Top + Height();
    FChartWidth = FChartRect.Right - FChartRect.Left;
    FChartHeight = FChartRect.Bottom - FChartRect.Top;
    RectCenter(FChartRect, FChartXCenter, FChartYCenter);
}

void TCustomChartPanel::DrawPanel(TCanvas *Canvas, const TRect &Rect)
{
    // InitWindow comes first, since it returns the bounds that the margins and the chart body are
    // measured from. They need not equal Rect. ShowBuffer closes the pass once the body is drawn.
    FChartBounds = FCanvas3D->InitWindow(Canvas, FView3DOptions.get(), Color(), FView3D, Rect);
    const Integer w = FChartBounds.Right - FChartBounds.Left, h = FChartBounds.Bottom - FChartBounds.Top;
    const Integer border = BorderWidth();
    // Margins are percentages of the bounds and are added to the border: 400 pixels wide with a
    // border of 2 and a left margin of 3 puts the left edge at 2 + 12 = 14.
    FChartRect = {FChartBounds.Left + border + MulDiv(FMarginLeft, w, 100),
                  FChartBounds.Top + border + MulDiv(FMarginTop, h, 100),
                  FChartBounds.Right - border - MulDiv(FMarginRight, w, 100),
                  FChartBounds.Bottom - border - MulDiv(FMarginBottom, h, 100)};
    RecalcWidthHeight();
    DrawChartBody(FChartBounds);
    FCanvas3D->ShowBuffer(Canvas, ControlCanvas(), Rect);
}

void TCustomChartPanel::DrawPanelBevels(TRect Rect)
{
    TChartCanvas3D &canvas = *FCanvas3D;
    auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone)
            return;
        const bool raised = cut == bvRaised;
        canvas.Frame3D(Rect, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight,
                       BevelWidth());
    };
    // Drawn from the outside inwards: outer bevel, border in the panel's colour, inner bevel.
    // Raised and lowered differ only in which edge gets the light colour. Rect is this method's
    // own copy, so the caller's rectangle is left alone.
    bevel(BevelOuter());
    if (BorderWidth() > 0)
        canvas.Frame3D(Rect, Color(), Color(), BorderWidth());
    bevel(BevelInner());
}

void TCustomChartPanel::Paint()
{
    // While printing, FCanvas3D is at work on the printer's canvas, and a screen paint in between
    // would redirect it.
    if (FPrinting)
        return;
    if (!FCanvas3D->RedrawBuffer())
        DrawPanel(ControlCanvas(), GetClientRect());
}

void TCustomChartPanel::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_ERASEBKGND:
        if (!ChartSwitches().EraseBackground) {
            // A result of 1 tells the system that the background is done. The chart paints its
            // own, and erasing first would flicker.
            Message.Result = 1;
            return;
        }
        break;
    case WM_GETDLGCODE:
        TCustomPanel::Dispatch(Message);
        // Added to the base class's answer, so it must come after it. Without the flag a dialog
        // would use the arrow keys to move the focus.
        Message.Result |= DLGC_WANTARROWS;
        return;
    case CM_MOUSELEAVE:
        SetCursor(FSavedCursor);
        FPanningRecord->Active = false;
        break;
    default:
        break;
    }
    TCustomPanel::Dispatch(Message);
}

// ---- metafile, clipboard and printer ----

void TCustomChartPanel::DrawToMetaCanvas(TCanvas *Canvas, const TRect &Rect)
{
    FCanvas3D->SetMetafiling(true);
    const bool buffered = BufferedDisplay();
    // Buffering is off for this pass so that the drawing commands go to Canvas themselves and not
    // as one finished bitmap. The user's setting is put back on both ways out, also when drawing
    // throws.
    SetBufferedDisplay(false);
    try {
        DrawPanel(Canvas, Rect);
    } catch (...) {
        SetBufferedDisplay(buffered);
        FCanvas3D->SetMetafiling(false);
        throw;
    }
    SetBufferedDisplay(buffered);
    FCanvas3D->SetMetafiling(false);
}

std::unique_ptr<TMetafile> TCustomChartPanel::MakeChartMetafile(bool Enhanced, const TRect &Rect)
{
    auto metafile = std::make_unique<TMetafile>();
    // One less than the rectangle's size, but at least 1: 0 to 400 gives 399, and an empty
    // rectangle still gives a metafile of one pixel.
    metafile->SetWidth(std::max(1, Rect.Right - Rect.Left - 1));
    metafile->SetHeight(std::max(1, Rect.Bottom - Rect.Top - 1));
    metafile->SetEnhanced(Enhanced);
    {
        // The inner block ends the canvas before the metafile is returned, because the recording
        // is completed when its canvas is destroyed.
        TMetafileCanvas canvas(metafile.get(), nullptr);
        DrawToMetaCanvas(&canvas, Rect);
    }
    return metafile;
}

void TCustomChartPanel::CopyChartToClipboard(bool Enhanced)
{
    TRect r;
    GetPanelRect(r);
    const std::unique_ptr<TMetafile> metafile = MakeChartMetafile(Enhanced, r);
    Clipboard()->Assign(*metafile);
}

void TCustomChartPanel::PrintPartialCanvas(TCanvas *Canvas, const TRect &R)
{
    const TRect r = NormalizedRect(R);
    TRect panel;
    GetPanelRect(panel);
    const Integer rw = r.Right - r.Left, rh = r.Bottom - r.Top;
    const Integer pw = panel.Right - panel.Left, ph = panel.Bottom - panel.Top;
    // The logical page the chart is laid out on. For a panel 400 wide, a resolution of 0 keeps 400
    // units and -100 gives 400 + 400 = 800, so lines and texts come out half as large on the same
    // paper area.
    const Integer w = pw - MulDiv(pw, FPrintResolution, 100), h = ph - MulDiv(ph, FPrintResolution, 100);
    // An empty target or a logical page of no size (a resolution of 100 per cent or more) prints nothing,
    // instead of dividing by zero or printing at a wrong scale.
    if (rw <= 0 || rh <= 0 || w <= 0 || h <= 0)
        return;
    // The target is given in device pixels and converted into logical units. With rw 1000 and w
    // 400, a left edge of 100 becomes 40, which the mapping set below brings back to 100.
    const TRect scaled{MulDiv(r.Left, w, rw), MulDiv(r.Top, h, rh), MulDiv(r.Right, w, rw), MulDiv(r.Bottom, h, rh)};
    const Integer saved = Canvas->SaveDC();
    // The mode must be set before the extents, which the fixed mapping modes ignore.
    Canvas->SetMapMode(MM_ANISOTROPIC);
    Canvas->SetWindowOrg(0, 0);
    Canvas->SetWindowExt(w, h);
    Canvas->SetViewportExt(rw, rh);
    Canvas->SetViewportOrg(0, 0);
    // Raised before CanClip is asked, so that the printing switch is the one that counts. It must
    // also come down when drawing throws, or Paint would go on doing nothing.
    FPrinting = true;
    try {
        if (CanClip())
            Canvas->SelectClipRect(scaled);
        DrawToMetaCanvas(Canvas, scaled);
    } catch (...) {
        FPrinting = false;
        Canvas->RestoreDC(saved);
        throw;
    }
    Canvas->RemoveClip();
    FPrinting = false;
    // The page's own mapping comes back for whatever is printed after the chart.
    Canvas->RestoreDC(saved);
}

void TCustomChartPanel::PrintPartial(const TRect &R)
{
    PrintPartialCanvas(Printer()->Canvas(), R);
}

void TCustomChartPanel::PrintChartRect(const TRect &R)
{
    TPrinter *printer = Printer();
    printer->SetTitle(Name());
    // Outside the try block: a document that could not be started is not aborted. After that, a
    // failure aborts the job, closes it if the printer still counts as printing, and passes the
    // exception on.
    printer->BeginDoc();
    try {
        PrintPartial(R);
        printer->EndDoc();
    } catch (...) {
        printer->Abort();
        if (printer->Printing())
            printer->EndDoc();
        throw;
    }
}

// ---- the extended panel ----

TCustomChartPanelExtended::TCustomChartPanelExtended(TComponent *AOwner) : TCustomChartPanel(AOwner)
{
    FGradient = std::make_unique<TChartGradient>(this);
    FBackImage = std::make_unique<TPicture>();
    FBackImage->OnChange = [this](TObject *) { InvalidateChart(); };
}

TCustomChartPanelExtended::~TCustomChartPanelExtended() = default;

void TCustomChartPanelExtended::SetBackImageMode(TChartBackImageMode Value)
{
    if (FBackImageMode != Value) {
        FBackImageMode = Value;
        Invalidate();
    }
}

void TCustomChartPanelExtended::UndoZoom()
{
    // The handler runs first and still finds FZoomed as it was before the undo.
    if (OnUndoZoom)
        OnUndoZoom(this);
    Invalidate();
    FZoomed = false;
}

void TCustomChartPanelExtended::Assign(TPersistent *Source)
{
    // The extended settings are taken only from an extended panel. The base class then copies the
    // common ones, so a plain chart panel works as a source too.
    if (auto *panel = dynamic_cast<TCustomChartPanelExtended *>(Source)) {
        FBackImage->Assign(panel->FBackImage.get());
        FBackImageMode = panel->FBackImageMode;
        FGradient->Assign(panel->FGradient.get());
        FAllowPanning = panel->FAllowPanning;
        FAllowZoom = panel->FAllowZoom;
        FAnimatedZoom = panel->FAnimatedZoom;
        FAnimatedZoomSteps = panel->FAnimatedZoomSteps;
    }
    TCustomChartPanel::Assign(Source);
}

void TCustomChartPanelExtended::DrawBackImage(const TRect &Rect)
{
    if (FBackImage->Graphic())
        DrawBitmap(Rect, 0);
}

void TCustomChartPanelExtended::DrawBackGradient(const TRect &Rect)
{
    TChartCanvas3D &canvas = Canvas3D();
    // A visible gradient is drawn on paper as well; the plain background is subject to the
    // printing switch.
    if (FGradient->Visible()) {
        const TGradientDirection direction = FGradient->Direction();
        if (direction == gdTopBottom || direction == gdLeftRight)
            canvas.GradientFill(Rect, FGradient->StartColor(), FGradient->EndColor(), direction);
        else
            canvas.GradientFill(Rect, FGradient->EndColor(), FGradient->StartColor(), direction);
        return;
    }
    if (!FPrinting || ChartSwitches().PaintBackgroundWhenPrinting) {
        canvas.Brush()->SetColor(Color());
        canvas.Brush()->SetStyle(bsSolid);
        canvas.EraseBackground(Rect);
    }
}

void TCustomChartPanelExtended::DrawPanelBackground(const TRect &Rect)
{
    // Later layers cover earlier ones: gradient or plain colour, then the image, then the bevels
    // on top.
    DrawBackGradient(Rect);
    DrawBackImage(Rect);
    if (!FPrinting || ChartSwitches().PaintBackgroundWhenPrinting) {
        TChartCanvas3D &canvas = Canvas3D();
        canvas.Pen()->SetStyle(psSolid);
        canvas.Pen()->SetWidth(1);
        // The pen is shared by all drawing on this canvas, and DrawZoomRectangle leaves it in
        // pmNotXor.
        canvas.Pen()->SetMode(pmCopy);
        canvas.Brush()->SetStyle(bsClear);
        DrawPanelBevels(Rect);
    }
}

void TCustomChartPanelExtended::DrawBitmap(TRect Rect, Integer Z)
{
    TGraphic *graphic = FBackImage->Graphic();
    // Away from the front plane the image is placed by two projected corners, which gives an
    // upright rectangle. That fits the wall only in an orthogonal view, so other 3D views get no
    // image there.
    if ((Z != 0 && View3D() && !View3DOptions().Orthogonal()) || !graphic)
        return;
    TChartCanvas3D &canvas = Canvas3D();
    auto ontoWall = [&] {
        if (Z <= 0)
            return;
        if (View3D()) {
            const TPoint a = canvas.ProjectPoint(Rect.Left, Rect.Top, Z);
            const TPoint b = canvas.ProjectPoint(Rect.Right, Rect.Bottom, Z);
            Rect = {a.X, a.Y, b.X, b.Y};
        } else {
            ++Rect.Top;
        }
    };
    // A stretched image fits Rect exactly and needs no clipping, unlike the tiled and centred ones
    // below.
    if (FBackImageMode == pbmStretch) {
        ontoWall();
        canvas.StretchDraw(Rect, graphic);
        return;
    }
    const bool clipped = CanClip();
    if (clipped) {
        // The clip is set before ontoWall, because ClipBox3D is given the flat rectangle together
        // with its depth, not the projected one.
        if (Z == 0)
            canvas.ClipRectangle(Rect);
        else
            canvas.ClipBox3D(Rect, 0, Z);
    }
    ontoWall();
    // At least 1, since a graphic of no size would keep the tiling loops below from ending.
    const Integer w = std::max(1, graphic->Width()), h = std::max(1, graphic->Height());
    const Integer width = Rect.Right - Rect.Left, height = Rect.Bottom - Rect.Top;
    if (FBackImageMode == pbmTile) {
        // Tiles start at the top left and may run over the far edges: a width of 250 with tiles of
        // 100 takes three columns, the last cut off by the clip when clipping is on.
        for (Integer i = 0; i * w < width; ++i)
            for (Integer j = 0; j * h < height; ++j)
                canvas.Draw(Rect.Left + i * w, Rect.Top + j * h, graphic);
    } else {
        // A centred image may cover just part of the rectangle, so the background is painted under
        // it first. A larger image gets a negative offset and sticks out equally on both sides.
        DrawBackGradient(Rect);
        canvas.Draw(Rect.Left + (width - w) / 2, Rect.Top + (height - h) / 2, graphic);
    }
    if (clipped)
        canvas.UnClipRectangle();
}
