// The chart panel (the window a chart lives on and the frame of every drawing pass: screen, metafile,
// clipboard, printer page) and the library-wide routines the chart classes share.
#pragma once

#include "chart/ChartCanvas.h"

#include "platform/controls/ExtCtrls.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/Exceptions.h"

#include <memory>

class TCustomChartPanel;

// ---- library-wide values and routines ----

// Separates the lines of a multi-line text (labels, titles, marks).
constexpr QChar ChartLineSeparator = QChar(13);

// Switches set when the library starts (their use: the chart panel).
struct TChartLibrarySwitches
{
    bool ClipWhenPrinting = true;
    bool ClipWhenMetafiling = true;
    bool EraseBackground = false;
    bool PaintBackgroundWhenPrinting = false;
};
TChartLibrarySwitches &ChartSwitches();

// The hand cursor's place in the screen's cursor table.
constexpr TCursor crChartHand = 2020;
// Enters the chart library's hand cursor (its own drawing) at crChartHand, and clears the entry again.
void StartChartLibrary();
void EndChartLibrary();

// The widest line of Text in the panel canvas's current font; NumLines counts the lines measured.
Integer MultiLineTextWidth(TCustomChartPanel *Panel, const QString &Text, Integer &NumLines);
Integer CountTextLines(const QString &Text);
// Every occurrence of Sub gets its first character replaced by the line separator.
void ReplaceWithSeparator(QString &Text, const QString &Sub);

// The 16 colours given to series in turn.
TColor GetDefaultColor(Integer Index);

QString DefaultFontName();
Integer DefaultFontSize();
std::unique_ptr<TFont> CreateDefaultFont(TNotifyEvent OnChange);
// A default font is not written to form files.
bool IsDefaultFont(const TFont &Font);

// Hit tests in pixels.
bool PointInLine(TPoint P, Integer X0, Integer Y0, Integer X1, Integer Y1);
bool PointInLineTolerance(TPoint P, Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Tolerance);
bool PointInPolygon(TPoint P, const TPoint *Points, Integer HighIndex);
// Base at Y0, apex at Y1.
bool PointInTriangle(TPoint P, Integer X0, Integer X1, Integer Y0, Integer Y1);
// Base at X0, apex at X1.
bool PointInHorizTriangle(TPoint P, Integer Y0, Integer Y1, Integer X0, Integer X1);
bool PointInEllipse(TPoint P, const TRect &Rect);

// Loads the bitmap resource named like the class, or else like its parent class (":/chart/<name>.png");
// nothing happens when there is neither.
void LoadClassBitmap(TBitmap &Bitmap, const QString &ClassName, const QString &ParentClassName);

// ---- the panel ----

class ChartException : public Exception
{
public:
    using Exception::Exception;
};

enum TPanningMode { pmNone, pmHorizontal, pmVertical, pmBoth };
enum TChartBackImageMode { pbmStretch, pbmTile, pbmCenter };

// The state of a zoom rectangle or of a scroll by mouse.
class TZoomPanningRecord : public TObject
{
public:
    bool Active = false;
    Integer X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    void Activate(Integer X, Integer Y);
    // Orders the corners: X0 <= X1, Y0 <= Y1.
    void Check();
};

class TChartGradient : public TPersistent
{
public:
    explicit TChartGradient(TCustomChartPanel *Owner);
    TGradientDirection Direction() const { return FDirection; }
    void SetDirection(TGradientDirection Value);
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor Value);
    TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    void Assign(TPersistent *Source) override;

private:
    template <class T> void Store(T &Field, T Value);
    TGradientDirection FDirection = gdTopBottom;
    TColor FEndColor = clYellow;
    TCustomChartPanel *FOwner;
    TColor FStartColor = clWhite;
    bool FVisible = false;
};

class TChartFontObject : public TPersistent
{
public:
    explicit TChartFontObject(TCustomChartPanel *Owner);
    TFont &Font() { return *FFont; }
    void SetFont(const TFont &Value);
    // Written to a form file only when it is not the default font.
    bool StoreFont() const { return !IsDefaultFont(*FFont); }
    void Assign(TPersistent *Source) override;

private:
    std::unique_ptr<TFont> FFont;
};

class TCustomChartPanel : public TCustomPanel
{
public:
    explicit TCustomChartPanel(TComponent *AOwner);
    ~TCustomChartPanel() override;

    // ---- slots of the panel ----
    virtual void DrawChartBody(const TRect &Rect) = 0;
    virtual void InvalidateChart() { Invalidate(); }
    virtual void DrawPanel(TCanvas *Canvas, const TRect &Rect);
    virtual void DrawPanelBevels(TRect Rect);
    // Font's pixels per inch first become the canvas font's, so its pixel height is kept on every device and
    // the page's mapping scales it.
    virtual void SetCanvasFont(TFont &Font);
    virtual void GetPanelRect(TRect &Rect);

    void Invalidate() override;
    void Assign(TPersistent *Source) override;

    // ---- settings ----
    Integer Chart3DPercent() const { return FChart3DPercent; }
    void SetChart3DPercent(Integer Value);
    bool DepthSlices() const { return FDepthSlices; }
    void SetDepthSlices(bool Value) { FDepthSlices = Value; }
    Integer MarginLeft() const { return FMarginLeft; }
    void SetMarginLeft(Integer Value) { SetIntegerProperty(FMarginLeft, Value); }
    Integer MarginTop() const { return FMarginTop; }
    void SetMarginTop(Integer Value) { SetIntegerProperty(FMarginTop, Value); }
    Integer MarginRight() const { return FMarginRight; }
    void SetMarginRight(Integer Value) { SetIntegerProperty(FMarginRight, Value); }
    Integer MarginBottom() const { return FMarginBottom; }
    void SetMarginBottom(Integer Value) { SetIntegerProperty(FMarginBottom, Value); }
    bool PrintProportional() const { return FPrintProportional; }
    void SetPrintProportional(bool Value) { FPrintProportional = Value; }
    Integer PrintResolution() const { return FPrintResolution; }
    void SetPrintResolution(Integer Value) { FPrintResolution = Value; }
    bool View3D() const { return FView3D; }
    void SetView3D(bool Value) { SetBooleanProperty(FView3D, Value); }
    TView3DOptions &View3DOptions() { return *FView3DOptions; }
    void SetView3DOptions(TView3DOptions &Value) { FView3DOptions->Assign(&Value); }
    bool BufferedDisplay() const { return FCanvas3D->GetBufferedDisplay(); }
    void SetBufferedDisplay(bool Value) { FCanvas3D->SetBufferedDisplay(Value); }
    bool Monochrome() const { return FCanvas3D->GetMonochrome(); }
    void SetMonochrome(bool Value) { FCanvas3D->SetMonochrome(Value); }

    // ---- state of the pass ----
    TChartCanvas3D &Canvas3D() { return *FCanvas3D; }
    TCanvas *ControlCanvas() { return Canvas(); }
    const TRect &ChartBounds() const { return FChartBounds; }
    const TRect &ChartRect() const { return FChartRect; }
    Integer ChartWidth() const { return FChartWidth; }
    Integer ChartHeight() const { return FChartHeight; }
    Integer ChartXCenter() const { return FChartXCenter; }
    Integer ChartYCenter() const { return FChartYCenter; }
    Integer Height3D() const { return FHeight3D; }
    void SetHeight3D(Integer Value) { FHeight3D = Value; }
    Integer Width3D() const { return FWidth3D; }
    void SetWidth3D(Integer Value) { FWidth3D = Value; }
    bool Printing() const { return FPrinting; }
    bool CancelMouse() const { return FCancelMouse; }
    void SetCancelMouse(bool Value) { FCancelMouse = Value; }
    TCursor SavedCursor() const { return FSavedCursor; }
    void SetSavedCursor(TCursor Value) { FSavedCursor = Value; }
    TZoomPanningRecord &ZoomRecord() { return *FZoomRecord; }
    TZoomPanningRecord &PanningRecord() { return *FPanningRecord; }

    // ---- drawing helpers of the chart classes ----
    // Store a changed value and invalidate the panel; an equal value changes nothing.
    void SetIntegerProperty(Integer &Field, Integer Value);
    void SetBooleanProperty(bool &Field, bool Value);
    void SetColorProperty(TColor &Field, TColor Value);
    void SetDoubleProperty(double &Field, double Value);
    void SetStringProperty(QString &Field, const QString &Value);
    void SetBrushCanvas(TColor Color, TBrushStyle Style, TColor BackColor);
    // While printing a thin dotted pen becomes width 0.
    void CheckPenWidth(TPen &Pen);
    bool CanClip() const;
    // In not-XOR: drawing it twice removes it.
    void DrawZoomRectangle();
    // ChartRect raised into ChartBounds and never narrower than 1; then the size and centre.
    void RecalcWidthHeight();

    // ---- metafile, clipboard and printer ----
    void CopyChartToClipboard(bool Enhanced);
    // The caller owns the metafile.
    std::unique_ptr<TMetafile> MakeChartMetafile(bool Enhanced, const TRect &Rect);
    void DrawToMetaCanvas(TCanvas *Canvas, const TRect &Rect);
    // Draws the chart into R of Canvas, at the panel's logical size reduced by PrintResolution per cent.
    void PrintPartialCanvas(TCanvas *Canvas, const TRect &R);
    // Into R of the page the application's printer prints now.
    void PrintPartial(const TRect &R);
    // A print job of its own, titled with the panel's name, with the chart in R; a failure aborts the job and
    // passes on.
    void PrintChartRect(const TRect &R);

protected:
    void Paint() override;
    void Loaded() override;
    void Dispatch(TMessage &Message) override;

    std::unique_ptr<TView3DOptions> FView3DOptions;
    std::unique_ptr<TChartCanvas3D> FCanvas3D;
    TRect FChartBounds;
    TRect FChartRect;
    bool FPrinting = false;

private:
    Integer FChart3DPercent = 15;
    bool FDepthSlices = true;
    Integer FChartWidth = 0, FChartHeight = 0, FChartXCenter = 0, FChartYCenter = 0;
    Integer FHeight3D = 0;
    Integer FMarginLeft = 3, FMarginTop = 4, FMarginRight = 3, FMarginBottom = 4;
    TCursor FSavedCursor = crDefault;
    std::unique_ptr<TZoomPanningRecord> FPanningRecord;
    bool FPrintProportional = true;
    Integer FPrintResolution = 0;
    bool FView3D = true;
    Integer FWidth3D = 0;
    std::unique_ptr<TZoomPanningRecord> FZoomRecord;
    bool FCreated = false;
    bool FCancelMouse = false;
};

class TCustomChartPanelExtended : public TCustomChartPanel
{
public:
    explicit TCustomChartPanelExtended(TComponent *AOwner);
    ~TCustomChartPanelExtended() override;

    virtual void DrawBackImage(const TRect &Rect);
    virtual void DrawBackGradient(const TRect &Rect);
    virtual void DrawPanelBackground(const TRect &Rect);
    virtual void UndoZoom();
    // The back image on the wall at depth Z (0 for the whole panel).
    void DrawBitmap(TRect Rect, Integer Z);

    Integer AnimatedZoomSteps() const { return FAnimatedZoomSteps; }
    void SetAnimatedZoomSteps(Integer Value) { SetIntegerProperty(FAnimatedZoomSteps, Value); }
    bool AnimatedZoom() const { return FAnimatedZoom; }
    void SetAnimatedZoom(bool Value) { SetBooleanProperty(FAnimatedZoom, Value); }
    bool AllowZoom() const { return FAllowZoom; }
    void SetAllowZoom(bool Value) { FAllowZoom = Value; }
    TPanningMode AllowPanning() const { return FAllowPanning; }
    void SetAllowPanning(TPanningMode Value) { FAllowPanning = Value; }
    TPicture &BackImage() { return *FBackImage; }
    void SetBackImage(TPicture &Value) { FBackImage->Assign(&Value); }
    TChartBackImageMode BackImageMode() const { return FBackImageMode; }
    void SetBackImageMode(TChartBackImageMode Value);
    TChartGradient &Gradient() { return *FGradient; }
    void SetGradient(TChartGradient &Value) { FGradient->Assign(&Value); }
    bool Zoomed() const { return FZoomed; }
    void SetZoomed(bool Value) { FZoomed = Value; }

    TNotifyEvent OnAfterDraw;
    TNotifyEvent OnScroll;
    TNotifyEvent OnUndoZoom;
    TNotifyEvent OnZoom;

    void Assign(TPersistent *Source) override;

private:
    Integer FAnimatedZoomSteps = 8;
    bool FAnimatedZoom = false;
    bool FAllowZoom = true;
    TPanningMode FAllowPanning = pmBoth;
    std::unique_ptr<TPicture> FBackImage;
    TChartBackImageMode FBackImageMode = pbmStretch;
    std::unique_ptr<TChartGradient> FGradient;
    bool FZoomed = false;
};
