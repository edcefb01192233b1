// The chart that windows place on a form: the axis panel with three walls, a title and a foot, a legend, the
// layout of the chart rectangle, and the mouse (clicks on its parts, zooming by a dragged rectangle, scrolling
// by dragging).
#pragma once

#include "chart/ChartLegend.h"
#include "chart/ChartPen.h"
#include "chart/ChartTitle.h"
#include "chart/ChartWall.h"
#include "chart/CustomAxisPanel.h"

#include <array>
#include <functional>

class TCustomChart;

// Library-wide mouse settings, set when the library starts.
struct TChartMouseSettings
{
    TMouseButton ZoomButton = mbLeft;
    TShiftState ZoomShift;
    TMouseButton ScrollButton = mbRight;
    TShiftState ScrollShift;
    // Each step of an animated zoom moves an axis' ends by the remaining distance divided by this.
    double AnimatedZoomFactor = 3.0;
};
TChartMouseSettings &ChartMouseSettings();

// ---- the chart ----

using TChartAllowScrollEvent =
    std::function<void(TCustomChartAxis *Sender, double &AMin, double &AMax, bool &AllowScroll)>;
using TChartClickAxis = std::function<void(TCustomChart *Sender, TCustomChartAxis *Axis, TMouseButton Button,
                                           TShiftState Shift, Integer X, Integer Y)>;
using TChartClick =
    std::function<void(TCustomChart *Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TChartClickSeries = std::function<void(TCustomChart *Sender, TChartSeries *Series, Integer ValueIndex,
                                             TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TOnGetLegendPos =
    std::function<void(TCustomChart *Sender, Integer Index, Integer &X, Integer &Y, Integer &XColor)>;
using TOnGetLegendRect = std::function<void(TCustomChart *Sender, TRect &Rect)>;
using TOnGetLegendText =
    std::function<void(TCustomChart *Sender, TLegendStyle LegendStyle, Integer Index, QString &LegendText)>;

class TCustomChart : public TCustomAxisPanel
{
public:
    explicit TCustomChart(TComponent *AOwner);
    ~TCustomChart() override;

    void Assign(TPersistent *Source) override;
    void DrawBackImage(const TRect &Rect) override;
    void UndoZoom() override;
    void ComputeChartArea() override;
    void ComputeSeriesMargins() override;
    Integer AxisWallSize(TCustomChartAxis *Axis) override;
    void PaintTitlesAndLegend() override;
    void PaintWalls() override;
    QString FormatLegendText(TChartSeries *Series, Integer ValueIndex) override;
    bool ColorIsFree(TColor Color, bool CheckBackground) override;
    // Zooms the axes to the rectangle of the panel's zoom record.
    virtual void ZoomToRectangle();

    void LegendText(Integer Index, QString &Text);
    // The new ranges of the top, bottom, left and right axis.
    void ZoomAxesTo(double TopMin, double TopMax, double BottomMin, double BottomMax, double LeftMin, double LeftMax,
                    double RightMin, double RightMax);

    bool BackImageInside() const { return FBackImageInside; }
    void SetBackImageInside(bool Value) { SetBooleanProperty(FBackImageInside, Value); }
    TChartWall &BackWall() { return *FBackWall; }
    TChartWall &BottomWall() { return *FBottomWall; }
    TChartWall &LeftWall() { return *FLeftWall; }
    TChartTitle &Foot() { return *FFoot; }
    TChartTitle &Title() { return *FTitle; }
    TChartLegend &Legend() { return *FLegend; }
    bool AxesUntouched() const { return FAxesUntouched; }
    // The back wall's colour; a colour set on a shown chart also fills the wall.
    TColor BackColor() const { return FBackWall->Color(); }
    void SetBackColor(TColor Value);
    TChartPen &Frame() { return FBackWall->Pen(); }

    TChartAllowScrollEvent OnAllowScroll;
    TChartClickAxis OnClickAxis;
    TChartClick OnClickBackground;
    TChartClick OnClickLegend;
    TChartClickSeries OnClickSeries;
    TOnGetLegendPos OnGetLegendPos;
    TOnGetLegendRect OnGetLegendRect;
    TOnGetLegendText OnGetLegendText;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    // Titles and legend shrink the chart rectangle while they are drawn.
    friend class TChartTitle;
    friend class TCustomChartLegend;
    struct TSavedAxis
    {
        bool Automatic = true, AutomaticMinimum = true, AutomaticMaximum = true;
        double Minimum = 0, Maximum = 0;
    };
    std::array<TChartAxis *, 4> MainAxes() const { return {TopAxis(), LeftAxis(), RightAxis(), BottomAxis()}; }
    void SaveAxes();
    void PaintTitles();
    void PrepareWall(TChartWall &Wall);
    void ClickBackground(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, bool &Handled);
    void StartZoomOrScroll(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, bool &Handled);
    // Fires a click event with CancelMouse set; the handler clears it to let the chart go on.
    template <class Fire> bool FireClick(Fire &&fire);
    bool ScrollAxes(Integer X, Integer Y);

    bool FBackImageInside = false;
    std::unique_ptr<TChartWall> FBackWall, FBottomWall, FLeftWall;
    std::unique_ptr<TChartTitle> FFoot, FTitle;
    std::unique_ptr<TChartLegend> FLegend;
    bool FAxesUntouched = true;
    std::array<TSavedAxis, 4> FSavedAxes;
};

class TChart : public TCustomChart
{
public:
    explicit TChart(TComponent *AOwner);
};
