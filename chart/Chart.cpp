// The chart: the layout of the chart rectangle around axes, titles and legend, and the mouse (clicks on the
// chart's parts, zooming by a dragged rectangle, scrolling by dragging).
#include "chart/Chart.h"

#include "chart/ChartCanvas3D.h"
#include "chart/CustomChartPanelExtended.h"
#include "chart/ZoomPanningRecord.h"

#include <cstdlib>

// Lays out and paints a chart and turns mouse input into clicks, zooming and scrolling. Layout
// narrows FChartRect step by step: first the depth and walls, then the space of each shown axis,
// after which the axes get their pixel ranges. A mouse press goes to the first part it hits and,
// if no handler takes it, may start a zoom or a scroll; moves and the release then carry that on
// through the zoom and panning records. The axis ranges are saved before the first change, and
// UndoZoom brings them back.
TChartMouseSettings &ChartMouseSettings()
{
    // One object for the whole program, built at the first call, so a change made through the
    // reference applies to every chart.
    static TChartMouseSettings settings;
    return settings;
}

TCustomChart::TCustomChart(TComponent *AOwner) : TCustomAxisPanel(AOwner)
{
    FTitle = std::make_unique<TChartTitle>(this);
    FFoot = std::make_unique<TChartTitle>(this);
    if (ComponentState().Contains(csDesigning)) {
        FTitle->Text().Add(ClassName());
        FFoot->SetFontDefaults(clRed, {fsItalic});
    }
    FBackWall = std::make_unique<TChartWall>(this, clAutomaticColor);
    // Starts see-through; SetBackColor switches the brush to solid so that a chosen colour shows.
    FBackWall->Brush().SetStyle(bsClear);
    FLeftWall = std::make_unique<TChartWall>(this, TColor(0x0080FFFF));
    FLegend = std::make_unique<TChartLegend>(this);
    FBottomWall = std::make_unique<TChartWall>(this, clWhite);
    SetCancelMouse(false);
    // True means FSavedAxes holds nothing to go back to; SaveAxes clears it and UndoZoom sets it
    // again.
    FAxesUntouched = true;
}

TCustomChart::~TCustomChart()
{
    // The series go before the walls and titles they might ask about while leaving.
    Destroying();
    DestroyAllSeries();
}

TChart::TChart(TComponent *AOwner) : TCustomChart(AOwner)
{
    // A designed chart's title names the class; only now is the object of the class that is named.
    if (ComponentState().Contains(csDesigning))
        Title().Text().SetStrings(0, ClassName());
}

void TCustomChart::Assign(TPersistent *Source)
{
    // Each part copies into the object this chart already owns, so the two charts share none of
    // them. A source of another class goes straight to the base class. The ranges saved for
    // UndoZoom are not copied here.
    if (auto *chart = dynamic_cast<TCustomChart *>(Source)) {
        FBackImageInside = chart->FBackImageInside;
        FBackWall->Assign(chart->FBackWall.get());
        FBottomWall->Assign(chart->FBottomWall.get());
        FLeftWall->Assign(chart->FLeftWall.get());
        FLegend->Assign(chart->FLegend.get());
        FFoot->Assign(chart->FFoot.get());
        FTitle->Assign(chart->FTitle.get());
    }
    TCustomAxisPanel::Assign(Source);
}

void TCustomChart::SetBackColor(TColor Value)
{
    FBackWall->SetColor(Value);
    // While loading, the brush style is left alone, so that a stored style is not replaced just
    // because a colour is set.
    if (Parent() && !ComponentState().Contains(csLoading))
        FBackWall->Brush().SetStyle(bsSolid);
}

void TCustomChart::DrawBackImage(const TRect &Rect)
{
    // An inside image is drawn by PaintWalls over the back wall instead, so the image appears in
    // one of the two places and not both.
    if (!FBackImageInside)
        TCustomAxisPanel::DrawBackImage(Rect);
}

// ---- layout ----

void TCustomChart::ComputeChartArea()
{
    for (TCustomChartAxis *axis : AxisList())
        axis->AdjustRange();
    ComputeDepthSize();
    if (View3D() && View3DOptions().Orthogonal()) {
        const Integer wall = View3DWalls() ? FBackWall->Size() : 0;
        // Makes room for the depth, which runs to the right and upwards. With a depth of 20, a
        // wall of 5 and a Height3D of 15, the right edge moves in by 25 and the top down by 20.
        FChartRect.Right -= ChartDepth() + wall;
        FChartRect.Top += wall + Height3D();
    }
    RecalcWidthHeight();
    // A copy: the axes' drawing code may create or free custom axes.
    const std::vector<TCustomChartAxis *> axes = AxisList();
    TRect current = FChartRect;
    // Each axis starts from what the ones before it left over, so the order of the list shapes the
    // result; the flag passed to ReserveSpace is true for its first five entries.
    for (std::size_t i = 0; i < axes.size(); ++i) {
        if (!AxisShown(axes[i]))
            continue;
        TRect reserved = current;
        axes[i]->ReserveSpace(reserved, i < 5);
        // Intersecting means an axis can only shrink the rectangle. An empty result is dropped, so
        // a chart too small for its axes keeps the last usable rectangle.
        const TRect both = RectIntersection(reserved, current);
        if (!IsRectEmpty(both))
            current = both;
    }
    FChartRect = current;
    RecalcWidthHeight();
    // Only now is the rectangle final; pixel ranges taken inside the loop above would miss the
    // space reserved by later axes.
    for (TCustomChartAxis *axis : axes)
        axis->CalcPixelRange();
}

void TCustomChart::ComputeSeriesMargins()
{
    for (TChartAxis *axis : MainAxes()) {
        // Holds the widest need of any series, not the sum: left margins of 12 and 20 give 20.
        TRect margins{0, 0, 0, 0};
        for (Integer i = 0; i < SeriesCount(); ++i) {
            TChartSeries *series = SeriesAt(i);
            if (!series->Active() || !series->UsesAxis(axis))
                continue;
            Integer a = 0, b = 0;
            if (axis->IsHorizontal()) {
                series->GetHorizMargins(a, b);
                // Only an automatic end gives way; an end with a fixed value adds no margin and so
                // stays where it was set.
                if (axis->AutomaticMinimum())
                    margins.Left = std::max(margins.Left, a);
                if (axis->AutomaticMaximum())
                    margins.Right = std::max(margins.Right, b);
            } else {
                series->GetVertMargins(a, b);
                // On a vertical axis the maximum is at the top, so the top margin depends on the
                // automatic maximum and the bottom one on the minimum.
                if (axis->AutomaticMaximum())
                    margins.Top = std::max(margins.Top, a);
                if (axis->AutomaticMinimum())
                    margins.Bottom = std::max(margins.Bottom, b);
            }
        }
        axis->AdjustRangeForMargins(margins);
    }
}

Integer TCustomChart::AxisWallSize(TCustomChartAxis *Axis)
{
    // A wall takes up space only when it is drawn, that is in 3D with walls on. Axes other than
    // the left and bottom one have no wall here and get 0.
    if (!View3D() || !View3DWalls())
        return 0;
    if (Axis == LeftAxis())
        return FLeftWall->Size();
    if (Axis == BottomAxis())
        return FBottomWall->Size();
    return 0;
}

void TCustomChart::PaintTitles()
{
    if (FTitle->Visible())
        FTitle->PaintTitle(true);
    if (FFoot->Visible())
        FFoot->PaintTitle(false);
}

void TCustomChart::PaintTitlesAndLegend()
{
    Canvas3D().Suspend3D();
    // Without an active series the legend is left out even when it is visible, and the titles get
    // all the space.
    if (!FLegend->Visible() || SeriesList().CountActive() == 0) {
        PaintTitles();
    } else if (FLegend->IsVertical()) {
        // Who draws first takes the outer space: a side legend gets the full height beside the titles.
        FLegend->DrawLegend();
        PaintTitles();
    } else {
        PaintTitles();
        FLegend->DrawLegend();
    }
    Canvas3D().Resume3D();
}

void TCustomChart::PrepareWall(TChartWall &Wall)
{
    TChartCanvas3D &canvas = Canvas3D();
    canvas.AssignVisiblePen(Wall.Pen());
    // A bitmap wins over colour and style.
    if (const TBitmap *bitmap = Wall.Brush().Bitmap()) {
        canvas.Brush()->SetBitmap(bitmap);
    } else if (Wall.Brush().Style() == bsSolid && Wall.Color() == clAutomaticColor) {
        // A solid brush with the automatic colour means no fill at all, so what lies behind the
        // wall shows through.
        canvas.Brush()->SetStyle(bsClear);
    } else {
        // The canvas brush is shared by the walls, so a bitmap left by the wall before has to go
        // first.
        canvas.Brush()->SetBitmap(nullptr);
        SetBrushCanvas(Wall.Color(), Wall.Brush().Style(), Wall.Brush().Color());
    }
}

void TCustomChart::PaintWalls()
{
    TChartCanvas3D &canvas = Canvas3D();
    const TRect r = ChartRect();
    const Integer depth = ChartDepth();
    // The back wall and its image come first, so that the left and bottom walls are painted over
    // them where they meet.
    PrepareWall(*FBackWall);
    if (View3D()) {
        // A wall without thickness is a flat rectangle at full depth. Otherwise it is a box behind
        // the chart, widened to meet the other walls: with depth 20, size 5 and a left wall of 3
        // it starts at Left - 3 and reaches from Z 20 to 25.
        if (!View3DWalls() || FBackWall->Size() < 1)
            canvas.Rectangle3D({r.Left + 1, r.Top - 1, r.Right, r.Bottom}, depth);
        else
            canvas.Box3D(r.Left - AxisWallSize(LeftAxis()), r.Right, r.Top, r.Bottom + AxisWallSize(BottomAxis()),
                         depth, depth + FBackWall->Size(), FBackWall->ShouldDark());
    } else {
        canvas.Rectangle(r.Left, r.Top, r.Right + 1, r.Bottom);
    }
    if (BackImage().Graphic() && FBackImageInside) {
        TRect inside = r;
        // Keeps the image off the wall's frame line at top and bottom.
        if (FBackWall->Pen().Visible()) {
            ++inside.Top;
            --inside.Bottom;
        }
        DrawBitmap(inside, depth);
    }
    if (!View3D() || !View3DWalls())
        return;
    // The left wall is lengthened by this much, which closes the corner with the bottom wall.
    const Integer bottomSize = FBottomWall->Size();
    PrepareWall(*FLeftWall);
    if (FLeftWall->Size() < 1)
        canvas.VerticalPlane3D(r.Left, r.Top, r.Bottom + bottomSize, 0, depth + 1);
    else
        canvas.Box3D(r.Left - FLeftWall->Size(), r.Left, r.Top, r.Bottom + bottomSize, 0, depth + 1,
                     FLeftWall->ShouldDark());
    PrepareWall(*FBottomWall);
    if (bottomSize < 1)
        canvas.HorizontalPlane3D(r.Left, r.Bottom, r.Right, 0, depth);
    else
        canvas.Box3D(r.Left, r.Right, r.Bottom, r.Bottom + bottomSize, 0, depth, FBottomWall->ShouldDark());
}

QString TCustomChart::FormatLegendText(TChartSeries *Series, Integer ValueIndex)
{
    if (!Series)
        return {};
    return FLegend->FormatValueText(Series, ValueIndex);
}

void TCustomChart::LegendText(Integer Index, QString &Text)
{
    FLegend->ItemText(Index, Text);
    // The handler comes last, so it sees the finished text and can replace it. The resolved style
    // goes along to tell it how Index is to be read.
    if (OnGetLegendText)
        OnGetLegendText(this, FLegend->ResolvedStyle(), Index, Text);
}

bool TCustomChart::ColorIsFree(TColor Color, bool CheckBackground)
{
    // Hidden series count as well, so showing one later brings no second use of its colour.
    for (Integer i = 0; i < SeriesCount(); ++i)
        if (SeriesAt(i)->SeriesColor() == Color)
            return false;
    if (CheckBackground && (Color == this->Color() || (FBackWall && Color == FBackWall->Color())))
        return false;
    return true;
}

// ---- zoom and scroll ----

void TCustomChart::SaveAxes()
{
    const auto axes = MainAxes();
    for (std::size_t i = 0; i < axes.size(); ++i)
        FSavedAxes[i] = {axes[i]->Automatic(), axes[i]->AutomaticMinimum(), axes[i]->AutomaticMaximum(),
                         axes[i]->Minimum(), axes[i]->Maximum()};
    // From here on further zooms and scrolls leave the saved ranges alone, so UndoZoom returns to
    // the state before the first of them and not just one step back.
    FAxesUntouched = false;
}

void TCustomChart::UndoZoom()
{
    if (!FAxesUntouched) {
        const auto axes = MainAxes();
        for (std::size_t i = 0; i < axes.size(); ++i) {
            const TSavedAxis &saved = FSavedAxes[i];
            // The range first: setting it switches the automatic flags off, which come back after it.
            if (!saved.Automatic)
                axes[i]->SetAxisRange(saved.Minimum, saved.Maximum);
            // The overall flag goes first and the flags of the two ends after it, so that an axis
            // with one automatic and one fixed end comes back that way.
            axes[i]->SetAutomatic(saved.Automatic);
            axes[i]->SetAutomaticMinimum(saved.AutomaticMinimum);
            axes[i]->SetAutomaticMaximum(saved.AutomaticMaximum);
        }
        FAxesUntouched = true;
    }
    // Called even when nothing was saved, so the base class can end its own zoom state.
    TCustomAxisPanel::UndoZoom();
}

void TCustomChart::ZoomToRectangle()
{
    TZoomPanningRecord &zoom = ZoomRecord();
    zoom.Check();
    // Pixel rows grow downwards, so the lower edge Y1 gives the minimum. On a left axis of 0 to
    // 100 between rows 300 and 100, a rectangle from row 150 to 250 gives 25 to 75.
    ZoomAxesTo(TopAxis()->ValueAtPixel(zoom.X0), TopAxis()->ValueAtPixel(zoom.X1), BottomAxis()->ValueAtPixel(zoom.X0),
               BottomAxis()->ValueAtPixel(zoom.X1), LeftAxis()->ValueAtPixel(zoom.Y1),
               LeftAxis()->ValueAtPixel(zoom.Y0), RightAxis()->ValueAtPixel(zoom.Y1),
               RightAxis()->ValueAtPixel(zoom.Y0));
}

void TCustomChart::ZoomAxesTo(double TopMin, double TopMax, double BottomMin, double BottomMax, double LeftMin,
                              double LeftMax, double RightMin, double RightMax)
{
    if (FAxesUntouched)
        SaveAxes();
    const struct
    {
        TChartAxis *Axis;
        double Min, Max;
    } targets[] = {{TopAxis(), TopMin, TopMax},
                   {BottomAxis(), BottomMin, BottomMax},
                   {LeftAxis(), LeftMin, LeftMax},
                   {RightAxis(), RightMin, RightMax}};
    if (AnimatedZoom() && AnimatedZoomSteps() > 1) {
        const double factor = ChartMouseSettings().AnimatedZoomFactor;
        // Each step covers 1/factor of what is still left, so the movement slows down. With factor
        // 2 and 4 steps, a minimum going from 0 to 8 passes 4, 6 and 7; the factor must not be 0.
        for (Integer step = 1; step < AnimatedZoomSteps(); ++step) {
            for (const auto &t : targets) {
                const double low = t.Axis->Minimum(), high = t.Axis->Maximum();
                t.Axis->SetAxisRange(low + (t.Min - low) / factor, high + (t.Max - high) / factor);
            }
            Repaint();
        }
    }
    // Sets the exact target, which the steps above only approach.
    for (const auto &t : targets)
        t.Axis->SetAxisRange(t.Min, t.Max);
    // Set before OnZoom, so the handler already finds the chart zoomed.
    SetZoomed(true);
    if (OnZoom)
        OnZoom(this);
}

bool TCustomChart::ScrollAxes(Integer X, Integer Y)
{
    TZoomPanningRecord &pan = PanningRecord();
    bool moved = false;
    auto scroll = [&](TChartAxis *axis, Integer from, Integer to) {
        // Shifts the range so that the value grabbed stays under the pointer. On an axis of 0 to
        // 100 over 200 pixels, a drag of 20 pixels to the right gives 50 - 60 = -10, hence -10 to
        // 90.
        const double d = axis->ValueAtPixel(from) - axis->ValueAtPixel(to);
        double low = axis->Minimum() + d, high = axis->Maximum() + d;
        bool allow = true;
        if (OnAllowScroll)
            OnAllowScroll(axis, low, high, allow);
        // An axis whose scroll is refused, or whose range stays the same, does not count as moved;
        // if that holds for all of them, MouseMove skips OnScroll and the redraw.
        if (allow && (low != axis->Minimum() || high != axis->Maximum())) {
            axis->SetAxisRange(low, high);
            moved = true;
        }
    };
    const TPanningMode mode = AllowPanning();
    if (mode == pmHorizontal || mode == pmBoth)
        for (TChartAxis *axis : {TopAxis(), BottomAxis()})
            scroll(axis, pan.X1, X);
    if (mode == pmVertical || mode == pmBoth)
        for (TChartAxis *axis : {LeftAxis(), RightAxis()})
            scroll(axis, pan.Y1, Y);
    return moved;
}

// ---- the mouse ----

template <class Fire> bool TCustomChart::FireClick(Fire &&fire)
{
    // The flag is raised before the handler runs, so a click counts as handled unless the handler
    // lowers it to let zooming or scrolling go on.
    SetCancelMouse(true);
    fire();
    return CancelMouse();
}

void TCustomChart::ClickBackground(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, bool &Handled)
{
    if (OnClickBackground)
        Handled = FireClick([&] { OnClickBackground(this, Button, Shift, X, Y); });
}

void TCustomChart::StartZoomOrScroll(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, bool &Handled)
{
    const TChartMouseSettings &settings = ChartMouseSettings();
    // The set difference is empty when all the required keys are down; further keys do not matter.
    // If Shift is required, Shift with Ctrl also starts the zoom.
    if (AllowZoom() && Button == settings.ZoomButton && (settings.ZoomShift - Shift).Empty()) {
        SetCursor(crDefault);
        ZoomRecord().Activate(X, Y);
        DrawZoomRectangle();
        Handled = true;
    }
    if (AllowPanning() != pmNone && Button == settings.ScrollButton && (settings.ScrollShift - Shift).Empty()) {
        SetCursor(crDefault);
        PanningRecord().Activate(X, Y);
        Handled = true;
    }
}

void TCustomChart::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomAxisPanel::MouseDown(Button, Shift, X, Y);
    // Another button pressed during a drag must not click on anything or restart the drag.
    if (ZoomRecord().Active || PanningRecord().Active)
        return;
    // A flag already raised swallows this one press; it is lowered at once so that the next one
    // works again.
    if (CancelMouse()) {
        SetCancelMouse(false);
        return;
    }

    // The first part that matches takes the click, in the order series, axis, title, foot, chart
    // area, legend. Each test below therefore runs only while part is still partNone.
    enum { partNone, partSeries, partAxis, partTitle, partFoot, partChartArea, partLegend } part = partNone;
    TChartSeries *series = nullptr;
    Integer valueIndex = -1;
    TCustomChartAxis *axis = nullptr;
    // Goes from the last series to the first, so where two overlap the later one gets the click.
    for (Integer i = SeriesCount() - 1; i >= 0 && part == partNone; --i) {
        TChartSeries *s = SeriesAt(i);
        if (!s->Active())
            continue;
        valueIndex = s->HitTestValue(X, Y);
        if (valueIndex != -1) {
            series = s;
            part = partSeries;
        }
    }
    if (part == partNone)
        for (TCustomChartAxis *a : AxisList())
            if (a->ContainsPoint(X, Y)) {
                axis = a;
                part = partAxis;
                break;
            }
    if (part == partNone && FTitle->Clicked(X, Y))
        part = partTitle;
    if (part == partNone && FFoot->Clicked(X, Y))
        part = partFoot;
    if (part == partNone && SeriesList().CountActive() > 0 && PtInRect(ChartRect(), {X, Y}))
        part = partChartArea;
    if (part == partNone && FLegend->Visible() && FLegend->Clicked(X, Y) != -1)
        part = partLegend;

    bool handled = false;
    // A click in the chart area asks OnClickBackground once, even when nothing else takes the click.
    bool backgroundAsked = false;
    switch (part) {
    case partLegend:
        if (OnClickLegend)
            handled = FireClick([&] { OnClickLegend(this, Button, Shift, X, Y); });
        break;
    case partAxis:
        if (OnClickAxis)
            handled = FireClick([&] { OnClickAxis(this, axis, Button, Shift, X, Y); });
        if (!handled)
            StartZoomOrScroll(Button, Shift, X, Y, handled);
        break;
    case partSeries:
        // The series is told first; when OnClickSeries is set, its answer replaces the one from
        // the series.
        handled = series->DoSeriesClick(series, valueIndex, Button, Shift, X, Y);
        if (OnClickSeries)
            handled = FireClick([&] { OnClickSeries(this, series, valueIndex, Button, Shift, X, Y); });
        if (!handled)
            StartZoomOrScroll(Button, Shift, X, Y, handled);
        break;
    case partChartArea:
        ClickBackground(Button, Shift, X, Y, handled);
        backgroundAsked = true;
        if (!handled)
            StartZoomOrScroll(Button, Shift, X, Y, handled);
        break;
    default:
        break;
    }
    // Reached by clicks on a title, the foot or empty space, and by clicks on other parts that
    // neither a handler nor a zoom or scroll has taken.
    if (!handled && !backgroundAsked)
        ClickBackground(Button, Shift, X, Y, handled);
    // FireClick leaves the flag raised after a handled click; without this reset the next press
    // would be swallowed at the top.
    SetCancelMouse(false);
}

void TCustomChart::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TCustomAxisPanel::MouseMove(Shift, X, Y);
    if (ComponentState().Contains(csDesigning))
        return;
    TZoomPanningRecord &zoom = ZoomRecord();
    TZoomPanningRecord &pan = PanningRecord();
    if (zoom.Active) {
        if (X != zoom.X1 || Y != zoom.Y1) {
            // Drawing the frame again at its old place takes it off, so this must happen before X1
            // and Y1 change.
            DrawZoomRectangle();
            zoom.X1 = X;
            zoom.Y1 = Y;
            DrawZoomRectangle();
        }
        return;
    }
    if (pan.Active) {
        // Leaving the chart rectangle ends the scroll for good; coming back in needs a new press.
        if (!PtInRect(ChartRect(), {X, Y})) {
            pan.Active = false;
            return;
        }
        if (X == pan.X1 && Y == pan.Y1)
            return;
        // Before the first shift, so that UndoZoom can take back a scroll as well as a zoom.
        if (FAxesUntouched)
            SaveAxes();
        const bool moved = ScrollAxes(X, Y);
        // Only after ScrollAxes, which measures from the last position; the next move then adds
        // just its own distance.
        pan.X1 = X;
        pan.Y1 = Y;
        if (moved) {
            if (OnScroll)
                OnScroll(this);
            Invalidate();
        }
        return;
    }
    TCursor cursor = SavedCursor();
    bool found = false;
    for (Integer i = 0; i < SeriesCount(); ++i) {
        TChartSeries *series = SeriesAt(i);
        // Every series hears of the move, shown or not, while the cursor comes from the first
        // active one under the pointer that has its own. If there is none, the saved cursor
        // returns.
        series->SeriesMouseMove(Shift, X, Y, series->Active());
        if (!found && series->Active() && series->Cursor() != crDefault && series->HitTestValue(X, Y) != -1) {
            cursor = series->Cursor();
            found = true;
        }
    }
    SetCursor(cursor);
}

void TCustomChart::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomAxisPanel::MouseUp(Button, Shift, X, Y);
    for (Integer i = 0; i < SeriesCount(); ++i)
        SeriesAt(i)->SeriesMouseUp(Button, Shift, X, Y);
    TZoomPanningRecord &zoom = ZoomRecord();
    if (zoom.Active && Button == ChartMouseSettings().ZoomButton) {
        zoom.Active = false;
        // Takes off the last frame while the record still holds its corner; after that the pen
        // goes back to normal drawing.
        DrawZoomRectangle();
        Canvas3D().Pen()->SetMode(pmCopy);
        zoom.X1 = X;
        zoom.Y1 = Y;
        // Both sides must be longer than 16 pixels, so a shaky click does nothing: from (100,100)
        // to (180,110) is only 10 high and is ignored.
        if (std::abs(zoom.X1 - zoom.X0) > 16 && std::abs(zoom.Y1 - zoom.Y0) > 16) {
            // A drag to the right and down zooms in; any other direction undoes the zoom, for
            // example from (100,100) to (60,150).
            if (zoom.X1 > zoom.X0 && zoom.Y1 > zoom.Y0)
                ZoomToRectangle();
            else
                UndoZoom();
            Invalidate();
        }
    }
    // Releasing any button ends a scroll, not just the one that started it.
    PanningRecord().Active = false;
}
