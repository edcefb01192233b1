// Drawing the line of an axis at the chart's edge.
#include "chart/ChartAxis.h"

#include "chart/ChartCanvas3D.h"
#include "chart/CustomAxisPanel.h"

// An axis on the other side is drawn at the back, at the full chart depth, and ignores WallSize;
// the others are drawn at depth 0, moved outward by WallSize.
void TChartAxis::DrawAxisLine(Integer WallSize)
{
    TCustomAxisPanel &chart = *FParentChart;
    TChartCanvas3D &canvas = chart.Canvas3D();
    const Integer depth = chart.ChartDepth();
    if (FIsHorizontal) {
        if (FIsOtherSide)
            canvas.HorizontalLine3D(FStartPixel, FEndPixel, FAxisLinePos, depth);
        else
            canvas.HorizontalLine3D(FStartPixel - chart.AxisWallSize(chart.LeftAxis()), FEndPixel,
                                    FAxisLinePos + WallSize, 0);
    } else if (FIsOtherSide) {
        canvas.VerticalLine3D(FAxisLinePos, FStartPixel, FEndPixel, depth);
    } else {
        // Lengthened downward by the bottom axis' wall size, as the bottom line is lengthened to
        // the left.
        canvas.VerticalLine3D(FAxisLinePos - WallSize, FStartPixel, FEndPixel + chart.AxisWallSize(chart.BottomAxis()),
                              0);
    }
}
