// The chart library's routines: multi-line texts, the palette, the default font and the hit tests.
#include "chart/ChartProcs.h"
#include "chart/ChartCanvas3D.h"
#include "chart/CustomChartPanel.h"
#include "platform/controls/Screen.h"
#include "tests/chart/ChartTestSupport.h"

#include "platform/controls/Forms.h"

#include <gtest/gtest.h>

namespace {

// An empty DrawChartBody is enough here: the text routines take the chart just to reach its
// Canvas3D, so nothing is painted.
class TBareChart : public TCustomChartPanel
{
public:
    TBareChart() : TCustomChartPanel(nullptr) {}
    void DrawChartBody(const TRect &) override {}
};

// A QString copy of the separator, so the test texts can be joined with +.
const QString Sep(ChartLineSeparator);

} // namespace

TEST(ChartLibrary, MultiLineTexts)
{
    TBareChart chart;
    TChartCanvas3D &canvas = chart.Canvas3D();
    // Text widths depend on the canvas and its font, so both are set before the first measurement.
    TCanvas measure(std::make_unique<TRecordingDevice>(TSize{100, 100}));
    canvas.SetCanvas(&measure);
    canvas.Font()->SetName(QStringLiteral("Arial"));
    canvas.Font()->SetSize(8);
    Integer lines = 0;
    const QString jan = QStringLiteral("Jan"), year = QStringLiteral("2000");
    // The expected width is that of the wider line, not the sum of both.
    const Integer wider = std::max(canvas.TextWidth(jan), canvas.TextWidth(year));
    EXPECT_EQ(MultiLineTextWidth(&chart, jan + Sep + year, lines), wider);
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(MultiLineTextWidth(&chart, jan + Sep, lines), canvas.TextWidth(jan));
    EXPECT_EQ(lines, 1) << "nothing after the last separator is no line";
    // An empty text has width 0 but still reports one line here, whereas CountTextLines below
    // answers 0 for it.
    EXPECT_EQ(MultiLineTextWidth(&chart, QString(), lines), 0);
    EXPECT_EQ(lines, 1);

    struct Case
    {
        const char *name;
        QString text;
        Integer lines;
    };
    // A separator counts as a line break only if something follows it: "A", separator, separator,
    // "B" gives three lines, while "A" and a separator stay one.
    const Case cases[] = {
        {"empty", QString(), 0},
        {"one word", QStringLiteral("A"), 1},
        {"separator at the end", QStringLiteral("A") + Sep, 1},
        {"two lines", QStringLiteral("A") + Sep + QStringLiteral("B"), 2},
        {"empty line between", QStringLiteral("A") + Sep + Sep + QStringLiteral("B"), 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CountTextLines(c.text), c.lines);
    }

    QString label = QStringLiteral("1. Quartal 2000");
    // The text is changed in place; its two spaces become two separators, which makes three lines.
    ReplaceWithSeparator(label, QStringLiteral(" "));
    EXPECT_EQ(label, QStringLiteral("1.") + Sep + QStringLiteral("Quartal") + Sep + QStringLiteral("2000"));
}

TEST(ChartLibrary, PaletteAndDefaultFont)
{
    EXPECT_EQ(GetDefaultColor(0), clRed);
    EXPECT_EQ(GetDefaultColor(3), clBlue);
    EXPECT_EQ(GetDefaultColor(15), clBlack);
    // Index 16 gives the colour of index 0 again, so a high index still yields a colour.
    EXPECT_EQ(GetDefaultColor(16), clRed);
    EXPECT_EQ(GetDefaultColor(9), clMaroon);

    EXPECT_EQ(DefaultFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(DefaultFontSize(), 8);
    int changes = 0;
    // The handler is passed in at creation, yet the font's own setup must not call it; the first
    // call comes from SetStyle below.
    std::unique_ptr<TFont> font = CreateDefaultFont([&](TObject *) { ++changes; });
    EXPECT_TRUE(IsDefaultFont(*font));
    EXPECT_EQ(changes, 0);
    font->SetStyle({fsBold});
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(IsDefaultFont(*font));
    // The style goes back to empty first, so the character set is the one difference left for
    // IsDefaultFont to find.
    font->SetStyle({});
    font->SetCharSet(ANSI_CHARSET);
    EXPECT_FALSE(IsDefaultFont(*font));
}

TEST(ChartLibrary, HitTests)
{
    struct LineCase
    {
        const char *name;
        TPoint p;
        Integer tolerance;
        bool on;
    };
    // The segment runs from (0,0) to (10,0). Tolerance also lengthens its ends: (11,0) is one
    // pixel past the end and hits with tolerance 1, (-2,0) is two pixels before the start and does
    // not.
    const LineCase lines[] = {
        {"middle of the segment", {5, 0}, 0, true}, {"one pixel beside it", {5, 1}, 0, false},
        {"beyond the end", {11, 0}, 0, false},      {"beyond the end, within tolerance", {11, 0}, 1, true},
        {"at the start", {0, 0}, 0, true},          {"before the start", {-2, 0}, 1, false},
    };
    for (const LineCase &c : lines) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PointInLineTolerance(c.p, 0, 0, 10, 0, c.tolerance), c.on);
    }
    EXPECT_TRUE(PointInLine({5, 5}, 0, 0, 10, 10));
    EXPECT_FALSE(PointInLine({5, 7}, 0, 0, 10, 10));

    const TPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The last argument is the highest index, not the count: 3 for four corners, and -1 for a
    // polygon without points, which contains nothing.
    EXPECT_TRUE(PointInPolygon({5, 5}, square, 3));
    EXPECT_FALSE(PointInPolygon({15, 5}, square, 3));
    EXPECT_FALSE(PointInPolygon({5, 5}, square, -1));
    // Even-odd: the middle of a doubled outline is outside.
    const TPoint twice[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // From (5,5) a ray to the right meets the edge at x = 10 twice, an even number, so the point
    // is outside.
    EXPECT_FALSE(PointInPolygon({5, 5}, twice, 7));

    EXPECT_TRUE(PointInTriangle({10, 15}, 0, 20, 20, 0)) << "base at 20, apex at 0";
    // At y = 2 the triangle is just 2 pixels wide, from x = 9 to 11, so x = 2 misses it.
    EXPECT_FALSE(PointInTriangle({2, 2}, 0, 20, 20, 0));
    EXPECT_TRUE(PointInHorizTriangle({5, 10}, 0, 20, 0, 20));
    // Here the base stands at x = 0 and the apex at x = 20; at x = 18 the triangle covers y = 9 to
    // 11, so y = 2 misses it.
    EXPECT_FALSE(PointInHorizTriangle({18, 2}, 0, 20, 0, 20));

    EXPECT_TRUE(PointInEllipse({10, 5}, {0, 0, 20, 10}));
    EXPECT_TRUE(PointInEllipse({20, 5}, {0, 0, 20, 10})) << "the rim counts";
    // With centre (10,5) and half axes 10 and 5 the sum is 0.9² + 0.8² = 1.45, above 1 and so
    // outside, though the point is within the rectangle.
    EXPECT_FALSE(PointInEllipse({19, 1}, {0, 0, 20, 10}));
    // Rectangles 0 or 1 pixel wide or high have a half axis below one pixel; the answer is false
    // even for their own corner.
    for (const TRect &thin : {TRect{0, 0, 0, 10}, TRect{0, 0, 1, 10}, TRect{0, 0, 10, 1}}) {
        EXPECT_FALSE(PointInEllipse({0, 5}, thin));
        EXPECT_FALSE(PointInEllipse({0, 0}, thin));
    }
}

TEST(ChartLibrary, HandCursorEntersTheScreensTable)
{
    // ASSERT ends the test here, because the next lines dereference Screen.
    ASSERT_NE(Screen, nullptr);
    StartChartLibrary();
    EXPECT_NE(Screen->Cursors(crChartHand), 0);
    EndChartLibrary();
    EXPECT_EQ(Screen->Cursors(crChartHand), 0);
    EXPECT_TRUE(ChartSwitches().ClipWhenPrinting);
    EXPECT_TRUE(ChartSwitches().ClipWhenMetafiling);
    EXPECT_FALSE(ChartSwitches().EraseBackground);
    EXPECT_FALSE(ChartSwitches().PaintBackgroundWhenPrinting);
}
