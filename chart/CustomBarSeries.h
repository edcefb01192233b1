// The bar kinds: each point a bar from a base line to its value, side by side or stacked.
#pragma once

#include "chart/ChartBrush.h"
#include "chart/ChartCanvas.h"
#include "chart/ChartPen.h"
#include "chart/ChartProcs.h"
#include "chart/ChartSeries.h"

#include <QString>
#include <functional>
#include <memory>

enum TBarStyle { bsRectangle, bsPyramid, bsInvPyramid, bsCilinder, bsEllipse, bsArrow, bsRectGradient };
enum TMultiBar { mbNone, mbSide, mbStacked, mbStacked100 };

KB_DECLARE_EXCEPTION(BarException, ChartException)

using TGetBarStyleEvent = std::function<void(TChartSeries *Sender, Integer ValueIndex, TBarStyle &TheBarStyle)>;

// Each point as a bar from a base line to its value; bars of one kind share their slot side by side or stack.
// The position runs along one axis and the value along the other; the two kinds below choose which.
class TCustomBarSeries : public TChartSeries
{
public:
    explicit TCustomBarSeries(TComponent *AOwner);
    ~TCustomBarSeries() override;

    void Assign(TPersistent *Source) override;
    Integer SampleValueCount() const override { return 6; }
    void PrepareForGallery(bool Flag) override;
    QString EditorClassName() const override { return QStringLiteral("TBarSeriesEditor"); }
    Integer HitTestValue(Integer X, Integer Y) const override;
    double PointOrigin(Integer Index, bool SumAll) const override;
    void AssignZOrder() override;
    void DrawLegendShape(Integer ValueIndex, const TRect &Rect) override;
    void PrepareLegendCanvas(Integer ValueIndex, TColor &BackColor, TBrushStyle &BrushStyle) override;
    void DoBeforeDrawValues() override;
    void DrawValue(Integer ValueIndex) override;
    bool DrawValuesForward() const override;
    bool DrawSeriesForward(Integer ValueIndex) const override;
    bool KindIncludes(const TChartSeries *Other) const override
    {
        return dynamic_cast<const TCustomBarSeries *>(Other) != nullptr;
    }

    // The mark's extent along the value axis; -1 asks for the largest.
    virtual Integer MarkLength(Integer ValueIndex) const = 0;
    virtual bool BarContainsPoint(Integer ValueIndex, TPoint Point) const;
    virtual void DrawBar(Integer ValueIndex, Integer StartPos, Integer EndPos) = 0;

    void CalcBarWidth();
    // 1-based place among the active bar series of this kind, counted up to this one.
    Integer GroupPosition() const;
    // The number of active bar series of this kind side by side, else 1.
    Integer GroupSize() const;
    TBarStyle GetBarStyle(Integer ValueIndex) const;
    // The pixel of the bar's base line on the value axis.
    Integer BasePosition(Integer ValueIndex) const;
    Integer ApplyOffset(Integer Position) const;
    // The bounds of the bar at ValueIndex as drawn now.
    TRect CalcBarBounds(Integer ValueIndex) const;

    bool AutoBarSize() const { return FAutoBarSize; }
    void SetAutoBarSize(bool Value) { Store(FAutoBarSize, Value); }
    bool AutoMarkPosition() const { return FAutoMarkPosition; }
    void SetAutoMarkPosition(bool Value) { Store(FAutoMarkPosition, Value); }
    TChartBrush &BarBrush() { return *FBarBrush; }
    void SetBarBrush(const TBrush &Value) { FBarBrush->Assign(Value); }
    TChartPen &BarPen() { return *FBarPen; }
    void SetBarPen(const TChartPen &Value) { FBarPen->Assign(Value); }
    TBarStyle BarStyle() const { return FBarStyle; }
    void SetBarStyle(TBarStyle Value) { Store(FBarStyle, Value); }
    Integer BarWidthPercent() const { return FBarWidthPercent; }
    void SetBarWidthPercent(Integer Value);
    Integer CustomBarWidth() const { return FCustomBarWidth; }
    void SetCustomBarWidth(Integer Value) { Store(FCustomBarWidth, Value); }
    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value) { Store(FDark3D, Value); }
    TMultiBar MultiBar() const { return FMultiBar; }
    // Given to every other bar series of the same kind in the chart.
    void SetMultiBar(TMultiBar Value);
    Integer OffsetPercent() const { return FOffsetPercent; }
    void SetOffsetPercent(Integer Value);
    bool SideMargins() const { return FSideMargins; }
    // Given to every other bar series of the same kind in the chart.
    void SetSideMargins(bool Value);
    bool UseYOrigin() const { return FUseYOrigin; }
    void SetUseYOrigin(bool Value) { Store(FUseYOrigin, Value); }
    double YOrigin() const { return FYOrigin; }
    void SetYOrigin(double Value) { Store(FYOrigin, Value); }

    // The drawing state.
    Integer BarWidth() const { return FBarWidth; }
    const TRect &BarBounds() const { return FBarBounds; }
    TColor NormalBarColor() const { return FNormalBarColor; }

    TGetBarStyleEvent OnGetBarStyle;

protected:
    template <class T> void Store(T &Field, T Value)
    {
        if (Field != Value) {
            Field = Value;
            Repaint();
        }
    }
    // The axis the bars stand on and the axis of their values.
    TCustomChartAxis *PositionAxis() const { return MainValuesAreY() ? ActualHorizAxis() : ActualVertAxis(); }
    TCustomChartAxis *ValueAxis() const { return MainValuesAreY() ? ActualVertAxis() : ActualHorizAxis(); }
    // The pixel of the point's value end on the value axis, stacked as MultiBar says.
    Integer ValueEndPosition(Integer Index) const;
    // The left (top) edge of the bar on the position axis.
    Integer BarStartPosition(Integer Index) const;
    // Pen and brush of a bar in NormalBarColor.
    void PrepareBarCanvas();
    // A flat bar; one without extent is a line in its colour, one thinner than the pen an outline.
    void FlatRectangle(Integer Left, Integer Top, Integer Right, Integer Bottom);
    // The gradient face of bsRectGradient over the bar's front (projected in 3D, after its box).
    void GradientBar(const TRect &Front, TGradientDirection Direction);
    // The value-axis margins the marks need (the larger value end first).
    void ValueMargins(Integer &Negative, Integer &Positive);
    void PositionMargins(Integer &A, Integer &B);
    double StackedMaximum();
    double StackedMinimum();
    bool IsSameKind(const TChartSeries *Other) const;
    bool Stacked() const { return FMultiBar == mbStacked || FMultiBar == mbStacked100; }

    Integer FBarWidth = 0;
    TRect FBarBounds;
    TColor FNormalBarColor = clAutomaticColor;

private:
    template <class T> void SpreadToKind(T TCustomBarSeries::*Field, T Value);

    bool FAutoBarSize = false;
    bool FAutoMarkPosition = true;
    std::unique_ptr<TChartBrush> FBarBrush;
    std::unique_ptr<TChartPen> FBarPen;
    TBarStyle FBarStyle = bsRectangle;
    Integer FBarWidthPercent = 70;
    Integer FCustomBarWidth = 0;
    bool FDark3D = true;
    TMultiBar FMultiBar = mbSide;
    Integer FOffsetPercent = 0;
    bool FSideMargins = true;
    bool FUseYOrigin = true;
    double FYOrigin = 0;
};
