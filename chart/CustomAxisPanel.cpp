// The axis panel: series list and five axes, the order a chart body is painted in, depth slices in 3D, the
// data extremes the automatic axes scale to, pages of points, free colours and the checks of series links.
#include "chart/CustomAxisPanel.h"

#include "chart/ChartProcs.h"
#include "chart/ChartSeries.h"
#include "chart/CustomChartPanelExtended.h"
#include "platform/rtl/Rounding.h"

// Owns the series list and the five standard axes and runs the painting of the chart body.
// DrawChartBody fixes the order: titles and legend first, then the depth order, chart area, depth
// positions and margins, and after these the walls, axes and series. FHighestZOrder and
// FSeriesDepth carry the depth layout between those steps. SeriesExtreme supplies the range of an
// axis, from the ends of the current page when paging applies and otherwise from a scan of the
// active series. AttachSeries and DetachSeries keep the list, the parent pointer and the axis
// links in step.
TCustomAxisPanel::TCustomAxisPanel(TComponent *AOwner) : TCustomChartPanelExtended(AOwner)
{
    FSeriesList = std::make_unique<TChartSeriesList>(this);
    FBottomAxis = std::make_unique<TChartAxis>(this);
    FBottomAxis->SetHorizontal(true);
    FTopAxis = std::make_unique<TChartAxis>(this);
    FTopAxis->SetHorizontal(true);
    FTopAxis->SetOtherSide(true);
    FLeftAxis = std::make_unique<TChartAxis>(this);
    FLeftAxis->Title().FAngle = 90;
    FLeftAxis->SetDefaultTitleAngle(90);
    FRightAxis = std::make_unique<TChartAxis>(this);
    FRightAxis->Title().FAngle = 270;
    FRightAxis->SetDefaultTitleAngle(270);
    FRightAxis->SetOtherSide(true);
    FDepthAxis = std::make_unique<TChartDepthAxis>(this);
    FDepthAxis->FVisible = false;
    FDepthAxis->SetDepth(true);
    FDepthAxis->SetOtherSide(true);
}

TCustomAxisPanel::~TCustomAxisPanel()
{
    Destroying();
    // The series go first, while the list and the axes they refer to still exist.
    DestroyAllSeries();
    FSeriesList.reset();
    // Taken out of the member before anything is freed, so the loop runs over a list that cannot
    // change under it.
    const std::vector<TCustomChartAxis *> axes = std::move(FAxisList);
    FAxisList.clear();
    // In the order they were made. An axis a program made for this chart is freed by it, as a component by its
    // owner.
    for (TCustomChartAxis *axis : axes) {
        // Cleared before the axis is freed, so that its destruction cannot reach back through this
        // pointer into a half-destroyed panel.
        axis->FParentChart = nullptr;
        // Tells whether this pointer owns the axis and frees it if so. The chain below stops at
        // the first match; an axis held by none of the five is deleted directly, which for a
        // standard axis would free it twice.
        auto freeOwn = [axis](auto &own) {
            if (own.get() != axis)
                return false;
            own.reset();
            return true;
        };
        if (!freeOwn(FBottomAxis) && !freeOwn(FTopAxis) && !freeOwn(FLeftAxis) && !freeOwn(FRightAxis) &&
            !freeOwn(FDepthAxis))
            delete axis;
    }
}

// The series are not copied. FPage is taken over as it is, without the limits that SetPage
// applies.
void TCustomAxisPanel::Assign(TPersistent *Source)
{
    if (auto *panel = dynamic_cast<TCustomAxisPanel *>(Source)) {
        FAxisVisible = panel->FAxisVisible;
        FBottomAxis->Assign(panel->FBottomAxis.get());
        FClipPoints = panel->FClipPoints;
        FLeftAxis->Assign(panel->FLeftAxis.get());
        FDepthAxis->Assign(panel->FDepthAxis.get());
        FMaxPointsPerPage = panel->FMaxPointsPerPage;
        FPage = panel->FPage;
        FRightAxis->Assign(panel->FRightAxis.get());
        FScaleLastPage = panel->FScaleLastPage;
        FTopAxis->Assign(panel->FTopAxis.get());
        FView3DWalls = panel->FView3DWalls;
    }
    TCustomChartPanelExtended::Assign(Source);
}

// ---- the drawing order ----

void TCustomAxisPanel::DrawChartBody(const TRect &Rect)
{
    DrawPanelBackground(Rect);
    for (Integer i = 0; i < SeriesCount(); ++i)
        if (SeriesAt(i)->Active())
            SeriesAt(i)->PrepareDrawing();
    PaintTitlesAndLegend();
    // Sets FHighestZOrder, from which ComputeDepthSize counts its slices, and the depth indexes
    // that AssignDepthPositions multiplies by the slice thickness, so it has to run ahead of both.
    AssignDepthOrder();
    ComputeChartArea();
    AssignDepthPositions();
    ComputeSeriesMargins();
    Canvas3D().SetProjection(ChartDepth(), ChartRect());
    PaintWalls();
    if (FAxisVisible)
        PaintAxes();
    if (OnBeforeDrawSeries)
        OnBeforeDrawSeries(this);
    for (Integer i = 0; i < SeriesCount(); ++i)
        if (SeriesAt(i)->Active())
            PaintSeries(SeriesAt(i));
    if (ZoomRecord().Active)
        DrawZoomRectangle();
    // The handler below starts from a reset canvas instead of the state the last series left.
    Canvas3D().ResetState();
    if (OnAfterDraw)
        OnAfterDraw(this);
}

void TCustomAxisPanel::PaintAxes()
{
    if (OnBeforeDrawAxes)
        OnBeforeDrawAxes(this);
    // A copy: an axis drawing code might create or free custom axes.
    const std::vector<TCustomChartAxis *> axes = FAxisList;
    for (TCustomChartAxis *axis : axes)
        if (AxisShown(axis))
            axis->DrawAxis(true);
}

void TCustomAxisPanel::AssignDepthOrder()
{
    FHighestZOrder = 0;
    if (View3D()) {
        // With no active series this stays -1, so ComputeDepthSize finds zero layers and raises
        // them to one.
        FHighestZOrder = -1;
        for (Integer i = 0; i < SeriesCount(); ++i)
            if (SeriesAt(i)->Active())
                SeriesAt(i)->AssignZOrder();
    }
    for (Integer i = 0; i < SeriesCount(); ++i) {
        TChartSeries *series = SeriesAt(i);
        // Turns the order round: with a highest order of 2, the series of order 2 gets index 0 and
        // lies in front, and the series of order 0 gets index 2.
        if (series->Active())
            series->FDepthIndex = View3D() ? FHighestZOrder - series->ZOrder() : 0;
    }
}

void TCustomAxisPanel::AssignDepthPositions()
{
    for (Integer i = 0; i < SeriesCount(); ++i) {
        TChartSeries *series = SeriesAt(i);
        if (!series->Active())
            continue;
        // A slice of 15 and a depth index of 2 give a slab from 30 to 45.
        const Integer front = FSeriesDepth * series->DepthIndex();
        series->SetDepthSlab(front, front + FSeriesDepth);
        series->Marks().SetZPosition(series->MidDepth());
    }
}

void TCustomAxisPanel::ComputeDepthSize()
{
    if (!View3D()) {
        FSeriesDepth = FSeriesDepthY = 0;
        SetWidth3D(0);
        SetHeight3D(0);
        return;
    }
    // At 15 percent and a chart width of 400 a slice is 6 deep in the orthogonal view and 12
    // otherwise. Three layers of 12 then make a depth of 36.
    double share = Chart3DPercent() * 0.001;
    if (!View3DOptions().Orthogonal())
        share *= 2;
    const Integer slice = Integer(Round(ChartWidth() * share));
    FSeriesDepth = FSeriesDepthY = slice;
    const Integer positions = DepthSlices() ? std::max(1, FHighestZOrder + 1) : 1;
    SetHeight3D(slice * positions);
    SetWidth3D(slice * positions);
}

// The flag belongs to the caller and lets repeated calls clip just once, as happens for the
// members of a depth group. UnClipSeries undoes the clip only where one was set.
void TCustomAxisPanel::ClipSeries(bool &Clipped)
{
    if (Clipped || !CanClip())
        return;
    Canvas3D().ClipBox3D(ChartRect(), 0, ChartDepth());
    Clipped = true;
}

void TCustomAxisPanel::UnClipSeries(bool &Clipped)
{
    if (!Clipped)
        return;
    Canvas3D().UnClipRectangle();
    Clipped = false;
}

// Runs after the clip of the values has ended, so marks may reach outside the chart rectangle
// unless they ask for clipping themselves.
void TCustomAxisPanel::DrawSeriesMarks(TChartSeries *Series)
{
    if (!Series->Marks().Visible())
        return;
    bool clipped = false;
    if (Series->Marks().Clip())
        ClipSeries(clipped);
    Series->DrawMarks();
    UnClipSeries(clipped);
}

// Series that share a depth in 3D are painted together when their first member comes up, and the
// others return at once. Any other series is painted alone, and skipped when it has no visible
// points.
void TCustomAxisPanel::PaintSeries(TChartSeries *Series)
{
    bool clipped = false;
    if (View3D() && Series->SharesDepth()) {
        // The whole depth group is drawn point by point, by its first member.
        if (!Series->IsFirstOfDepthGroup())
            return;
        const Integer start = FSeriesList->IndexOf(Series);
        const Integer z = Series->ZOrder();
        auto inGroup = [&](TChartSeries *other) { return other->Active() && other->ZOrder() == z; };
        Integer first = -1, last = -1;
        for (Integer i = start; i < SeriesCount(); ++i) {
            TChartSeries *g = SeriesAt(i);
            if (!inGroup(g))
                continue;
            g->CalcFirstLastVisible();
            if (g->FirstVisibleIndex() != -1) {
                // The group is drawn over the union of the visible ranges: members showing 0 to 9
                // and 5 to 19 give 0 to 19.
                first = first == -1 ? g->FirstVisibleIndex() : std::min(first, g->FirstVisibleIndex());
                last = std::max(last, g->LastVisibleIndex());
            }
            g->DoBeforeDrawValues();
            if (FClipPoints)
                ClipSeries(clipped);
        }
        if (first != -1) {
            auto drawPoint = [&](Integer t) {
                // The first member chooses in which order the group is visited at this point. It
                // may be shorter than the others, so its count is checked before it is asked.
                const bool backwards = Series->Count() > t && !Series->DrawSeriesForward(t);
                auto visit = [&](TChartSeries *g) {
                    // Members can differ in length; one without a point t is passed over.
                    if (inGroup(g) && g->Count() > t)
                        g->DrawValue(t);
                };
                if (backwards)
                    for (Integer i = SeriesCount() - 1; i >= start; --i)
                        visit(SeriesAt(i));
                else
                    for (Integer i = start; i < SeriesCount(); ++i)
                        visit(SeriesAt(i));
            };
            // The direction along the points is separate from the order of the members within a
            // point.
            if (Series->DrawValuesForward())
                for (Integer t = first; t <= last; ++t)
                    drawPoint(t);
            else
                for (Integer t = last; t >= first; --t)
                    drawPoint(t);
        }
        UnClipSeries(clipped);
        // A second pass, after all values of the group, so that no member's points cover another's
        // marks.
        for (Integer i = start; i < SeriesCount(); ++i) {
            TChartSeries *g = SeriesAt(i);
            if (inGroup(g) && g->FirstVisibleIndex() != -1) {
                DrawSeriesMarks(g);
                g->DoAfterDrawValues();
            }
        }
        return;
    }
    Series->CalcFirstLastVisible();
    if (Series->FirstVisibleIndex() == -1)
        return;
    // Comes before the clip is set, so what a series draws here is not cut off at the chart
    // rectangle.
    Series->DoBeforeDrawValues();
    if (FClipPoints)
        ClipSeries(clipped);
    Series->DrawAllValues();
    UnClipSeries(clipped);
    DrawSeriesMarks(Series);
    Series->DoAfterDrawValues();
}

// ---- axes ----

bool TCustomAxisPanel::AxisShown(const TCustomChartAxis *Axis) const
{
    if (!FAxisVisible || !Axis->Visible())
        return false;
    // The depth axis depends on the 3D view alone; no series is asked about it.
    if (Axis->IsDepth())
        return View3D();
    bool anyNeedsAxes = false;
    for (Integer i = 0; i < SeriesCount(); ++i) {
        TChartSeries *series = SeriesAt(i);
        if (!series->Active() || !series->NeedsAxes())
            continue;
        anyNeedsAxes = true;
        if (series->UsesAxis(const_cast<TCustomChartAxis *>(Axis)))
            return true;
    }
    // When no active series needs axes, as in an empty chart, a visible axis is still shown.
    return !anyNeedsAxes;
}

TChartSeries *TCustomAxisPanel::FirstActiveSeriesOnAxis(TCustomChartAxis *Axis) const
{
    for (Integer i = 0; i < SeriesCount(); ++i) {
        TChartSeries *series = SeriesAt(i);
        if (series->Active() && series->UsesAxis(Axis))
            return series;
    }
    return nullptr;
}

// Gives the lowest or highest value an axis has to cover, and 0 when there are no points to take
// it from.
double TCustomAxisPanel::SeriesExtreme(TCustomChartAxis *Axis, bool IsMin, bool IsX) const
{
    if (Axis && Axis->IsDepth()) {
        if (Axis->EffectiveLabelStyle() == talValue) {
            for (Integer i = 0; i < SeriesCount(); ++i)
                if (SeriesAt(i)->Active())
                    return IsMin ? SeriesAt(i)->MinZValue() : SeriesAt(i)->MaxZValue();
            return 0;
        }
        // Leaves half a layer of room at both ends: three layers, 0 to 2, give -0.5 to 2.5, with
        // each layer in the middle of its unit.
        return IsMin ? -0.5 : FHighestZOrder + 0.5;
    }
    TChartSeries *first = FirstActiveSeriesOnAxis(Axis);
    // Paging applies only to the axis the points are spread along: the horizontal one when the
    // main values are Y, the vertical one otherwise.
    const bool positionAxis = first ? IsX == first->MainValuesAreY() : IsX;
    if (FMaxPointsPerPage > 0 && positionAxis) {
        if (!first || first->Count() == 0)
            return 0;
        const Integer m = FMaxPointsPerPage, c = first->Count();
        // Pages count from 1. With 10 points a page, page 3 starts at index 20; with 25 points,
        // page 5 would start at 40 and falls back to 20.
        Integer firstIndex = (FPage - 1) * m;
        // A page past the end (the points became fewer) shows the last page of points.
        if (firstIndex >= c)
            firstIndex = (c - 1) / m * m;
        Integer lastIndex = firstIndex + m - 1;
        // A partly filled page ends at the last point: 25 points in tens give 5 + 20 - 1 = 24.
        if (c <= lastIndex)
            lastIndex = c % m + firstIndex - 1;
        // The end points of the page stand for its extremes without a scan, which relies on the
        // values ascending.
        const double low = first->ValueAtAxis(IsX, firstIndex);
        double high = first->ValueAtAxis(IsX, lastIndex);
        const Integer n = lastIndex - firstIndex + 1;
        // Stretches a short page to the scale of a full one. Five points from 20 to 24 on a page
        // of ten give (24 - 20) * 10 / 5 + 20 = 28.
        if (!FScaleLastPage && n < m)
            high = (high - low) * m / n + low;
        return IsMin ? low : high;
    }
    // Marks whether result holds a real value. Without it the starting 0 would win as the minimum
    // of 5 and 8.
    bool found = false;
    double result = 0;
    for (Integer i = 0; i < SeriesCount(); ++i) {
        TChartSeries *series = SeriesAt(i);
        if (!series->Active() || series->Count() == 0)
            continue;
        // A series on both axes counts for either of them, though ActualHorizAxis and
        // ActualVertAxis return a single axis.
        const bool uses = IsX ? (series->HorizAxis() == aBothHorizAxis || series->ActualHorizAxis() == Axis)
                              : (series->VertAxis() == aBothVertAxis || series->ActualVertAxis() == Axis);
        if (!uses)
            continue;
        const double value = IsMin ? (IsX ? series->MinXValue() : series->MinYValue())
                                   : (IsX ? series->MaxXValue() : series->MaxYValue());
        if (!found || (IsMin ? value < result : value > result))
            result = value;
        found = true;
    }
    return result;
}

Integer TCustomAxisPanel::LargestPointCount() const
{
    Integer largest = 0;
    for (Integer i = 0; i < SeriesCount(); ++i)
        if (SeriesAt(i)->Active())
            largest = std::max(largest, SeriesAt(i)->Count());
    return largest;
}

// ---- pages ----

Integer TCustomAxisPanel::AxisPageCount(TCustomChartAxis *Axis) const
{
    Integer c = 0;
    for (Integer i = 0; i < SeriesCount(); ++i) {
        TChartSeries *series = SeriesAt(i);
        if (series->Active() && series->UsesAxis(Axis))
            c = std::max(c, series->Count());
    }
    if (c < 1)
        return 1;
    // Rounds up, so 25 points in tens make 3 pages. FMaxPointsPerPage must not be 0 here;
    // NumberOfPages returns before calling in that case.
    return c / FMaxPointsPerPage + (c % FMaxPointsPerPage != 0 ? 1 : 0);
}

Integer TCustomAxisPanel::NumberOfPages()
{
    if (FMaxPointsPerPage == 0 || SeriesCount() == 0)
        return 1;
    // The first series in the list, active or not, decides which pair of axes is paged for the
    // whole chart.
    if (SeriesAt(0)->MainValuesAreY())
        return std::max(AxisPageCount(FTopAxis.get()), AxisPageCount(FBottomAxis.get()));
    return std::max(AxisPageCount(FLeftAxis.get()), AxisPageCount(FRightAxis.get()));
}

void TCustomAxisPanel::SetPage(Integer Value)
{
    // The lower limit is applied last, so the page is at least 1 whatever is asked for.
    const Integer page = std::max(1, std::min(Value, NumberOfPages()));
    if (page == FPage)
        return;
    FPage = page;
    InvalidateChart();
    if (OnPageChange)
        OnPageChange(this);
}

void TCustomAxisPanel::SetMaxPointsPerPage(Integer Value)
{
    if (Value < 0)
        throw ChartException(QStringLiteral("MaxPointsPerPage must be >= 0"));
    SetIntegerProperty(FMaxPointsPerPage, Value);
    // Larger pages can leave FPage past the end. With 100 points, page 8 of tens becomes page 4
    // when the size is set to 25.
    if (NumberOfPages() < FPage)
        SetPage(NumberOfPages());
}

// ---- series ----

void TCustomAxisPanel::AttachSeries(TChartSeries *Series)
{
    if (FSeriesList->IndexOf(Series) >= 0)
        return;
    if (Series->SeriesColor() == clAutomaticColor)
        Series->FSeriesColor = PickFreeColor(true);
    // The parent has to be in place before ResolveAxes, which links the series to the axes of its
    // chart.
    Series->FParentChart = this;
    Series->ResolveAxes();
    if (Series->ComponentState().Contains(csDesigning) && !Series->FunctionObject())
        Series->AddSampleValues(Series->SampleValueCount());
    else
        Series->CheckDataSource();
    FSeriesList->Add(Series);
    InvalidateChart();
}

void TCustomAxisPanel::DetachSeries(TChartSeries *Series)
{
    if (FSeriesList->IndexOf(Series) < 0)
        return;
    // Takes the series out of the link lists of its sources, so they no longer refer to a series
    // that has left the chart.
    for (TComponent *source : Series->DataSources())
        if (auto *sourceSeries = dynamic_cast<TChartSeries *>(source))
            std::erase(sourceSeries->FLinkedSeries, Series);
    Series->FParentChart = nullptr;
    Series->ResolveAxes();
    if (Cursor() == Series->Cursor())
        SetCursor(SavedCursor());
    FSeriesList->Remove(Series);
    InvalidateChart();
}

void TCustomAxisPanel::DestroyAllSeries()
{
    // The list shrinks as series leave it, so the first one is taken each time; a rising index
    // would skip some.
    while (SeriesCount() > 0) {
        TChartSeries *series = SeriesAt(0);
        series->SetParentChart(nullptr);
        series->Free();
    }
}

TColor TCustomAxisPanel::PickFreeColor(bool CheckBackground)
{
    for (Integer i = 0; i < 16; ++i)
        if (ColorIsFree(GetDefaultColor(i), CheckBackground))
            return GetDefaultColor(i);
    // With all 16 colours in use the first is given out again, so colours can repeat.
    return GetDefaultColor(0);
}

// ---- data sources ----

bool TCustomAxisPanel::IsValidDataSource(TChartSeries *Series, TComponent *Source)
{
    auto *source = dynamic_cast<TChartSeries *>(Source);
    // A null source fails the cast and is refused, like the series itself or a component that is
    // not a series.
    if (Source == Series || !source)
        return false;
    return Series->AcceptsSource(Source);
}

void TCustomAxisPanel::CheckDataSource(TChartSeries *Series)
{
    // During loading the source may not have its values yet, so nothing is copied.
    if (Series->ComponentState().Contains(csLoading))
        return;
    if (auto *source = dynamic_cast<TChartSeries *>(Series->DataSource()))
        Series->CopyValuesFrom(source);
}

// Follows the sources upwards from Source and throws on meeting one fed by Series. If A is to read
// B, B reads C and C reads A, the call for B moves on to C, whose source is A. A source that is
// not a series ends the walk.
void TCustomAxisPanel::CheckCircular(TChartSeries *Series, TComponent *Source)
{
    auto *source = dynamic_cast<TChartSeries *>(Source);
    if (!source)
        return;
    if (source->DataSource() == Series)
        throw ChartException(QStringLiteral("Circular Series dependences are not allowed"));
    if (dynamic_cast<TChartSeries *>(source->DataSource()))
        for (TComponent *above : source->DataSources())
            CheckCircular(Series, above);
}

// ---- legend support ----

TChartSeries *TCustomAxisPanel::LegendSeries(Integer Index) const
{
    // Counts only active series shown in the legend. If the first series is hidden, index 0 means
    // the second.
    Integer n = 0;
    for (Integer i = 0; i < SeriesCount(); ++i) {
        TChartSeries *series = SeriesAt(i);
        if (series->Active() && series->ShowInLegend()) {
            if (n == Index)
                return series;
            ++n;
        }
    }
    return nullptr;
}

QString TCustomAxisPanel::LegendSeriesTitle(Integer Index) const
{
    TChartSeries *series = LegendSeries(Index);
    if (!series)
        return {};
    if (!series->Title().isEmpty())
        return series->Title();
    if (!series->Name().isEmpty())
        return series->Name();
    // The number is the position in the legend, counted from 0, not the position in the series
    // list.
    return QStringLiteral("Series %1").arg(Index);
}

Integer TCustomAxisPanel::WidestLabelText()
{
    Integer widest = 0;
    for (Integer i = 0; i < SeriesCount(); ++i) {
        TChartSeries *series = SeriesAt(i);
        for (Integer t = 0; t < series->PointLabelCount(); ++t) {
            const QString label = series->ValueLabelAt(t);
            if (label.isEmpty())
                continue;
            // Filled by the call but not needed; only the width matters here.
            Integer lines = 0;
            widest = std::max(widest, MultiLineTextWidth(this, label, lines));
        }
    }
    return widest;
}

Integer TCustomAxisPanel::WidestMarkText()
{
    Integer widest = 0;
    for (Integer i = 0; i < SeriesCount(); ++i) {
        TChartSeries *series = SeriesAt(i);
        if (!series->Active())
            continue;
        for (Integer t = 0; t < series->Count(); ++t)
            widest = std::max(widest, Canvas3D().TextWidth(series->GetMarkText(t)));
    }
    return widest;
}

// Reports the series in list order; the axes are not among the children.
std::vector<TComponent *> TCustomAxisPanel::GetChildren() const
{
    std::vector<TComponent *> children;
    for (Integer i = 0; i < SeriesCount(); ++i)
        children.push_back(SeriesAt(i));
    return children;
}
