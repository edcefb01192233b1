// The chart panel: the window a chart lives on and the frame of every drawing pass (screen, metafile,
// clipboard, printer page).
#pragma once

#include "chart/ChartCanvas3D.h"
#include "chart/View3DOptions.h"
#include "chart/ZoomPanningRecord.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/graphics/Metafile.h"

#include <QString>
#include <memory>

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
