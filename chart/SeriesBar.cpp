// Bar series: the settings shared by both directions, the bar width and the place of a bar in its group, the
// stacking, the depth and drawing order, clicks and the legend; then the vertical bars.
#include "chart/CustomBarSeries.h"

#include "chart/BarSeries.h"
#include "chart/ChartCanvas.h"
#include "chart/ChartCanvas3D.h"
#include "chart/ChartPen.h"
#include "chart/ChartProcs.h"
#include "chart/ChartSeries.h"
#include "chart/ChartSeriesList.h"
#include "chart/CustomAxisPanel.h"
#include "chart/CustomChartAxis.h"
#include "platform/rtl/Rounding.h"

namespace {

Integer Rounded(double Value)
{
    return Integer(Round(Value));
}

} // namespace

// ---- settings ----

TCustomBarSeries::TCustomBarSeries(TComponent *AOwner) : TChartSeries(AOwner)
{
    // The handler captures a bare this pointer. That holds because the series owns both the brush
    // and the pen, so they are destroyed with it.
    auto repaint = [this](TObject *) { Repaint(); };
    FBarBrush = std::make_unique<TChartBrush>(repaint);
    FBarPen = std::make_unique<TChartPen>(repaint);
    Marks().SetVisible(true);
    Marks().SetArrowLength(20);
}

TCustomBarSeries::~TCustomBarSeries() = default;

void TCustomBarSeries::Assign(TPersistent *Source)
{
    // The fields are written directly, so copying neither repeats the range checks nor spreads the
    // grouping to other bar series, as the setters would. Brush and pen are copied by content, and
    // each series keeps its own objects.
    if (auto *source = dynamic_cast<TCustomBarSeries *>(Source)) {
        FAutoBarSize = source->FAutoBarSize;
        FAutoMarkPosition = source->FAutoMarkPosition;
        FBarBrush->Assign(*source->FBarBrush);
        FBarPen->Assign(*source->FBarPen);
        FBarStyle = source->FBarStyle;
        FBarWidthPercent = source->FBarWidthPercent;
        FCustomBarWidth = source->FCustomBarWidth;
        FDark3D = source->FDark3D;
        FMultiBar = source->FMultiBar;
        FOffsetPercent = source->FOffsetPercent;
        FSideMargins = source->FSideMargins;
        FUseYOrigin = source->FUseYOrigin;
        FYOrigin = source->FYOrigin;
    }
    TChartSeries::Assign(Source);
}

void TCustomBarSeries::SetBarWidthPercent(Integer Value)
{
    if (Value < 1 || Value > 100)
        throw BarException(QStringLiteral("Bar Width Percent must be between 1 and 100"));
    Store(FBarWidthPercent, Value);
}

// The offset is a percentage of the bar width, so the limits allow a shift of at most one full bar
// to either side. A value out of range throws before anything is stored.
void TCustomBarSeries::SetOffsetPercent(Integer Value)
{
    if (Value < -100 || Value > 100)
        throw BarException(QStringLiteral("Bar Offset Percent must be between -100% and 100%"));
    Store(FOffsetPercent, Value);
}

// Asking in both directions makes the answer the same whichever of the two series is asked, so the
// members of a group agree on who belongs to it.
bool TCustomBarSeries::IsSameKind(const TChartSeries *Other) const
{
    return KindIncludes(Other) || Other->KindIncludes(this);
}

// Sets one field on this series and on the bar series of its kind in the chart. The own field is
// set first, so the call also works without a chart. Writing through the member pointer bypasses
// the setters, which would otherwise spread the value again from each sibling.
template <class T> void TCustomBarSeries::SpreadToKind(T TCustomBarSeries::*Field, T Value)
{
    this->*Field = Value;
    if (TCustomAxisPanel *chart = ParentChart())
        for (Integer i = 0; i < chart->SeriesCount(); ++i)
            if (auto *bar = dynamic_cast<TCustomBarSeries *>(chart->SeriesAt(i)); bar && IsSameKind(bar))
                bar->*Field = Value;
    Repaint();
}

void TCustomBarSeries::SetMultiBar(TMultiBar Value)
{
    if (FMultiBar != Value)
        SpreadToKind(&TCustomBarSeries::FMultiBar, Value);
}

void TCustomBarSeries::SetSideMargins(bool Value)
{
    if (FSideMargins != Value)
        SpreadToKind(&TCustomBarSeries::FSideMargins, Value);
}

void TCustomBarSeries::PrepareForGallery(bool Flag)
{
    TChartSeries::PrepareForGallery(Flag);
    SetBarWidthPercent(85);
    // This goes through the spreading setter, so other bar series of the same kind in the chart
    // lose their grouping too.
    SetMultiBar(mbNone);
}

// ---- width and place ----

void TCustomBarSeries::CalcBarWidth()
{
    // A custom width is taken as it is: it is not divided among side-by-side series and not
    // rounded to an even number. Zero means the width is calculated.
    if (FCustomBarWidth != 0) {
        FBarWidth = FCustomBarWidth;
        return;
    }
    TCustomAxisPanel *chart = ParentChart();
    TCustomChartAxis *axis = PositionAxis();
    Integer sides = 1, n = Count();
    // Side-by-side series share one slot per point. The slots are counted from the longest active
    // series, so that the members of the group arrive at the same slot width.
    if (FMultiBar == mbSide && chart) {
        sides = 0;
        for (Integer i = 0; i < chart->SeriesCount(); ++i) {
            TChartSeries *other = chart->SeriesAt(i);
            if (other->Active() && IsSameKind(other)) {
                ++sides;
                n = std::max(n, other->Count());
            }
        }
        sides = std::max(sides, 1);
    }
    // With paging, the page size replaces the point count, so bars keep their width on a page that
    // is not full.
    if (chart && chart->MaxPointsPerPage() > 0)
        n = chart->MaxPointsPerPage();
    // Without points or an axis there is nothing to divide, and the early return also keeps n from
    // being a zero divisor below.
    if (n < 1 || !axis) {
        FBarWidth = 0;
        return;
    }
    if (FSideMargins)
        ++n;
    // With 600 pixels, 5 points and side margins, n is 6 and the slot 100. The automatic size
    // ignores n and uses the axis range instead: from 0 to 4 it gives 600 / (2 + 4) = 100 as well.
    const Integer slot = FAutoBarSize ? Rounded(axis->LengthPixels() / (2.0 + axis->Maximum() - axis->Minimum()))
                                      : axis->LengthPixels() / n;
    // The percentage is applied before the slot is split. A slot of 100 at 70 per cent gives 70,
    // two series get 35 each, and the step below makes that 36.
    FBarWidth = Rounded(slot * FBarWidthPercent * 0.01) / sides;
    // Even widths keep a bar symmetric about its position.
    if (FBarWidth % 2 != 0)
        ++FBarWidth;
}

// Gives the place of this series in its group, counted from 1. The series is counted before the
// loop stops at it, so the first active one gets 1. The lower limit of 1 covers a missing chart
// and an inactive series with no active one before it.
Integer TCustomBarSeries::GroupPosition() const
{
    Integer result = 0;
    if (TCustomAxisPanel *chart = ParentChart())
        for (Integer i = 0; i < chart->SeriesCount(); ++i) {
            TChartSeries *other = chart->SeriesAt(i);
            if (other->Active() && IsSameKind(other))
                ++result;
            if (other == this)
                break;
        }
    return std::max(result, 1);
}

// The size is 1 unless the bars stand side by side, so callers can multiply by it in any mode.
Integer TCustomBarSeries::GroupSize() const
{
    if (FMultiBar != mbSide || !ParentChart())
        return 1;
    Integer result = 0;
    for (Integer i = 0; i < ParentChart()->SeriesCount(); ++i) {
        TChartSeries *other = ParentChart()->SeriesAt(i);
        if (other->Active() && IsSameKind(other))
            ++result;
    }
    return std::max(result, 1);
}

Integer TCustomBarSeries::ApplyOffset(Integer Position) const
{
    // With a width of 40, an offset of 25 per cent moves the bar by 10 pixels.
    if (FOffsetPercent != 0)
        Position += Rounded(FOffsetPercent * FBarWidth * 0.01);
    return Position;
}

Integer TCustomBarSeries::BarStartPosition(Integer Index) const
{
    Integer p = MainValuesAreY() ? XScreenPos(XValueAt(Index)) : YScreenPos(YValueAt(Index));
    // Centres the whole group on the point. With two bars of width 36, the first starts at 36 * (1
    // - 1 - 1) = -36 and the second at 36 * (2 - 1 - 1) = 0, so they meet at the point's position.
    if (FMultiBar == mbSide)
        p += Rounded(FBarWidth * (GroupPosition() - 0.5 * GroupSize() - 1));
    else
        p -= FBarWidth / 2;
    return ApplyOffset(p);
}

// ---- stacking ----

double TCustomBarSeries::PointOrigin(Integer Index, bool SumAll) const
{
    // Outside the stacked modes the origin is the same for each point, and SumAll has no effect.
    return Stacked() ? TChartSeries::PointOrigin(Index, SumAll) : FYOrigin;
}

// Gives the pixel of the bar's far end, the one that shows its value. Stacked to 100 per cent, a
// value of 30 on an origin of 20 with a total of 200 ends at 25.
Integer TCustomBarSeries::ValueEndPosition(Integer Index) const
{
    const double value = MainValueAt(Index);
    switch (FMultiBar) {
    case mbStacked:
        return MainScreenPos(value + PointOrigin(Index, false));
    case mbStacked100: {
        const double total = PointOrigin(Index, true);
        // Nothing to share out: the bar ends on the zero line instead of the panel's top edge.
        if (total == 0)
            return MainScreenPos(0);
        return MainScreenPos((value + PointOrigin(Index, false)) * 100 / total);
    }
    default:
        return MainScreenPos(value);
    }
}

// The counterpart of ValueEndPosition: it uses the same formulas without the bar's own value, so a
// stacked bar begins where the one below it ends. A total of zero puts both ends on the zero line
// and avoids the division.
Integer TCustomBarSeries::BasePosition(Integer ValueIndex) const
{
    const double origin = PointOrigin(ValueIndex, false);
    switch (FMultiBar) {
    case mbStacked:
        return MainScreenPos(origin);
    case mbStacked100: {
        const double total = PointOrigin(ValueIndex, true);
        return MainScreenPos(total == 0 ? 0 : origin * 100 / total);
    }
    default:
        if (FUseYOrigin)
            return MainScreenPos(FYOrigin);
        // Without an origin the bars stand on the axis' low end: the bottom, or the left for horizontal bars.
        if (TCustomChartAxis *axis = ValueAxis())
            return MainValuesAreY() ? axis->EndPixel() : axis->StartPixel();
        return 0;
    }
}

double TCustomBarSeries::StackedMaximum()
{
    if (FMultiBar == mbStacked100)
        return 100;
    // The largest single value is the starting point. When stacking, each point is then checked
    // together with what lies below it, because a small value on a tall stack may reach higher.
    double result = MainValueList()->MaxValue();
    if (FMultiBar == mbStacked)
        for (Integer i = 0; i < Count(); ++i)
            result = std::max(result, MainValueAt(i) + PointOrigin(i, false));
    if (FUseYOrigin)
        result = std::max(result, FYOrigin);
    return result;
}

double TCustomBarSeries::StackedMinimum()
{
    if (FMultiBar == mbStacked100)
        return 0;
    double result = MainValueList()->MinValue();
    // The origin is taken into the range so that the bars' base stays on the axis: values from 5
    // upwards with an origin of 0 give a minimum of 0.
    if (FUseYOrigin)
        result = std::min(result, FYOrigin);
    return result;
}

// ---- depth and drawing order ----

void TCustomBarSeries::AssignZOrder()
{
    // Grouped and stacked bars share the depth of the first bar series of their kind.
    if (FMultiBar != mbNone && ParentChart() && FixedZOrder() == -1) {
        // The search ends at this series, so the depth it takes over must already have been
        // assigned to the earlier one.
        const TChartSeriesList &list = ParentChart()->SeriesList();
        for (Integer i = 0; i < list.Count() && list.Get(i) != this; ++i) {
            TChartSeries *other = list.Get(i);
            if (other->Active() && IsSameKind(other)) {
                SetDepthIndex(other->DepthIndex());
                return;
            }
        }
    }
    TChartSeries::AssignZOrder();
}

// On an inverted position axis the points run the other way on screen, so they are drawn in
// reverse to keep the same screen order.
bool TCustomBarSeries::DrawValuesForward() const
{
    TCustomChartAxis *axis = PositionAxis();
    return !(axis && axis->Inverted());
}

bool TCustomBarSeries::DrawSeriesForward(Integer ValueIndex) const
{
    if (!Stacked())
        return true;
    // Stacks grow away from the zero line; each part is drawn after the one it stands on.
    bool forward = MainValueAt(ValueIndex) >= 0;
    // An inverted value axis turns the direction of growth around, and with it the order in which
    // the parts cover each other.
    if (TCustomChartAxis *axis = ValueAxis(); axis && axis->Inverted())
        forward = !forward;
    return forward;
}

// ---- drawing ----

void TCustomBarSeries::DoBeforeDrawValues()
{
    // The width has to be known before the first bar, since the start positions, the offset and
    // the bounds are all derived from it.
    CalcBarWidth();
    TChartSeries::DoBeforeDrawValues();
}

// The rectangle is not sorted. For vertical bars Top is the value end and Bottom the base, so Top
// is greater than Bottom when a bar hangs down. For horizontal bars Left is the base and Right the
// value end. Callers must order the two themselves.
TRect TCustomBarSeries::CalcBarBounds(Integer ValueIndex) const
{
    if (MainValuesAreY()) {
        const Integer left = ScreenXOf(ValueIndex);
        return {left, ScreenYOf(ValueIndex), left + FBarWidth, BasePosition(ValueIndex)};
    }
    const Integer top = ScreenYOf(ValueIndex);
    return {BasePosition(ValueIndex), top, ScreenXOf(ValueIndex), top + FBarWidth};
}

// Stores the colour and bounds of the current bar in fields, which DrawBar and its helpers read,
// so those must not be called before this has run. A point coloured clNone is skipped. The ends
// are passed in ascending order, whatever the sign of the value.
void TCustomBarSeries::DrawValue(Integer ValueIndex)
{
    FNormalBarColor = ValueColorAt(ValueIndex);
    if (FNormalBarColor == clNone)
        return;
    FBarBounds = CalcBarBounds(ValueIndex);
    if (MainValuesAreY())
        DrawBar(ValueIndex, std::min(FBarBounds.Top, FBarBounds.Bottom), std::max(FBarBounds.Top, FBarBounds.Bottom));
    else
        DrawBar(ValueIndex, std::min(FBarBounds.Left, FBarBounds.Right), std::max(FBarBounds.Left, FBarBounds.Right));
}

// The event handler may replace the style for a single point. Drawing and hit testing both ask
// here, so a click is tested against the shape that was drawn.
TBarStyle TCustomBarSeries::GetBarStyle(Integer ValueIndex) const
{
    TBarStyle style = FBarStyle;
    if (OnGetBarStyle)
        OnGetBarStyle(const_cast<TCustomBarSeries *>(this), ValueIndex, style);
    return style;
}

void TCustomBarSeries::PrepareBarCanvas()
{
    TCustomAxisPanel *chart = ParentChart();
    TChartCanvas3D &canvas = chart->Canvas3D();
    canvas.AssignVisiblePen(*FBarPen);
    // A bitmap takes precedence over colour and pattern, so the rest of the brush setup is
    // skipped.
    if (FBarBrush->Bitmap()) {
        canvas.Brush()->SetBitmap(FBarBrush->Bitmap());
        return;
    }
    // The canvas brush is shared, so a bitmap left by earlier drawing has to be removed before a
    // colour can show.
    canvas.Brush()->SetBitmap(nullptr);
    const TColor back = FBarBrush->Color() == clAutomaticColor ? chart->Color() : FBarBrush->Color();
    chart->SetBrushCanvas(FNormalBarColor, FBarBrush->Style(), back);
}

void TCustomBarSeries::FlatRectangle(Integer Left, Integer Top, Integer Right, Integer Bottom)
{
    TChartCanvas3D &canvas = ParentChart()->Canvas3D();
    TPen &pen = *canvas.Pen();
    TBrush &brush = *canvas.Brush();
    // A hidden pen counts as width 0, so a thin bar without an outline is not mistaken for one
    // that its outline would cover.
    const Integer penWidth = pen.Style() == psClear ? 0 : pen.Width();
    if (brush.Style() == bsSolid && (Left == Right || Top == Bottom)) {
        // A bar without extent would vanish: it is a line in its colour.
        if (pen.Style() == psClear)
            pen.SetStyle(psSolid);
        pen.SetColor(brush.Color());
        canvas.Line(Left, Top, Left == Right ? Left : Right, Top == Bottom ? Top : Bottom);
    } else if (Right - Left < penWidth || Bottom - Top < penWidth) {
        // The bar is thinner than its own outline, which would hide the fill. The outline is
        // therefore drawn in the bar's colour, without a fill.
        pen.SetColor(brush.Color());
        brush.SetStyle(bsClear);
        canvas.Rectangle(Left, Top, Right, Bottom);
    } else {
        canvas.Rectangle(Left, Top, Right, Bottom);
    }
}

void TCustomBarSeries::GradientBar(const TRect &Front, TGradientDirection Direction)
{
    TCustomAxisPanel *chart = ParentChart();
    TChartCanvas3D &canvas = chart->Canvas3D();
    if (chart->View3D()) {
        // The gradient fills an upright rectangle, which matches the front face in the orthogonal
        // view. In other views the box drawn before keeps its plain colour.
        if (!chart->View3DOptions().Orthogonal())
            return;
        const Integer z = FrontDepth();
        // Two opposite corners are enough, because the projected face is still a rectangle here.
        const TPoint a = canvas.ProjectPoint(Front.Left, Front.Top, z),
                     b = canvas.ProjectPoint(Front.Right, Front.Bottom, z);
        TRect face{a.X, a.Y, b.X, b.Y};
        if (FBarPen->Visible()) {
            // Inside the outline the box drew.
            face.Left += FBarPen->Width();
            face.Top += FBarPen->Width();
            face.Right -= FBarPen->Width() - 1;
            face.Bottom -= FBarPen->Width() - 1;
        }
        canvas.GradientFill(face, clWhite, FNormalBarColor, Direction);
        return;
    }
    canvas.GradientFill(Front, clWhite, FNormalBarColor, Direction);
    // The gradient would cover an outline drawn earlier, so the outline follows it, with a clear
    // brush that leaves the fill visible.
    if (FBarPen->Visible()) {
        canvas.Brush()->SetStyle(bsClear);
        canvas.Rectangle(Front.Left, Front.Top, Front.Right, Front.Bottom);
    }
}

// ---- clicks and legend ----

bool TCustomBarSeries::BarContainsPoint(Integer ValueIndex, TPoint Point) const
{
    (void)ValueIndex, (void)Point;
    return false;
}

Integer TCustomBarSeries::HitTestValue(Integer X, Integer Y) const
{
    TCustomAxisPanel *chart = ParentChart();
    // Without a chart or visible points nothing can be hit, and the loop below would start at a
    // negative index.
    if (!chart || FirstVisibleIndex() < 0)
        return -1;
    // The mouse position is brought back to the plane of the bars' front faces, so that it can be
    // compared with the unprojected bar bounds.
    chart->Canvas3D().UnprojectPoint(X, Y, FrontDepth());
    const Integer found = TChartSeries::HitTestValue(X, Y);
    if (found != -1)
        return found;
    // Bars coloured clNone are not drawn and so cannot be hit. Where bars overlap, the one with
    // the lowest index wins.
    for (Integer i = FirstVisibleIndex(); i <= LastVisibleIndex(); ++i)
        if (ValueColorAt(i) != clNone && BarContainsPoint(i, {X, Y}))
            return i;
    return -1;
}

void TCustomBarSeries::PrepareLegendCanvas(Integer ValueIndex, TColor &BackColor, TBrushStyle &BrushStyle)
{
    (void)ValueIndex;
    TCustomAxisPanel *chart = ParentChart();
    chart->Canvas3D().AssignVisiblePen(*FBarPen);
    BrushStyle = FBarBrush->Style();
    // The same fallback as in PrepareBarCanvas, so the legend symbol has the background of the
    // bars.
    BackColor = FBarBrush->Color() == clAutomaticColor ? chart->Color() : FBarBrush->Color();
}

void TCustomBarSeries::DrawLegendShape(Integer ValueIndex, const TRect &Rect)
{
    TBrush &brush = *ParentChart()->Canvas3D().Brush();
    if (FBarBrush->Bitmap())
        brush.SetBitmap(FBarBrush->Bitmap());
    TChartSeries::DrawLegendShape(ValueIndex, Rect);
    // The brush is shared with whatever is drawn next, so the bitmap must not stay in it.
    brush.SetBitmap(nullptr);
}

// Calculates the room the marks need beyond the bars' ends. With a text length of 13, an arrow of
// 20 and a frame 1 pixel wide, that is 13 + 20 + 1 + 2 = 36.
void TCustomBarSeries::ValueMargins(Integer &Negative, Integer &Positive)
{
    Negative = Positive = 0;
    if (!Marks().Visible() || Count() == 0)
        return;
    Integer length = MarkLength(-1) + Marks().ArrowLength() + 1;
    if (Marks().Frame().Visible())
        length += 2 * Marks().Frame().Width();
    // Marks lie below the origin just when some bar reaches below it. The upper margin is dropped
    // when no bar rises above the origin.
    if (FUseYOrigin && StackedMinimum() < FYOrigin)
        Negative = length;
    if (!(FUseYOrigin && StackedMaximum() <= FYOrigin))
        Positive = length;
}

void TCustomBarSeries::PositionMargins(Integer &A, Integer &B)
{
    // The margins depend on the bar width, which may not have been calculated yet or may be out of
    // date.
    CalcBarWidth();
    const Integer group = GroupSize() * FBarWidth;
    // A group is centred on its point, so half of it sticks out at each end. Two bars of width 36
    // need 36 pixels, or 72 with side margins.
    A = B = FSideMargins ? group : group / 2;
}

// ---- vertical bars ----

TBarSeries::TBarSeries(TComponent *AOwner) : TCustomBarSeries(AOwner)
{
    YValues()->SetName(QStringLiteral("Bar"));
    YValues()->SetOrder(loNone);
}

void TBarSeries::GetVertMargins(Integer &Top, Integer &Bottom)
{
    Integer negative, positive;
    ValueMargins(negative, positive);
    // On an inverted axis positive bars grow downwards, so the two margins change places.
    const bool inverted = ValueAxis() && ValueAxis()->Inverted();
    Top = inverted ? negative : positive;
    Bottom = inverted ? positive : negative;
}

Integer TBarSeries::MarkLength(Integer ValueIndex) const
{
    (void)ValueIndex;
    TCustomAxisPanel *chart = ParentChart();
    // The height is measured with the canvas's current font, so the marks' font has to be selected
    // first. The result is the same for each point.
    chart->SetCanvasFont(const_cast<TBarSeries *>(this)->Marks().Font());
    return chart->Canvas3D().FontHeight();
}

void TBarSeries::DrawMark(Integer ValueIndex, const QString &Text, TSeriesMarkPosition &Position)
{
    // A bar's X position is its left edge, so half the width is added to centre the arrow and the
    // text.
    const Integer half = FBarWidth / 2, length = Marks().ArrowLength();
    Position.ArrowStart.X += half;
    Position.ArrowEnd.X += half;
    Position.TopLeft.X += half;
    // Screen Y grows downwards, so a base with the smaller Y lies above the value end.
    if (BasePosition(ValueIndex) < ScreenYOf(ValueIndex)) {
        // A bar hanging below its base carries its mark below it.
        Position.ArrowEnd.Y += length;
        Position.TopLeft.Y += length + Position.Height;
    } else {
        Position.ArrowEnd.Y -= length;
        Position.TopLeft.Y -= length;
    }
    TChartSeries::DrawMark(ValueIndex, Text, Position);
}

bool TBarSeries::BarContainsPoint(Integer ValueIndex, TPoint Point) const
{
    const TRect r = CalcBarBounds(ValueIndex);
    const Integer top = std::min(r.Top, r.Bottom), bottom = std::max(r.Top, r.Bottom);
    // The horizontal limits apply to every style; the shapes below narrow the test further.
    if (Point.X < r.Left || Point.X > r.Right)
        return false;
    switch (GetBarStyle(ValueIndex)) {
    case bsPyramid:
        // The broad end lies at the bottom and the tip at the top, as in the polygon DrawBar
        // draws; the inverted pyramid swaps the two.
        return PointInTriangle(Point, r.Left, r.Right, bottom, top);
    case bsInvPyramid:
        return PointInTriangle(Point, r.Left, r.Right, top, bottom);
    case bsEllipse:
        return PointInEllipse(Point, {r.Left, top, r.Right, bottom});
    default:
        // The remaining styles, cylinder and arrow among them, are hit anywhere in their bounding
        // rectangle.
        return Point.Y >= top && Point.Y <= bottom;
    }
}

// DrawValue passes the ends sorted, so StartPos is the upper edge and EndPos the lower one. The
// horizontal edges come from FBarBounds, which DrawValue has just set.
void TBarSeries::DrawBar(Integer ValueIndex, Integer StartPos, Integer EndPos)
{
    PrepareBarCanvas();
    TCustomAxisPanel *chart = ParentChart();
    TChartCanvas3D &canvas = chart->Canvas3D();
    const bool is3D = chart->View3D();
    const Integer l = FBarBounds.Left, r = FBarBounds.Right, middle = (l + r) / 2, w = r - l;
    const Integer front = FrontDepth(), back = BackDepth();
    switch (GetBarStyle(ValueIndex)) {
    case bsRectangle:
        if (is3D)
            canvas.Box3D(l, r, StartPos, EndPos, front, back, Dark3D());
        else
            FlatRectangle(l, StartPos, r, EndPos);
        break;
    case bsPyramid:
        if (is3D)
            canvas.Pyramid3D(true, l, StartPos, r, EndPos, front, back, Dark3D());
        else {
            const TPoint points[] = {{l, EndPos}, {middle, StartPos}, {r, EndPos}};
            canvas.Polygon(points, 2);
        }
        break;
    case bsInvPyramid:
        // The same pyramid with its two ends exchanged, which turns it upside down.
        if (is3D)
            canvas.Pyramid3D(true, l, EndPos, r, StartPos, front, back, Dark3D());
        else {
            const TPoint points[] = {{l, StartPos}, {middle, EndPos}, {r, StartPos}};
            canvas.Polygon(points, 2);
        }
        break;
    case bsCilinder:
        if (is3D)
            canvas.Cylinder3D(true, l, StartPos, r, EndPos, front, back, Dark3D());
        else
            FlatRectangle(l, StartPos, r, EndPos);
        break;
    case bsEllipse:
        if (is3D)
            canvas.Ellipse3D(l, StartPos, r, EndPos, MidDepth());
        else
            canvas.Ellipse(l, StartPos, r, EndPos);
        break;
    case bsArrow:
        // One call serves flat and 3D charts; the arrow is as wide as the bar, and half that width
        // is passed along with it.
        canvas.Arrow(true, {middle, EndPos}, {middle, StartPos}, w, w / 2, MidDepth());
        break;
    case bsRectGradient:
        // The box supplies the sides and the outline, and the gradient then covers its front face,
        // so the box must come first. In a flat chart GradientBar draws the whole bar.
        if (is3D)
            canvas.Box3D(l, r, StartPos, EndPos, front, back, Dark3D());
        GradientBar({l, StartPos, r, EndPos}, gdBottomTop);
        break;
    }
}
