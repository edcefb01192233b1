// Drawing the depth axis' line.
#include "chart/ChartDepthAxis.h"

#include "chart/ChartCanvas3D.h"
#include "chart/CustomAxisPanel.h"

// Strokes one line at the chart rectangle's right edge, from depth 0 to ChartDepth.
void TChartDepthAxis::DrawAxisLine(Integer WallSize)
{
    (void)WallSize;
    TCustomAxisPanel &chart = *FParentChart;
    TChartCanvas3D &canvas = chart.Canvas3D();
    const TRect &r = chart.ChartRect();
    // The bottom axis' wall sets the offset; the passed WallSize is ignored.
    const Integer y = r.Bottom + chart.AxisWallSize(chart.BottomAxis());
    canvas.MoveTo3D(r.Right, y, 0);
    canvas.LineTo3D(r.Right, y, chart.ChartDepth());
}
