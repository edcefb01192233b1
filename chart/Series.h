// The series kinds of the chart: the kinds that join their points (line, point, area) with the marker drawn
// at each point, and the bar kinds (vertical and horizontal) placed side by side or stacked.
#pragma once

#include "chart/ChartEngine.h"

#include <memory>

// ---- the point marker ----

enum TSeriesPointerStyle {
    psRectangle,
    psCircle,
    psTriangle,
    psDownTriangle,
    psCross,
    psDiagCross,
    psStar,
    psDiamond,
    psSmallDot
};

class TCustomSeries;

// The marker drawn at each point of a series: flat shapes at the series' front, or solid ones in 3D.
class TSeriesPointer : public TPersistent
{
public:
    explicit TSeriesPointer(TCustomSeries *Host);
    ~TSeriesPointer() override;

    void Assign(TPersistent *Source) override;

    // Pen and brush of the marker; automatic colours become Color.
    void PrepareCanvas(TColor Color);
    void Draw(bool Is3D, Integer X, Integer Y, Integer HalfWidth, Integer HalfHeight, TColor Color,
              TSeriesPointerStyle Style);
    // The marker flat in the middle of Rect, smaller than Rect so a line through it stays visible.
    void DrawLegendSymbol(TColor Color, const TRect &Rect, bool LineVisible);
    void HorizMargins(Integer &A, Integer &B) const;
    void VertMargins(Integer &A, Integer &B) const;

    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value) { Store(FDark3D, Value); }
    bool Draw3D() const { return FDraw3D; }
    void SetDraw3D(bool Value) { Store(FDraw3D, Value); }
    TChartBrush &Brush() { return *FBrush; }
    void SetBrush(const TBrush &Value) { FBrush->Assign(Value); }
    Integer HorizSize() const { return FHorizSize; }
    void SetHorizSize(Integer Value);
    bool InflateMargins() const { return FInflateMargins; }
    void SetInflateMargins(bool Value) { Store(FInflateMargins, Value); }
    TCustomSeries *HostSeries() const { return FHostSeries; }
    TChartPen &Pen() { return *FPen; }
    void SetPen(const TChartPen &Value) { FPen->Assign(Value); }
    TSeriesPointerStyle Style() const { return FStyle; }
    void SetStyle(TSeriesPointerStyle Value) { Store(FStyle, Value); }
    Integer VertSize() const { return FVertSize; }
    void SetVertSize(Integer Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { Store(FVisible, Value); }

private:
    template <class T> void Store(T &Field, T Value)
    {
        if (Field != Value) {
            Field = Value;
            Repaint();
        }
    }
    void Repaint();
    static void CheckSize(Integer Value);

    bool FDark3D = true;
    bool FDraw3D = true;
    std::unique_ptr<TChartBrush> FBrush;
    Integer FHorizSize = 4;
    bool FInflateMargins = true;
    TCustomSeries *FHostSeries;
    std::unique_ptr<TChartPen> FPen;
    TSeriesPointerStyle FStyle = psRectangle;
    Integer FVertSize = 4;
    bool FVisible = true;
};

// ---- line, point and area series ----

using TSeriesClickPointerEvent = std::function<void(TCustomSeries *Sender, Integer ValueIndex, Integer X, Integer Y)>;
using TOnGetPointerStyle = std::function<TSeriesPointerStyle(TChartSeries *Sender, Integer ValueIndex)>;

// Points joined by segments (lines, 3D ribbons, filled areas, steps) with a marker at each point.
class TCustomSeries : public TChartSeries
{
public:
    explicit TCustomSeries(TComponent *AOwner);
    ~TCustomSeries() override;

    void Assign(TPersistent *Source) override;
    void DrawMark(Integer ValueIndex, const QString &Text, TSeriesMarkPosition &Position) override;
    void DrawValue(Integer ValueIndex) override;
    void DoBeforeDrawValues() override;
    QString EditorClassName() const override { return QStringLiteral("TCustomSeriesEditor"); }
    Integer HitTestValue(Integer X, Integer Y) const override;
    void DrawLegendShape(Integer ValueIndex, const TRect &Rect) override;
    void GetHorizMargins(Integer &Left, Integer &Right) override;
    void GetVertMargins(Integer &Top, Integer &Bottom) override;
    bool KindIncludes(const TChartSeries *Other) const override
    {
        return dynamic_cast<const TCustomSeries *>(Other) != nullptr;
    }

    virtual bool ClickedPointer(Integer ValueIndex, Integer PointX, Integer PointY, Integer X, Integer Y) const;
    virtual void DrawPointer(Integer X, Integer Y, TColor Color, Integer ValueIndex);
    // Screen Y of the area's lower edge at the point.
    virtual Integer OriginPosition(Integer ValueIndex) const;

    TBrushStyle AreaBrush() const { return FAreaBrush; }
    void SetAreaBrush(TBrushStyle Value) { Store(FAreaBrush, Value); }
    TColor AreaColor() const { return FAreaColor; }
    void SetAreaColor(TColor Value) { Store(FAreaColor, Value); }
    TChartPen &AreaLinesPen() { return *FAreaLinesPen; }
    void SetAreaLinesPen(const TChartPen &Value) { FAreaLinesPen->Assign(Value); }
    bool ClickableLine() const { return FClickableLine; }
    void SetClickableLine(bool Value) { FClickableLine = Value; }
    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value) { Store(FDark3D, Value); }
    bool DrawArea() const { return FDrawArea; }
    void SetDrawArea(bool Value) { Store(FDrawArea, Value); }
    bool DrawLine() const { return FDrawLine; }
    void SetDrawLine(bool Value) { Store(FDrawLine, Value); }
    bool InvertedStairs() const { return FInvertedStairs; }
    void SetInvertedStairs(bool Value) { Store(FInvertedStairs, Value); }
    TBrushStyle LineBrush() const { return FLineBrush; }
    void SetLineBrush(TBrushStyle Value) { Store(FLineBrush, Value); }
    Integer LineHeight() const { return FLineHeight; }
    void SetLineHeight(Integer Value) { Store(FLineHeight, Value); }
    TChartPen &LinePen() { return *FLinePen; }
    void SetLinePen(const TChartPen &Value) { FLinePen->Assign(Value); }
    TSeriesPointer &Pointer() { return *FPointer; }
    const TSeriesPointer &Pointer() const { return *FPointer; }
    void SetPointer(TSeriesPointer &Value) { FPointer->Assign(&Value); }
    bool Stairs() const { return FStairs; }
    void SetStairs(bool Value) { Store(FStairs, Value); }

    TSeriesClickPointerEvent OnClickPointer;
    TOnGetPointerStyle OnGetPointerStyle;

protected:
    template <class T> void Store(T &Field, T Value)
    {
        if (Field != Value) {
            Field = Value;
            Repaint();
        }
    }
    // The fill colour of the area (and of the 3D ribbon) at a point of colour C.
    TColor AreaColorFor(TColor C) const;
    // The look that makes a line, point or area series; kept when copying from a series of the same class.
    virtual void SetKindLook() {}

private:
    enum TMarkers { NoMarkers, WithMarkers };
    void DrawSegment(Integer ValueIndex, Integer X, Integer Y, TColor C, bool IsLast, TMarkers Markers);
    void DrawRibbon(TPoint P, TPoint Q, TColor C, bool IsLast);
    void DrawAreaFace(TPoint P, TPoint Q, TColor C, bool IsLast);
    void DrawFlatLine(TPoint P, TPoint Q, TColor C);
    // The Y of the straight line through the points before and at ValueIndex at screen X.
    Integer InterpolatedY(Integer ValueIndex, Integer X) const;
    bool SegmentContains(TPoint P, TPoint Q, Integer PreviousOrigin, Integer Origin, TPoint Screen, TPoint Chart) const;

    TBrushStyle FAreaBrush = bsSolid;
    TColor FAreaColor = clAutomaticColor;
    std::unique_ptr<TChartPen> FAreaLinesPen;
    bool FClickableLine = true;
    bool FDark3D = true;
    bool FDrawArea = false;
    bool FDrawLine = false;
    bool FInvertedStairs = false;
    TBrushStyle FLineBrush = bsSolid;
    Integer FLineHeight = 0;
    std::unique_ptr<TChartPen> FLinePen;
    std::unique_ptr<TSeriesPointer> FPointer;
    bool FStairs = false;

    // The drawing state of one pass.
    Integer FCurrentOrigin = 0, FPreviousOrigin = 0;
    Integer FPreviousX = 0, FPreviousY = 0;
    TColor FPreviousColor = clNone;
    double FDarkSlope = 1.0;
};

class TLineSeries : public TCustomSeries
{
public:
    explicit TLineSeries(TComponent *AOwner);
    void PrepareLegendCanvas(Integer ValueIndex, TColor &BackColor, TBrushStyle &BrushStyle) override;
    bool KindIncludes(const TChartSeries *Other) const override
    {
        return dynamic_cast<const TLineSeries *>(Other) != nullptr;
    }

protected:
    void SetKindLook() override;
};

class TPointSeries : public TCustomSeries
{
public:
    explicit TPointSeries(TComponent *AOwner);
    void SetColorEachPoint(bool Value) override;
    void PrepareForGallery(bool Flag) override;
    QString EditorClassName() const override { return QStringLiteral("TSeriesPointerEditor"); }
    bool KindIncludes(const TChartSeries *Other) const override
    {
        return dynamic_cast<const TPointSeries *>(Other) != nullptr;
    }

protected:
    void SetKindLook() override;
};

enum TMultiArea { maNone, maStacked, maStacked100 };

class TAreaSeries : public TCustomSeries
{
public:
    explicit TAreaSeries(TComponent *AOwner);
    void Assign(TPersistent *Source) override;
    double MaxYValue() override;
    double MinYValue() override;
    QString EditorClassName() const override { return QStringLiteral("TAreaSeriesEditor"); }
    Integer ScreenYOf(Integer Index) const override;
    void AssignZOrder() override;
    void PrepareLegendCanvas(Integer ValueIndex, TColor &BackColor, TBrushStyle &BrushStyle) override;
    Integer OriginPosition(Integer ValueIndex) const override;
    bool KindIncludes(const TChartSeries *Other) const override
    {
        return dynamic_cast<const TAreaSeries *>(Other) != nullptr;
    }

    TMultiArea MultiArea() const { return FMultiArea; }
    // Given to every area series of this class or an area class it descends from.
    void SetMultiArea(TMultiArea Value);

protected:
    void SetKindLook() override;

private:
    // The screen Y of Value stacked on the areas before this one at Index.
    Integer StackedPosition(Integer Index, double Value) const;

    TMultiArea FMultiArea = maNone;
};

// ---- bar series ----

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

// Vertical bars: positions on the horizontal axis, values on the vertical one.
class TBarSeries : public TCustomBarSeries
{
public:
    explicit TBarSeries(TComponent *AOwner);
    void DrawMark(Integer ValueIndex, const QString &Text, TSeriesMarkPosition &Position) override;
    double MaxYValue() override { return StackedMaximum(); }
    double MinYValue() override { return StackedMinimum(); }
    Integer ScreenXOf(Integer Index) const override { return BarStartPosition(Index); }
    Integer ScreenYOf(Integer Index) const override { return ValueEndPosition(Index); }
    void GetHorizMargins(Integer &Left, Integer &Right) override { PositionMargins(Left, Right); }
    void GetVertMargins(Integer &Top, Integer &Bottom) override;
    Integer MarkLength(Integer ValueIndex) const override;
    bool BarContainsPoint(Integer ValueIndex, TPoint Point) const override;
    void DrawBar(Integer ValueIndex, Integer StartPos, Integer EndPos) override;
    bool KindIncludes(const TChartSeries *Other) const override
    {
        return dynamic_cast<const TBarSeries *>(Other) != nullptr;
    }
};

// Horizontal bars: positions on the vertical axis, values on the horizontal one.
class THorizBarSeries : public TCustomBarSeries
{
public:
    explicit THorizBarSeries(TComponent *AOwner);
    void DrawMark(Integer ValueIndex, const QString &Text, TSeriesMarkPosition &Position) override;
    double MaxXValue() override { return StackedMaximum(); }
    double MinXValue() override { return StackedMinimum(); }
    Integer ScreenXOf(Integer Index) const override { return ValueEndPosition(Index); }
    Integer ScreenYOf(Integer Index) const override { return BarStartPosition(Index); }
    void GetHorizMargins(Integer &Left, Integer &Right) override;
    void GetVertMargins(Integer &Top, Integer &Bottom) override { PositionMargins(Top, Bottom); }
    Integer MarkLength(Integer ValueIndex) const override;
    bool BarContainsPoint(Integer ValueIndex, TPoint Point) const override;
    void DrawBar(Integer ValueIndex, Integer StartPos, Integer EndPos) override;
    void AddSampleValues(Integer NumValues) override;
    TChartValueList *MainValueList() const override { return XValues(); }
    // The fixed bar width under the name horizontal bars give it.
    Integer CustomBarHeight() const { return CustomBarWidth(); }
    void SetCustomBarHeight(Integer Value) { SetCustomBarWidth(Value); }
    bool KindIncludes(const TChartSeries *Other) const override
    {
        return dynamic_cast<const THorizBarSeries *>(Other) != nullptr;
    }
};
