// The marker a line, point or area series draws at each point.
#pragma once

#include "chart/ChartBrush.h"
#include "chart/ChartPen.h"
#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"

#include <memory>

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
