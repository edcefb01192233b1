// Series that join their points: the segments between points (lines, 3D ribbons, areas, steps), the markers,
// clicks on points and segments, the legend symbol, and the line and point kinds.
#include "chart/CustomSeries.h"

#include "chart/ChartCanvas3D.h"
#include "chart/ChartCanvasRoutines.h"
#include "chart/ChartPen.h"
#include "chart/ChartProcs.h"
#include "chart/CustomAxisPanel.h"
#include "chart/CustomChartAxis.h"
#include "chart/LineSeries.h"
#include "chart/PointSeries.h"
#include "chart/SeriesPointer.h"
#include "platform/rtl/Rounding.h"

#include <typeinfo>

// ---- settings ----

TCustomSeries::TCustomSeries(TComponent *AOwner) : TChartSeries(AOwner)
{
    // Both pens share this callback, so a change reported by either repaints the series.
    auto repaint = [this](TObject *) { Repaint(); };
    FAreaLinesPen = std::make_unique<TChartPen>(repaint);
    FLinePen = std::make_unique<TChartPen>(repaint);
    FPointer = std::make_unique<TSeriesPointer>(this);
    SetKeepPointBeyondEdge(true);
}

TCustomSeries::~TCustomSeries() = default;

void TCustomSeries::Assign(TPersistent *Source)
{
    if (auto *source = dynamic_cast<TCustomSeries *>(Source)) {
        FClickableLine = source->FClickableLine;
        FAreaBrush = source->FAreaBrush;
        FAreaColor = source->FAreaColor;
        // The settings are copied into this series' own pens; the pen objects themselves are not
        // exchanged.
        FAreaLinesPen->Assign(*source->FAreaLinesPen);
        FDark3D = source->FDark3D;
        FDrawArea = source->FDrawArea;
        FDrawLine = source->FDrawLine;
        FInvertedStairs = source->FInvertedStairs;
        FLinePen->Assign(*source->FLinePen);
        FLineBrush = source->FLineBrush;
        FLineHeight = source->FLineHeight;
        FPointer->Assign(source->FPointer.get());
        FStairs = source->FStairs;
        // A series replaced by another kind takes this kind's look; a copy of its own kind keeps the source's.
        if (typeid(*source) != typeid(*this))
            SetKindLook();
    }
    TChartSeries::Assign(Source);
}

TColor TCustomSeries::AreaColorFor(TColor C) const
{
    // Colouring each point wins over a fixed area colour, and an automatic area colour also falls
    // back to the point's own.
    return ColorEachPoint() || FAreaColor == clAutomaticColor ? C : FAreaColor;
}

// ---- drawing ----

void TCustomSeries::DoBeforeDrawValues()
{
    // clNone marks that no point has been drawn yet in this pass, so nothing is joined to the end
    // of the previous pass.
    FPreviousColor = clNone;
    TChartSeries::DoBeforeDrawValues();
}

Integer TCustomSeries::OriginPosition(Integer ValueIndex) const
{
    (void)ValueIndex;
    // The floor that areas are filled down to, the same for every point; without a vertical axis
    // it is 0.
    return ActualVertAxis() ? ActualVertAxis()->EndPixel() : 0;
}

Integer TCustomSeries::InterpolatedY(Integer ValueIndex, Integer X) const
{
    const double x0 = XValueAt(ValueIndex - 1), x1 = XValueAt(ValueIndex);
    // Two points at the same X would divide by zero below, so the later point's own height is
    // used.
    if (x0 == x1)
        return ScreenYOf(ValueIndex);
    const double y0 = YValueAt(ValueIndex - 1), y1 = YValueAt(ValueIndex);
    // The interpolation runs on axis values and only the result becomes a pixel. From (10, 100) to
    // (20, 200), an edge at X value 15 gives 150. ValueIndex must be at least 1, as the point
    // before it is read.
    return YScreenPos(y0 + (y1 - y0) * (XScreenToValue(X) - x0) / (x1 - x0));
}

void TCustomSeries::DrawValue(Integer ValueIndex)
{
    const Integer x = ScreenXOf(ValueIndex), y = ScreenYOf(ValueIndex);
    // Far outside the screen the device's coordinates would overflow; the line goes on from the last drawn point.
    if (x <= -32767 || x >= 32767 || y <= -32767 || y >= 32767)
        return;
    TCustomAxisPanel *chart = ParentChart();
    TChartCanvas3D &canvas = chart->Canvas3D();
    const TColor c = ValueColorAt(ValueIndex);
    canvas.Pen()->SetColor(clBlack);
    canvas.Brush()->SetColor(c);
    // With no point before it, or after a null one, the point becomes its own predecessor. The
    // segment then has no length and is skipped, which leaves a gap in the line at null points.
    if (FPreviousColor == clNone) {
        FPreviousX = x;
        FPreviousY = y;
    }
    const bool isLast = ValueIndex == LastVisibleIndex();
    // Set before any segment is drawn, because DrawAreaFace reads it as the floor under the
    // segment's right end.
    FCurrentOrigin = OriginPosition(ValueIndex);
    if (ValueIndex == FirstVisibleIndex()) {
        // The slope of the depth direction on screen, against which DrawRibbon compares its
        // segments. A Height3D of 10 with a Width3D of 20 gives 0.5; a zero width would divide by
        // zero and takes 1 instead.
        if (FDark3D)
            FDarkSlope = chart->Width3D() == 0 ? 1.0 : double(chart->Height3D()) / chart->Width3D();
        // A line scrolled in from the left starts at the chart's edge, on its way from the hidden point.
        if (ValueIndex > 0 && ValueColorAt(ValueIndex - 1) != clNone) {
            // An area starts at the hidden point itself, since its floor is needed there too,
            // while a line is cut at the chart's edge: the right edge on an inverted axis. Stairs
            // enter at the hidden point's level because they run flat, other lines at the
            // interpolated height.
            if (FDrawArea) {
                FPreviousX = ScreenXOf(ValueIndex - 1);
                FPreviousY = ScreenYOf(ValueIndex - 1);
                FPreviousOrigin = OriginPosition(ValueIndex - 1);
            } else {
                const TRect &r = chart->ChartRect();
                FPreviousX = ActualHorizAxis() && ActualHorizAxis()->Inverted() ? r.Right : r.Left;
                FPreviousY = FStairs ? ScreenYOf(ValueIndex - 1) : InterpolatedY(ValueIndex, FPreviousX);
            }
            DrawSegment(ValueIndex, x, y, c, isLast, NoMarkers);
        }
        // Markers are otherwise drawn by the segment that follows, so a single visible point has
        // to draw its own here. The segment above was told to leave markers out, or this one would
        // be drawn twice.
        if (isLast && c != clNone && FPointer->Visible())
            DrawPointer(x, y, c, ValueIndex);
    } else {
        DrawSegment(ValueIndex, x, y, c, isLast, WithMarkers);
    }
    // The next point reads these four as its starting end, so they change only after everything
    // for this point is drawn.
    FPreviousX = x;
    FPreviousY = y;
    FPreviousOrigin = FCurrentOrigin;
    FPreviousColor = c;
}

void TCustomSeries::DrawSegment(Integer ValueIndex, Integer X, Integer Y, TColor C, bool IsLast, TMarkers Markers)
{
    const TPoint p{FPreviousX, FPreviousY}, q{X, Y};
    // A null point or a segment without length draws no line, but the markers below are still
    // considered.
    if (!(p.X == q.X && p.Y == q.Y) && C != clNone) {
        // In 3D an area always gets its top surface as a ribbon, and a line gets one unless its
        // brush is clear. The ribbon replaces the flat line but not the area's front face, which
        // is drawn after it.
        const bool ribbon = ParentChart()->View3D() && (FDrawArea || (FDrawLine && FLineBrush != bsClear));
        if (ribbon)
            DrawRibbon(p, q, C, IsLast);
        if (FDrawArea)
            DrawAreaFace(p, q, C, IsLast);
        else if (FDrawLine && !ribbon)
            DrawFlatLine(p, q, C);
    }
    // Each marker after the segment that leaves it, above the lines.
    if (Markers == WithMarkers && FPointer->Visible()) {
        // Markers lag one point behind: with three points, the segment to point 1 draws marker 0,
        // and the segment to point 2 draws marker 1 and then, being the last, marker 2. A null
        // point has clNone as its colour and gets no marker.
        if (FPreviousColor != clNone)
            DrawPointer(p.X, p.Y, FPreviousColor, ValueIndex - 1);
        if (IsLast && C != clNone)
            DrawPointer(X, Y, C, ValueIndex);
    }
}

void TCustomSeries::DrawRibbon(TPoint P, TPoint Q, TColor C, bool IsLast)
{
    TChartCanvas3D &canvas = ParentChart()->Canvas3D();
    const Integer front = FrontDepth(), back = BackDepth();
    const TColor color = AreaColorFor(C);
    canvas.Brush()->SetColor(color);
    canvas.AssignVisiblePen(*FLinePen);
    canvas.Brush()->SetStyle(FLineBrush);
    auto darkBrush = [&] {
        if (FDark3D)
            canvas.Brush()->SetColor(ApplyDark(color, 64));
    };
    if (FStairs) {
        // Inverted stairs change level at the start of the step, plain ones at its end. From (10,
        // 50) to (30, 20), the inverted step rises at X 10 and runs at 20, while the plain one
        // runs at 50 and rises at X 30. Only the upright plane is darkened, so the brush colour is
        // switched around it.
        if (FInvertedStairs) {
            darkBrush();
            canvas.VerticalPlane3D(P.X, P.Y, Q.Y, front, back);
            canvas.Brush()->SetColor(color);
            canvas.HorizontalPlane3D(P.X, Q.Y, Q.X, front, back);
        } else {
            canvas.HorizontalPlane3D(P.X, P.Y, Q.X, front, back);
            darkBrush();
            canvas.VerticalPlane3D(Q.X, P.Y, Q.Y, front, back);
        }
        canvas.Brush()->SetColor(color);
        return;
    }
    // A line with a height becomes a band hanging below the points. Its front face is drawn for
    // each segment, but its end only for the last, where no further segment covers it.
    const bool thick = FLineHeight >= 1 && !FDrawArea;
    if (thick) {
        canvas.Quad3D(P, Q, {Q.X, Q.Y + FLineHeight}, {P.X, P.Y + FLineHeight}, front);
        if (IsLast)
            canvas.VerticalPlane3D(Q.X, Q.Y, Q.Y + FLineHeight, front, back);
    }
    TPoint a = P, b = Q;
    // A segment rising more steeply than the depth direction shows its underside: darker.
    if (FDark3D && Q.X != P.X && double(P.Y - Q.Y) / (Q.X - P.X) > FDarkSlope) {
        canvas.Brush()->SetColor(ApplyDark(color, 64));
        if (thick) {
            a.Y += FLineHeight;
            b.Y += FLineHeight;
        }
    }
    canvas.DepthPlane3D(a, b, front, back);
    canvas.Brush()->SetColor(color);
}

void TCustomSeries::DrawAreaFace(TPoint P, TPoint Q, TColor C, bool IsLast)
{
    TCustomAxisPanel *chart = ParentChart();
    TChartCanvas3D &canvas = chart->Canvas3D();
    const Integer front = FrontDepth();
    canvas.AssignVisiblePen(*FAreaLinesPen);
    // Comes after the pen is assigned, so that the point's colour replaces the one the pen brought
    // along.
    if (FAreaLinesPen->Color() == clAutomaticColor || !FAreaLinesPen->Visible())
        canvas.Pen()->SetColor(C);
    chart->SetBrushCanvas(AreaColorFor(C), FAreaBrush, SeriesColor());
    // Closes the area's open right side; between segments such a wall would stand inside the area.
    if (chart->View3D() && IsLast)
        canvas.VerticalPlane3D(Q.X, Q.Y, FCurrentOrigin, front, BackDepth());
    if (FStairs) {
        const Integer level = FInvertedStairs ? Q.Y : P.Y;
        // The extra pixel makes each step overlap the next by one column, so no gap opens between
        // them.
        canvas.Rectangle3D({P.X, level, Q.X + 1, FCurrentOrigin}, front);
    } else {
        // The corners run round the face from the lower left, and each side has its own floor, so
        // the lower edge can slope when the origins differ.
        canvas.Quad3D({P.X, FPreviousOrigin}, P, Q, {Q.X, FCurrentOrigin}, front);
    }
}

// A line at the series' front: flat in 2D, and in 3D when the ribbon's brush is clear.
void TCustomSeries::DrawFlatLine(TPoint P, TPoint Q, TColor C)
{
    TChartCanvas3D &canvas = ParentChart()->Canvas3D();
    canvas.AssignVisiblePen(*FLinePen);
    // The value's colour replaces the pen's own, so it must be set after the pen is assigned.
    canvas.Pen()->SetColor(C);
    canvas.Brush()->SetStyle(bsClear);
    const Integer z = FrontDepth();
    canvas.MoveTo3D(P.X, P.Y, z);
    // A step needs one extra corner: at P.X on Q's level when inverted, otherwise at Q.X on P's
    // level.
    if (FStairs) {
        if (FInvertedStairs)
            canvas.LineTo3D(P.X, Q.Y, z);
        else
            canvas.LineTo3D(Q.X, P.Y, z);
    }
    canvas.LineTo3D(Q.X, Q.Y, z);
}

void TCustomSeries::DrawPointer(Integer X, Integer Y, TColor Color, Integer ValueIndex)
{
    FPointer->PrepareCanvas(Color);
    // The handler, when there is one, chooses only the shape for this point; size and colour stay
    // as they are.
    const TSeriesPointerStyle style = OnGetPointerStyle ? OnGetPointerStyle(this, ValueIndex) : FPointer->Style();
    FPointer->Draw(ParentChart()->View3D(), X, Y, FPointer->HorizSize(), FPointer->VertSize(), Color, style);
}

void TCustomSeries::DrawMark(Integer ValueIndex, const QString &Text, TSeriesMarkPosition &Position)
{
    Marks().SetZPosition(FrontDepth());
    const Integer lift = Marks().ArrowLength();
    Position.ArrowEnd.Y -= lift;
    Position.TopLeft.Y -= lift;
    TChartSeries::DrawMark(ValueIndex, Text, Position);
}

// ---- margins and legend ----

void TCustomSeries::GetHorizMargins(Integer &Left, Integer &Right)
{
    TChartSeries::GetHorizMargins(Left, Right);
    FPointer->HorizMargins(Left, Right);
    if (FStairs && FDrawLine) {
        // Each step only raises the margins found so far, so the largest need wins: base class,
        // pointer, then pen width.
        Left = std::max(Left, FLinePen->Width());
        Right = std::max(Right, FLinePen->Width());
    }
}

void TCustomSeries::GetVertMargins(Integer &Top, Integer &Bottom)
{
    TChartSeries::GetVertMargins(Top, Bottom);
    FPointer->VertMargins(Top, Bottom);
    if (FStairs && FDrawLine) {
        Top = std::max(Top, FLinePen->Width());
        Bottom = std::max(Bottom, FLinePen->Width() + 1);
    }
    // The band of a thick line hangs below its points, so only the bottom margin has to make room
    // for it.
    if (FLineHeight >= 1 && !FDrawArea)
        Bottom = std::max(Bottom, FLineHeight);
}

void TCustomSeries::DrawLegendShape(Integer ValueIndex, const TRect &Rect)
{
    TCustomAxisPanel *chart = ParentChart();
    TChartCanvas3D &canvas = chart->Canvas3D();
    // An index of -1 stands for the whole series and takes the series colour.
    const TColor color = ValueIndex == -1 ? SeriesColor() : ValueColorAt(ValueIndex);
    const Integer middle = (Rect.Top + Rect.Bottom) / 2;
    // In 3D the colour goes into the brush, as the ribbon's surface shows it, and the pen keeps
    // its own; in 2D there is no surface, so the pen takes the colour.
    auto takeLinePen = [&] {
        canvas.AssignVisiblePen(*FLinePen);
        if (chart->View3D()) {
            canvas.Brush()->SetStyle(FLineBrush);
            canvas.Brush()->SetColor(color);
        } else {
            canvas.Brush()->SetStyle(bsClear);
            canvas.Pen()->SetColor(color);
        }
    };
    if (FPointer->Visible()) {
        if (FDrawLine) {
            takeLinePen();
            canvas.HorizontalLine(Rect.Left, Rect.Right, middle);
        }
        // Drawn after the line so that the symbol lies on top of it.
        FPointer->DrawLegendSymbol(color, Rect, FLinePen->Visible());
    } else if (FDrawLine && !FDrawArea) {
        takeLinePen();
        if (chart->View3D())
            canvas.RectangleOf(Rect);
        else
            canvas.HorizontalLine(Rect.Left, Rect.Right, middle);
    } else {
        TChartSeries::DrawLegendShape(ValueIndex, Rect);
    }
}

// ---- clicks ----

bool TCustomSeries::ClickedPointer(Integer ValueIndex, Integer PointX, Integer PointY, Integer X, Integer Y) const
{
    (void)ValueIndex;
    // The sizes count from the centre and the limit itself is outside: a size of 4 accepts clicks
    // up to 3 pixels away.
    return std::abs(X - PointX) < FPointer->HorizSize() && std::abs(Y - PointY) < FPointer->VertSize();
}

bool TCustomSeries::SegmentContains(TPoint P, TPoint Q, Integer PreviousOrigin, Integer Origin, TPoint Screen,
                                    TPoint Chart) const
{
    TChartCanvas3D &canvas = ParentChart()->Canvas3D();
    bool onLine;
    if (FStairs) {
        // The same corner that the drawing turns at, so clicks follow the visible step.
        const TPoint corner = FInvertedStairs ? TPoint{P.X, Q.Y} : TPoint{Q.X, P.Y};
        onLine = PointInLine(Chart, P.X, P.Y, corner.X, corner.Y) || PointInLine(Chart, corner.X, corner.Y, Q.X, Q.Y);
    } else if (ParentChart()->View3D()) {
        // The ribbon's outline is projected to the screen, so it is tested against the unconverted
        // click; the line itself is tested in the series' front plane. The 3 passed on is the last
        // corner's index.
        const TPoint ribbon[] = {
            canvas.ProjectPoint(P.X, P.Y, FrontDepth()), canvas.ProjectPoint(Q.X, Q.Y, FrontDepth()),
            canvas.ProjectPoint(Q.X, Q.Y, BackDepth()), canvas.ProjectPoint(P.X, P.Y, BackDepth())};
        onLine = PointInPolygon(Screen, ribbon, 3) || PointInLine(Chart, P.X, P.Y, Q.X, Q.Y);
    } else {
        onLine = PointInLine(Chart, P.X, P.Y, Q.X, Q.Y);
    }
    if (onLine)
        return true;
    if (!FDrawArea)
        return false;
    // Reached only when the upper line was missed: a click inside the filled area also counts as a
    // hit on the segment.
    const TPoint area[] = {{P.X, PreviousOrigin}, P, Q, {Q.X, Origin}};
    return PointInPolygon(Chart, area, 3);
}

Integer TCustomSeries::HitTestValue(Integer X, Integer Y) const
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || FirstVisibleIndex() < 0)
        return -1;
    // Kept before the unprojection changes X and Y, because SegmentContains needs both forms of
    // the click.
    const TPoint screen{X, Y};
    chart->Canvas3D().UnprojectPoint(X, Y, FrontDepth());
    const Integer found = TChartSeries::HitTestValue(X, Y);
    if (found != -1)
        return found;
    TPoint previous{};
    Integer previousOrigin = 0;
    for (Integer i = FirstVisibleIndex(); i <= LastVisibleIndex(); ++i) {
        const TPoint p{ScreenXOf(i), ScreenYOf(i)};
        const Integer origin = OriginPosition(i);
        // The marker is tested before the segment leading to it, so where they overlap the click
        // belongs to point i and not to i - 1.
        if (FPointer->Visible() && ClickedPointer(i, p.X, p.Y, X, Y)) {
            if (OnClickPointer)
                OnClickPointer(const_cast<TCustomSeries *>(this), i, X, Y);
            return i;
        }
        if (p.X == X && p.Y == Y)
            return i;
        // The first visible point has no previous position yet. A hit reports the segment's
        // starting point, so a click between points 2 and 3 returns 2.
        if (i > FirstVisibleIndex() && FClickableLine &&
            SegmentContains(previous, p, previousOrigin, origin, screen, {X, Y}))
            return i - 1;
        previous = p;
        previousOrigin = origin;
    }
    return -1;
}

// ---- the line and point kinds ----

TLineSeries::TLineSeries(TComponent *AOwner) : TCustomSeries(AOwner)
{
    // During construction a virtual call reaches this class's version and none further derived.
    // The pointer and pens it relies on were already made by the base constructor.
    SetKindLook();
}

void TLineSeries::SetKindLook()
{
    SetDrawLine(true);
    SetDrawArea(false);
    Pointer().SetVisible(false);
    SetSingleFunctionPoint(false);
}

void TLineSeries::PrepareLegendCanvas(Integer ValueIndex, TColor &BackColor, TBrushStyle &BrushStyle)
{
    (void)ValueIndex, (void)BackColor;
    ParentChart()->Canvas3D().AssignVisiblePen(LinePen());
    // Only the brush style is handed back; the background colour stays as the caller set it.
    BrushStyle = LineBrush();
}

TPointSeries::TPointSeries(TComponent *AOwner) : TCustomSeries(AOwner)
{
    SetKindLook();
}

void TPointSeries::SetKindLook()
{
    SetDrawLine(false);
    SetDrawArea(false);
    Pointer().SetVisible(true);
    // Without an arrow length, DrawMark does not lift the marks away from their points.
    Marks().SetArrowLength(0);
    // There is no visible line to click, so HitTestValue skips the segments between points.
    SetClickableLine(false);
}

void TPointSeries::SetColorEachPoint(bool Value)
{
    // A fixed brush colour could hide the points' own colours, so it gives way to the automatic
    // one. Switching the setting off again does not bring the old colour back.
    if (Value)
        Pointer().Brush().SetColor(clAutomaticColor);
    TCustomSeries::SetColorEachPoint(Value);
}

void TPointSeries::PrepareForGallery(bool Flag)
{
    TCustomSeries::PrepareForGallery(Flag);
    Pointer().SetHorizSize(6);
    Pointer().SetVertSize(6);
    TCustomAxisPanel *chart = ParentChart();
    // The second series in a chart gets triangles, so that it can be told apart from the first.
    if (chart && chart->SeriesCount() >= 2 && chart->SeriesAt(1) == this)
        Pointer().SetStyle(psTriangle);
}
