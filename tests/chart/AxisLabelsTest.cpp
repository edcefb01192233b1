// Axis labels and drawing: which values get labels and their German texts, logarithmic and program-supplied
// labels, point labels placed without overlap, alignment per side and angle, multi-line labels, ticks and
// grid, the space an axis takes and its hit test.
#include "chart/ChartCanvas3D.h"

#include "tests/chart/AxisChartTestSupport.h"

#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

using namespace charttest;

namespace {

// A 2D chart with one series; the chart is laid out once, then one axis is drawn alone onto the recording.
struct LabelFixture : AxisChartFixture
{
    TTestSeries *series = AddSeries(QStringLiteral("Umsatz"));
    // Owns the recording that the chart's canvas points at after DrawAlone, so it has to live as
    // long as a test measures text or projects points through Canvas3D(). The next DrawAlone
    // replaces it.
    std::unique_ptr<TCanvas> page;

    // With dateTime set, the X values are marked as dates before the one point is added, and that
    // point lies on 1 January 1999 instead of at 0.
    explicit LabelFixture(bool dateTime = false)
    {
        chart->SetView3D(false);
        series->XValues()->SetDateTime(dateTime);
        series->AddPointXY(dateTime ? EncodeDate(1999, 1, 1) : 0, 1);
    }
    // Runs a whole drawing pass first, because that pass adjusts the ranges, reserves the space
    // and computes the pixel positions the axis needs. The calls are returned as a copy and stay
    // valid when a later DrawAlone replaces the page.
    std::vector<TRecordedCall> DrawAlone(TCustomChartAxis &axis)
    {
        page = chart->Record();
        TRecordingDevice &recorder = TTestAxisChart::Recorder(*page);
        // Drops what the full pass recorded, including the other axes and the title text, so that
        // the calls returned belong to this one axis.
        recorder.Clear();
        // The pass has handed the canvas back to the window; the axis draws onto the recording again.
        chart->Canvas3D().SetCanvas(page.get());
        axis.DrawAxis(true);
        return recorder.Calls;
    }
    // Keeps the order of drawing. The value loop starts at the top of the scale, which is why most
    // expected lists in these tests run from the highest label down.
    QStringList TextsOf(TCustomChartAxis &axis)
    {
        QStringList texts;
        for (const TRecordedCall &call : DrawAlone(axis))
            if (call.Name == QLatin1String("ExtTextOut"))
                texts << call.Text;
        return texts;
    }
    // Keeps the whole call rather than its text alone, for tests that also check the position in
    // Args or the alignment and font in State.
    static std::vector<TRecordedCall> TextCalls(const std::vector<TRecordedCall> &calls)
    {
        std::vector<TRecordedCall> texts;
        for (const TRecordedCall &call : calls)
            if (call.Name == QLatin1String("ExtTextOut"))
                texts.push_back(call);
        return texts;
    }
};

// The bar separates the labels because German number texts already use comma and dot. Empty parts
// are kept, and UTF-8 decoding carries umlauts such as the one in März.
QStringList Split(const char *texts)
{
    return QString::fromUtf8(texts).split(u'|');
}

} // namespace

// With the range 3 to 97 and an increment of 20, rounding starts at 80, the highest multiple
// within the range, and ends at 20. Without rounding the loop starts at 97 itself and ends at 17,
// since the next step, -3, lies below the minimum. With labels off the axis ends, 100 and 0 are
// left out of the range 0 to 100.
TEST(AxisLabels, ValueSequencesWithGermanFormats)
{
    struct Case
    {
        const char *name;
        double minimum, maximum, increment;
        bool onAxis, roundFirst;
        const char *format;
        const char *expected;
    };
    const Case cases[] = {
        {"labels on the axis, from the top down", 0, 100, 20, true, true, "#,##0.###", "100|80|60|40|20|0"},
        {"labels off the ends", 0, 100, 20, false, true, "#,##0.###", "80|60|40|20"},
        {"the first label rounded to the increment", 3, 97, 20, true, true, "#,##0.###", "80|60|40|20"},
        {"the first label at the maximum", 3, 97, 20, true, false, "#,##0.###", "97|77|57|37|17"},
        {"thousands grouped with dots", 0, 5000, 1000, true, true, "#,##0.###", "5.000|4.000|3.000|2.000|1.000|0"},
        {"decimal comma", 0, 2, 0.5, true, true, "#,##0.###", "2|1,5|1|0,5|0"},
        {"fixed decimals", 0, 1, 0.25, true, true, "#,##0.00", "1,00|0,75|0,50|0,25|0,00"},
        {"negative values", -20, 10, 10, true, true, "#,##0.###", "10|0|-10|-20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own chart, so no axis setting carries over from the case before.
        LabelFixture f;
        TChartAxis &axis = *f.chart->BottomAxis();
        axis.SetAxisRange(c.minimum, c.maximum);
        axis.SetIncrement(c.increment);
        axis.SetLabelsOnAxis(c.onAxis);
        axis.SetRoundFirstLabel(c.roundFirst);
        axis.SetAxisValuesFormat(QString::fromUtf8(c.format));
        EXPECT_EQ(f.TextsOf(axis), Split(c.expected));
    }
}

// Increments of half a month and a month follow the calendar instead of counting days. From 28
// February, steps of 15 days would give 28.02 and 13.02; the expected labels are 15.02, 01.02,
// 15.01 and 01.01, whose distances are 14, 17 and 14 days.
TEST(AxisLabels, DateSequences)
{
    struct Case
    {
        const char *name;
        TDateTime minimum, maximum;
        double increment;
        const char *format;
        const char *expected;
    };
    // A date counts in days, so 0.25 is six hours: day + 0.25 is 06:00 and day + 0.75 is 18:00.
    const TDateTime day = EncodeDate(1999, 1, 1);
    const Case cases[] = {
        {"half months over January and February", EncodeDate(1999, 1, 1), EncodeDate(1999, 2, 28), 15, "dd.mm",
         "15.02|01.02|15.01|01.01"},
        {"months of a year", EncodeDate(1999, 1, 1), EncodeDate(1999, 12, 1), 30, "mm.yy",
         "12.99|11.99|10.99|09.99|08.99|07.99|06.99|05.99|04.99|03.99|02.99|01.99"},
        {"days in the short date format", EncodeDate(1999, 1, 1), EncodeDate(1999, 1, 3), 1, "",
         "03.01.1999|02.01.1999|01.01.1999"},
        {"hours of one day in the short time format", day + 0.25, day + 0.75, 0.25, "", "18:00|12:00|06:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LabelFixture f(true);
        TChartAxis &axis = *f.chart->BottomAxis();
        axis.SetAxisRange(c.minimum, c.maximum);
        axis.SetIncrement(c.increment);
        // An empty format leaves the choice to the axis: the range of two days gets the short date
        // format, the range of half a day the short time format.
        axis.SetDateTimeFormat(QString::fromUtf8(c.format));
        EXPECT_EQ(f.TextsOf(axis), Split(c.expected));
    }
}

TEST(AxisLabels, LogarithmicAndProgramSuppliedLabels)
{
    {
        LabelFixture f;
        TChartAxis &axis = *f.chart->BottomAxis();
        axis.SetAxisRange(5, 2000);
        axis.SetLogarithmic(true);
        // Labels stand on the powers of ten inside the range and run upwards here, unlike the
        // linear ones. The ends 5 and 2000 are no powers of ten and get no label.
        EXPECT_EQ(f.TextsOf(axis), Split("10|100|1.000"));
        // Zero has no logarithm, so the scale starts at 0.1 instead and the labels begin there.
        axis.SetAxisRange(0, 100);
        EXPECT_EQ(f.TextsOf(axis), Split("0,1|1|10|100"));
        EXPECT_EQ(axis.ScaleMinimum(), 0.1);
    }
    {
        // A fresh chart, so that the logarithmic scale of the first block does not affect the
        // labels supplied by the handlers.
        LabelFixture f;
        TChartAxis &axis = *f.chart->BottomAxis();
        axis.SetAxisRange(0, 100);
        axis.SetIncrement(50);
        QList<Integer> asked;
        // Stopping at index 0 supplies no label at all, and the axis falls back to its increment
        // of 50.
        f.chart->OnGetNextAxisLabel = [&](TCustomChartAxis *, Integer index, double &, bool &stop) {
            asked << index;
            stop = true;
        };
        EXPECT_EQ(f.TextsOf(axis), Split("100|50|0")) << "stopping at once leaves the value loop in charge";
        // The number of questions is left open. Comparing with a list of as many zeros checks that
        // no index other than 0 was asked for.
        EXPECT_EQ(asked, QList<Integer>(asked.size(), 0)) << "each axis asks once";

        // The values jump between 0 and 100, so they stay on the scale, and the handler does not
        // ask to stop. That leaves the limit on the number of labels, indexes 0 to 1000, to end
        // the loop.
        f.chart->OnGetNextAxisLabel = [](TCustomChartAxis *, Integer index, double &value, bool &stop) {
            stop = false;
            value = index % 3 == 0 ? 0 : 100;
        };
        EXPECT_EQ(f.TextsOf(axis).size(), 1001) << "at most 1001 labels";

        // The fourth value would be 7.5 + 40 * 3 = 127.5, beyond the maximum of 100, so three
        // labels remain although the handler never stops.
        f.chart->OnGetNextAxisLabel = [](TCustomChartAxis *, Integer index, double &value, bool &stop) {
            stop = false;
            value = 7.5 + 40 * index;
        };
        EXPECT_EQ(f.TextsOf(axis), Split("7,5|47,5|87,5")) << "a value beyond the scale ends the labels";

        // Removing the first handler brings back the labels by increment. The second handler gets
        // the text already formatted and may change it, here by appending the currency sign.
        f.chart->OnGetNextAxisLabel = nullptr;
        f.chart->OnGetAxisLabel = [](TCustomChartAxis *, TChartSeries *, Integer, QString &text) {
            text = text + QStringLiteral(" €");
        };
        EXPECT_EQ(f.TextsOf(axis), Split("100 €|50 €|0 €"));
    }
}

TEST(AxisLabels, PointLabelsSkipWhatWouldOverlap)
{
    LabelFixture f;
    // Removes the fixture's own point at 0, which has no label text and would share its place with
    // Januar.
    f.series->ClearPoints();
    const QStringList names = Split("Januar|Februar|März|April|Mai|Juni|Juli|August|September|Oktober|November|"
                                    "Dezember|Abschreibungen|Bankgebühren|Kasse");
    for (int i = 0; i < names.size(); ++i)
        f.series->AddPointXY(i, 10 + i, names[i]);
    TChartAxis &axis = *f.chart->BottomAxis();
    EXPECT_EQ(axis.EffectiveLabelStyle(), talText) << "point labels appear on their own";
    const std::vector<TRecordedCall> texts = LabelFixture::TextCalls(f.DrawAlone(axis));
    ASSERT_GE(texts.size(), 2u);
    ASSERT_LT(texts.size(), size_t(names.size())) << "15 long names do not fit side by side";
    EXPECT_EQ(texts.front().Text, QStringLiteral("Januar"));

    // Every drawn label keeps its separation from the one before it; every skipped one would not have.
    TChartCanvas3D &canvas = f.chart->Canvas3D();
    // Text widths depend on the font currently set on the canvas, so the labels' font has to be
    // selected before anything is measured.
    f.chart->SetCanvasFont(axis.LabelsFont());
    // Half the room a label claims: its width plus the separation as a percentage of that width on
    // either side. A width of 50 with a separation of 10 gives (50 + 10) / 2 = 30.
    auto half = [&](const QString &text) {
        const Integer w = canvas.TextWidth(text);
        return (w + Integer(w * 0.02 * axis.LabelsSeparation())) / 2;
    };
    Integer lastPos = axis.XPixelOf(0);
    // The first label counts with its bare width; the separation is added from the second label
    // on.
    Integer lastHalf = canvas.TextWidth(names[0]) / 2;
    size_t drawn = 1;
    for (int i = 1; i < names.size(); ++i) {
        const Integer p = axis.XPixelOf(i);
        const bool clears = p - half(names[i]) >= lastPos + lastHalf;
        // The names are all different and drawn in order, so comparing with the next recorded text
        // that is not yet matched is enough to tell whether this one was drawn.
        const bool wasDrawn = drawn < texts.size() && texts[drawn].Text == names[i];
        EXPECT_EQ(wasDrawn, clears) << names[i].toStdString();
        // The last position moves on for drawn labels alone. A skipped label takes no room, and
        // the next one is measured against the last label that is really there.
        if (wasDrawn) {
            EXPECT_EQ(texts[drawn].Args[0], p);
            lastPos = p;
            lastHalf = half(names[i]);
            ++drawn;
        }
    }
    // Every recorded text must have been matched to a name; a label drawn twice or out of order
    // would leave some over.
    EXPECT_EQ(drawn, texts.size());

    // Without separation every label is drawn.
    axis.SetLabelsSeparation(0);
    EXPECT_EQ(f.TextsOf(axis), names);
}

// Each case draws one label at one angle and checks three things: the alignment flags, the font's
// rotation and the shift from the tick. An alongH of -1 moves the label by half a font height
// towards smaller coordinates, which centres a right-aligned label of the left axis on its tick.
TEST(AxisLabels, AlignmentPerSideAndAngle)
{
    struct Case
    {
        const char *name;
        bool vertical, otherSide;
        Integer angle;
        // TA_LEFT and TA_TOP are both 0, so TA_CENTER alone means centred with the position at the
        // top of the text.
        Integer align;
        // Offsets from (tick, labels position) along and across the axis, in half font heights (h) and font
        // heights (lh).
        Integer alongH, acrossLh;
    };
    const Case cases[] = {
        {"bottom", false, false, 0, TA_CENTER, 0, 0},
        {"top: bottom-aligned", false, true, 0, TA_CENTER | TA_BOTTOM, 0, 0},
        {"left: right-aligned, centred on the tick", true, false, 0, TA_RIGHT, -1, 0},
        {"right", true, true, 0, TA_LEFT, -1, 0},
        {"bottom at 90: right-aligned, centred by half a line", false, false, 90, TA_RIGHT, -1, 0},
        {"top at 90", false, true, 90, TA_LEFT, -1, 0},
        {"left at 90", true, false, 90, TA_CENTER | TA_BOTTOM, 0, 0},
        {"right at 90", true, true, 90, TA_CENTER, 0, 0},
        {"bottom at 180", false, false, 180, TA_CENTER | TA_BOTTOM, 0, 0},
        {"left at 180", true, false, 180, TA_LEFT, 1, 0},
        {"bottom at 270", false, false, 270, TA_LEFT, 1, 0},
        {"left at 270", true, false, 270, TA_CENTER, 0, 0},
        {"an odd angle", false, false, 45, TA_LEFT, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LabelFixture f;
        TChartAxis *axis = c.vertical ? (c.otherSide ? f.chart->RightAxis() : f.chart->LeftAxis())
                                      : (c.otherSide ? f.chart->TopAxis() : f.chart->BottomAxis());
        // The series is moved to the top and right axes, so that the axis under test has a series
        // of its own to scale.
        if (c.otherSide) {
            f.series->SetHorizAxis(aTopAxis);
            f.series->SetVertAxis(aRightAxis);
        }
        // Range and increment of 10 give exactly two labels, 10 and 0. The first one drawn is 10,
        // and its tick is therefore PixelOf(10).
        axis->SetAxisRange(0, 10);
        axis->SetIncrement(10);
        axis->SetLabelsAngle(c.angle);
        const std::vector<TRecordedCall> texts = LabelFixture::TextCalls(f.DrawAlone(*axis));
        ASSERT_EQ(texts.size(), 2u);
        const TRecordedCall &label = texts[0];
        EXPECT_EQ(label.Text, QStringLiteral("10"));
        EXPECT_EQ(label.State.TextAlign, c.align);
        // The font's orientation counts in tenths of a degree, so 90 degrees is 900.
        EXPECT_EQ(label.State.Font.Orientation, c.angle * 10);
        f.chart->SetCanvasFont(axis->LabelsFont());
        const Integer h = f.chart->Canvas3D().FontHeight() / 2;
        const Integer tick = axis->PixelOf(10);
        // Args holds x and then y. Along a vertical axis means y, along a horizontal one x.
        const Integer along = c.vertical ? label.Args[1] : label.Args[0];
        const Integer across = c.vertical ? label.Args[0] : label.Args[1];
        // At 90 and 270 degrees a horizontal axis' labels move along it by half a line, as do a vertical
        // axis' labels at 0 and 180.
        EXPECT_EQ(along, tick + c.alongH * h);
        // The distance from the axis is compared for unrotated labels and for vertical axes at 90
        // degrees; the other angles are checked along the axis alone.
        if (c.angle == 0 || (c.angle == 90 && c.vertical)) {
            EXPECT_EQ(across, axis->LabelsPos() + c.acrossLh);
        }
    }
}

// A label breaks into lines at each space of its text. The range gives three labels, March,
// February and January, so two lines each make six text calls and three lines each make nine.
TEST(AxisLabels, MultiLineLabels)
{
    LabelFixture f(true);
    TChartAxis &axis = *f.chart->BottomAxis();
    axis.SetAxisRange(EncodeDate(1999, 1, 1), EncodeDate(1999, 3, 1));
    axis.SetIncrement(30);
    axis.SetDateTimeFormat(QStringLiteral("mmm yyyy"));
    axis.SetLabelsMultiLine(true);
    const std::vector<TRecordedCall> texts = LabelFixture::TextCalls(f.DrawAlone(axis));
    ASSERT_EQ(texts.size(), 6u);
    f.chart->SetCanvasFont(axis.LabelsFont());
    const Integer lh = f.chart->Canvas3D().FontHeight();
    EXPECT_EQ(texts[0].Text, QStringLiteral("Mär"));
    EXPECT_EQ(texts[1].Text, QStringLiteral("1999"));
    EXPECT_EQ(texts[0].Args[0], texts[1].Args[0]);
    EXPECT_EQ(texts[1].Args[1], texts[0].Args[1] + lh) << "the month above the year";
    // The first line stands at the labels' position and the others follow below it, away from a
    // bottom axis.
    EXPECT_EQ(texts[0].Args[1], axis.LabelsPos());

    axis.SetDateTimeFormat(QStringLiteral("mmm  yyyy"));
    const std::vector<TRecordedCall> three = LabelFixture::TextCalls(f.DrawAlone(axis));
    ASSERT_EQ(three.size(), 9u) << "two spaces give three lines";
    // The empty text between the two spaces is still drawn as a line of its own, so the year
    // stands one line lower than with a single space.
    EXPECT_EQ(three[1].Text, QString());
    EXPECT_EQ(three[2].Text, QStringLiteral("1999"));
}

// The lines are told apart by pen and length in the recording. Grid lines centred between labels
// fall into the five gaps, so there is one fewer than the six ticks. Without labels, ticks bound
// to labels vanish together with grid and minor ticks, while unbound ones keep the full counts.
TEST(AxisLabels, TicksGridAndMinorTicks)
{
    struct Case
    {
        const char *name;
        bool centred, onLabelsOnly, labels;
        int grid, ticks, minor;
    };
    // Labels at 100, 80, .., 0: six ticks, five gaps with three minor ticks each.
    const Case cases[] = {
        {"a grid line per label", false, true, true, 6, 6, 15},
        {"centred between labels", true, true, true, 5, 6, 15},
        {"no labels, ticks on labels only: nothing", false, true, false, 0, 0, 0},
        {"no labels, ticks anyway", false, false, false, 6, 6, 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LabelFixture f;
        TChartAxis &axis = *f.chart->LeftAxis();
        axis.SetAxisRange(0, 100);
        axis.SetIncrement(20);
        axis.SetGridCentered(c.centred);
        axis.SetTickOnLabelsOnly(c.onLabelsOnly);
        axis.SetLabels(c.labels);
        // Inner ticks are switched off to keep their lines out of the counts.
        axis.TicksInner().SetVisible(false);
        int grid = 0, ticks = 0, minor = 0;
        // Holds the x of the last MoveTo. The left axis draws its ticks to the left, so from minus
        // the x of the LineTo is the tick's length.
        Integer from = 0;
        for (const TRecordedCall &call : f.DrawAlone(axis)) {
            if (call.Name == QLatin1String("MoveTo")) {
                from = call.Args[0];
                continue;
            }
            if (call.Name != QLatin1String("LineTo"))
                continue;
            if (call.State.Pen.Style == psDot)
                ++grid;
            else if (call.State.Pen.Color == clGray && from - call.Args[0] == axis.TickLength())
                ++ticks;
            else if (call.State.Pen.Color == clGray && from - call.Args[0] == axis.MinorTickLength())
                ++minor;
        }
        EXPECT_EQ(grid, c.grid);
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(minor, c.minor);
    }
}

TEST(AxisLabels, SpaceAndHitTest)
{
    LabelFixture f;
    TChartAxis &bottom = *f.chart->BottomAxis();
    bottom.SetAxisRange(0, 100);
    bottom.Title().SetCaption(QStringLiteral("Monat"));
    f.chart->SetCanvasFont(bottom.LabelsFont());
    const Integer lh = f.chart->Canvas3D().FontHeight();
    EXPECT_EQ(bottom.TickSpace(), 2 + 4) << "axis pen width and tick length";
    bottom.MinorTicks().SetVisible(true);
    bottom.SetMinorTickLength(9);
    // The space is the larger of two needs: 2 + 4 = 6 for pen and tick, or 9 for the minor tick,
    // to which the pen width is not added.
    EXPECT_EQ(bottom.TickSpace(), 9);
    // Shorter than the 6 pixels of pen and tick, so the minor ticks no longer affect the space
    // expected below.
    bottom.SetMinorTickLength(2);

    TRect r{10, 10, 390, 240};
    // With true, the rectangle shrinks by what the axis needs. Seen from the outer edge at 240,
    // the title takes one line height, the labels another and the ticks 6 pixels.
    bottom.ReserveSpace(r, true);
    EXPECT_EQ(r, (TRect{10, 10, 390, 240 - lh - lh - 6}));
    EXPECT_EQ(bottom.TitlePos(), 240 - lh);
    EXPECT_EQ(bottom.LabelsPos(), 240 - 2 * lh);
    // Fixed sizes replace the measured text heights: 240 - 12 - 30 - 6 = 192.
    bottom.SetLabelsSize(30);
    bottom.SetTitleSize(12);
    r = {10, 10, 390, 240};
    bottom.ReserveSpace(r, true);
    EXPECT_EQ(r.Bottom, 240 - 12 - 30 - 6);

    // Positions from the final rectangle, moved by PositionPercent (a bottom axis moves up).
    bottom.SetPositionPercent(10);
    r = {10, 10, 390, 210};
    // With false, the positions are counted outwards from the rectangle given. Its height is 200,
    // so 10 percent lift the line by 20 to 190; the labels follow after 6 pixels of ticks at 196,
    // and the title after the fixed label size of 30 at 226.
    bottom.ReserveSpace(r, false);
    EXPECT_EQ(bottom.AxisLinePos(), 210 - 20);
    EXPECT_EQ(bottom.LabelsPos(), 190 + 6);
    EXPECT_EQ(bottom.TitlePos(), 196 + 30);

    // The hit test covers the labels and 3 pixels beyond the axis line.
    bottom.SetPositionPercent(0);
    // ReserveSpace was called above with rectangles made up by the test. A full pass puts the
    // line, the labels and the pixel range back to the real layout before points are tested.
    f.DrawAlone(bottom);
    const Integer line = bottom.AxisLinePos();
    EXPECT_TRUE(bottom.ContainsPoint(bottom.CenterPixel(), line - 3));
    EXPECT_FALSE(bottom.ContainsPoint(bottom.CenterPixel(), line - 4));
    EXPECT_TRUE(bottom.ContainsPoint(bottom.StartPixel(), bottom.LabelsPos() - 1));
    EXPECT_FALSE(bottom.ContainsPoint(bottom.EndPixel() + 1, line));
    // Hiding the axes of the chart leaves the position of this one as it was, yet the point that
    // was hit before now misses.
    f.chart->SetAxisVisible(false);
    EXPECT_FALSE(bottom.ContainsPoint(bottom.CenterPixel(), line));
}

TEST(AxisLabels, DepthAxisStandsAtTheRightEdge)
{
    LabelFixture f;
    // The fixture switches 3D off, and the depth axis needs the third dimension to run into.
    f.chart->SetView3D(true);
    // The second series has no title, so its label falls back to its name. The first shows its
    // title Eingang instead of its name Umsatz.
    f.AddSeries(QStringLiteral("Ausgang"))->AddPointXY(0, 2);
    f.series->SetTitle(QStringLiteral("Eingang"));
    TChartDepthAxis &depth = *f.chart->DepthAxis();
    depth.SetVisible(true);
    const std::vector<TRecordedCall> calls = f.DrawAlone(depth);
    const TRect &r = f.chart->ChartRect();
    // Still directed at the recording after DrawAlone, so ProjectPoint yields the same screen
    // coordinates as the recorded calls.
    TChartCanvas3D &canvas = f.chart->Canvas3D();

    // The series' titles, the first series farthest back.
    const std::vector<TRecordedCall> texts = LabelFixture::TextCalls(calls);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Text, QStringLiteral("Eingang"));
    EXPECT_EQ(texts[1].Text, QStringLiteral("Ausgang"));
    // Each series takes one unit of the depth scale. Half a unit below the maximum is the middle
    // of the farthest slice, where the first series has its label.
    const Integer backSlice = depth.DepthPixelOf(depth.ScaleMaximum() - 0.5);
    EXPECT_EQ(texts[0].Args[0], canvas.ProjectPoint(depth.LabelsPos(), r.Bottom, backSlice).X);
    EXPECT_GE(depth.LabelsPos(), r.Right);

    // The axis line runs into the depth from the chart rectangle's bottom right corner.
    ASSERT_GE(calls.size(), 2u);
    // The axis line is drawn after the labels and ticks, so its MoveTo and LineTo are the last two
    // calls recorded.
    const TRecordedCall &move = calls[calls.size() - 2], &line = calls.back();
    EXPECT_EQ(move.Name, QStringLiteral("MoveTo"));
    EXPECT_EQ((TPoint{move.Args[0], move.Args[1]}), canvas.ProjectPoint(r.Right, r.Bottom, 0));
    EXPECT_EQ((TPoint{line.Args[0], line.Args[1]}), canvas.ProjectPoint(r.Right, r.Bottom, f.chart->ChartDepth()));
}
