// What an axis puts on the screen: label texts, which values get labels, skipping labels that would overlap,
// rotated multi-line labels, ticks, minor ticks, grid lines, the title and the axis line, the space an axis
// takes at the chart's edge and the hit test.
#include "chart/CustomChartAxis.h"

#include "chart/ChartCanvas3D.h"
#include "chart/ChartProcs.h"
#include "chart/ChartSeries.h"
#include "chart/CustomAxisPanel.h"
#include "chart/engine/ScaleRounding.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

namespace {

// Text alignment of a label by [horizontal axis][other side].
constexpr Integer kLabelAlignment[2][2] = {{TA_RIGHT, TA_LEFT}, {TA_CENTER, TA_CENTER | TA_BOTTOM}};

// The list is never empty: an empty text gives one empty line, so DrawLabelText can count on at
// least one. One separator at the end adds no line, while two leave a single empty line.
QStringList TextLines(const QString &Text)
{
    QStringList lines = Text.split(ChartLineSeparator);
    // A trailing empty piece is no line.
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// State that one DrawAxis call shares with its label loop. It is created anew for each call, so no
// tick position carries over from an earlier drawing.
struct TCustomChartAxis::TDrawPass
{
    double Increment = 0;
    // DateTimeStepCount stands for "no calendar step" and lies outside the range 18 to 24 that
    // DrawAxis tests for.
    Integer StepIndex = DateTimeStepCount;
    Integer WallSize = 0;
    // Pixel of the previous tick, or -1 before the first one. Minor ticks and centred grid lines
    // need two neighbours and wait until it is set.
    Integer OldPos = -1;
};

// ---- sides ----

TCustomChartAxis::TAxisSide TCustomChartAxis::Side() const
{
    // Depth is tested first, so the other two flags do not matter for the side of a depth axis.
    if (FIsDepth)
        return sideDepth;
    if (FIsHorizontal)
        return FIsOtherSide ? sideTop : sideBottom;
    return FIsOtherSide ? sideRight : sideLeft;
}

Integer TCustomChartAxis::Outwards() const
{
    const TAxisSide side = Side();
    return side == sideBottom || side == sideRight || side == sideDepth ? 1 : -1;
}

Integer TCustomChartAxis::RectEdge(const TRect &R) const
{
    switch (Side()) {
    case sideBottom:
        return R.Bottom;
    case sideTop:
        return R.Top;
    case sideLeft:
        return R.Left;
    case sideRight:
    case sideDepth:
        // The depth axis stands at the chart rectangle's right edge.
        return R.Right;
    }
    return R.Right;
}

// Moves a position away from its own side by a share of the rectangle's size across the axis. For
// 25 percent of a rectangle from 100 to 300 the offset is 50: a bottom position of 300 becomes
// 250, a top position of 100 becomes 150.
Integer TCustomChartAxis::ShiftByPositionPercent(Integer Pos, const TRect &R) const
{
    if (FPositionPercent == 0)
        return Pos;
    const Integer size = FIsHorizontal ? R.Bottom - R.Top : R.Right - R.Left;
    Integer off = ScaleNearest(0.01 * FPositionPercent * size);
    // Y grows downwards, so a bottom axis needs a negative offset to move into the chart. The
    // second flip makes it positive again for a top axis and negative for a right one.
    if (FIsHorizontal)
        off = -off;
    if (FIsOtherSide)
        off = -off;
    return Pos + off;
}

// ---- texts ----

QString TCustomChartAxis::LabelText(double Value, bool WithEvent) const
{
    QString text;
    if (FDateTimeScale) {
        // A date value below zero leaves the text empty, though the handler can still supply one.
        if (Value >= 0) {
            // The fallback follows the range, which is in days: a range of 30 shows dates, a range
            // of 0.5 shows times.
            QString format = FDateTimeFormat;
            if (format.isEmpty())
                format = FScaleRange > 1 ? FormatSettings.ShortDateFormat : FormatSettings.ShortTimeFormat;
            text = FormatDateTime(format, Value);
        }
    } else {
        text = FormatFloat(FAxisValuesFormat, Value);
    }
    // The handler gets the formatted text and may replace it. It receives no series and the index
    // -1, because a value on the scale belongs to no point.
    if (WithEvent && FParentChart && FParentChart->OnGetAxisLabel)
        FParentChart->OnGetAxisLabel(const_cast<TCustomChartAxis *>(this), nullptr, -1, text);
    // Comes after the handler, so that spaces in a text it supplied also become line breaks.
    if (FLabelsMultiLine)
        text.replace(u' ', ChartLineSeparator);
    return text;
}

QString TCustomChartAxis::FormatAxisValue(double Value) const
{
    return LabelText(Value, true);
}

bool TCustomChartAxis::HasLabelledSeries(bool ForText, TChartSeries *Series) const
{
    if (!Series->Active() || !Series->UsesAxis(const_cast<TCustomChartAxis *>(this)))
        return false;
    // Mark texts need only a point to exist. For label texts the first point's label decides for
    // the whole series.
    if (!ForText)
        return Series->Count() > 0;
    return !Series->ValueLabelAt(0).isEmpty();
}

TAxisLabelStyle TCustomChartAxis::EffectiveLabelStyle() const
{
    if (FLabelStyle != talAuto)
        return FLabelStyle;
    if (FIsDepth)
        return talText;
    TAxisLabelStyle result = talNone;
    if (!FParentChart)
        return result;
    const TChartSeriesList &list = FParentChart->SeriesList();
    for (Integer i = 0; i < list.Count(); ++i) {
        TChartSeries *series = list.Get(i);
        if (!series->Active() || !series->UsesAxis(const_cast<TCustomChartAxis *>(this)))
            continue;
        // One active series on this axis is enough for value labels. The loop goes on because a
        // later series may carry texts, which take precedence.
        result = talValue;
        // Point labels belong to the axis along which the points are placed, not to the one that
        // shows their main values. With main values in Y that is the horizontal axis, otherwise
        // the vertical one.
        const bool positionAxis = FIsHorizontal == series->MainValuesAreY();
        if (positionAxis && !series->ValueLabelAt(0).isEmpty())
            return talText;
    }
    return result;
}

Integer TCustomChartAxis::WidestLabel()
{
    switch (EffectiveLabelStyle()) {
    case talValue: {
        if (!FParentChart)
            return 0;
        double high = FScaleMaximum, low = FScaleMinimum;
        // Measures the ends as multiples of the step, since the raw ends may have more decimals
        // than the labels drawn. Int cuts towards zero: with a step of 25, a maximum of 97 becomes
        // 75 and a minimum of 3 becomes 0.
        if ((FDateTimeScale && FExactDateTime) || FRoundFirstLabel) {
            const double increment = LabelsIncrement();
            high = Int(high / increment) * increment;
            low = Int(low / increment) * increment;
        }
        TChartCanvas3D &canvas = FParentChart->Canvas3D();
        Integer lines = 0;
        const Integer widest = std::max(MultiLineTextWidth(FParentChart, LabelText(high, false), lines),
                                        MultiLineTextWidth(FParentChart, LabelText(low, false), lines));
        // The width of one space keeps the widest label from touching what lies next to it.
        return widest + canvas.TextWidth(QStringLiteral(" "));
    }
    case talMark:
        return FParentChart ? FParentChart->WidestMarkText() : 0;
    case talText:
        return FParentChart ? FParentChart->WidestLabelText() : 0;
    default:
        return 0;
    }
}

// ---- space ----

Integer TCustomChartAxis::TickSpace() const
{
    Integer space = FAxis->Visible() ? FAxis->Width() : 0;
    if (FTicks->Visible())
        space += FTickLength;
    // Minor ticks share the strip of the line and the main ticks, so they count only where they
    // are longer. A line of 1 and ticks of 4 give 5; minor ticks of 2 leave it at 5, minor ticks
    // of 8 make it 8.
    if (FMinorTicks->Visible())
        space = std::max(space, FMinorTickLength);
    return space;
}

Integer TCustomChartAxis::TextSpace(TFont &Font, Integer Angle, Integer FixedSize, const QString &Text)
{
    if (FixedSize != 0)
        return FixedSize;
    if (!FParentChart)
        return 0;
    // Each measurement below uses the canvas font, including the one in WidestLabel, so the font
    // has to be set before them. It stays set on return.
    FParentChart->SetCanvasFont(Font);
    TChartCanvas3D &canvas = FParentChart->Canvas3D();
    const bool flat = Angle == 0 || Angle == 180;
    const bool upright = Angle == 90 || Angle == 270;
    // Text that runs along the axis takes up its height; text that runs across it takes up its
    // width, which is measured below.
    if ((FIsHorizontal && flat) || (!FIsHorizontal && upright))
        return canvas.FontHeight();
    if (!Text.isEmpty())
        return canvas.TextWidth(Text);
    return WidestLabel();
}

Integer TCustomChartAxis::TitleSpace()
{
    // An empty caption set across the axis would be measured as the labels are, so ReserveSpace
    // asks only when there is a caption.
    return TextSpace(FTitle->Font(), FTitle->Angle(), FTitleSize, FTitle->Caption());
}

Integer TCustomChartAxis::LabelsSpace()
{
    return TextSpace(*FLabelsFont, FLabelsAngle, FLabelsSize, QString());
}

void TCustomChartAxis::ReserveSpace(TRect &R, bool Inflate)
{
    // LabelText and WidestLabel read this flag, so it has to be current before anything is
    // measured.
    FDateTimeScale = AxisDateTime();
    if (!Inflate) {
        // Outwards from the edge come the line, the ticks, the labels and the title. With a bottom
        // edge of 300, 5 pixels of ticks and 14 of labels, the labels start at 305 and the title
        // at 319.
        FAxisLinePos = ShiftByPositionPercent(RectEdge(R), R);
        FLabelsPos = FAxisLinePos + Outwards() * TickSpace();
        FTitlePos = FLabelsPos + Outwards() * LabelsSpace();
        return;
    }
    // The rectangle shrinks on the axis' side.
    auto lose = [&](Integer amount) {
        switch (Side()) {
        case sideBottom:
            R.Bottom -= amount;
            break;
        case sideTop:
            R.Top += amount;
            break;
        case sideLeft:
            R.Left += amount;
            break;
        case sideRight:
        case sideDepth:
            R.Right -= amount;
            break;
        }
    };
    // The title of a depth axis takes no space of its own; it starts at the right edge as it was
    // before the labels and ticks are taken off.
    if (FIsDepth) {
        FTitlePos = R.Right;
    } else if (!FTitle->Caption().isEmpty()) {
        // The title goes first because each loss moves the edge inwards and the outermost strip
        // has to be taken first. From a bottom edge of 400, a title of 15, labels of 14 and ticks
        // of 5 put the title at 385 and the labels at 371, and leave the edge at 366.
        lose(TitleSpace());
        FTitlePos = RectEdge(R);
    }
    if (FLabels) {
        lose(LabelsSpace());
        FLabelsPos = RectEdge(R);
    }
    // The wall is part of this strip because ticks at the bottom and left start outside it.
    const Integer ticks = TickSpace() + (FParentChart ? FParentChart->AxisWallSize(this) : 0);
    if (ticks > 0)
        lose(ticks);
    // The shift waits until all the space is taken, since its percentage refers to the size of the
    // final rectangle.
    FTitlePos = ShiftByPositionPercent(FTitlePos, R);
    FLabelsPos = ShiftByPositionPercent(FLabelsPos, R);
}

bool TCustomChartAxis::ContainsPoint(Integer X, Integer Y) const
{
    if (!FParentChart || !FParentChart->AxisShown(this))
        return false;
    // The start pixel can lie beyond the end pixel, and the test below needs them in ascending
    // order.
    const Integer alongLow = std::min(FStartPixel, FEndPixel), alongHigh = std::max(FStartPixel, FEndPixel);
    Integer acrossLow, acrossHigh;
    // The band reaches from the label position to the axis line and 3 pixels past it, whichever
    // side the labels are on. With the line at 300 and the labels at 305 it holds 297 to 304, as
    // the upper bound is exclusive.
    if (FLabelsPos < FAxisLinePos) {
        acrossLow = FLabelsPos;
        acrossHigh = FAxisLinePos + 3;
    } else {
        acrossLow = FAxisLinePos - 3;
        acrossHigh = FLabelsPos;
    }
    const TRect band = FIsHorizontal ? TRect{alongLow, acrossLow, alongHigh, acrossHigh}
                                     : TRect{acrossLow, alongLow, acrossHigh, alongHigh};
    return X >= band.Left && X < band.Right && Y >= band.Top && Y < band.Bottom;
}

// ---- drawing ----

void TCustomChartAxis::DrawAxis(bool CalcPosAxis)
{
    if (!FParentChart)
        return;
    TCustomAxisPanel &chart = *FParentChart;
    // Has to precede the step and the texts, which depend on whether the scale shows dates.
    FDateTimeScale = AxisDateTime();
    TDrawPass pass;
    pass.WallSize = chart.AxisWallSize(this);
    chart.SetCanvasFont(*FLabelsFont);
    pass.Increment = LabelsIncrement();
    // Without CalcPosAxis the line stays where the layout put it.
    if (CalcPosAxis)
        FAxisLinePos = ShiftByPositionPercent(RectEdge(chart.ChartRect()), chart.ChartRect());
    // The title puts its own font on the canvas; the labels that follow set theirs again in
    // DrawLabelAt.
    if (!FTitle->Caption().isEmpty())
        DrawTitle();
    // Finds a calendar step for exact dates with a set increment. The label step in use can be
    // coarser than the set one, so the index climbs until its step covers it, and stops at 24 at
    // the latest.
    if (FDateTimeScale && FExactDateTime && FIncrement != 0) {
        pass.StepIndex = DateStepIndex(FIncrement);
        if (pass.StepIndex != DateTimeStepCount)
            while (pass.Increment > DateTimeStep(pass.StepIndex) && pass.StepIndex < 24)
                ++pass.StepIndex;
    }
    const bool calendarStep = pass.StepIndex >= 18 && pass.StepIndex <= 24;
    // Without a positive increment only a calendar step can carry the loop forward. A maximum
    // below the minimum gives no labels, but the axis line further down is still drawn.
    if ((pass.Increment > 0 || calendarStep) && FScaleMaximum >= FScaleMinimum) {
        switch (EffectiveLabelStyle()) {
        case talValue:
            // A handler for the next label comes before both built-in ways. The logarithmic loop
            // needs an unset increment; with a set one, a logarithmic axis is labelled by
            // ValueLoop.
            if (chart.OnGetNextAxisLabel)
                CustomLoop(pass);
            else if (FLogarithmic && FIncrement == 0)
                LogarithmicLoop(pass);
            else
                ValueLoop(pass);
            break;
        case talMark:
            SeriesLoop(pass, true);
            break;
        case talText:
            if (FIsDepth)
                DepthLoop(pass);
            else
                SeriesLoop(pass, false);
            break;
        default:
            break;
        }
    }
    // Drawn after the labels' ticks and grid lines, so the axis line lies on top where they meet.
    if (FAxis->Visible()) {
        chart.Canvas3D().AssignVisiblePen(*FAxis);
        DrawAxisLine(pass.WallSize);
    }
}

void TCustomChartAxis::DrawValueLabel(TDrawPass &Pass, double Value)
{
    const Integer p = FIsHorizontal ? XPixelOf(Value) : YPixelOf(Value);
    // Exactly one of the two calls can run. With FTickOnLabelsOnly set and the labels hidden,
    // neither does, and the value leaves no mark at all.
    if (!FTickOnLabelsOnly)
        DrawTicksAndGrid(Pass, p);
    if (FLabels) {
        if (FTickOnLabelsOnly)
            DrawTicksAndGrid(Pass, p);
        DrawLabelAt(p, FormatAxisValue(Value));
    }
}

TAxisLabelValues TCustomChartAxis::LabelValues(const TDrawPass &Pass) const
{
    // The range is copied in here, so LogarithmicLoop has to raise the scale minimum before it
    // asks for the values.
    TAxisLabelValues values;
    values.SetRange(FScaleMinimum, FScaleMaximum);
    values.SetIncrement(Pass.Increment, Pass.StepIndex);
    values.SetExactDates(FDateTimeScale && FExactDateTime);
    values.SetRoundFirstLabel(FRoundFirstLabel);
    values.SetLabelsOnAxis(FLabelsOnAxis);
    return values;
}

void TCustomChartAxis::ValueLoop(TDrawPass &Pass)
{
    for (double value : LabelValues(Pass).Linear())
        DrawValueLabel(Pass, value);
}

void TCustomChartAxis::LogarithmicLoop(TDrawPass &Pass)
{
    if (FScaleMinimum == FScaleMaximum)
        return;
    const double base = FLogarithmicBase;
    const bool raised = FScaleMinimum <= 0;
    // No power of the base reaches zero, so a minimum of 0 becomes 0.1 and a negative one 1e-10.
    // This changes the axis' own scale, and the range has to follow it; both keep their new values
    // after the loop.
    if (raised) {
        FScaleMinimum = FScaleMinimum == 0 ? 0.1 : 1e-10;
        FScaleRange = FScaleMaximum - FScaleMinimum;
    }
    TChartCanvas3D &canvas = FParentChart->Canvas3D();
    for (double value : LabelValues(Pass).Logarithmic(base, raised)) {
        DrawValueLabel(Pass, value);
        if (FMinorTicks->Visible()) {
            // Divides the span up to the next power evenly by value. From 1 to 10 with 3 minor
            // ticks the step is 9 / 4 = 2.25, which gives 3.25, 5.5 and 7.75; on the logarithmic
            // scale they move closer together towards 10.
            const double step = (base * value - value) / (FMinorTickCount + 1);
            for (Integer i = 1; i <= FMinorTickCount; ++i) {
                const double minor = value + i * step;
                // The last label's span usually runs past the end of the scale, so its remaining
                // minor ticks are dropped.
                if (minor > FScaleMaximum)
                    break;
                canvas.AssignVisiblePen(*FMinorTicks);
                DrawTick(PixelOf(minor), 1, FMinorTickLength, Pass.WallSize);
            }
        }
    }
}

void TCustomChartAxis::CustomLoop(TDrawPass &Pass)
{
    // The same variable goes to the handler at each call, so the handler can derive the next label
    // from the previous one.
    double value = FScaleMinimum;
    // The limit of 1001 calls ends the loop even when the handler never asks to stop.
    for (Integer i = 0; i <= 1000; ++i) {
        // Preset to true, so a handler that leaves it alone ends the loop. If that happens at the
        // first call, the axis falls back to its normal value labels; later it just ends the
        // series.
        bool stop = true;
        FParentChart->OnGetNextAxisLabel(this, i, value, stop);
        if (stop) {
            if (i == 0)
                ValueLoop(Pass);
            return;
        }
        // The small tolerance keeps a label at either end that rounding has pushed slightly
        // outside the scale.
        if (value < FScaleMinimum - 1e-7 || value > FScaleMaximum + 1e-7)
            return;
        DrawValueLabel(Pass, value);
    }
}

void TCustomChartAxis::SeriesLoop(TDrawPass &Pass, bool MarkTexts)
{
    TCustomAxisPanel &chart = *FParentChart;
    std::vector<TChartSeries *> labelled;
    Integer first = -1, last = -1;
    // Collects the series that can supply texts and the joint range of their visible points: 3 to
    // 8 and 5 to 12 give 3 to 12.
    for (Integer i = 0; i < chart.SeriesCount(); ++i) {
        TChartSeries *series = chart.SeriesAt(i);
        if (!HasLabelledSeries(!MarkTexts, series))
            continue;
        // Added before the visibility test, so a series without visible points does not widen the
        // range but can still supply a text.
        labelled.push_back(series);
        series->CalcFirstLastVisible();
        if (series->FirstVisibleIndex() == -1)
            continue;
        first = first == -1 ? series->FirstVisibleIndex() : std::min(first, series->FirstVisibleIndex());
        last = std::max(last, series->LastVisibleIndex());
    }
    if (first == -1)
        return;
    // Labels can collide only along the axis. Text running that way counts by its width, text
    // running across it by its line height times the number of lines.
    const bool byWidth =
        FIsHorizontal ? (FLabelsAngle != 90 && FLabelsAngle != 270) : (FLabelsAngle == 90 || FLabelsAngle == 270);
    TChartCanvas3D &canvas = chart.Canvas3D();
    bool drawnBefore = false;
    Integer oldLabelPos = 0, oldSize = 0;
    for (Integer t = first; t <= last; ++t) {
        // The first series in the list that has a point t supplies both text and position, so an
        // index gets one label at most even when several series share it.
        TChartSeries *source = nullptr;
        for (TChartSeries *series : labelled)
            if (series->Count() > t) {
                source = series;
                break;
            }
        if (!source)
            continue;
        QString text = MarkTexts ? source->GetMarkText(t) : source->ValueLabelAt(t);
        // Runs ahead of the range and overlap tests, so the handler is also asked about points
        // that end up without a label.
        if (chart.OnGetAxisLabel)
            chart.OnGetAxisLabel(this, source, t, text);
        const double value = FIsHorizontal ? source->XValueAt(t) : source->YValueAt(t);
        if (value < FScaleMinimum || value > FScaleMaximum)
            continue;
        const Integer p = PixelOf(value);
        if (!FTickOnLabelsOnly)
            DrawTicksAndGrid(Pass, p);
        if (!FLabels)
            continue;
        chart.SetCanvasFont(*FLabelsFont);
        Integer lines = 0;
        Integer size = byWidth ? MultiLineTextWidth(&chart, text, lines) : canvas.FontHeight() * CountTextLines(text);
        bool draw = true;
        // Compares half sizes around the label centres, with the later one enlarged by the
        // separation. For labels 44 wide and a separation of 10, the first keeps 22; the next gets
        // (44 + 8) / 2 = 26. After a label at 100 the next one is drawn from 148 on.
        if (FLabelsSeparation != 0 && drawnBefore) {
            size = (size + Integer(Trunc(size * 0.02 * FLabelsSeparation))) / 2;
            // Positions may rise or fall with the index, so both directions are tested. A skipped
            // label leaves the old position and size alone, and the next one is compared with the
            // last label drawn.
            draw = p >= oldLabelPos ? p - size >= oldLabelPos + oldSize : p + size <= oldLabelPos - oldSize;
            if (draw) {
                oldLabelPos = p;
                oldSize = size;
            }
        } else {
            // Reached by the first label and, with a separation of 0, by each one; these are drawn
            // without a test.
            oldLabelPos = p;
            oldSize = size / 2;
        }
        if (!draw)
            continue;
        drawnBefore = true;
        // Placed after the overlap test so that a skipped label gets no tick.
        if (FTickOnLabelsOnly)
            DrawTicksAndGrid(Pass, p);
        DrawLabelAt(p, text);
    }
}

// Labels one position per series, counted down from the scale's maximum. For a scale from -0.5 to
// 2.5, Trunc gives the indexes 0 to 2, and they land at the depths 2, 1 and 0.
void TCustomChartAxis::DepthLoop(TDrawPass &Pass)
{
    TCustomAxisPanel &chart = *FParentChart;
    if (chart.SeriesList().CountActive() == 0)
        return;
    const Integer high = Integer(Trunc(FScaleMaximum));
    for (Integer t = Integer(Trunc(FScaleMinimum)); t <= high; ++t) {
        const Integer p = DepthPixelOf(FScaleMaximum - t - 0.5);
        if (!FTickOnLabelsOnly)
            DrawTicksAndGrid(Pass, p);
        if (FLabels) {
            QString text = chart.LegendSeriesTitle(t);
            if (chart.OnGetAxisLabel)
                chart.OnGetAxisLabel(this, nullptr, t, text);
            DrawLabelAt(p, text);
        }
    }
}

void TCustomChartAxis::DrawTicksAndGrid(TDrawPass &Pass, Integer P)
{
    TChartCanvas3D &canvas = FParentChart->Canvas3D();
    if (FTicks->Visible()) {
        canvas.AssignVisiblePen(*FTicks);
        DrawTick(P, 1, FTickLength, Pass.WallSize);
    }
    // A centred grid line lies midway between two labels, so the first label gets none: after
    // ticks at 100 and 140 the line is at 120.
    if (FGrid->Visible()) {
        if (!FGridCentered)
            DrawGridLine(P);
        else if (Pass.OldPos > -1)
            DrawGridLine(ScaleNearest((Pass.OldPos + P) * 0.5));
    }
    // The negative offset and length turn the tick towards the inside of the chart.
    if (FTicksInner->Visible()) {
        canvas.AssignVisiblePen(*FTicksInner);
        DrawTick(P, -1, -FTickInnerLength, Pass.WallSize);
    }
    // Fills the gap back to the previous tick. From 100 to 140 with 3 minor ticks the step is 10,
    // and they are drawn at 130, 120 and 110. Logarithmic axes get theirs in LogarithmicLoop,
    // where the spacing is uneven.
    if (FMinorTicks->Visible() && Pass.OldPos > -1 && !FLogarithmic) {
        canvas.AssignVisiblePen(*FMinorTicks);
        const double step = double(P - Pass.OldPos) / (FMinorTickCount + 1);
        for (Integer i = 1; i <= FMinorTickCount; ++i)
            DrawTick(P - ScaleNearest(i * step), 1, FMinorTickLength, Pass.WallSize);
    }
    // Has to be last, since the grid line and the minor ticks above still need the previous
    // position.
    Pass.OldPos = P;
}

// Bottom and left ticks lie on the front plane at depth 0 and start outside the wall; top and
// right ticks lie at the back, at the chart's depth. At the bottom with the line at 300 and no
// wall, an offset of 1 and a length of 4 run from 301 to 305.
void TCustomChartAxis::DrawTick(Integer P, Integer Offset, Integer Length, Integer WallSize)
{
    TCustomAxisPanel &chart = *FParentChart;
    TChartCanvas3D &canvas = chart.Canvas3D();
    const Integer depth = chart.ChartDepth();
    switch (Side()) {
    case sideDepth:
        // On the depth axis P is a depth coordinate, and the tick lies at the height of the
        // chart's bottom edge.
        canvas.HorizontalLine3D(FAxisLinePos + Offset, FAxisLinePos + Offset + Length, chart.ChartRect().Bottom, P);
        break;
    case sideTop:
        canvas.VerticalLine3D(P, FAxisLinePos - Offset, FAxisLinePos - Offset - Length, depth);
        break;
    case sideRight:
        canvas.HorizontalLine3D(FAxisLinePos + Offset, FAxisLinePos + Offset + Length, P, depth);
        break;
    case sideBottom: {
        const Integer e = Offset + WallSize;
        canvas.VerticalLine3D(P, FAxisLinePos + e, FAxisLinePos + e + Length, 0);
        break;
    }
    case sideLeft: {
        const Integer e = Offset + WallSize;
        canvas.HorizontalLine3D(FAxisLinePos - e, FAxisLinePos - e - Length, P, 0);
        break;
    }
    }
}

void TCustomChartAxis::DrawGridLine(Integer P)
{
    TCustomAxisPanel &chart = *FParentChart;
    TChartCanvas3D &canvas = chart.Canvas3D();
    if (!FGrid->Visible())
        return;
    // With a clear brush and a transparent background, the gaps of a dotted pen show what lies
    // behind them.
    canvas.Brush()->SetStyle(bsClear);
    canvas.SetBackMode(TRANSPARENT);
    canvas.AssignVisiblePen(*FGrid);
    chart.CheckPenWidth(*canvas.Pen());
    if (FGrid->Color() == clAutomaticColor)
        canvas.Pen()->SetColor(clGray);
    const TRect &r = chart.ChartRect();
    const Integer depth = chart.ChartDepth();
    const bool is3D = chart.View3D();
    switch (Side()) {
    case sideDepth:
        // A depth position shows as two lines, one up the left side and one along the bottom.
        canvas.VerticalLine3D(r.Left, r.Top, r.Bottom, P);
        canvas.HorizontalLine3D(r.Left, r.Right, r.Bottom, P);
        break;
    case sideTop:
    case sideBottom:
        if (!is3D) {
            canvas.VerticalLine(P, r.Top, r.Bottom);
            break;
        }
        // In 3D the line of a bottom axis first runs from the front to the back at the height of
        // the axis, then up the back plane. A top axis already stands at the back and needs only
        // the second part.
        if (Side() == sideBottom)
            canvas.DepthLine3D(P, FAxisLinePos, 0, depth);
        canvas.VerticalLine3D(P, r.Top, r.Bottom, depth);
        break;
    case sideLeft:
    case sideRight:
        if (!is3D) {
            canvas.HorizontalLine(r.Left, r.Right, P);
            break;
        }
        if (Side() == sideLeft)
            canvas.DepthLine3D(FAxisLinePos, P, 0, depth);
        canvas.HorizontalLine3D(r.Left, r.Right, P, depth);
        break;
    }
    // The canvas is shared, so the background mode does not stay transparent for whatever is drawn
    // next.
    canvas.SetBackMode(OPAQUE);
}

void TCustomChartAxis::PrepareTextCanvas(TFont &Font)
{
    TCustomAxisPanel &chart = *FParentChart;
    TChartCanvas3D &canvas = chart.Canvas3D();
    chart.SetCanvasFont(Font);
    canvas.Brush()->SetColor(chart.Color());
    // A clear brush keeps the text from painting a filled box over grid lines and ticks.
    canvas.Brush()->SetStyle(bsClear);
    // White text would vanish on paper.
    if (chart.Printing() && ColorToRGB(canvas.Font()->Color()) == clWhite)
        canvas.Font()->SetColor(clBlack);
}

void TCustomChartAxis::DrawLabelAt(Integer P, const QString &Text)
{
    TCustomAxisPanel &chart = *FParentChart;
    TChartCanvas3D &canvas = chart.Canvas3D();
    PrepareTextCanvas(*FLabelsFont);
    if (FIsDepth) {
        canvas.SetTextAlign(TA_LEFT);
        canvas.TextOut3D(FLabelsPos, chart.ChartRect().Bottom, P, Text);
    } else if (FIsHorizontal) {
        DrawLabelText(P, FLabelsPos, FLabelsAngle, Text);
    } else {
        DrawLabelText(FLabelsPos, P, FLabelsAngle, Text);
    }
}

// Anchors the text so that it grows away from the chart and stays centred on its tick, for one or
// more lines. The angle selects the alignment, then the start is moved back so that the loop's
// first advance lands on the first line.
void TCustomChartAxis::DrawLabelText(Integer X, Integer Y, Integer Angle, const QString &Text)
{
    TCustomAxisPanel &chart = *FParentChart;
    TChartCanvas3D &canvas = chart.Canvas3D();
    const Integer fontHeight = canvas.FontHeight();
    const Integer h = fontHeight / 2;
    const bool horizontal = FIsHorizontal, other = FIsOtherSide;
    Integer align = 0;
    switch (Angle) {
    case 0:
        align = kLabelAlignment[horizontal][other];
        if (!horizontal)
            Y -= h;
        break;
    case 90:
        // At 90 degrees text reads upwards: at a bottom axis its end touches the label position,
        // at a top axis its beginning does. Half a line height centres it on the tick.
        if (horizontal) {
            align = kLabelAlignment[0][other];
            X -= h;
        } else {
            align = kLabelAlignment[1][!other];
        }
        break;
    case 180:
        // Upside-down text extends the opposite way from its anchor, so the alignment is taken
        // from the opposite side's entry.
        align = kLabelAlignment[horizontal][!other];
        if (!horizontal)
            Y += h;
        break;
    case 270:
        if (horizontal) {
            align = kLabelAlignment[0][!other];
            X += h;
        } else {
            align = kLabelAlignment[1][other];
        }
        break;
    default:
        break;
    }
    // Top and right labels belong to the back plane, like their ticks.
    const Integer z = other ? chart.ChartDepth() : 0;
    canvas.SetTextAlign(align);
    const QStringList lines = TextLines(Text);
    const Integer n = Integer(lines.size());
    // At 180 and 270 degrees successive lines follow each other towards smaller coordinates, hence
    // the negative step.
    const Integer lh = Angle == 180 || Angle == 270 ? -fontHeight : fontHeight;
    const Integer off = lh * n;
    // The loop advances before it draws, so the start lies one line early. With a line height of
    // 14 and two lines, a bottom label is drawn at Y and Y + 14. A top label, anchored at its
    // lower edge, is drawn at Y - 14 and Y, so the block ends at the axis.
    if (horizontal) {
        if (Angle == 0)
            Y -= other ? off : lh;
        else if (Angle == 180)
            Y -= other ? lh : off;
        else if (Angle == 90 || Angle == 270)
            X -= ScaleNearest(lh * 0.5 * (n + 1));
    } else {
        // Together with the half-line shift above, this centres the block on the tick. With a line
        // height of 14, one line is drawn at Y - 7 and two lines at Y - 14 and Y. Text at 90 or
        // 270 degrees stacks away from the chart instead.
        if (Angle == 0 || Angle == 180)
            Y -= ScaleNearest(lh * 0.5 * (n + 1));
        else if (Angle == 90)
            X -= other ? lh : off;
        else if (Angle == 270)
            X -= other ? off : lh;
    }
    for (const QString &line : lines) {
        if (Angle == 0) {
            Y += lh;
            canvas.TextOut3D(X, Y, z, line);
            continue;
        }
        if (Angle == 180)
            Y += lh;
        else if (Angle == 90 || Angle == 270)
            X += lh;
        canvas.RotatedTextOut3D(X, Y, z, line, Angle);
    }
    // Puts back left alignment, so that this label's setting does not reach later texts on the
    // canvas.
    canvas.SetTextAlign(TA_LEFT);
}

void TCustomChartAxis::DrawTitle()
{
    TCustomAxisPanel &chart = *FParentChart;
    TChartCanvas3D &canvas = chart.Canvas3D();
    PrepareTextCanvas(FTitle->Font());
    // The title of a depth axis stands halfway into the depth and ignores the title's angle; the
    // other axes centre theirs on the middle of the axis.
    if (FIsDepth) {
        canvas.SetTextAlign(TA_LEFT);
        canvas.TextOut3D(FTitlePos, chart.ChartRect().Bottom, chart.ChartDepth() / 2, FTitle->Caption());
    } else if (FIsHorizontal) {
        DrawLabelText(FCenterPixel, FTitlePos, FTitle->Angle(), FTitle->Caption());
    } else {
        DrawLabelText(FTitlePos, FCenterPixel, FTitle->Angle(), FTitle->Caption());
    }
}
