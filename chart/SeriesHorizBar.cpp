// Horizontal bars: the vertical bars with the axes exchanged, their marks beside the bar's end, and sample
// values along the vertical axis.
#include "chart/HorizBarSeries.h"

#include "chart/ChartCanvas.h"
#include "chart/ChartCanvas3D.h"
#include "chart/ChartProcs.h"
#include "chart/CustomAxisPanel.h"
#include "chart/CustomBarSeries.h"
#include "chart/CustomChartAxis.h"
#include "platform/rtl/Services.h"

THorizBarSeries::THorizBarSeries(TComponent *AOwner) : TCustomBarSeries(AOwner)
{
    XValues()->SetName(QStringLiteral("Bar"));
    // The X list holds the bar lengths here, so sorting it would rearrange the bars; they stay in
    // the order they were added.
    XValues()->SetOrder(loNone);
}

void THorizBarSeries::GetHorizMargins(Integer &Left, Integer &Right)
{
    Integer negative, positive;
    ValueMargins(negative, positive);
    // The negative side lies on the left unless the value axis is inverted. Margins of 5 negative
    // and 30 positive give Left 5 and Right 30, or Left 30 and Right 5 when inverted.
    const bool inverted = ValueAxis() && ValueAxis()->Inverted();
    Left = inverted ? positive : negative;
    Right = inverted ? negative : positive;
}

Integer THorizBarSeries::MarkLength(Integer ValueIndex) const
{
    TCustomAxisPanel *chart = ParentChart();
    // The text widths below depend on the canvas font, so the marks' font is selected before
    // measuring.
    chart->SetCanvasFont(const_cast<THorizBarSeries *>(this)->Marks().Font());
    TChartCanvas3D &canvas = chart->Canvas3D();
    if (ValueIndex != -1)
        return canvas.TextWidth(GetMarkText(ValueIndex));
    // An index of -1 asks for the widest mark of the series, which is 0 when there are no points.
    Integer widest = 0;
    for (Integer i = 0; i < Count(); ++i)
        widest = std::max(widest, canvas.TextWidth(GetMarkText(i)));
    return widest;
}

void THorizBarSeries::DrawMark(Integer ValueIndex, const QString &Text, TSeriesMarkPosition &Position)
{
    const Integer half = FBarWidth / 2, length = Marks().ArrowLength();
    // Moves the arrow to the middle of the bar's thickness. The text is then centred on the moved
    // arrow end, so this must come first: with a bar width of 20 the arrow moves down 10, and a
    // text 14 high starts 7 above it.
    Position.ArrowStart.Y += half;
    Position.ArrowEnd.Y += half;
    Position.TopLeft.Y = Position.ArrowEnd.Y - Position.Height / 2;
    if (BasePosition(ValueIndex) > ScreenXOf(ValueIndex)) {
        // A bar reaching left of its base carries its mark on the left.
        Position.ArrowEnd.X -= length;
        // The text ends where the arrow ends: with the arrow end at 80, an arrow length of 10 and
        // a text 30 wide, the arrow ends at 70 and the text starts at 40.
        Position.TopLeft.X = Position.ArrowEnd.X - Position.Width;
    } else {
        Position.ArrowEnd.X += length;
        Position.TopLeft.X = Position.ArrowEnd.X;
    }
    TChartSeries::DrawMark(ValueIndex, Text, Position);
}

bool THorizBarSeries::BarContainsPoint(Integer ValueIndex, TPoint Point) const
{
    const TRect r = CalcBarBounds(ValueIndex);
    // A bar reaching left of its base can have its edges reversed, so they are put in order before
    // the range tests.
    const Integer left = std::min(r.Left, r.Right), right = std::max(r.Left, r.Right);
    if (Point.Y < r.Top || Point.Y > r.Bottom)
        return false;
    switch (GetBarStyle(ValueIndex)) {
    case bsPyramid:
        return PointInHorizTriangle(Point, r.Top, r.Bottom, left, right);
    case bsInvPyramid:
        // Exchanging left and right turns the triangle round, so its tip lies at the other end.
        return PointInHorizTriangle(Point, r.Top, r.Bottom, right, left);
    case bsEllipse:
        return PointInEllipse(Point, {left, r.Top, right, r.Bottom});
    default:
        return Point.X >= left && Point.X <= right;
    }
}

void THorizBarSeries::DrawBar(Integer ValueIndex, Integer StartPos, Integer EndPos)
{
    PrepareBarCanvas();
    TCustomAxisPanel *chart = ParentChart();
    TChartCanvas3D &canvas = chart->Canvas3D();
    const bool is3D = chart->View3D();
    // StartPos and EndPos give the bar's extent along the value axis; its thickness comes from
    // FBarBounds, which must already describe this bar.
    const Integer t = FBarBounds.Top, b = FBarBounds.Bottom, middle = (t + b) / 2, h = b - t;
    const Integer front = FrontDepth(), back = BackDepth();
    switch (GetBarStyle(ValueIndex)) {
    case bsRectangle:
        if (is3D)
            canvas.Box3D(StartPos, EndPos, t, b, front, back, Dark3D());
        else
            FlatRectangle(StartPos, t, EndPos, b);
        break;
    case bsPyramid:
        if (is3D)
            canvas.Pyramid3D(false, StartPos, t, EndPos, b, front, back, Dark3D());
        else {
            const TPoint points[] = {{StartPos, t}, {EndPos, middle}, {StartPos, b}};
            // The second argument is the last index, not the number of corners: 2 for a triangle.
            canvas.Polygon(points, 2);
        }
        break;
    case bsInvPyramid:
        if (is3D)
            canvas.Pyramid3D(false, EndPos, t, StartPos, b, front, back, Dark3D());
        else {
            const TPoint points[] = {{EndPos, t}, {StartPos, middle}, {EndPos, b}};
            canvas.Polygon(points, 2);
        }
        break;
    case bsCilinder:
        if (is3D)
            canvas.Cylinder3D(false, StartPos, t, EndPos, b, front, back, Dark3D());
        else
            FlatRectangle(StartPos, t, EndPos, b);
        break;
    case bsEllipse:
        if (is3D)
            canvas.Ellipse3D(StartPos, t, EndPos, b, MidDepth());
        else
            canvas.Ellipse(StartPos, t, EndPos, b);
        break;
    case bsArrow:
        canvas.Arrow(true, {FBarBounds.Left, middle}, {FBarBounds.Right, middle}, h, h / 2, MidDepth());
        break;
    case bsRectGradient:
        if (is3D)
            canvas.Box3D(StartPos, EndPos, t, b, front, back, Dark3D());
        // Painted after the box, so that in 3D the gradient covers the box instead of being hidden
        // by it.
        GradientBar({StartPos, t, EndPos, b}, gdLeftRight);
        break;
    }
}

void THorizBarSeries::AddSampleValues(Integer NumValues)
{
    // Checked before anything is cleared, so a refused count leaves the existing points alone.
    if (NumValues <= 0)
        throw Exception(QStringLiteral("FillSampleValues NumValues must be > 0"));
    ClearPoints();
    Randomize();
    const double first = ActualVertAxis() ? ActualVertAxis()->Minimum() : 0;
    TCustomAxisPanel *chart = ParentChart();
    const bool repainting = chart ? chart->AutoRepaint() : true;
    // Automatic repainting is held off while the points are added, then put back to what it was
    // before the single refresh at the end.
    if (chart)
        chart->SetAutoRepaint(false);
    double value = 1000 + Random(1000);
    for (Integer i = 0; i < NumValues; ++i) {
        // The random value is the bar's length and goes in as X, while Y counts up from the axis
        // minimum: with a minimum of 10, three bars stand at 10, 11 and 12. Each length differs
        // from the one before by -250 to 249.
        AddPointXY(value, first + i);
        value += Random(500) - 250;
    }
    if (chart)
        chart->SetAutoRepaint(repainting);
    NotifyValue(scRefresh, 0);
    Repaint();
}
