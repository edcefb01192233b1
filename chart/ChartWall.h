// The chart's back, left and bottom walls: their colour, pen, brush and thickness.
#pragma once

#include "chart/ChartBrush.h"
#include "chart/ChartPen.h"
#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"

#include <memory>

// Declares a wall that owns its pen and brush, points to its chart without owning it, and keeps
// the default colour given at construction so that StoreColor can tell whether the current colour
// differs from it.
class TCustomChart;

class TChartWall : public TPersistent
{
public:
    TChartWall(TCustomChart *Chart, TColor DefaultColor);
    ~TChartWall() override;

    void Assign(TPersistent *Source) override;
    // Its side faces are drawn darker.
    bool ShouldDark() const;

    TChartBrush &Brush() { return *FBrush; }
    // Copies into the owned brush rather than replacing it, so a reference obtained from Brush()
    // stays valid.
    void SetBrush(const TBrush &Value) { FBrush->Assign(Value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value);
    TChartPen &Pen() { return *FPen; }
    void SetPen(const TChartPen &Value) { FPen->Assign(Value); }
    Integer Size() const { return FSize; }
    void SetSize(Integer Value);
    TCustomChart *ParentChart() const { return FParentChart; }
    TColor DefaultColor() const { return FDefaultColor; }
    bool StoreColor() const { return FColor != FDefaultColor; }

private:
    template <class T> void Store(T &Field, T Value);
    void Repaint();

    std::unique_ptr<TChartBrush> FBrush;
    // The constructor's DefaultColor takes the place of this initial value.
    TColor FColor = clAutomaticColor;
    bool FDark3D = true;
    std::unique_ptr<TChartPen> FPen;
    Integer FSize = 0;
    TCustomChart *FParentChart;
    TColor FDefaultColor;
};
