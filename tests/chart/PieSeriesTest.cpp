// The pie: the rotation setting, the "other" slice and the angles, slices in 2D from radial to radial, a pie
// of zeros, exploded slices and the 3D drawing order, marks outside the ellipse, hit tests, the axes it
// hides, and renderings in 2D and 3D.
#include "chart/CircledSeries.h"
#include "chart/CustomChartPanelExtended.h"
#include "chart/PieOtherSlice.h"
#include "chart/SeriesPie.h"
#include "tests/chart/AxisChartTestSupport.h"
#include "tests/chart/ChartTestFixture.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

using namespace charttest;

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

// Notes the order in which slices are drawn.
class TLoggingPie : public TPieSeries
{
public:
    using TPieSeries::TPieSeries;
    std::vector<Integer> Drawn;
    void DrawSlice(Integer ValueIndex) override
    {
        Drawn.push_back(ValueIndex);
        TPieSeries::DrawSlice(ValueIndex);
    }
};

struct PieFixture : AxisChartFixture
{
    TLoggingPie *pie;
    explicit PieFixture(bool is3D = false)
    {
        chart->SetView3D(is3D);
        pie = AddSeries<TLoggingPie>(QStringLiteral("Torte"));
    }
    void Add(std::initializer_list<double> values)
    {
        for (double v : values)
            pie->AddPoint(v);
    }
};

std::vector<const TRecordedCall *> CallsNamed(TCanvas &page, const char *name)
{
    std::vector<const TRecordedCall *> out;
    for (const TRecordedCall &call : TTestAxisChart::Recorder(page).Calls)
        if (call.Name == QLatin1String(name))
            out.push_back(&call);
    return out;
}

} // namespace

TEST(PieSeries, RotationAngle)
{
    TPieSeries pie(nullptr);
    pie.SetRotationAngle(360);
    EXPECT_EQ(pie.RotationAngle(), 0);
    pie.SetRotationAngle(725);
    EXPECT_EQ(pie.RotationAngle(), 5);
    EXPECT_DOUBLE_EQ(pie.RotationRadians(), 5 * std::numbers::pi / 180);
    try {
        pie.SetRotationAngle(-1);
        FAIL() << "no exception";
    } catch (const PieException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Rotation Angle must be between 0 and 359 degrees"));
    }
    EXPECT_EQ(pie.RotationAngle(), 5);
}

TEST(PieSeries, OtherSlice)
{
    struct Case
    {
        const char *what;
        std::vector<double> values;
        TPieOtherStyle style;
        double threshold;
        std::vector<double> xValues; // after the drawing's preparation
        std::optional<double> other; // the other slice's value
        Integer pointCount;
        double total; // the absolute total the angles are shared out of
    };
    const Case cases[] = {
        {"values below 25 merged", {10, 20, 30, 40}, poBelowValue, 25, {-1, -1, 2, 3, OtherSliceX}, 30, 3, 100},
        {"exactly 10 per cent stays a slice", {10, 20, 30, 40}, poBelowPercent, 10, {0, 1, 2, 3}, {}, 4, 100},
        {"below 15 per cent merged", {10, 20, 30, 40}, poBelowPercent, 15, {-1, 1, 2, 3, OtherSliceX}, 10, 4, 100},
        {"no style merges nothing", {1, 2, 300}, poNone, 100, {0, 1, 2}, {}, 3, 303},
        {"merged values that cancel still make the slice",
         {-5, 5, 100},
         poBelowValue,
         6,
         {-1, -1, 2, OtherSliceX},
         0,
         2,
         100},
        {"a pie of zeros merges nothing", {0, 0, 0}, poBelowPercent, 50, {0, 1, 2}, {}, 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PieFixture f;
        for (double v : c.values)
            f.pie->AddPoint(v, QStringLiteral("P%1").arg(v));
        f.pie->OtherSlice().SetStyle(c.style);
        f.pie->OtherSlice().SetValue(c.threshold);
        f.pie->OtherSlice().SetText(QStringLiteral("Sonstige"));
        for (int pass = 0; pass < 2; ++pass) {
            // The next drawing takes the other slice out first and builds it again.
            f.chart->Record();
            std::vector<double> xs;
            for (Integer i = 0; i < f.pie->Count(); ++i)
                xs.push_back(f.pie->XValueAt(i));
            EXPECT_EQ(xs, c.xValues);
            if (c.other) {
                EXPECT_EQ(f.pie->YValueAt(f.pie->Count() - 1), *c.other);
                EXPECT_EQ(f.pie->ValueLabelAt(f.pie->Count() - 1), QStringLiteral("Sonstige"));
            }
            EXPECT_EQ(f.pie->PointCount(), c.pointCount);
            EXPECT_DOUBLE_EQ(f.pie->PieValues()->TotalAbsolute(), c.total);
            // The slices fill the circle once; merged points get empty slices.
            const auto &angles = f.pie->Angles();
            ASSERT_EQ(Integer(angles.size()), f.pie->Count());
            EXPECT_DOUBLE_EQ(angles.back().EndAngle, TwoPi);
            for (Integer i = 0; i < f.pie->Count(); ++i) {
                if (f.pie->IsMerged(i)) {
                    EXPECT_EQ(angles[size_t(i)].StartAngle, angles[size_t(i)].EndAngle);
                }
            }
        }
    }
    // The legend lists the slices of their own and the other slice.
    PieFixture f;
    f.Add({10, 20, 30, 40});
    f.pie->OtherSlice().SetStyle(poBelowValue);
    f.pie->OtherSlice().SetValue(25);
    f.chart->Record();
    EXPECT_EQ(f.pie->LegendToValueIndex(0), 2);
    EXPECT_EQ(f.pie->LegendToValueIndex(1), 3);
    EXPECT_EQ(f.pie->LegendToValueIndex(2), 4);
    EXPECT_EQ(f.pie->LegendItemText(2, ltsLeftValue), QStringLiteral("30 Other"));
}

TEST(PieSeries, SlicesRunFromRadialToRadial)
{
    PieFixture f;
    const TColor colors[] = {clRed, clGreen, clBlue, clYellow};
    const double values[] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i)
        f.pie->AddPoint(values[i], {}, colors[i]);
    f.pie->Marks().SetVisible(false);
    f.pie->SetRotationAngle(30);
    auto page = f.chart->Record();
    const TLoggingPie &pie = *f.pie;
    // Each slice starts where the one before ended, on the radial of its share.
    const auto pies = CallsNamed(*page, "Pie");
    ASSERT_EQ(pies.size(), 4u);
    double share = 0;
    TPoint start = pie.AngleToPos(0, pie.XRadius(), pie.YRadius());
    for (int i = 0; i < 4; ++i) {
        share += values[i] / 10;
        const TPoint end = pie.AngleToPos(share * TwoPi, pie.XRadius(), pie.YRadius());
        const TRect r = pie.CircleRect();
        EXPECT_EQ(pies[size_t(i)]->Args,
                  (std::vector<Integer>{r.Left, r.Top, r.Right, r.Bottom, start.X, start.Y, end.X, end.Y}))
            << i;
        start = end;
    }

    // On the screen: two pixels to either side of every radial lies the slice of that side, and no
    // background shows between the slices.
    f.pie->PiePen().SetVisible(false);
    TBitmap bitmap;
    bitmap.SetSize(400, 250);
    f.chart->DrawPanel(bitmap.Canvas(), {0, 0, 400, 250});
    const double cx = pie.CircleXCenter(), cy = pie.CircleYCenter(), rx = pie.XRadius(), ry = pie.YRadius();
    auto sliceAt = [&](Integer x, Integer y) {
        const double a = pie.PointToAngle(x, y);
        for (Integer i = 0; i < 4; ++i)
            if (a >= pie.Angles()[size_t(i)].StartAngle && a <= pie.Angles()[size_t(i)].EndAngle)
                return colors[i];
        return clNone;
    };
    int checked = 0;
    for (const TPieAngle &angle : pie.Angles()) {
        const double a = angle.EndAngle + pie.RotationRadians();
        const double dx = rx * std::cos(a), dy = -ry * std::sin(a), length = std::hypot(dx, dy);
        for (double t : {0.25, 0.5, 0.9})
            for (int side : {-1, 1}) {
                const Integer x = Integer(std::lround(cx + t * dx - side * 2 * dy / length));
                const Integer y = Integer(std::lround(cy + t * dy + side * 2 * dx / length));
                EXPECT_EQ(bitmap.Canvas()->Pixel(x, y), sliceAt(x, y)) << "near the radial at " << a << ", " << t;
                ++checked;
            }
    }
    EXPECT_EQ(checked, 24);
    for (Integer y = Integer(cy - ry) + 2; y < cy + ry - 2; y += 3)
        for (Integer x = Integer(cx - rx) + 2; x < cx + rx - 2; x += 3) {
            const double u = (x - cx) / rx, v = (y - cy) / ry;
            if (u * u + v * v < 0.9 && std::hypot(x - cx, y - cy) > 3) {
                ASSERT_NE(bitmap.Canvas()->Pixel(x, y), f.chart->Color()) << x << "," << y;
            }
        }
}

TEST(PieSeries, SingleValuesAndZeros)
{
    // A single value: a full ellipse, though its slice starts and ends on the same point.
    {
        PieFixture f;
        f.Add({7});
        auto page = f.chart->Record();
        const auto pies = CallsNamed(*page, "Pie");
        ASSERT_EQ(pies.size(), 1u);
        EXPECT_EQ(pies[0]->Args[4], pies[0]->Args[6]);
        EXPECT_EQ(pies[0]->Args[5], pies[0]->Args[7]);
    }
    // Zeros: every slice ends on the full circle; the first fills it, the others are empty.
    {
        PieFixture f;
        f.Add({0, 0, 0});
        auto page = f.chart->Record();
        EXPECT_EQ(CallsNamed(*page, "Pie").size(), 1u);
        for (const TPieAngle &angle : f.pie->Angles())
            EXPECT_EQ(angle.EndAngle, TwoPi);
        f.pie->Marks().SetStyle(smsPercent);
        EXPECT_EQ(f.pie->GetMarkText(1), QStringLiteral("100 %"));
    }
    // A slice of 0 between others draws nothing and the next goes on from the same radial.
    {
        PieFixture f;
        f.Add({1, 0, 1});
        auto page = f.chart->Record();
        const auto pies = CallsNamed(*page, "Pie");
        ASSERT_EQ(pies.size(), 2u);
        EXPECT_EQ(pies[1]->Args[4], pies[0]->Args[6]);
        EXPECT_EQ(pies[1]->Args[5], pies[0]->Args[7]);
        EXPECT_EQ(f.pie->Drawn, (std::vector<Integer>{0, 1, 2}));
    }
    // An ellipse of 4 pixels draws no slice.
    {
        PieFixture f;
        f.chart->SetWidth(60);
        f.chart->SetHeight(40);
        f.Add({1, 2});
        auto page = f.chart->Record();
        EXPECT_LE(f.pie->CircleHeight(), 4);
        EXPECT_TRUE(CallsNamed(*page, "Pie").empty());
    }
}

TEST(PieSeries, ExplodedSlices)
{
    PieFixture f;
    f.Add({40, 10, 40, 10});
    f.pie->Marks().SetVisible(false);
    f.chart->Record();
    const Integer plainRadius = f.pie->XRadius();
    // The first of two equal largest values is pulled out.
    f.pie->SetExplodeBiggest(30);
    EXPECT_EQ(f.pie->ExplodedSlice().Value(0), 30);
    EXPECT_EQ(f.pie->ExplodedSlice().Value(2), 0);
    auto page = f.chart->Record();
    EXPECT_TRUE(f.pie->AnyExploded());
    // The circle shrinks so that the pulled-out slice still fits.
    EXPECT_LT(f.pie->XRadius(), plainRadius);
    const TPoint d = f.pie->ExplodeOffset(0);
    const double mid = f.pie->Angles()[0].MidAngle;
    EXPECT_EQ(d.X, Integer(std::lround(f.pie->XRadius() * 0.3 * std::cos(mid))));
    EXPECT_EQ(d.Y, Integer(std::lround(f.pie->YRadius() * 0.3 * std::sin(mid))));
    const auto pies = CallsNamed(*page, "Pie");
    ASSERT_EQ(pies.size(), 4u);
    const TRect r = f.pie->CircleRect();
    EXPECT_EQ(pies[0]->Args[0], r.Left + d.X);
    EXPECT_EQ(pies[0]->Args[1], r.Top - d.Y);
    EXPECT_EQ(pies[1]->Args[0], r.Left) << "the other slices stay";
    // A point in the middle of the pulled-out slice hits it; a point beside the pie hits nothing.
    const TPoint inSlice = f.pie->AngleToPos(mid, f.pie->XRadius() / 2, f.pie->YRadius() / 2);
    EXPECT_EQ(f.pie->HitTestValue(inSlice.X + d.X, inSlice.Y - d.Y), 0);
    const TPoint inThird = f.pie->AngleToPos(f.pie->Angles()[2].MidAngle, f.pie->XRadius() / 2, 5);
    EXPECT_EQ(f.pie->HitTestValue(inThird.X, inThird.Y), 2);
    EXPECT_EQ(f.pie->HitTestValue(f.pie->CircleXCenter() + f.pie->XRadius() + 40, f.pie->CircleYCenter()), -1);

    // Exchanging points takes their explosion along.
    f.pie->ExchangePoints(0, 3);
    EXPECT_EQ(f.pie->ExplodedSlice().Value(3), 30);
    EXPECT_EQ(f.pie->ExplodedSlice().Value(0), 0);
    f.pie->ClearPoints();
    EXPECT_EQ(f.pie->ExplodedSlice().Count(), 0);
}

TEST(PieSeries, In3DExplodedSlicesArePaintedFromTheBack)
{
    PieFixture f(true);
    f.Add({10, 20, 30, 25, 15});
    f.pie->Marks().SetVisible(false);
    f.chart->Record();
    EXPECT_EQ(f.pie->Drawn, (std::vector<Integer>{0, 1, 2, 3, 4})) << "nothing exploded: index order";
    f.pie->Drawn.clear();
    f.pie->ExplodedSlice().SetValue(3, 20);
    f.chart->Record();
    // Ordered by the distance of each slice's middle from the top of the pie.
    std::vector<std::pair<double, Integer>> keyed;
    for (Integer i = 0; i < 5; ++i) {
        double a = f.pie->Angles()[size_t(i)].MidAngle;
        a = a > std::numbers::pi / 2 ? std::min(a - std::numbers::pi / 2, TwoPi - (a - std::numbers::pi / 2))
                                     : std::numbers::pi / 2 - a;
        keyed.emplace_back(a, i);
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<Integer> expected;
    for (const auto &k : keyed)
        expected.push_back(k.second);
    EXPECT_EQ(f.pie->Drawn, expected);
    EXPECT_NE(expected, (std::vector<Integer>{0, 1, 2, 3, 4}));

    // More slices than a fixed table would hold are all drawn, each once.
    f.pie->ClearPoints();
    for (Integer i = 0; i < 2000; ++i)
        f.pie->AddPoint(1 + i % 7);
    f.pie->ExplodedSlice().SetValue(5, 10);
    f.pie->Drawn.clear();
    f.chart->Record();
    std::vector<Integer> drawn = f.pie->Drawn;
    std::sort(drawn.begin(), drawn.end());
    ASSERT_EQ(drawn.size(), 2000u);
    for (Integer i = 0; i < 2000; ++i)
        ASSERT_EQ(drawn[size_t(i)], i);
}

TEST(PieSeries, MarksInThePercentFormatSitOutsideTheEllipse)
{
    PieFixture f;
    f.pie->AddPoint(1, QStringLiteral("Miete"));
    f.pie->AddPoint(2, QStringLiteral("Porto"));
    f.pie->AddPoint(1.5, QStringLiteral("Bank"));
    f.pie->AddPoint(5.5, QStringLiteral("Waren"));
    f.pie->SetPercentFormat(QStringLiteral("(##0.00%)"));
    f.pie->Marks().SetStyle(smsPercent);
    f.pie->OtherSlice().SetStyle(poBelowValue);
    f.pie->OtherSlice().SetValue(1.8);
    auto page = f.chart->Record();
    QStringList marks;
    for (const QString &text : TTestAxisChart::Recorder(*page).Texts())
        if (text.contains(QLatin1Char('%')))
            marks << text.section(QLatin1Char(':'), 1);
    // Miete and Bank merged into the other slice: no marks of their own.
    EXPECT_EQ(marks, (QStringList{QStringLiteral("(20,00%)"), QStringLiteral("(55,00%)"), QStringLiteral("(25,00%)")}));
    // Each mark's box lies outside the ellipse.
    for (const TRecordedCall *call : CallsNamed(*page, "ExtTextOut")) {
        if (!call->Text.contains(QLatin1Char('%')))
            continue;
        const double u = (call->Args[0] - f.pie->CircleXCenter()) / double(f.pie->XRadius());
        const double v = (call->Args[1] - f.pie->CircleYCenter()) / double(f.pie->YRadius());
        EXPECT_GT(u * u + v * v, 1) << call->Describe().toStdString();
    }
}

TEST(PieSeries, APieHidesTheAxesAndTurnsTheView)
{
    AxisChartFixture f;
    auto *pie = f.AddSeries<TPieSeries>();
    TCustomAxisPanel &chart = *f.chart;
    EXPECT_FALSE(chart.AxisVisible());
    EXPECT_FALSE(chart.ClipPoints());
    EXPECT_FALSE(chart.View3DWalls());
    EXPECT_FALSE(chart.AllowZoom());
    EXPECT_EQ(chart.AllowPanning(), pmNone);
    EXPECT_FALSE(chart.View3DOptions().Orthogonal());
    EXPECT_EQ(chart.View3DOptions().Rotation(), 360);
    EXPECT_EQ(chart.View3DOptions().Elevation(), 315);
    // Alone, the pie keeps the axes hidden even when inactive.
    pie->SetActive(false);
    EXPECT_FALSE(chart.AxisVisible());
    pie->SetActive(true);
    auto *line = f.AddSeries();
    pie->SetActive(false);
    EXPECT_TRUE(chart.AxisVisible());
    EXPECT_TRUE(chart.View3DWalls());
    EXPECT_TRUE(chart.AllowZoom());
    EXPECT_EQ(chart.AllowPanning(), pmBoth);
    pie->SetActive(true);
    EXPECT_FALSE(chart.AxisVisible());
    // Leaving the chart, or going, gives the axes back to the other series.
    pie->SetParentChart(nullptr);
    EXPECT_TRUE(chart.AxisVisible());
    pie->SetParentChart(f.chart);
    EXPECT_FALSE(chart.AxisVisible());
    delete pie;
    EXPECT_TRUE(chart.AxisVisible());
    EXPECT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(chart.SeriesAt(0), line);
}

TEST(PieSeries, SettingsReachThePiesOfTheChartAndCopies)
{
    AxisChartFixture f;
    auto *a = f.AddSeries<TPieSeries>();
    auto *b = f.AddSeries<TPieSeries>();
    a->SetCircled(true);
    a->SetCustomXRadius(50);
    EXPECT_TRUE(b->Circled());
    EXPECT_EQ(b->CustomXRadius(), 50);
    a->SetRotationAngle(90);
    a->SetDark3D(false);
    a->SetUsePatterns(true);
    a->OtherSlice().SetStyle(poBelowPercent);
    a->AddPoint(3);
    auto *copy = f.AddSeries<TPieSeries>();
    copy->Assign(a);
    EXPECT_EQ(copy->RotationAngle(), 90);
    EXPECT_FALSE(copy->Dark3D());
    EXPECT_TRUE(copy->UsePatterns());
    EXPECT_EQ(copy->OtherSlice().Style(), poBelowPercent);
    EXPECT_TRUE(copy->ColorEachPoint());
    EXPECT_EQ(copy->Count(), 1);
    TColor back = clNone;
    TBrushStyle style = bsSolid;
    copy->PrepareLegendCanvas(7, back, style);
    EXPECT_EQ(style, bsVertical) << "the pattern of slice 7 mod 6";
    EXPECT_EQ(back, f.chart->Color());
}

TEST(PieSeries, RenderedFlatAndIn3D)
{
    for (bool is3D : {false, true}) {
        SCOPED_TRACE(is3D ? "3D" : "2D");
        ChartFixture f;
        f.chart->SetWidth(480);
        f.chart->SetHeight(320);
        f.chart->Title().Text().Clear();
        f.chart->Title().Text().Add(QStringLiteral("Ausgaben März"));
        auto *pie = f.AddSeries<TPieSeries>(QStringLiteral("Torte"));
        f.chart->SetView3D(is3D);
        // Without walls, frame and back wall.
        EXPECT_FALSE(f.chart->Frame().Visible());
        EXPECT_EQ(f.chart->BackWall().Brush().Style(), bsClear);
        const char *labels[] = {"Miete", "Waren", "Porto", "Bank", "Telefon", "Büro", "Reise"};
        const double values[] = {1200, 2300, 80, 45, 310, 640, 960};
        for (int i = 0; i < 7; ++i)
            pie->AddPoint(values[i], QString::fromUtf8(labels[i]));
        pie->SetPercentFormat(QStringLiteral("(##0.00%)"));
        pie->Marks().SetStyle(smsLabelPercent);
        pie->OtherSlice().SetStyle(poBelowPercent);
        pie->OtherSlice().SetValue(3);
        pie->OtherSlice().SetText(QStringLiteral("Sonstige"));
        pie->ExplodedSlice().SetValue(1, 15);
        TBitmap bitmap;
        bitmap.SetSize(480, 320);
        f.chart->DrawPanel(bitmap.Canvas(), {0, 0, 480, 320});
        bitmap.Image().save(kbtest::ScreenshotPath(is3D ? QStringLiteral("pie_3d.png") : QStringLiteral("pie_2d.png")));
        // The pulled-out slice shows its colour at its moved middle.
        const TPoint d = pie->ExplodeOffset(1);
        TPoint p = pie->AngleToPos(pie->Angles()[1].MidAngle, pie->XRadius() / 2, pie->YRadius() / 2);
        p = {p.X + d.X, p.Y - d.Y};
        if (is3D)
            p = f.chart->Canvas3D().ProjectPoint(p.X, p.Y, pie->FrontDepth());
        EXPECT_EQ(bitmap.Canvas()->Pixel(p.X, p.Y), pie->ValueColorAt(1));
        EXPECT_EQ(pie->PointCount(), 6);
        EXPECT_EQ(f.chart->Legend().TotalLegendItems(), 6) << "the merged points have no legend lines";
    }
}

// The side faces of a 3D slice are judged against the projected centre: in a view turned about the
// vertical the centre moves on the screen, and a slice whose end radial lies between the two centres shows
// its side exactly when it runs left of the projected one.
TEST(PieSeries, SlicesIn3DShowTheirSidesByTheProjectedCentre)
{
    RecordedCanvas r;
    r.options.SetOrthogonal(false);
    r.options.SetRotation(330);
    r.options.SetElevation(345);
    r.options.SetPerspective(0);
    r.Begin();
    const Integer xc = 200, yc = 125, rx = 100, ry = 50, z0 = 0, z1 = 40;
    const TPoint c1 = r.canvas3D.ProjectPoint(xc, yc, z1);
    ASSERT_NE(c1.X, xc);
    int found = 0;
    for (double degrees = 60; degrees <= 120; degrees += 0.25) {
        const double end = degrees * std::numbers::pi / 180;
        const TPoint last = r.canvas3D.ProjectPoint(xc + Integer(std::lround(rx * std::cos(end))),
                                                    yc - Integer(std::lround(ry * std::sin(end))), z1);
        if ((last.X < c1.X) == (last.X < xc))
            continue;
        ++found;
        r.Recorder().Clear();
        r.canvas3D.PieSlice3D(xc, yc, rx, ry, z0, z1, -0.2, end, true, true);
        const auto &calls = r.Recorder().Calls;
        ASSERT_FALSE(calls.empty());
        // The end side is the first polygon, from the front centre through the end point.
        const bool endSide = calls[0].Args.size() == 8 && calls[0].Args[2] == last.X && calls[0].Args[3] == last.Y;
        EXPECT_EQ(endSide, last.X < c1.X) << degrees;
    }
    EXPECT_GT(found, 0);
}

TEST(PieSeries, CircledSortedAnd3DSwitch)
{
    PieFixture f;
    f.Add({30, 10, 20});
    f.pie->Marks().SetVisible(false);
    f.chart->Record();
    EXPECT_GT(f.pie->XRadius(), f.pie->YRadius() + 20) << "an ellipse filling the wide chart area";
    // Round on a screen of square pixels.
    f.pie->SetCircled(true);
    f.chart->Record();
    EXPECT_LE(std::abs(f.pie->XRadius() - f.pie->YRadius()), 1);
    // A pie whose values are kept in order is sorted before each drawing.
    f.pie->PieValues()->SetOrder(loAscending);
    f.chart->Record();
    EXPECT_EQ(f.pie->YValueAt(0), 10);
    EXPECT_EQ(f.pie->YValueAt(2), 30);
    f.pie->SetChart3D(true);
    EXPECT_TRUE(f.chart->View3D());
    EXPECT_EQ(f.chart->View3DOptions().Rotation(), 0);
    EXPECT_EQ(f.chart->View3DOptions().Elevation(), 305);
    EXPECT_FALSE(f.chart->View3DOptions().Orthogonal());
}

TEST(PieSeries, PiesSharingADepthDrawWithoutSlicesOfTheirOwnPass)
{
    PieFixture f(true);
    auto *second = f.AddSeries<TLoggingPie>(QStringLiteral("Zweite"));
    f.Add({1, 2, 3});
    second->AddPoint(4);
    second->AddPoint(5);
    f.pie->SetFixedZOrder(0);
    second->SetFixedZOrder(0);
    ASSERT_TRUE(f.pie->SharesDepth());
    // Drawn point by point by the depth group, the pies have no angles to draw slices with, and draw none.
    f.chart->Record();
    EXPECT_TRUE(f.pie->Angles().empty());
    EXPECT_TRUE(f.pie->Drawn.empty());
    EXPECT_TRUE(second->Drawn.empty());

    // Alone at its depth again, the same pie draws each of its slices.
    second->SetFixedZOrder(1);
    ASSERT_FALSE(f.pie->SharesDepth());
    f.chart->Record();
    EXPECT_EQ(f.pie->Drawn.size(), 3u);
}
