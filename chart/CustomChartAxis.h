// An axis of a chart: its scale, labels, ticks, grid, title and line.
#pragma once

#include "chart/ChartAxisTitle.h"
#include "chart/ChartCanvas.h"
#include "chart/ChartPen.h"
#include "chart/ChartProcs.h"
#include "chart/engine/AxisIncrement.h"
#include "chart/engine/AxisLabelValues.h"
#include "chart/engine/AxisScale.h"
#include "chart/engine/AxisSteps.h"
#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Types.h"

#include <QString>
#include <memory>

class TChartSeries;
class TCustomAxisPanel;

// EffectiveLabelStyle resolves talAuto into one of the others before labels are measured or drawn.
// talValue labels steps of the scale, talMark shows the points' mark texts, and talText shows the
// points' own labels or, on a depth axis, one legend title per series. With talNone no ticks or
// grid lines appear either, because the label loops draw them.
enum TAxisLabelStyle { talAuto, talNone, talValue, talMark, talText };

KB_DECLARE_EXCEPTION(AxisException, ChartException)

// An axis as a scale, with its labels, ticks, grid, title and line.
class TCustomChartAxis : public TPersistent
{
public:
    // Appends itself to the chart's axis list.
    explicit TCustomChartAxis(TCustomAxisPanel *Chart);
    ~TCustomChartAxis() override;

    void Assign(TPersistent *Source) override;
    // DrawAxis calls this as its last step, only while the axis pen is visible, and has put that
    // pen on the canvas by then. WallSize is the same offset that DrawTick adds at the bottom and
    // left sides.
    virtual void DrawAxisLine(Integer WallSize) = 0;

    // ---- scale ----
    void AdjustRange();
    void ComputeAutoRange(double &Minimum, double &Maximum);
    void AdjustRangeForMargins(const TRect &Rect);
    void CalcPixelRange();
    Integer XPixelOf(double Value) const;
    Integer YPixelOf(double Value) const;
    // Chooses by FIsHorizontal alone, so it does not serve a depth axis; the depth loop calls
    // DepthPixelOf instead.
    Integer PixelOf(double Value) const { return FIsHorizontal ? XPixelOf(Value) : YPixelOf(Value); }
    Integer DepthPixelOf(double Value) const;
    double ValueAtPixel(Integer Position) const;
    bool AxisDateTime() const;
    double CalcIncrement(Integer MaxLabels) const;
    double CalcLabelsIncrement(Integer LabelSize) const;
    // Drawing and WidestLabel both take their step from here, so the reserved space is measured
    // for the step that is drawn.
    double LabelsIncrement();
    Integer LabelWidth(double Value);
    Integer LabelHeight(double Value);
    // Calendar-exact on an exact date-time axis for the steps 18-24; otherwise plus or minus Increment.
    void StepDateTime(bool Up, double &Value, double Increment, Integer StepIndex) const;
    void SetAxisRange(double AMin, double AMax);

    // ---- labels and drawing ----
    QString FormatAxisValue(double Value) const;
    // The label style in force: the set one, or for talAuto a choice made from the series that use
    // this axis.
    TAxisLabelStyle EffectiveLabelStyle() const;
    Integer WidestLabel();
    Integer TickSpace() const;
    Integer TitleSpace();
    Integer LabelsSpace();
    // Pixels a text takes away from the chart, measured across the axis. A FixedSize other than 0
    // is returned as it stands, and an empty Text stands for the axis' labels.
    Integer TextSpace(TFont &Font, Integer Angle, Integer FixedSize, const QString &Text);
    // With Inflate the axis takes its space off R, from the title inwards to the ticks. Without it
    // R stays as it is and the positions are laid outwards from its edge. Both ways set the label
    // position, but only the second sets the position of the axis line.
    void ReserveSpace(TRect &R, bool Inflate);
    Integer RectEdge(const TRect &R) const;
    Integer ShiftByPositionPercent(Integer Pos, const TRect &R) const;
    void DrawAxis(bool CalcPosAxis);
    // Measures with the font that is on the canvas at the time, so a caller has to set the font
    // first. Text may hold several lines.
    void DrawLabelText(Integer X, Integer Y, Integer Angle, const QString &Text);
    void DrawTitle();
    // Tests against the pixel positions of the last layout, so the answer is meaningful only after
    // one has been made.
    bool ContainsPoint(Integer X, Integer Y) const;

    // ---- settings ----
    bool Automatic() const { return FAutomatic; }
    void SetAutomatic(bool Value);
    bool AutomaticMaximum() const { return FAutomaticMaximum; }
    void SetAutomaticMaximum(bool Value);
    bool AutomaticMinimum() const { return FAutomaticMinimum; }
    void SetAutomaticMinimum(bool Value);
    double Increment() const { return FIncrement; }
    void SetIncrement(double Value);
    double Maximum() const { return FMaximum; }
    void SetMaximum(double Value);
    double Minimum() const { return FMinimum; }
    void SetMinimum(double Value);
    bool Logarithmic() const { return FLogarithmic; }
    void SetLogarithmic(bool Value);
    Integer LogarithmicBase() const { return FLogarithmicBase; }
    void SetLogarithmicBase(Integer Value);
    TChartAxisPen &Axis() { return *FAxis; }
    // Copies the settings into the pen the axis owns and keeps the object itself, so a reference
    // obtained from Axis() stays valid. The other pen setters, the title and the labels font work
    // the same way.
    void SetAxis(const TChartPen &Value) { FAxis->Assign(Value); }
    Integer AxisLinePos() const { return FAxisLinePos; }
    TChartAxisTitle &Title() { return *FTitle; }
    void SetTitle(TChartAxisTitle &Value) { FTitle->Assign(&Value); }
    Integer TitleSize() const { return FTitleSize; }
    void SetTitleSize(Integer Value);
    Integer TitlePos() const { return FTitlePos; }
    TDottedGrayPen &Grid() { return *FGrid; }
    void SetGrid(const TChartPen &Value) { FGrid->Assign(Value); }
    bool GridCentered() const { return FGridCentered; }
    void SetGridCentered(bool Value);
    bool Labels() const { return FLabels; }
    void SetLabels(bool Value);
    Integer LabelsAngle() const { return FLabelsAngle; }
    void SetLabelsAngle(Integer Value);
    TFont &LabelsFont() { return *FLabelsFont; }
    void SetLabelsFont(const TFont &Value) { FLabelsFont->Assign(Value); }
    bool LabelsOnAxis() const { return FLabelsOnAxis; }
    void SetLabelsOnAxis(bool Value);
    Integer LabelsSeparation() const { return FLabelsSeparation; }
    void SetLabelsSeparation(Integer Value);
    Integer LabelsSize() const { return FLabelsSize; }
    void SetLabelsSize(Integer Value);
    TAxisLabelStyle LabelStyle() const { return FLabelStyle; }
    void SetLabelStyle(TAxisLabelStyle Value);
    Integer LabelsPos() const { return FLabelsPos; }
    const QString &AxisValuesFormat() const { return FAxisValuesFormat; }
    void SetAxisValuesFormat(const QString &Value);
    const QString &DateTimeFormat() const { return FDateTimeFormat; }
    void SetDateTimeFormat(const QString &Value);
    bool ExactDateTime() const { return FExactDateTime; }
    void SetExactDateTime(bool Value);
    bool RoundFirstLabel() const { return FRoundFirstLabel; }
    void SetRoundFirstLabel(bool Value);
    bool LabelsMultiLine() const { return FLabelsMultiLine; }
    void SetLabelsMultiLine(bool Value);
    Integer MinorTickCount() const { return FMinorTickCount; }
    void SetMinorTickCount(Integer Value);
    Integer MinorTickLength() const { return FMinorTickLength; }
    void SetMinorTickLength(Integer Value);
    TDarkGrayPen &MinorTicks() { return *FMinorTicks; }
    void SetMinorTicks(const TChartPen &Value) { FMinorTicks->Assign(Value); }
    TDarkGrayPen &Ticks() { return *FTicks; }
    void SetTicks(const TChartPen &Value) { FTicks->Assign(Value); }
    TDarkGrayPen &TicksInner() { return *FTicksInner; }
    void SetTicksInner(const TChartPen &Value) { FTicksInner->Assign(Value); }
    Integer TickInnerLength() const { return FTickInnerLength; }
    void SetTickInnerLength(Integer Value);
    Integer TickLength() const { return FTickLength; }
    void SetTickLength(Integer Value);
    bool TickOnLabelsOnly() const { return FTickOnLabelsOnly; }
    void SetTickOnLabelsOnly(bool Value);
    bool Inverted() const { return FInverted; }
    void SetInverted(bool Value);
    bool IsHorizontal() const { return FIsHorizontal; }
    // Written straight to the field, as are the other side and depth flags, and not through the
    // Store helpers, so a change here does not invalidate the chart.
    void SetHorizontal(bool Value) { FIsHorizontal = Value; }
    bool IsOtherSide() const { return FIsOtherSide; }
    void SetOtherSide(bool Value) { FIsOtherSide = Value; }
    bool IsDepth() const { return FIsDepth; }
    void SetDepth(bool Value) { FIsDepth = Value; }
    TCustomAxisPanel *ParentChart() const { return FParentChart; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    double StartPosition() const { return FStartPosition; }
    void SetStartPosition(double Value);
    double EndPosition() const { return FEndPosition; }
    void SetEndPosition(double Value);
    double PositionPercent() const { return FPositionPercent; }
    void SetPositionPercent(double Value);
    double ScaleMaximum() const { return FScaleMaximum; }
    // Drawing can change this value: LogarithmicLoop replaces a minimum of zero or less with a
    // small positive one.
    double ScaleMinimum() const { return FScaleMinimum; }
    double ScaleRange() const { return FScaleRange; }
    // A stored answer that ReserveSpace and DrawAxis refresh from AxisDateTime, so between layouts
    // it can lag behind the series.
    bool DateTimeScale() const { return FDateTimeScale; }
    Integer CenterPixel() const { return FCenterPixel; }
    Integer DefaultTitleAngle() const { return FDefaultTitleAngle; }
    void SetDefaultTitleAngle(Integer Value) { FDefaultTitleAngle = Value; }
    Integer StartPixel() const { return FStartPixel; }
    Integer EndPixel() const { return FEndPixel; }
    Integer LengthPixels() const { return FLengthPixels; }
    // Written to a form file only where they are not automatic / not the default.
    bool StoreMaximum() const { return !FAutomatic && !FAutomaticMaximum; }
    bool StoreMinimum() const { return !FAutomatic && !FAutomaticMinimum; }
    bool StoreLabelsFont() const { return !IsDefaultFont(*FLabelsFont); }

protected:
    // Can be null. Measuring then gives 0 and DrawAxis returns at once; the drawing helpers below
    // it rely on that check and use the pointer directly.
    TCustomAxisPanel *FParentChart;
    bool FIsHorizontal = false;
    bool FIsOtherSide = false;
    bool FIsDepth = false;
    // Pixel position across the axis: a Y coordinate for a horizontal axis, an X coordinate for
    // the others.
    Integer FAxisLinePos = 0;
    // Pixels along the axis. The start may be larger than the end, so code that needs a range has
    // to order them.
    Integer FStartPixel = 0, FEndPixel = 0, FLengthPixels = 0, FCenterPixel = 0;

private:
    friend class TCustomAxisPanel;
    // Stores through the chart, which invalidates it on a change.
    void StoreDouble(double &Field, double Value);
    void StoreInteger(Integer &Field, Integer Value);
    void StoreBoolean(bool &Field, bool Value);
    void StoreString(QString &Field, const QString &Value);
    bool ChartReading() const;
    // The axis' arithmetic as its settings and its last layout give it.
    TAxisScale Scale() const;
    TAxisIncrement Increments() const;
    Integer LabelExtent(double Value, bool ByWidth);
    // WithEvent lets the chart's label handler replace the text; WidestLabel passes false and so
    // measures the plain formatted text.
    QString LabelText(double Value, bool WithEvent) const;
    enum TAxisSide { sideBottom, sideTop, sideLeft, sideRight, sideDepth };
    TAxisSide Side() const;
    // +1 where the outside of the chart lies at larger coordinates (bottom, right, depth), else -1.
    Integer Outwards() const;
    bool HasLabelledSeries(bool ForText, TChartSeries *Series) const;
    // The drawing pass over the labels.
    struct TDrawPass;
    // Stores P in the pass for the next call, so labels have to be drawn one after another along
    // the axis for minor ticks and centred grid lines to fall between neighbours.
    void DrawTicksAndGrid(TDrawPass &Pass, Integer P);
    // Offset and Length count outwards from the axis line; negative values draw inwards.
    void DrawTick(Integer P, Integer Offset, Integer Length, Integer WallSize);
    void DrawGridLine(Integer P);
    void DrawValueLabel(TDrawPass &Pass, double Value);
    void DrawLabelAt(Integer P, const QString &Text);
    // Font, a clear brush in the chart's colour; a white font turns black on paper.
    void PrepareTextCanvas(TFont &Font);
    // The values a value or logarithmic pass labels, from the scale and the pass' step.
    TAxisLabelValues LabelValues(const TDrawPass &Pass) const;
    void ValueLoop(TDrawPass &Pass);
    // Used only while no increment is set. It also draws the minor ticks, which DrawTicksAndGrid
    // leaves out on a logarithmic axis.
    void LogarithmicLoop(TDrawPass &Pass);
    void CustomLoop(TDrawPass &Pass);
    void SeriesLoop(TDrawPass &Pass, bool MarkTexts);
    void DepthLoop(TDrawPass &Pass);
    void InvalidateChart();

    bool FAutomatic = true, FAutomaticMaximum = true, FAutomaticMinimum = true;
    // Zero means that no step is set: DrawAxis then looks for no calendar step, and a logarithmic
    // axis labels powers of its base.
    double FIncrement = 0;
    double FMaximum = 0, FMinimum = 0;
    bool FLogarithmic = false;
    Integer FLogarithmicBase = 10;
    std::unique_ptr<TChartAxisPen> FAxis;
    std::unique_ptr<TChartAxisTitle> FTitle;
    // Zero means measured from the caption; another value is the space in pixels.
    Integer FTitleSize = 0;
    Integer FTitlePos = 0;
    std::unique_ptr<TDottedGrayPen> FGrid;
    bool FGridCentered = false;
    bool FLabels = true;
    Integer FLabelsAngle = 0;
    std::unique_ptr<TFont> FLabelsFont;
    bool FLabelsOnAxis = true;
    // Extra room between point labels, as a percentage of the label size. Zero turns the overlap
    // test off, and then each label is drawn.
    Integer FLabelsSeparation = 10;
    Integer FLabelsSize = 0;
    TAxisLabelStyle FLabelStyle = talAuto;
    Integer FLabelsPos = 0;
    QString FAxisValuesFormat = QStringLiteral("#,##0.###");
    // While empty, the text shows a short date for a range above one day and a short time
    // otherwise.
    QString FDateTimeFormat;
    bool FExactDateTime = true;
    bool FRoundFirstLabel = true;
    bool FLabelsMultiLine = false;
    // Ticks between two neighbouring labels, which divide the gap into one part more than this
    // count: 3 ticks make 4 parts.
    Integer FMinorTickCount = 3;
    Integer FMinorTickLength = 2;
    std::unique_ptr<TDarkGrayPen> FMinorTicks;
    std::unique_ptr<TDarkGrayPen> FTicks;
    std::unique_ptr<TDarkGrayPen> FTicksInner;
    Integer FTickInnerLength = 0;
    Integer FTickLength = 4;
    // While set, ticks and grid lines are drawn only with a label, so hiding the labels or
    // skipping one for overlap removes its tick too.
    bool FTickOnLabelsOnly = true;
    bool FInverted = false;
    bool FVisible = true;
    // FPositionPercent moves the axis from its own side towards the opposite one, as a percentage
    // of the chart rectangle; 0 leaves it at the edge.
    double FStartPosition = 0, FEndPosition = 100, FPositionPercent = 0;
    double FScaleMaximum = 0, FScaleMinimum = 0, FScaleRange = 0;
    bool FDateTimeScale = false;
    Integer FDefaultTitleAngle = 0;
};
