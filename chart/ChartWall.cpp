// The chart's walls; a change repaints the chart.
#include "chart/ChartWall.h"

#include "chart/Chart.h"
#include "chart/ChartPen.h"

// Routes changes of a wall's look into Repaint, the setters through Store, which drops equal
// values, and the pen and brush through callbacks, while a wall without a parent chart just keeps
// the new value.
TChartWall::TChartWall(TCustomChart *Chart, TColor DefaultColor)
    : FColor(DefaultColor), FParentChart(Chart), FDefaultColor(DefaultColor)
{
    FBrush = std::make_unique<TChartBrush>([this](TObject *) { Repaint(); });
    FPen = std::make_unique<TChartPen>([this](TObject *) { Repaint(); });
}

TChartWall::~TChartWall() = default;

void TChartWall::Repaint()
{
    if (FParentChart)
        FParentChart->InvalidateChart();
}

template <class T> void TChartWall::Store(T &Field, T Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Repaint();
}

void TChartWall::SetColor(TColor Value)
{
    Store(FColor, Value);
}

void TChartWall::SetDark3D(bool Value)
{
    Store(FDark3D, Value);
}

void TChartWall::SetSize(Integer Value)
{
    Store(FSize, Value);
}

void TChartWall::Assign(TPersistent *Source)
{
    auto *wall = dynamic_cast<TChartWall *>(Source);
    if (!wall) {
        // A source that is not a wall, null included, goes to the base class and no field here is
        // touched.
        TPersistent::Assign(Source);
        return;
    }
    FBrush->Assign(*wall->FBrush);
    // FDefaultColor is not copied, so StoreColor can answer differently for the two walls.
    FColor = wall->FColor;
    FDark3D = wall->FDark3D;
    FPen->Assign(*wall->FPen);
    FSize = wall->FSize;
}

bool TChartWall::ShouldDark() const
{
    return FBrush->Style() != bsClear && !FBrush->Bitmap() && FDark3D;
}
