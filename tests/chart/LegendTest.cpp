#include "chart/Chart.h"
#include "chart/ChartProcs.h"
#include "chart/LineSeries.h"
#include "tests/chart/AxisChartTestSupport.h"
#include "tests/chart/ChartTestFixture.h"

#include <gtest/gtest.h>

using namespace charttest;

namespace {

struct LegendFixture : ChartFixture
{
    TChartLegend &legend = chart->Legend();

    LegendFixture() { chart->SetView3D(false); }
    // Series "Reihe0" ... with one point each.
    void AddSeriesRun(int count)
    {
        for (int i = 0; i < count; ++i)
            AddSeries<TTestSeries>(QStringLiteral("Reihe%1").arg(i))->AddPointXY(i, i + 1);
    }
    // The drawn legend texts, each with the y it was written at, top to bottom as drawn.
    QList<std::pair<QString, int>> Items()
    {
        QList<std::pair<QString, int>> items;
        const std::unique_ptr<TCanvas> page = Record();
        const TRect r = legend.RectLegend();
        for (const TRecordedCall &call : Recorder(*page).Calls)
            if (call.Name == QLatin1String("ExtTextOut") && call.Args[0] >= r.Left && call.Args[0] < r.Right &&
                call.Args[1] >= r.Top && call.Args[1] < r.Bottom)
                items.append({call.Text, call.Args[1]});
        return items;
    }
    QStringList ItemTexts()
    {
        QStringList texts;
        for (const auto &item : Items())
            texts << item.first;
        return texts;
    }
    static QStringList Names(int from, int to)
    {
        QStringList names;
        for (int i = from; i <= to; ++i)
            names << QStringLiteral("Reihe%1").arg(i);
        return names;
    }
};

} // namespace

TEST(Legend, DefaultsAndRangeChecks)
{
    LegendFixture f;
    EXPECT_EQ(f.legend.Color(), clWhite);
    EXPECT_EQ(f.legend.ColorWidth(), 12);
    EXPECT_EQ(f.legend.TopPos(), 10);
    EXPECT_EQ(f.legend.MaxNumRows(), 10);
    EXPECT_EQ(f.legend.ShadowSize(), 3);
    EXPECT_EQ(f.legend.TextStyle(), ltsLeftValue);
    EXPECT_FALSE(f.legend.DividingLines().Visible());
    struct Case
    {
        std::function<void()> set;
        const char *message;
    } cases[] = {
        {[&] { f.legend.SetTopPos(101); }, "Top Legend Position must be between 0 and 100 %"},
        {[&] { f.legend.SetTopPos(-1); }, "Top Legend Position must be between 0 and 100 %"},
        {[&] { f.legend.SetFirstValue(-1); }, "First Legend Value must be > 0"},
        {[&] { f.legend.SetColorWidth(101); }, "Legend Color Width must be between 0 and 100 %"},
        {[&] { f.legend.SetColorWidth(-1); }, "Legend Color Width must be between 0 and 100 %"},
    };
    for (const Case &k : cases) {
        try {
            k.set();
            ADD_FAILURE() << k.message;
        } catch (const LegendException &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(k.message));
        }
    }
    f.legend.SetFirstValue(0);
    f.legend.SetTopPos(0);
    f.legend.SetTopPos(100);
    f.legend.SetColorWidth(0);
    EXPECT_EQ(f.legend.TopPos(), 100);

    TChart copy(nullptr);
    f.legend.SetInverted(true);
    f.legend.SetLegendStyle(lsLastValues);
    copy.Legend().Assign(&f.legend);
    EXPECT_TRUE(copy.Legend().Inverted());
    EXPECT_EQ(copy.Legend().ResolvedStyle(), lsLastValues);
}

// One active series: its values; two or more: the series; the chosen style stays.
TEST(Legend, StylesAndItemTexts)
{
    LegendFixture f;
    auto *first = f.AddSeries<TTestSeries>(QStringLiteral("Eingang"));
    first->AddPointXY(0, 12.5, QStringLiteral("Jan"));
    first->AddPointXY(1, 1000, QStringLiteral("Feb"));
    EXPECT_EQ(f.ItemTexts(), QStringList({QStringLiteral("12,5 Jan"), QStringLiteral("1.000 Feb")}));
    EXPECT_EQ(f.legend.ResolvedStyle(), lsValues);
    f.legend.SetTextStyle(ltsRightValue);
    EXPECT_EQ(f.ItemTexts(), QStringList({QStringLiteral("Jan 12,5"), QStringLiteral("Feb 1.000")}));

    auto *second = f.AddSeries<TTestSeries>(QStringLiteral("Ausgang"));
    second->AddPointXY(0, 7);
    second->AddPointXY(1, 8, QStringLiteral("Feb"));
    EXPECT_EQ(f.ItemTexts(), QStringList({QStringLiteral("Eingang"), QStringLiteral("Ausgang")}));
    EXPECT_EQ(f.legend.ResolvedStyle(), lsSeries);

    f.legend.SetLegendStyle(lsLastValues);
    EXPECT_EQ(f.ItemTexts(), QStringList({QStringLiteral("Feb 1.000"), QStringLiteral("Feb 8")}));
    f.legend.SetLegendStyle(lsValues);
    second->SetShowInLegend(false);
    EXPECT_EQ(f.legend.TotalLegendItems(), 2);
    first->SetShowInLegend(false);
    EXPECT_EQ(f.legend.TotalLegendItems(), 0);

    // The program may change every text; a line break becomes a blank.
    first->SetShowInLegend(true);
    first->SetPointLabel(0, QStringLiteral("Kasse") + ChartLineSeparator + QStringLiteral("Januar"));
    f.chart->OnGetLegendText = [](TCustomChart *, TLegendStyle style, Integer index, QString &text) {
        text = QStringLiteral("%1:%2:%3").arg(style).arg(index).arg(text);
    };
    f.legend.SetTextStyle(ltsPlain);
    EXPECT_EQ(f.ItemTexts(), QStringList({QStringLiteral("2:0:Kasse Januar"), QStringLiteral("2:1:Feb")}));
}

// Every item from FirstValue on that fits is shown; the last one is not lost when FirstValue is 2 or more.
TEST(Legend, FirstValueShowsEveryItemThatFits)
{
    for (TLegendAlignment side : {laRight, laBottom}) {
        for (int first : {0, 1, 2, 5, 9, 10}) {
            SCOPED_TRACE(testing::Message() << side << " " << first);
            LegendFixture f;
            f.AddSeriesRun(10);
            f.legend.SetAlignment(side);
            f.legend.SetFirstValue(first);
            QStringList drawn = f.ItemTexts();
            EXPECT_EQ(f.legend.TotalLegendItems(), 10 - first);
            std::sort(drawn.begin(), drawn.end(),
                      [](const QString &a, const QString &b) { return a.mid(5).toInt() < b.mid(5).toInt(); });
            EXPECT_EQ(drawn, LegendFixture::Names(first, 9));
        }
    }
}

// A right legend with more values than fit shows the first ones from FirstValue on; inverted, the last of them
// comes first.
TEST(Legend, RowsThatFitAndInverted)
{
    LegendFixture f;
    auto *series = f.AddSeries<TTestSeries>();
    for (int i = 0; i < 25; ++i)
        series->AddPointXY(i, i, QStringLiteral("P%1").arg(i));
    f.legend.SetTextStyle(ltsPlain);
    f.Record();
    const Integer rows = f.legend.Rows();
    ASSERT_GT(rows, 5);
    ASSERT_LT(rows, 25);
    QStringList expected;
    for (int i = 3; i < 3 + rows; ++i)
        expected << QStringLiteral("P%1").arg(i);
    f.legend.SetFirstValue(3);
    const auto items = f.Items();
    EXPECT_EQ(f.legend.Rows(), rows);
    QStringList texts;
    for (const auto &item : items)
        texts << item.first;
    EXPECT_EQ(texts, expected);
    const Integer h = (items.last().second - items.first().second) / (rows - 1);
    EXPECT_EQ(items.first().second, f.legend.RectLegend().Top + 1);

    f.legend.SetInverted(true);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(f.ItemTexts(), expected);

    // An empty text keeps its place: neither text nor symbol, the next item one row further.
    f.legend.SetInverted(false);
    f.chart->OnGetLegendText = [](TCustomChart *, TLegendStyle, Integer index, QString &text) {
        if (index == 4)
            text.clear();
    };
    const auto gap = f.Items();
    ASSERT_EQ(gap.size(), rows - 1);
    EXPECT_EQ(gap[1].first, QStringLiteral("P5"));
    EXPECT_EQ(gap[1].second, f.legend.RectLegend().Top + 1 + 2 * h);
}

// TopPos places a side legend from the panel's top and shifts a centred top legend to the right; without
// ResizeChart only the margin moves the chart's edge.
TEST(Legend, PlacementAndTheRoomItTakes)
{
    LegendFixture f;
    f.AddSeriesRun(3);
    f.legend.SetAlignment(laLeft);
    f.legend.SetTopPos(0);
    f.Record();
    EXPECT_EQ(f.legend.RectLegend().Top, 0);
    EXPECT_EQ(f.legend.RectLegend().Left, f.chart->ChartBounds().Left + 12 + 1 + 1);
    // The left axis' labels stand between the legend (plus 3 % margin) and the chart rectangle.
    const Integer axisSpace = f.chart->ChartRect().Left - (f.legend.RectLegend().Right + 12);

    f.legend.SetResizeChart(false);
    f.Record();
    EXPECT_EQ(f.chart->ChartRect().Left, 12 + 12 + axisSpace);

    f.legend.SetResizeChart(true);
    f.legend.SetAlignment(laTop);
    f.Record();
    const TRect centred = f.legend.RectLegend();
    f.legend.SetTopPos(50);
    f.Record();
    const TRect shifted = f.legend.RectLegend();
    const Integer width = centred.Right - centred.Left;
    EXPECT_NEAR(shifted.Left - centred.Left, (400 - width) / 2, 1);
    EXPECT_EQ(shifted.Top, centred.Top);

    // The chart may move the legend; its own click test follows.
    f.chart->OnGetLegendRect = [](TCustomChart *, TRect &r) { r = OffsetRect(r, 0, 100); };
    f.Record();
    EXPECT_EQ(f.legend.RectLegend().Top, shifted.Top + 100);
}

TEST(Legend, ClickedItems)
{
    LegendFixture f;
    f.AddSeriesRun(6);
    f.legend.SetShadowSize(0);
    f.Record();
    const TRect r = f.legend.RectLegend();
    const Integer h = (r.Bottom - r.Top) / f.legend.Rows();
    EXPECT_EQ(f.legend.Rows(), 6);
    EXPECT_EQ(f.legend.Clicked(r.Left + 3, r.Top + 1 + h / 2), 0);
    EXPECT_EQ(f.legend.Clicked(r.Left + 3, r.Top + 1 + 4 * h + h / 2), 4);
    EXPECT_EQ(f.legend.Clicked(r.Left - 1, r.Top + 5), -1);
    // The frame line above the first item belongs to no item.
    EXPECT_EQ(f.legend.Clicked(r.Left + 3, r.Top), -1);

    f.legend.SetAlignment(laBottom);
    f.Record();
    const TRect b = f.legend.RectLegend();
    ASSERT_GE(f.legend.Columns(), 2);
    const Integer column = (b.Right - b.Left) / f.legend.Columns();
    EXPECT_EQ(f.legend.Clicked(b.Left + 2, b.Top + 3), 0);
    EXPECT_EQ(f.legend.Clicked(b.Left + column + 2, b.Top + 3), 1);
    EXPECT_EQ(f.legend.Clicked(b.Left + column + 2, b.Top), -1);
}

// Ten line series on each side, drawn into a bitmap: every name is written, the symbols carry the series'
// colours, and the chart rectangle stays clear of the legend.
TEST(Legend, TenSeriesOnAllFourSides)
{
    const struct
    {
        TLegendAlignment side;
        const char *name;
    } sides[] = {{laLeft, "left"}, {laRight, "right"}, {laTop, "top"}, {laBottom, "bottom"}};
    for (const auto &side : sides) {
        SCOPED_TRACE(side.name);
        LegendFixture f;
        f.chart->SetView3D(true);
        f.chart->Title().Text().Add(QStringLiteral("Zehn Reihen"));
        for (int i = 0; i < 10; ++i) {
            auto *s = f.AddSeries<TLineSeries>(QStringLiteral("Reihe%1").arg(i));
            s->SetTitle(QStringLiteral("Buchungstext %1").arg(i + 1));
            for (int t = 0; t < 8; ++t)
                s->AddPointXY(t, 10 + (i * 7 + t * 13) % 40);
        }
        f.legend.SetAlignment(side.side);
        EXPECT_EQ(f.ItemTexts().size(), 10);
        const QImage image = f.Render(QStringLiteral("legend_%1.png").arg(QString::fromUtf8(side.name)));
        const TRect legend = f.legend.RectLegend();
        const TRect area = f.chart->ChartRect();
        EXPECT_TRUE(IsRectEmpty(RectIntersection(legend, area)));
        // The first item's symbol is filled with its series' colour.
        const Integer cw = f.legend.ColorWidthPixels();
        Integer x = 0, y = 0;
        f.chart->OnGetLegendPos = [&](TCustomChart *, Integer index, Integer &X, Integer &Y, Integer &) {
            if (index == 0) {
                x = X;
                y = Y;
            }
        };
        const QImage again = f.Render();
        const QColor symbol = again.pixelColor(x - 4 - cw / 2, y + f.chart->Canvas3D().FontHeight() / 2);
        EXPECT_EQ(TColor(symbol.red() | symbol.green() << 8 | symbol.blue() << 16),
                  ColorToRGB(f.chart->SeriesAt(0)->SeriesColor()));
    }
}
