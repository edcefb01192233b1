// The series kinds that join their points (line, point, area), with the marker drawn at each point.
#pragma once

#include "chart/ChartPen.h"
#include "chart/ChartSeries.h"
#include "chart/SeriesPointer.h"

#include <QString>
#include <functional>
#include <memory>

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
