/*
 * Checks the complete chart: its defaults, walls, layout, titles, zooming, scrolling and clicks.
 * The plain tests draw a ChartFixture chart onto a recorder or into a bitmap, then compare the
 * recorded calls, the pixels or the rectangles that the pass worked out. The mouse tests put the
 * chart in a shown window, send it Qt mouse events and collect the chart's events as strings in
 * the order they fire. Positions and automatic scales come from the last drawing pass, so tests
 * draw again after a change before they read them.
 */
#include "chart/Chart.h"
#include "chart/CustomChartPanelExtended.h"
#include "chart/LineSeries.h"
#include "chart/PointSeries.h"
#include "tests/chart/AxisChartTestSupport.h"
#include "tests/chart/ChartTestFixture.h"
#include "tests/platform/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

using namespace charttest;

namespace {

// A test series whose points answer clicks within 3 pixels.
class THitSeries : public TTestSeries
{
public:
    using TTestSeries::TTestSeries;
    // The distance is checked separately in X and Y, so a point answers within a square of 7 x 7
    // pixels. The first matching index wins, and -1 means no hit. The screen positions are those
    // of the current scales, so the chart has to be drawn before a click is tested.
    Integer HitTestValue(Integer X, Integer Y) const override
    {
        for (Integer i = 0; i < Count(); ++i)
            if (std::abs(ScreenXOf(i) - X) <= 3 && std::abs(ScreenYOf(i) - Y) <= 3)
                return i;
        return -1;
    }
};

// Looks for a filled area in the given colour. Polygons count as well as rectangles, since a wall
// in the 3D view need not be drawn as an upright rectangle. The brush must be solid: a clear brush
// also has a colour but fills nothing.
bool HasRectangleIn(const TRecordingDevice &recorder, TColor brushColor)
{
    for (const TRecordedCall &call : recorder.Calls)
        if ((call.Name == QLatin1String("Rectangle") || call.Name == QLatin1String("Polygon")) &&
            call.State.Brush.Style == bsSolid && call.State.Brush.Color == brushColor)
            return true;
    return false;
}

// A TColor has red in its lowest byte and blue in the third, the reverse of the usual notation:
// 0x0080FFFF becomes red FF, green FF, blue 80. ColorToRGB comes first because system colours are
// not RGB values themselves.
QColor Rgb(TColor color)
{
    const TColor c = ColorToRGB(color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

TEST(Chart, CreationDefaults)
{
    ChartFixture f;
    TChart &c = *f.chart;
    EXPECT_EQ(c.BackWall().Brush().Style(), bsClear);
    EXPECT_EQ(c.BackWall().Color(), clAutomaticColor);
    EXPECT_EQ(c.LeftWall().Color(), TColor(0x0080FFFF));
    // The Store functions answer whether a setting differs from its default; they turn true once
    // another colour is set, as below.
    EXPECT_FALSE(c.LeftWall().StoreColor());
    EXPECT_EQ(c.BottomWall().Color(), clWhite);
    EXPECT_EQ(c.Title().Font().Color(), clBlue);
    EXPECT_EQ(c.Title().Text().Count(), 0);
    EXPECT_TRUE(c.AxesUntouched());
    EXPECT_FALSE(c.CancelMouse());
    EXPECT_EQ(c.Legend().Alignment(), laRight);
    c.LeftWall().SetColor(clRed);
    EXPECT_TRUE(c.LeftWall().StoreColor());

    // A designed chart shows its class name and a red italic foot.
    TComponent designer(nullptr);
    // Design mode is set on the owner before the chart is created, because the title and foot
    // defaults are checked right after construction.
    designer.SetDesigning(true);
    TChart designed(&designer);
    // The Text of a string list ends each line with CR LF, the last one too.
    EXPECT_EQ(designed.Title().Text().Text(), QStringLiteral("TChart\r\n"));
    EXPECT_EQ(designed.Foot().Font().Color(), clRed);
    EXPECT_TRUE(designed.Foot().Font().Style().Contains(fsItalic));
    // Red italic is the default font of the foot, so it does not count as a changed setting.
    EXPECT_FALSE(designed.Foot().StoreFont());
}

TEST(Chart, WallSizesColoursAndAssign)
{
    ChartFixture f;
    TChart &c = *f.chart;
    c.LeftWall().SetSize(6);
    c.BottomWall().SetSize(4);
    // The wall size belongs to the axis standing at that wall: 6 for the left axis, 4 for the
    // bottom axis, and 0 for the right axis. It counts while both View3D and View3DWalls are on;
    // switching either one off gives 0, though the wall keeps its size, as the copy at the end
    // shows.
    EXPECT_EQ(c.AxisWallSize(c.LeftAxis()), 6);
    EXPECT_EQ(c.AxisWallSize(c.BottomAxis()), 4);
    EXPECT_EQ(c.AxisWallSize(c.RightAxis()), 0);
    c.SetView3DWalls(false);
    EXPECT_EQ(c.AxisWallSize(c.LeftAxis()), 0);
    c.SetView3DWalls(true);
    c.SetView3D(false);
    EXPECT_EQ(c.AxisWallSize(c.LeftAxis()), 0);

    // A series colour, the panel colour and the back wall colour are taken.
    auto *s = f.AddSeries<TTestSeries>();
    // The second argument decides whether the background colours count as taken. Navy, the back
    // wall colour, is free with false and taken with true; the series colour is taken even with
    // false. White is the fixture's panel colour.
    EXPECT_FALSE(c.ColorIsFree(s->SeriesColor(), false));
    c.SetBackColor(clNavy);
    EXPECT_FALSE(c.ColorIsFree(clNavy, true));
    EXPECT_TRUE(c.ColorIsFree(clNavy, false));
    EXPECT_FALSE(c.ColorIsFree(clWhite, true));
    // Without a parent window the wall keeps its clear brush.
    EXPECT_EQ(c.BackWall().Brush().Style(), bsClear);

    TChart copy(nullptr);
    c.Title().Text().Add(QStringLiteral("Kasse"));
    c.LeftWall().SetDark3D(false);
    c.Legend().SetAlignment(laBottom);
    // Assign has to reach into the parts as well: title lines, wall settings and legend position
    // are checked along with View3D, which was switched off further up.
    copy.Assign(&c);
    EXPECT_EQ(copy.Title().Text().Strings(0), QStringLiteral("Kasse"));
    EXPECT_FALSE(copy.LeftWall().Dark3D());
    EXPECT_EQ(copy.LeftWall().Size(), 6);
    EXPECT_EQ(copy.BackWall().Color(), clNavy);
    EXPECT_EQ(copy.Legend().Alignment(), laBottom);
    EXPECT_FALSE(copy.View3D());
}

// Walls by view: 2D only the back wall; 3D without 3D walls the back wall as a plane; 3D with walls all three,
// thick walls as boxes.
TEST(Chart, WallsByView)
{
    ChartFixture f;
    TChart &c = *f.chart;
    auto *s = f.AddSeries<TTestSeries>();
    s->AddPointXY(0, 1);
    s->AddPointXY(1, 3);
    c.SetBackColor(clSilver);
    // The back wall starts with a clear brush, which HasRectangleIn would not count as drawn.
    c.BackWall().Brush().SetStyle(bsSolid);
    // The left wall's default colour, which is not changed in this test, so it identifies that
    // wall among the recorded calls.
    const TColor left = 0x0080FFFF;
    struct Case
    {
        bool is3D, walls;
        Integer wallSize;
        // The left wall needs both flags, whatever its size: size 0 is drawn as a plane, size 5 as
        // a box. The back wall is expected in each of the four cases.
        bool leftShown;
    } cases[] = {{false, true, 0, false}, {true, false, 0, false}, {true, true, 0, true}, {true, true, 5, true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.is3D << k.walls << k.wallSize);
        c.SetView3D(k.is3D);
        c.SetView3DWalls(k.walls);
        c.LeftWall().SetSize(k.wallSize);
        c.BackWall().SetSize(k.wallSize);
        // The page owns the recorder, so it has to stay alive as long as the reference below is
        // used.
        const auto page = f.Record();
        TRecordingDevice &rec = ChartFixture::Recorder(*page);
        EXPECT_TRUE(HasRectangleIn(rec, clSilver));
        EXPECT_EQ(HasRectangleIn(rec, left), k.leftShown);
        const TRect r = c.ChartRect();
        if (!k.is3D) {
            // The 2D back wall reaches one pixel beyond the chart rectangle's right edge.
            bool found = false;
            for (const TRecordedCall &call : rec.Calls)
                found |= call.Name == QLatin1String("Rectangle") && call.State.Brush.Color == clSilver &&
                         call.Args == std::vector<Integer>{r.Left, r.Top, r.Right + 1, r.Bottom};
            EXPECT_TRUE(found);
        }
    }
}

// The 3D view takes the depth and the back wall's thickness from the right and top of the chart rectangle.
TEST(Chart, ChartAreaMakesRoomForDepthAndWalls)
{
    ChartFixture f;
    TChart &c = *f.chart;
    // Legend and axes would take space of their own, so they are hidden; the differences below
    // then come from depth and wall alone.
    c.Legend().SetVisible(false);
    c.LeftAxis()->SetVisible(false);
    c.BottomAxis()->SetVisible(false);
    auto *s = f.AddSeries<TTestSeries>();
    s->AddPointXY(0, 1);
    s->AddPointXY(10, 5);
    c.SetView3D(false);
    // The chart rectangle is laid out during a pass, so each change of the view is followed by one
    // before the rectangle is read.
    f.Record();
    const TRect flat = c.ChartRect();
    c.SetView3D(true);
    c.BackWall().SetSize(7);
    f.Record();
    const TRect deep = c.ChartRect();
    EXPECT_EQ(deep.Left, flat.Left);
    EXPECT_EQ(deep.Bottom, flat.Bottom);
    // The right edge moves left by the depth plus the 7 pixels of the wall, and the top moves down
    // by the projected height plus the same 7. Left and bottom stay, because the depth runs up and
    // to the right.
    EXPECT_EQ(deep.Right, flat.Right - c.ChartDepth() - 7);
    EXPECT_EQ(deep.Top, flat.Top + c.Height3D() + 7);
    // Without 3D walls the thickness of 7 is no longer taken off, but the depth still is.
    c.SetView3DWalls(false);
    f.Record();
    EXPECT_EQ(c.ChartRect().Right, flat.Right - c.ChartDepth());
}

// Margins only widen the ends of an axis that are automatic.
TEST(Chart, SeriesMarginsOnAutomaticEndsOnly)
{
    class TMarginSeries : public TTestSeries
    {
    public:
        using TTestSeries::TTestSeries;
        // Asks for 20 pixels on either side, which the axis turns into values beyond the data
        // range of 0 to 10.
        void GetHorizMargins(Integer &Left, Integer &Right) override { Left = Right = 20; }
    };
    ChartFixture f;
    TChart &c = *f.chart;
    c.Legend().SetVisible(false);
    auto *s = f.AddSeries<TMarginSeries>();
    s->AddPointXY(0, 1);
    s->AddPointXY(10, 5);
    f.Record();
    // ScaleMinimum and ScaleMaximum include the margins, so they lie outside the data.
    EXPECT_LT(c.BottomAxis()->ScaleMinimum(), 0);
    EXPECT_GT(c.BottomAxis()->ScaleMaximum(), 10);
    c.BottomAxis()->SetAutomaticMaximum(false);
    // The fixed maximum has to stay exactly 10, while the automatic minimum is still widened below
    // 0.
    c.BottomAxis()->SetMaximum(10);
    f.Record();
    EXPECT_LT(c.BottomAxis()->ScaleMinimum(), 0);
    EXPECT_EQ(c.BottomAxis()->ScaleMaximum(), 10);
}

// Titles: the foot writes its last line lowest; a top legend lies below the title; a side legend takes the full
// height beside the title; each title frees its lines plus 5 pixels.
TEST(Chart, TitlesAndLegendShareTheOuterSpace)
{
    ChartFixture f;
    TChart &c = *f.chart;
    c.SetView3D(false);
    for (int i = 0; i < 2; ++i)
        f.AddSeries<TTestSeries>(QStringLiteral("Reihe%1").arg(i))->AddPointXY(i, i + 1);
    c.Title().Text().Add(QStringLiteral("Umsatz"));
    c.Foot().Text().SetText(QStringLiteral("eins\ndrei\nzwei"));
    const QStringList texts = f.Texts();
    // The recorded texts have the form "x,y:text". For "12,230:zwei" the part after the first
    // comma is "230:zwei", and what stands before its colon is the y of 230. A text that was not
    // drawn fails the test and gives -1.
    auto yOf = [&](const QString &text) {
        for (const QString &t : texts)
            if (t.endsWith(QLatin1Char(':') + text))
                return t.section(QLatin1Char(','), 1).section(QLatin1Char(':'), 0, 0).toInt();
        ADD_FAILURE() << text.toStdString();
        return -1;
    };
    EXPECT_LT(yOf(QStringLiteral("eins")), yOf(QStringLiteral("drei")));
    EXPECT_LT(yOf(QStringLiteral("drei")), yOf(QStringLiteral("zwei")));
    const TRect foot = c.Foot().TitleRect();
    // The chart is 250 high and the foot ends 10 pixels above its lower edge.
    EXPECT_EQ(foot.Bottom, 250 - 10);
    // The distance between two neighbouring lines is one line height, so three lines must fill the
    // foot exactly.
    EXPECT_EQ(foot.Bottom - foot.Top, 3 * (yOf(QStringLiteral("zwei")) - yOf(QStringLiteral("drei"))));

    c.Legend().SetAlignment(laTop);
    f.Record();
    EXPECT_GT(c.Legend().RectLegend().Top, c.Title().TitleRect().Bottom);

    c.Legend().SetAlignment(laLeft);
    // With the legend's top position at 0 it can begin at or above the title, which then has to
    // start to the right of it.
    c.Legend().SetTopPos(0);
    f.Record();
    EXPECT_LE(c.Legend().RectLegend().Top, c.Title().TitleRect().Top);
    EXPECT_GE(c.Title().TitleRect().Left, c.Legend().RectLegend().Right);
    EXPECT_EQ(c.ChartRect().Top, c.Title().TitleRect().Bottom + 5);

    // A framed, filled title is as wide as its widest line plus a "W".
    c.Title().Frame().SetVisible(true);
    c.Title().Brush().SetColor(clYellow);
    c.Title().SetAlignment(taLeftJustify);
    const auto page = f.Record();
    bool framed = false;
    // The frame is drawn one pixel outside the title rectangle, so its first argument, the left
    // edge, is Left - 1.
    for (const TRecordedCall &call : ChartFixture::Recorder(*page).Calls)
        framed |= call.Name == QLatin1String("Rectangle") && call.State.Brush.Color == clYellow &&
                  call.Args[0] == c.Title().TitleRect().Left - 1;
    EXPECT_TRUE(framed);
    EXPECT_EQ(c.Title().Color(), clYellow);
}

TEST(Chart, ZoomAxesToSavesOnceAndUndoRestores)
{
    ChartFixture f;
    TChart &c = *f.chart;
    auto *s = f.AddSeries<TTestSeries>();
    s->AddPointXY(0, 0);
    s->AddPointXY(100, 50);
    // The axes start out differently: left fixed at both ends, bottom fixed at its minimum only,
    // top untouched. Undo has to bring back each end separately.
    c.LeftAxis()->SetAutomatic(false);
    c.LeftAxis()->SetMinimum(-10);
    c.LeftAxis()->SetMaximum(60);
    c.BottomAxis()->SetAutomaticMinimum(false);
    c.BottomAxis()->SetMinimum(-5);
    f.Record();
    int zooms = 0, undos = 0;
    c.OnZoom = [&](TObject *) { ++zooms; };
    c.OnUndoZoom = [&](TObject *) { ++undos; };

    // The third and fourth values go to the bottom axis, the fifth and sixth to the left one.
    c.ZoomAxesTo(1, 2, 40, 20, 10, 30, 0, 1);
    EXPECT_FALSE(c.AxesUntouched());
    EXPECT_TRUE(c.Zoomed());
    EXPECT_EQ(zooms, 1);
    // The two values are ordered.
    EXPECT_EQ(c.BottomAxis()->Minimum(), 20);
    EXPECT_EQ(c.BottomAxis()->Maximum(), 40);
    EXPECT_FALSE(c.BottomAxis()->Automatic());
    // A second zoom before any undo must not overwrite the saved settings, or UndoZoom would
    // return to 20 and 40 instead of the original scale.
    c.ZoomAxesTo(1, 2, 25, 30, 12, 20, 0, 1);

    c.UndoZoom();
    EXPECT_TRUE(c.AxesUntouched());
    EXPECT_FALSE(c.Zoomed());
    EXPECT_EQ(undos, 1);
    // The settings before the first zoom, not those of the second.
    EXPECT_FALSE(c.LeftAxis()->Automatic());
    EXPECT_EQ(c.LeftAxis()->Minimum(), -10);
    EXPECT_EQ(c.LeftAxis()->Maximum(), 60);
    EXPECT_FALSE(c.BottomAxis()->AutomaticMinimum());
    EXPECT_TRUE(c.BottomAxis()->AutomaticMaximum());
    EXPECT_TRUE(c.TopAxis()->Automatic());
    // Undo restores the flags and the fixed values; the automatic maximum is worked out from the
    // data in the next pass, which gives 100.
    f.Record();
    EXPECT_EQ(c.BottomAxis()->Minimum(), -5);
    EXPECT_EQ(c.BottomAxis()->Maximum(), 100);

    // A second undo changes nothing.
    c.LeftAxis()->SetMaximum(70);
    c.UndoZoom();
    EXPECT_EQ(c.LeftAxis()->Maximum(), 70);
}

// The chart in a shown window, dragged with the mouse through Qt.
class ChartMouse : public controltest::FormTest
{
protected:
    // The form is the owner of chart and series; these pointers give the tests access and free
    // nothing.
    TChart *chart = nullptr;
    THitSeries *series = nullptr;
    // The names of the fired events in their order, so a test can check both their number and
    // their sequence.
    QStringList events;

    // The base class comes first because it provides the form. The window is shown and the chart
    // painted before any test runs, so the widget takes mouse events and the points have screen
    // positions. The eleven points rise evenly from (0,0) to (100,50).
    void SetUp() override
    {
        FormTest::SetUp();
        chart = new TChart(form);
        chart->SetParent(form);
        chart->SetBounds(0, 0, 400, 250);
        chart->SetView3D(false);
        chart->Legend().SetVisible(false);
        series = new THitSeries(form);
        series->SetParentChart(chart);
        for (int i = 0; i <= 10; ++i)
            series->AddPointXY(i * 10, i * 5);
        Show();
        chart->Repaint();
        chart->OnZoom = [this](TObject *) { events << QStringLiteral("zoom"); };
        chart->OnUndoZoom = [this](TObject *) { events << QStringLiteral("undo"); };
        chart->OnScroll = [this](TObject *) { events << QStringLiteral("scroll"); };
    }
    // Presses, moves in two steps and releases, then lets waiting messages run. The two moves
    // matter: a scroll reports one event for each. As Qt expects, a move names no causing button
    // but lists the held one, and the release lists none as held.
    void Drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        using controltest::SendMouse;
        QWidget *w = chart->Widget();
        SendMouse(w, QEvent::MouseButtonPress, from, button, button);
        const QPoint half = (from + to) / 2;
        SendMouse(w, QEvent::MouseMove, half, Qt::NoButton, button);
        SendMouse(w, QEvent::MouseMove, to, Qt::NoButton, button);
        SendMouse(w, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
        Application->ProcessMessages();
    }
    // A start point up and left of the centre. It lies off the rising row of points, so a press
    // here meets the background and not the series, and it leaves room for the drags in the tests.
    QPoint Inside() const
    {
        const TRect r = chart->ChartRect();
        return {(r.Left + r.Right) / 2 - 30, (r.Top + r.Bottom) / 2 - 30};
    }
};

TEST_F(ChartMouse, DragsZoomUndoAndScroll)
{
    const QPoint p = Inside();
    TChartAxis &bottom = *chart->BottomAxis();
    TChartAxis &left = *chart->LeftAxis();
    const double bottomMin = bottom.Minimum(), bottomMax = bottom.Maximum();
    const double leftMin = left.Minimum(), leftMax = left.Maximum();

    // 16 pixels either way does nothing, in any direction.
    for (QPoint d : {QPoint(16, 16), QPoint(40, 16), QPoint(16, 40), QPoint(-16, -16)}) {
        Drag(p, p + d);
        EXPECT_TRUE(chart->AxesUntouched()) << d.x() << "," << d.y();
        EXPECT_TRUE(bottom.Automatic());
    }
    EXPECT_TRUE(events.isEmpty());

    // 17 pixels down and right zooms to the values under the rectangle.
    const double fromX = bottom.ValueAtPixel(p.x()), toX = bottom.ValueAtPixel(p.x() + 17);
    // Pixels count downwards while values grow upwards, so the upper pixel p.y() gives the new
    // maximum and p.y() + 17 the new minimum.
    const double topY = left.ValueAtPixel(p.y()), lowY = left.ValueAtPixel(p.y() + 17);
    Drag(p, p + QPoint(17, 17));
    EXPECT_EQ(events, QStringList{QStringLiteral("zoom")});
    EXPECT_FALSE(bottom.Automatic());
    EXPECT_DOUBLE_EQ(bottom.Minimum(), fromX);
    EXPECT_DOUBLE_EQ(bottom.Maximum(), toX);
    EXPECT_DOUBLE_EQ(left.Minimum(), lowY);
    EXPECT_DOUBLE_EQ(left.Maximum(), topY);
    EXPECT_FALSE(chart->ZoomRecord().Active);

    // The reverse drag undoes: the automatic scales come back.
    Drag(p + QPoint(17, 17), p);
    EXPECT_EQ(events.last(), QStringLiteral("undo"));
    EXPECT_TRUE(chart->AxesUntouched());
    EXPECT_TRUE(bottom.Automatic());
    // The flags are already automatic again, but the old minimum and maximum return when the pass
    // works out the scale.
    chart->Repaint();
    EXPECT_EQ(bottom.Minimum(), bottomMin);
    EXPECT_EQ(bottom.Maximum(), bottomMax);
    // Up and right is no zoom either.
    Drag(p + QPoint(0, 30), p + QPoint(30, 0));
    EXPECT_EQ(events.last(), QStringLiteral("undo"));
    EXPECT_TRUE(bottom.Automatic());

    // A right drag scrolls both directions by the values the mouse moved over; the undo restores it.
    events.clear();
    chart->Repaint();
    // The values under 40 pixels to the right and 20 down, at the scale before the drag. Moving
    // down lowers the value, so vspan is negative and subtracting it raises the left axis.
    const double span = bottom.ValueAtPixel(p.x() + 40) - bottom.ValueAtPixel(p.x());
    const double vspan = left.ValueAtPixel(p.y() + 20) - left.ValueAtPixel(p.y());
    Drag(p, p + QPoint(40, 20), Qt::RightButton);
    // One scroll event for each of the two moves in Drag.
    EXPECT_EQ(events, QStringList({QStringLiteral("scroll"), QStringLiteral("scroll")}));
    EXPECT_NEAR(bottom.Minimum(), bottomMin - span, 1e-9);
    EXPECT_NEAR(bottom.Maximum(), bottomMax - span, 1e-9);
    EXPECT_NEAR(left.Minimum(), leftMin - vspan, 1e-9);
    EXPECT_FALSE(chart->PanningRecord().Active);
    chart->UndoZoom();
    EXPECT_TRUE(bottom.Automatic());
    // No pass has run since the undo, so the left axis still holds the scrolled maximum although
    // it is automatic again.
    EXPECT_EQ(left.Maximum(), leftMax - vspan);

    // Only the horizontal axes scroll with horizontal panning; OnAllowScroll can refuse an axis.
    chart->Repaint();
    chart->SetAllowPanning(pmHorizontal);
    // The handler refuses the top axis, which therefore stays automatic; the left axis stays
    // automatic because pmHorizontal ignores the vertical part of the drag.
    chart->OnAllowScroll = [&](TCustomChartAxis *axis, double &, double &, bool &allow) {
        allow = axis != chart->TopAxis();
    };
    Drag(p, p + QPoint(40, 20), Qt::RightButton);
    EXPECT_FALSE(bottom.Automatic());
    EXPECT_TRUE(chart->TopAxis()->Automatic());
    EXPECT_TRUE(left.Automatic());
}

// An animated zoom repaints at each step but the last, each a third nearer; one zoom event.
TEST_F(ChartMouse, AnimatedZoomRepaintsAtEachStep)
{
    TChartAxis &left = *chart->LeftAxis();
    left.SetAxisRange(0, 64);
    chart->Repaint();
    std::vector<double> maxima;
    // Notes the maximum that each pass draws with. The passes run inside ZoomAxesTo, so the list
    // is complete when the call returns.
    chart->OnAfterDraw = [&](TObject *) { maxima.push_back(left.Maximum()); };
    chart->SetAnimatedZoom(true);
    chart->SetAnimatedZoomSteps(3);
    chart->ZoomAxesTo(0, 1, 0, 10, 0, 4, 0, 1);
    // From 64 towards 4 the first step takes a third of 60, giving 44; the second takes a third of
    // the remaining 40, giving about 30.67. The third sets 4 itself and does not paint.
    EXPECT_EQ(maxima, (std::vector<double>{44, 44 - 40.0 / 3}));
    EXPECT_EQ(left.Maximum(), 4);
    EXPECT_EQ(events, QStringList{QStringLiteral("zoom")});

    maxima.clear();
    // Neither case has a step in between: a single step is already the last one, and with the
    // animation off the 8 steps do not count.
    for (Integer steps : {1, 8}) {
        chart->SetAnimatedZoomSteps(steps);
        chart->SetAnimatedZoom(steps == 8 ? false : true);
        chart->ZoomAxesTo(0, 1, 0, 10, 0, 2, 0, 1);
    }
    EXPECT_TRUE(maxima.empty());
}

// Who gets a mouse press: series before axes, chart area before legend; a handler that clears CancelMouse lets
// the chart zoom.
TEST_F(ChartMouse, ClicksGoToTheClickedPart)
{
    chart->Legend().SetVisible(true);
    // The visible legend takes space from the chart rectangle, so the points have moved and need a
    // new pass before their positions are used.
    chart->Repaint();
    chart->OnClickSeries = [this](TCustomChart *, TChartSeries *, Integer index, TMouseButton, TShiftState, Integer,
                                  Integer) { events << QStringLiteral("series %1").arg(index); };
    chart->OnClickBackground = [this](TCustomChart *, TMouseButton, TShiftState, Integer, Integer) {
        events << QStringLiteral("background");
    };
    chart->OnClickLegend = [this](TCustomChart *, TMouseButton, TShiftState, Integer, Integer) {
        events << QStringLiteral("legend");
    };
    chart->OnClickAxis = [this](TCustomChart *c, TCustomChartAxis *axis, TMouseButton, TShiftState, Integer, Integer) {
        events << (axis == c->LeftAxis() ? QStringLiteral("left axis") : QStringLiteral("axis"));
    };
    // ClickAt stands for a complete click, and the messages are run before the next one.
    auto press = [&](QPoint at) {
        controltest::ClickAt(chart->Widget(), at);
        Application->ProcessMessages();
    };
    press(QPoint(series->ScreenXOf(3), series->ScreenYOf(3)));
    press(Inside());
    const TRect legend = chart->Legend().RectLegend();
    press(QPoint(legend.Left + 10, legend.Top + 5));
    // Two pixels left of the chart rectangle, at half its height, is where the left axis answers.
    press(QPoint(chart->ChartRect().Left - 2, (chart->ChartRect().Top + chart->ChartRect().Bottom) / 2));
    // The corner belongs to none of the parts, so it counts as background too.
    press(QPoint(2, 2));
    EXPECT_EQ(events, QStringList({QStringLiteral("series 3"), QStringLiteral("background"), QStringLiteral("legend"),
                                   QStringLiteral("left axis"), QStringLiteral("background")}));
    // A handled click keeps the chart's own mouse action from starting.
    EXPECT_FALSE(chart->ZoomRecord().Active);

    // The series' own click event counts too; without any, the press starts a zoom rectangle.
    events.clear();
    chart->OnClickSeries = nullptr;
    chart->OnClickBackground = nullptr;
    series->OnClick = [this](TChartSeries *, Integer, TMouseButton, TShiftState, Integer, Integer) {
        events << QStringLiteral("own");
    };
    // Press and release are sent one by one here, so the zoom state can be read in between.
    const QPoint point(series->ScreenXOf(4), series->ScreenYOf(4));
    controltest::SendMouse(chart->Widget(), QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(chart->ZoomRecord().Active);
    controltest::SendMouse(chart->Widget(), QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
    series->OnClick = nullptr;
    // The same press now finds no handler for series or background, so it starts the zoom
    // rectangle. Releasing on the same spot closes it without a zoom event, because the distance
    // is zero.
    controltest::SendMouse(chart->Widget(), QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(chart->ZoomRecord().Active);
    controltest::SendMouse(chart->Widget(), QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(chart->ZoomRecord().Active);

    // A background handler that clears CancelMouse is asked once, and the drag zooms.
    chart->OnClickBackground = [this](TCustomChart *c, TMouseButton, TShiftState, Integer, Integer) {
        events << QStringLiteral("background");
        // CancelMouse is set when a click handler is called; clearing it lets the chart go on with
        // its own action for this press.
        c->SetCancelMouse(false);
    };
    Drag(Inside(), Inside() + QPoint(30, 30));
    EXPECT_EQ(events, QStringList({QStringLiteral("own"), QStringLiteral("background"), QStringLiteral("zoom")}));
    // The middle button starts nothing and asks the background once.
    events.clear();
    // The background handler still clears CancelMouse, yet neither a zoom nor a scroll follows,
    // because those belong to the left and right button.
    Drag(Inside(), Inside() + QPoint(30, 30), Qt::MiddleButton);
    EXPECT_EQ(events, QStringList{QStringLiteral("background")});
}

// The chart as a window shows it, in 3D with walls and in 2D; written as PNG to look at.
TEST(Chart, RenderedChart)
{
    ChartFixture f;
    TChart &c = *f.chart;
    c.Title().Text().Add(QStringLiteral("Kassenbuch 1999"));
    c.Foot().Text().Add(QStringLiteral("Eingänge und Ausgänge je Monat"));
    c.Foot().Font().SetColor(clMaroon);
    // "Mär" is not plain ASCII, so the names are converted with fromUtf8 below.
    const char *months[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug"};
    auto *receipts = f.AddSeries<TLineSeries>(QStringLiteral("Eingang"));
    auto *payments = f.AddSeries<TPointSeries>(QStringLiteral("Ausgang"));
    for (int i = 0; i < 8; ++i) {
        receipts->AddPointXY(i, 1200 + 150 * (i % 3), QString::fromUtf8(months[i]));
        payments->AddPointXY(i, 800 + 90 * i, QString::fromUtf8(months[i]));
    }
    QImage image = f.Render(QStringLiteral("chart_3d.png"));
    // The left wall stands at the chart rectangle's left edge, from the front to the back.
    const TRect r = c.ChartRect();
    // The canvas still has the projection of the pass just drawn, so it can tell where a point
    // half way up and half way back on the wall landed in the bitmap.
    const TPoint wall = c.Canvas3D().ProjectPoint(r.Left, (r.Top + r.Bottom) / 2, c.ChartDepth() / 2);
    // The left wall's default 0x0080FFFF with red in the lowest byte: red FF, green FF, blue 80.
    EXPECT_EQ(image.pixelColor(wall.X, wall.Y), QColor(0xFF, 0xFF, 0x80));

    c.SetView3D(false);
    c.SetBackColor(clCream);
    // With the initial clear brush the cream colour would be set but not filled.
    c.BackWall().Brush().SetStyle(bsSolid);
    image = f.Render(QStringLiteral("chart_2d.png"));
    const TRect flat = c.ChartRect();
    // Three pixels in from the corner, away from the lines along the edge.
    EXPECT_EQ(image.pixelColor(flat.Left + 3, flat.Top + 3), Rgb(clCream));
    // At index 4 the payments stand at 1160 and the receipts at 1350, so the line does not run
    // over the point being tested.
    EXPECT_EQ(image.pixelColor(payments->ScreenXOf(4), payments->ScreenYOf(4)), Rgb(payments->SeriesColor()));
}
