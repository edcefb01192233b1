// The drawing frame of the series base: the visible points, marks and their texts, legend texts and symbols,
// depth order, screen positions, clicks and sample values.
#include "chart/ChartSeries.h"

#include "chart/ChartCanvas3D.h"
#include "chart/ChartCanvasRoutines.h"
#include "chart/ChartProcs.h"
#include "chart/CustomAxisPanel.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/Services.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <limits>

// ---- visible points ----

void TChartSeries::CalcFirstLastVisible()
{
    // Cleared first, so that each early return below that sets nothing leaves -1 in both, meaning
    // no visible points.
    FFirstVisibleIndex = FLastVisibleIndex = -1;
    const Integer count = Count();
    if (count == 0)
        return;
    // Visibility is judged by the positions, which are in the list that does not hold the main
    // values: X for a kind whose values are Y, and Y for the reverse. The axis is picked to match.
    TChartValueList *positions = MainValuesAreY() ? FXValues.get() : FYValues.get();
    TCustomChartAxis *axis = MainValuesAreY() ? FActualHorizAxis : FActualVertAxis;
    // Cutting the range by index works only on sorted positions. An unsorted list could have
    // visible points anywhere, so all points count as visible, as they do when there is no axis or
    // chart to measure against.
    if (!FUseVisibleRange || positions->Order() == loNone || !axis || !FParentChart) {
        FFirstVisibleIndex = 0;
        FLastVisibleIndex = count - 1;
        return;
    }
    const TRect &r = FParentChart->ChartRect();
    double minValue, maxValue;
    // Finds the values at the two edges of the chart area so that minValue is the smaller one.
    // Vertical pixels grow downwards, so the bottom edge holds the minimum, and an inverted axis
    // swaps the two edges in either direction.
    if (axis->IsHorizontal()) {
        minValue = axis->ValueAtPixel(axis->Inverted() ? r.Right : r.Left);
        maxValue = axis->ValueAtPixel(axis->Inverted() ? r.Left : r.Right);
    } else {
        minValue = axis->ValueAtPixel(axis->Inverted() ? r.Top : r.Bottom);
        maxValue = axis->ValueAtPixel(axis->Inverted() ? r.Bottom : r.Top);
    }
    Integer first = 0;
    // Skips the points before the lower edge. If it runs past the last one, everything lies below
    // the visible range and both indexes stay -1.
    while (positions->ValueAt(first) < minValue) {
        ++first;
        if (first > count - 1)
            return;
    }
    Integer last;
    if (positions->LastValue() <= maxValue) {
        last = count - 1;
    } else {
        last = first;
        // Stops at the first position that reaches or passes the upper edge. For positions 1, 2,
        // 3, 8 and a range of 1.5 to 3.5, first is 1 and last stops at 3, the index of the 8.
        while (last < count - 1 && positions->ValueAt(last) < maxValue)
            ++last;
        // Steps back from a point strictly beyond the edge; one exactly on it stays. If no point
        // is inside, the range becomes empty: positions 1 and 10 with a range of 4 to 6 give first
        // 1 and last 0.
        if (!FKeepPointBeyondEdge && positions->ValueAt(last) > maxValue)
            --last;
    }
    FFirstVisibleIndex = first;
    FLastVisibleIndex = last;
}

void TChartSeries::DrawAllValues()
{
    if (DrawValuesForward()) {
        for (Integer i = FFirstVisibleIndex; i <= FLastVisibleIndex; ++i)
            DrawValue(i);
    } else {
        for (Integer i = FLastVisibleIndex; i >= FFirstVisibleIndex; --i)
            DrawValue(i);
    }
}

void TChartSeries::DoBeforeDrawValues()
{
    if (BeforeDrawValues)
        BeforeDrawValues(this);
}

void TChartSeries::DoAfterDrawValues()
{
    if (AfterDrawValues)
        AfterDrawValues(this);
}

// ---- marks ----

void TChartSeries::DrawMark(Integer ValueIndex, const QString &Text, TSeriesMarkPosition &Position)
{
    FMarks->DrawItem(ValueIndex, ValueColorAt(ValueIndex), Position, Text);
}

void TChartSeries::DrawMarks()
{
    // Besides the missing chart, this catches the -1 range, which would otherwise run the loop
    // once with index -1.
    if (!FParentChart || FFirstVisibleIndex < 0)
        return;
    TChartCanvas3D &canvas = FParentChart->Canvas3D();
    TSeriesMarkPosition position;
    for (Integer i = FFirstVisibleIndex; i <= FLastVisibleIndex; ++i) {
        if (ValueColorAt(i) == clNone)
            continue;
        const QString text = GetMarkText(i);
        if (text.isEmpty())
            continue;
        // Set again for every mark, so that each one starts from the marks' own font, whatever the
        // zoom step or DrawMark did to the canvas for the mark before.
        FParentChart->SetCanvasFont(FMarks->Font());
        if (FParentChart->View3D() && FParentChart->View3DOptions().ZoomText()) {
            // Zoom is a percentage: size 10 at 150 gives 15. A strong reduction can round to 0, as
            // size 10 at 4 does, so the size is held at 1 or more before it becomes a height.
            const Integer zoomed =
                Integer(Round(PanelFontSize(FMarks->Font()) * FParentChart->View3DOptions().Zoom() * 0.01));
            canvas.Font()->SetHeight(PanelFontHeight(std::max(1, zoomed)));
        }
        Integer lines = 0;
        // This call also fills lines, which the height below needs, so the width has to be
        // measured first. The width of one W is added as room beside the text.
        Integer w = MultiLineTextWidth(FParentChart, text, lines) + canvas.TextWidth(QStringLiteral("W"));
        Integer h = canvas.FontHeight() * lines;
        canvas.AssignVisiblePen(FMarks->Frame());
        // The frame runs along both sides, so its width counts twice in each direction: a frame of
        // 2 adds 4 to the width and the height.
        if (FMarks->Frame().Visible()) {
            w += 2 * FMarks->Frame().Width();
            h += 2 * FMarks->Frame().Width();
        }
        position.Width = w;
        position.Height = h;
        position.ArrowEnd = {ScreenXOf(i), ScreenYOf(i)};
        position.ArrowStart = position.ArrowEnd;
        // Centres the box over the point with its last pixel row on it. A box of 40 by 20 at point
        // (100, 80) starts at (80, 61) and covers rows 61 to 80. DrawMark gets the position by
        // reference, so a kind can move it before drawing.
        position.TopLeft = {position.ArrowEnd.X - w / 2, position.ArrowEnd.Y - h + 1};
        DrawMark(i, text, position);
    }
}

// Measures the size of the value against the sum of absolute values, so the sign is lost: -30 in a
// total of 120 gives 25. A total of 0 would divide by zero and is reported as 100. AddTotal
// appends the formatted total.
QString TChartSeries::PercentText(Integer ValueIndex, bool AddTotal) const
{
    const double total = MainValueList()->TotalAbsolute();
    const double percent = total == 0 ? 100 : std::fabs(MainValueAt(ValueIndex)) * 100 / total;
    const QString text = FormatFloat(FPercentFormat, percent);
    if (!AddTotal)
        return text;
    return QStringLiteral("%1 of %2").arg(text, FormatFloat(FValueFormat, total));
}

QString TChartSeries::LabelOrValue(Integer ValueIndex) const
{
    const QString label = ValueLabelAt(ValueIndex);
    return label.isEmpty() ? FormatFloat(FValueFormat, MainValueAt(ValueIndex)) : label;
}

// Prefers the horizontal axis' own formatting, so the text agrees with the axis labels; the value
// format serves only while no axis is resolved.
QString TChartSeries::XValueText(Integer ValueIndex) const
{
    if (!FActualHorizAxis)
        return FormatFloat(FValueFormat, XValueAt(ValueIndex));
    return FActualHorizAxis->FormatAxisValue(XValueAt(ValueIndex));
}

QString TChartSeries::GetMarkText(Integer ValueIndex) const
{
    const QString value = FormatFloat(FValueFormat, MainValueAt(ValueIndex));
    QString text;
    switch (FMarks->Style()) {
    case smsValue:
        text = value;
        break;
    case smsPercent:
        text = PercentText(ValueIndex, false);
        break;
    case smsLabel:
        text = LabelOrValue(ValueIndex);
        break;
    case smsLabelPercent:
        text = LabelOrValue(ValueIndex) + u' ' + PercentText(ValueIndex, false);
        break;
    case smsLabelValue:
        text = LabelOrValue(ValueIndex) + u' ' + value;
        break;
    case smsLegend:
        // The legend text is composed by the chart, so without one the text stays empty. The cast
        // is needed because the chart takes a non-const series from this const method.
        if (FParentChart)
            text = FParentChart->FormatLegendText(const_cast<TChartSeries *>(this), ValueIndex);
        break;
    case smsPercentTotal:
        text = PercentText(ValueIndex, true);
        break;
    case smsLabelPercentTotal:
        text = LabelOrValue(ValueIndex) + u' ' + PercentText(ValueIndex, true);
        break;
    case smsXValue:
        text = XValueText(ValueIndex);
        break;
    }
    // Runs last, so the handler sees the text of the chosen style and has the final word on it.
    if (OnGetMarkText)
        OnGetMarkText(const_cast<TChartSeries *>(this), ValueIndex, text);
    return text;
}

// ---- legend ----

TColor TChartSeries::LegendItemColor(Integer LegendIndex) const
{
    return ValueColorAt(LegendIndex);
}

QString TChartSeries::LegendItemText(Integer LegendIndex, TLegendTextStyle TextStyle) const
{
    // The legend row is translated once, and the label and all numbers are then read with the
    // point index.
    const Integer i = LegendToValueIndex(LegendIndex);
    const QString label = ValueLabelAt(i);
    if (TextStyle == ltsPlain)
        return label;
    if (TextStyle == ltsXValue)
        return XValueText(i);
    const double value = MainValueAt(i);
    const QString valueText = FormatFloat(FValueFormat, value);
    const double total = MainValueList()->TotalAbsolute();
    // The signed share, unlike the marks' percent.
    const QString percentText = FormatFloat(FPercentFormat, total == 0 ? 100 : 100 * value / total);
    switch (TextStyle) {
    case ltsLeftValue:
        return valueText + u' ' + label;
    case ltsRightValue:
        return label + u' ' + valueText;
    case ltsLeftPercent:
        return percentText + u' ' + label;
    case ltsRightPercent:
        return label + u' ' + percentText;
    default:
        return label;
    }
}

void TChartSeries::DrawLegendItem(Integer ValueIndex, const TRect &Rect)
{
    // An index of -1 asks for the symbol of the whole series, drawn in the series colour. When
    // every point has its own colour no single one fits, so nothing is drawn.
    if (!FParentChart || (ValueIndex == -1 && FColorEachPoint))
        return;
    TChartCanvas3D &canvas = FParentChart->Canvas3D();
    const TColor color = ValueIndex == -1 ? FSeriesColor : LegendItemColor(ValueIndex);
    canvas.Brush()->SetColor(color);
    if (color == clNone)
        return;
    TColor backColor = FParentChart->LegendColor();
    TBrushStyle brushStyle = bsSolid;
    PrepareLegendCanvas(ValueIndex, backColor, brushStyle);
    // PrepareLegendCanvas may leave an automatic background, which is resolved in two steps: first
    // to the legend's colour and, if that is automatic too, to the chart's.
    if (backColor == clAutomaticColor) {
        backColor = FParentChart->LegendColor();
        if (backColor == clAutomaticColor)
            backColor = FParentChart->Color();
    }
    // The colour is read back from the brush instead of using the local variable, so that a change
    // made by PrepareLegendCanvas takes effect.
    FParentChart->SetBrushCanvas(canvas.Brush()->Color(), brushStyle, backColor);
    DrawLegendShape(ValueIndex, Rect);
}

// Needs a parent chart and a prepared brush. DrawLegendItem sees to both before calling, and an
// override can rely on the same.
void TChartSeries::DrawLegendShape(Integer ValueIndex, const TRect &Rect)
{
    (void)ValueIndex;
    TChartCanvas3D &canvas = FParentChart->Canvas3D();
    canvas.RectangleOf(Rect);
    const TColor color = canvas.Brush()->Color();
    if (color == FParentChart->LegendColor()) {
        // A symbol in the legend's own colour would vanish: it gets an outline.
        canvas.Brush()->SetStyle(bsClear);
        // A black symbol on a black legend needs a white outline to show. The comparison is on the
        // resolved RGB value, so a system colour that comes out black counts too. The pen is set
        // to black afterwards.
        if (ColorToRGB(color) == clBlack)
            canvas.Pen()->SetColor(clWhite);
        canvas.RectangleOf(Rect);
        canvas.Pen()->SetColor(clBlack);
    }
}

// ---- screen positions ----

Integer TChartSeries::XScreenPos(double Value) const
{
    return FActualHorizAxis ? FActualHorizAxis->XPixelOf(Value) : 0;
}

Integer TChartSeries::YScreenPos(double Value) const
{
    return FActualVertAxis ? FActualVertAxis->YPixelOf(Value) : 0;
}

double TChartSeries::XScreenToValue(Integer Position) const
{
    return FActualHorizAxis ? FActualHorizAxis->ValueAtPixel(Position) : 0;
}

Integer TChartSeries::ScreenXOf(Integer Index) const
{
    return XScreenPos(XValueAt(Index));
}

Integer TChartSeries::ScreenYOf(Integer Index) const
{
    return YScreenPos(YValueAt(Index));
}

// ---- depth ----

void TChartSeries::AssignZOrder()
{
    if (!FParentChart)
        return;
    // A fixed series takes no index from the chart but may raise the chart's highest order to its
    // own. The maximum keeps it from lowering what another series has set.
    if (FFixedZOrder != -1) {
        FParentChart->SetHighestZOrder(std::max(FParentChart->HighestZOrder(), ZOrder()));
        return;
    }
    // On a flat chart every series without a fixed order gets depth 0; in 3D each call draws the
    // next index from the chart, so the order of calls decides the depth order.
    FDepthIndex = FParentChart->View3D() ? FParentChart->NextDepthIndex() : 0;
}

bool TChartSeries::SharesDepth() const
{
    if (!FParentChart)
        return false;
    const TChartSeriesList &list = FParentChart->SeriesList();
    for (Integer i = 0; i < list.Count(); ++i) {
        TChartSeries *other = list.Get(i);
        if (other != this && other->Active() && other->ZOrder() == ZOrder())
            return true;
    }
    return false;
}

// Walks the chart's list up to this series and fails on any active one at the same depth before
// it. With A inactive, then B and C, all at depth 1, B is the first of the group. Exactly one
// active series per depth answers true, which suits work to be done once per group.
bool TChartSeries::IsFirstOfDepthGroup() const
{
    if (!FActive || !FParentChart)
        return false;
    const TChartSeriesList &list = FParentChart->SeriesList();
    for (Integer i = 0; i < list.Count(); ++i) {
        TChartSeries *other = list.Get(i);
        if (other == this)
            return true;
        if (other->Active() && other->ZOrder() == ZOrder())
            return false;
    }
    return true;
}

double TChartSeries::PointOrigin(Integer Index, bool SumAll) const
{
    double result = 0;
    if (!FParentChart)
        return result;
    const TChartSeriesList &list = FParentChart->SeriesList();
    for (Integer i = 0; i < list.Count(); ++i) {
        TChartSeries *other = list.Get(i);
        // Without SumAll only the series listed before this one count. With values 10, 20 and 30
        // in three active series of one kind, the third gets 30 as its origin, and any of them
        // gets 60 with SumAll.
        if (!SumAll && other == this)
            break;
        // Of the same kind: one class descends from the other.
        const bool sameKind = KindIncludes(other) || other->KindIncludes(this);
        // A shorter series adds nothing at an index it does not have, and inactive ones leave no
        // gap in the stack.
        if (other->Active() && sameKind && other->Count() > Index)
            result += other->MarkValue(Index);
    }
    return result;
}

// ---- clicks ----

bool TChartSeries::DoSeriesClick(TChartSeries *Sender, Integer ValueIndex, TMouseButton Button, TShiftState Shift,
                                 Integer X, Integer Y)
{
    // At most one handler runs per click. The result tells whether one was called, not what it
    // did, and the chart is told in both cases, so a false clears an earlier true.
    bool handled = false;
    if (Shift.Contains(ssDouble) && OnDblClick) {
        handled = true;
        OnDblClick(Sender, ValueIndex, Button, Shift, X, Y);
    } else if (OnClick) {
        handled = true;
        OnClick(Sender, ValueIndex, Button, Shift, X, Y);
    }
    if (FParentChart)
        FParentChart->SetClickHandled(handled);
    return handled;
}

// ---- sample values ----

void TChartSeries::AddSampleValues(Integer NumValues)
{
    // Checked before ClearPoints, so a bad count leaves the existing points untouched.
    if (NumValues <= 0)
        throw Exception(QStringLiteral("FillSampleValues NumValues must be > 0"));
    ClearPoints();
    Randomize();
    double minY = 0, maxY = 1000, minX, maxX;
    if (FParentChart && FParentChart->LargestPointCount() > 0) {
        minY = FParentChart->SeriesMinY(FActualVertAxis);
        maxY = FParentChart->SeriesMaxY(FActualVertAxis);
        // A range of zero width would give samples without spread, so it is widened: 5 to 5
        // becomes 5 to 10, and 0 to 0 becomes 0 to 1000.
        if (minY == maxY)
            maxY = minY == 0 ? 1000 : 2 * minY;
        minX = FParentChart->SeriesMinX(FActualHorizAxis);
        maxX = FParentChart->SeriesMaxX(FActualHorizAxis);
        if (minX == maxX)
            maxX = minX == 0 ? NumValues : 2 * minX;
    } else if (FXValues->DateTime()) {
        // Starts today and spans NumValues - 1 days, so the step worked out below is one day per
        // point.
        minX = Date();
        maxX = minX + NumValues - 1;
    } else {
        minX = 0;
        maxX = NumValues - 1;
    }
    double stepX = maxX - minX;
    // There is one step fewer than there are points, so ten points from 0 to 9 are 1 apart. A
    // single point skips the division, which would be by zero.
    if (NumValues > 1)
        stepX /= NumValues - 1;
    // Held within the range of Integer, because the rounded difference is converted to one on the
    // next line.
    const double difY = std::clamp(maxY - minY, -2147483647.0, 2147483647.0);
    const Integer d = Integer(Round(difY));
    double y = Random(d) + minY;
    double x = minX;
    const Integer delta = d / 4;
    // Automatic repainting is switched off while the points go in and then put back to what it
    // was, so the chart is redrawn by the Repaint at the end and not for each point.
    const bool repainting = FParentChart ? FParentChart->AutoRepaint() : true;
    if (FParentChart)
        FParentChart->SetAutoRepaint(false);
    for (Integer i = 0; i < NumValues; ++i) {
        // A random walk: with a spread of 1000, delta is 250 and each step lies between -125 and
        // 124. The absolute value reflects the walk at zero, so no sample is negative.
        y = std::fabs(y + Random(delta) - delta / 2);
        AddPointXY(x, y);
        x += stepX;
    }
    if (FParentChart)
        FParentChart->SetAutoRepaint(repainting);
    NotifyValue(scRefresh, 0);
    Repaint();
}

void TChartSeries::PrepareForGallery(bool Flag)
{
    // Replaces the points of the series with four samples, so it is meant for a preview series and
    // not for one holding real data. Marks and point colours go off, and a false Flag also turns
    // the series silver.
    AddSampleValues(4);
    FMarks->SetVisible(false);
    SetColorEachPoint(false);
    if (!Flag)
        SetSeriesColor(clSilver);
}
