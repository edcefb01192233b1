/*
 * Draws the points as a single polyline with one pen, keeping the work per point small.
 * DrawAllValues prepares the pen once, and DrawValue then extends the line from the canvas's
 * current position, remembering the last pixel so that repeated ones are skipped. With automatic
 * repainting off, AfterAddPoint uses the same DrawValue to append just the newest segment. Drawing
 * and hit testing both work at the series' middle depth.
 */
#include "chart/SeriesFastLine.h"

#include "chart/ChartCanvas3D.h"
#include "chart/ChartPen.h"
#include "chart/ChartProcs.h"
#include "chart/CustomAxisPanel.h"

TFastLineSeries::TFastLineSeries(TComponent *AOwner) : TChartSeries(AOwner)
{
    FLinePen = std::make_unique<TChartPen>([this](TObject *) { Repaint(); });
    SetSingleFunctionPoint(false);
    SetKeepPointBeyondEdge(true);
}

TFastLineSeries::~TFastLineSeries() = default;

void TFastLineSeries::Assign(TPersistent *Source)
{
    if (auto *source = dynamic_cast<TFastLineSeries *>(Source)) {
        FAutoRepaint = source->FAutoRepaint;
        FLinePen->Assign(source->FLinePen.get());
    }
    TChartSeries::Assign(Source);
}

void TFastLineSeries::SetLinePen(const TChartPen &Value)
{
    FLinePen->Assign(const_cast<TChartPen *>(&Value));
    // The series colour must follow the pen, because PrepareCanvas writes it back into the pen
    // before each full drawing.
    SetSeriesColor(FLinePen->Color());
}

void TFastLineSeries::SetSeriesColor(TColor Value)
{
    TChartSeries::SetSeriesColor(Value);
    FLinePen->SetColor(Value);
}

void TFastLineSeries::PrepareCanvas()
{
    FLinePen->SetColor(SeriesColor());
    TChartCanvas3D &canvas = ParentChart()->Canvas3D();
    canvas.AssignVisiblePen(*FLinePen);
    ParentChart()->CheckPenWidth(*canvas.Pen());
    canvas.Brush()->SetStyle(bsClear);
}

void TFastLineSeries::DrawAllValues()
{
    PrepareCanvas();
    TChartSeries::DrawAllValues();
}

void TFastLineSeries::DrawMark(Integer ValueIndex, const QString &Text, TSeriesMarkPosition &Position)
{
    // Arrow end and text rise by the same amount while the arrow's start stays, which opens the
    // arrow to its full length.
    Position.ArrowEnd.Y -= Marks().ArrowLength();
    Position.TopLeft.Y -= Marks().ArrowLength();
    TChartSeries::DrawMark(ValueIndex, Text, Position);
}

void TFastLineSeries::MoveToPoint(Integer Index)
{
    TChartCanvas3D &canvas = ParentChart()->Canvas3D();
    const Integer x = ScreenXOf(Index), y = ScreenYOf(Index);
    if (ParentChart()->View3D())
        canvas.MoveTo3D(x, y, MidDepth());
    else
        canvas.MoveTo(x, y);
}

void TFastLineSeries::DrawValue(Integer ValueIndex)
{
    TChartCanvas3D &canvas = ParentChart()->Canvas3D();
    const bool is3D = ParentChart()->View3D();
    const Integer x = ScreenXOf(ValueIndex), y = ScreenYOf(ValueIndex);
    // The first visible point starts the line afresh without looking at FLastX and FLastY, which
    // may still hold a position from an earlier drawing.
    if (ValueIndex != FirstVisibleIndex()) {
        // A point on the pixel of the last one drawn adds nothing to the line.
        if (x == FLastX && y == FLastY)
            return;
        if (is3D)
            canvas.LineTo3D(x, y, MidDepth());
        else
            canvas.LineTo(x, y);
    } else if (ValueIndex >= 1) {
        // The line enters the visible range from the point before it.
        const Integer px = ScreenXOf(ValueIndex - 1), py = ScreenYOf(ValueIndex - 1);
        if (is3D)
            canvas.Line3D(px, py, x, y, MidDepth());
        else
            canvas.Line(px, py, x, y);
    } else {
        MoveToPoint(ValueIndex);
    }
    FLastX = x;
    FLastY = y;
}

void TFastLineSeries::AfterAddPoint(Integer ValueIndex)
{
    if (FAutoRepaint) {
        TChartSeries::AfterAddPoint(ValueIndex);
        return;
    }
    if (!ParentChart())
        return;
    // DrawValue selects no pen and continues from the current position, so both are set up here;
    // point 0 has no predecessor and starts at itself.
    ParentChart()->Canvas3D().AssignVisiblePen(*FLinePen);
    MoveToPoint(ValueIndex == 0 ? 0 : ValueIndex - 1);
    DrawValue(ValueIndex);
}

Integer TFastLineSeries::HitTestValue(Integer X, Integer Y) const
{
    if (FirstVisibleIndex() < 0 || LastVisibleIndex() < 0)
        return -1;
    if (ParentChart())
        ParentChart()->Canvas3D().UnprojectPoint(X, Y, MidDepth());
    // Taken after the unprojection, so the click is compared in the same plane as the points'
    // positions.
    const TPoint p{X, Y};
    TPoint previous{0, 0};
    for (Integer i = FirstVisibleIndex(); i <= LastVisibleIndex(); ++i) {
        const TPoint here{ScreenXOf(i), ScreenYOf(i)};
        if (here == p)
            return i;
        // A hit on a segment reports the point it starts from: between points 4 and 5 the answer
        // is 4. The first visible point is left out because no previous position is known yet.
        if (i > FirstVisibleIndex() && PointInLine(p, here.X, here.Y, previous.X, previous.Y))
            return i - 1;
        previous = here;
    }
    return -1;
}

void TFastLineSeries::DrawLegendShape(Integer ValueIndex, const TRect &Rect)
{
    (void)ValueIndex;
    PrepareCanvas();
    ParentChart()->Canvas3D().HorizontalLine(Rect.Left, Rect.Right, (Rect.Top + Rect.Bottom) / 2);
}
