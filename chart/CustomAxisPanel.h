// The chart panel that owns series and axes and paints a chart body in a fixed order.
#pragma once

#include "chart/ChartAxis.h"
#include "chart/ChartDepthAxis.h"
#include "chart/ChartProcs.h"
#include "chart/ChartSeriesList.h"
#include "chart/CustomChartPanelExtended.h"
#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Types.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Keeps the series list, four edge axes, a depth axis and the settings and counters that series
// and axes share while a chart is drawn. Layout, walls, titles and legend are pure virtuals that a
// derived chart fills in. Axes enter themselves in the shared axis list when constructed with this
// panel and leave it when destroyed. To find an automatic range, an axis calls back into
// SeriesExtreme, so values flow from series through the panel to the axis scale. Series draw on
// the panel for shared state such as the next depth index, the click flag and the repaint switch.
class TChartSeries;
class TCustomChartAxis;

// Sender is any of the chart's axes, the depth axis included.
using TAxisOnGetLabel =
    std::function<void(TCustomChartAxis *Sender, TChartSeries *Series, Integer ValueIndex, QString &LabelText)>;
using TAxisOnGetNextLabel =
    std::function<void(TCustomChartAxis *Sender, Integer LabelIndex, double &LabelValue, bool &Stop)>;

// The chart panel that owns series and axes; the concrete chart lays out the area, the margins, walls,
// titles and legend.
class TCustomAxisPanel : public TCustomChartPanelExtended
{
public:
    explicit TCustomAxisPanel(TComponent *AOwner);
    ~TCustomAxisPanel() override;

    void Assign(TPersistent *Source) override;
    void DrawChartBody(const TRect &Rect) override;

    // ---- left to the chart ----
    virtual void ComputeChartArea() = 0;
    virtual void ComputeSeriesMargins() = 0;
    virtual Integer AxisWallSize(TCustomChartAxis *Axis) = 0;
    virtual void PaintTitlesAndLegend() = 0;
    virtual void PaintWalls() = 0;
    virtual void SetPage(Integer Value);
    virtual void CheckDataSource(TChartSeries *Series);
    // The default answers with empty text and ignores both arguments; a derived chart overrides it
    // to supply wording.
    virtual QString FormatLegendText(TChartSeries * /*Series*/, Integer /*ValueIndex*/) { return {}; }
    virtual bool ColorIsFree(TColor Color, bool CheckBackground) = 0;
    virtual bool IsValidDataSource(TChartSeries *Series, TComponent *Source);
    // Does nothing by default, so a derived chart overrides it just when it has to react to the
    // removal.
    virtual void RemovedDataSource(TChartSeries * /*Series*/, TComponent * /*Source*/) {}
    virtual Integer NumberOfPages();

    // ---- series ----
    TChartSeriesList &SeriesList() { return *FSeriesList; }
    const TChartSeriesList &SeriesList() const { return *FSeriesList; }
    TChartSeries *SeriesAt(Integer Index) const { return FSeriesList->Get(Index); }
    // Answers 0 while no list exists. SeriesList and SeriesAt dereference the list, so they need
    // it to be there.
    Integer SeriesCount() const { return FSeriesList ? FSeriesList->Count() : 0; }
    void AttachSeries(TChartSeries *Series);
    void DetachSeries(TChartSeries *Series);
    void DestroyAllSeries();
    TChartSeries *FirstActiveSeriesOnAxis(TCustomChartAxis *Axis) const;
    // IsMin picks the lower or upper end and IsX picks X or Y values. An axis passes its own
    // horizontal flag as IsX, and the four wrappers below fix both flags.
    double SeriesExtreme(TCustomChartAxis *Axis, bool IsMin, bool IsX) const;
    double SeriesMaxX(TCustomChartAxis *Axis) const { return SeriesExtreme(Axis, false, true); }
    double SeriesMaxY(TCustomChartAxis *Axis) const { return SeriesExtreme(Axis, false, false); }
    double SeriesMinX(TCustomChartAxis *Axis) const { return SeriesExtreme(Axis, true, true); }
    double SeriesMinY(TCustomChartAxis *Axis) const { return SeriesExtreme(Axis, true, false); }
    Integer LargestPointCount() const;
    TColor PickFreeColor(bool CheckBackground);
    void CheckCircular(TChartSeries *Series, TComponent *Source);
    TChartSeries *LegendSeries(Integer Index) const;
    QString LegendSeriesTitle(Integer Index) const;
    Integer WidestLabelText();
    Integer WidestMarkText();
    void ComputeDepthSize();

    // ---- axes ----
    bool AxisShown(const TCustomChartAxis *Axis) const;
    // This is the live list, not a copy. Creating or destroying an axis of this panel while
    // looping over it invalidates the iterators.
    const std::vector<TCustomChartAxis *> &AxisList() const { return FAxisList; }
    TChartAxis *BottomAxis() const { return FBottomAxis.get(); }
    // Copies the settings into the axis the panel already owns. Value stays the caller's, and
    // pointers from BottomAxis remain valid; the other axis setters work alike.
    void SetBottomAxis(TChartAxis &Value) { FBottomAxis->Assign(&Value); }
    TChartAxis *TopAxis() const { return FTopAxis.get(); }
    void SetTopAxis(TChartAxis &Value) { FTopAxis->Assign(&Value); }
    TChartAxis *LeftAxis() const { return FLeftAxis.get(); }
    void SetLeftAxis(TChartAxis &Value) { FLeftAxis->Assign(&Value); }
    TChartAxis *RightAxis() const { return FRightAxis.get(); }
    void SetRightAxis(TChartAxis &Value) { FRightAxis->Assign(&Value); }
    TChartDepthAxis *DepthAxis() const { return FDepthAxis.get(); }
    void SetDepthAxis(TChartDepthAxis &Value) { FDepthAxis->Assign(&Value); }

    // ---- settings and the state of the pass ----
    bool View3DWalls() const { return FView3DWalls; }
    // Settings go through the property helper, while working state such as SetHighestZOrder and
    // SetClickHandled is written straight to its field.
    void SetView3DWalls(bool Value) { SetBooleanProperty(FView3DWalls, Value); }
    bool ClipPoints() const { return FClipPoints; }
    void SetClipPoints(bool Value) { SetBooleanProperty(FClipPoints, Value); }
    bool AxisVisible() const { return FAxisVisible; }
    void SetAxisVisible(bool Value) { SetBooleanProperty(FAxisVisible, Value); }
    Integer Page() const { return FPage; }
    Integer MaxPointsPerPage() const { return FMaxPointsPerPage; }
    void SetMaxPointsPerPage(Integer Value);
    bool ScaleLastPage() const { return FScaleLastPage; }
    void SetScaleLastPage(bool Value) { SetBooleanProperty(FScaleLastPage, Value); }
    Integer HighestZOrder() const { return FHighestZOrder; }
    void SetHighestZOrder(Integer Value) { FHighestZOrder = Value; }
    Integer SeriesDepth() const { return FSeriesDepth; }
    Integer SeriesDepthY() const { return FSeriesDepthY; }
    TColor LegendColor() const { return FLegendColor; }
    void SetLegendColor(TColor Value) { FLegendColor = Value; }
    // The depth of the 3D view in pixels.
    Integer ChartDepth() const { return Width3D(); }
    // Handed out while series join; a series with a fixed depth position only raises it (3D passes).
    Integer NextDepthIndex() { return ++FHighestZOrder; }
    // The series click handled flag of the last click.
    bool ClickHandled() const { return FClickHandled; }
    void SetClickHandled(bool Value) { FClickHandled = Value; }
    // The series stop repainting the chart while many points are added.
    bool AutoRepaint() const { return FAutoRepaint; }
    void SetAutoRepaint(bool Value) { FAutoRepaint = Value; }

    // LabelText is passed by reference, so a handler can replace it. The event is empty until
    // assigned, and calling an empty std::function throws, so test it first.
    TAxisOnGetLabel OnGetAxisLabel;
    // The handler answers through its two reference arguments, LabelValue and Stop, rather than
    // through a return value.
    TAxisOnGetNextLabel OnGetNextAxisLabel;
    TNotifyEvent OnPageChange;
    TNotifyEvent OnBeforeDrawAxes;
    TNotifyEvent OnBeforeDrawSeries;

protected:
    void AssignDepthOrder();
    void AssignDepthPositions();
    void PaintAxes();
    void PaintSeries(TChartSeries *Series);
    // The chart's child components: the series, in list order.
    std::vector<TComponent *> GetChildren() const;

private:
    // The axis constructor and destructor edit FAxisList directly, which is why they need this
    // access.
    friend class TCustomChartAxis;
    // The flag is passed by reference, so the clip state lives with the caller and not in a field
    // of the panel.
    void ClipSeries(bool &Clipped);
    void UnClipSeries(bool &Clipped);
    void DrawSeriesMarks(TChartSeries *Series);
    Integer AxisPageCount(TCustomChartAxis *Axis) const;

    std::unique_ptr<TChartSeriesList> FSeriesList;
    std::unique_ptr<TChartDepthAxis> FDepthAxis;
    std::unique_ptr<TChartAxis> FTopAxis, FBottomAxis, FLeftAxis, FRightAxis;
    bool FView3DWalls = true;
    bool FClipPoints = true;
    bool FAxisVisible = true;
    Integer FPage = 1;
    Integer FMaxPointsPerPage = 0;
    bool FScaleLastPage = true;
    // NextDepthIndex increments before it returns, so starting from 0 the first index handed out
    // is 1 and this field equals the last one given.
    Integer FHighestZOrder = 0;
    Integer FSeriesDepth = 0, FSeriesDepthY = 0;
    // Plain pointers that own nothing, in order of construction. An axis built elsewhere with this
    // panel as its chart is listed here too, beside the five held above.
    std::vector<TCustomChartAxis *> FAxisList;
    TColor FLegendColor = 0;
    bool FClickHandled = false;
    bool FAutoRepaint = true;
};
