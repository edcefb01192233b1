// The legend: which items it lists (series, the values of one series, the last values), how many fit at its
// side of the chart rectangle, how it draws them, which item lies under the mouse, and the room it takes.
#include "chart/ChartLegend.h"

#include "chart/Chart.h"
#include "chart/ChartCanvas3D.h"
#include "chart/ChartFontObject.h"
#include "chart/ChartPen.h"
#include "chart/ChartProcs.h"
#include "chart/engine/LegendLayout.h"

#include <algorithm>
#include <vector>

// Lays out, draws and hit-tests the legend from options kept in its fields. Setters pass through
// Store, which invalidates the chart when a value really changes. DrawLegend settles the automatic
// style, measures the item texts, lets a TLegendLayout place them, paints the box and items, and
// then takes the room from the chart rectangle. It leaves the legend's rectangle, columns and rows
// in fields, and Clicked works from these, so its answers describe the last drawing.
TCustomChartLegend::TCustomChartLegend(TCustomChart *Chart) : TChartFontObject(Chart), FParentChart(Chart)
{
    // The brush and both pens share this handler. The legend owns them, so the captured pointer
    // lasts as long as they do.
    auto repaint = [this](TObject *) {
        if (FParentChart)
            FParentChart->InvalidateChart();
    };
    FBrush = std::make_unique<TChartBrush>(repaint);
    FBrush->SetColor(clWhite);
    FDividingLines = std::make_unique<TChartHiddenPen>(repaint);
    FFrame = std::make_unique<TChartPen>(repaint);
    ResolveLegendStyle();
}

TCustomChartLegend::~TCustomChartLegend() = default;

template <class T> void TCustomChartLegend::Store(T &Field, T Value)
{
    if (Field == Value)
        return;
    Field = Value;
    if (FParentChart)
        FParentChart->InvalidateChart();
}

void TCustomChartLegend::SetAlignment(TLegendAlignment Value)
{
    Store(FAlignment, Value);
}

void TCustomChartLegend::SetColor(TColor Value)
{
    Store(FColor, Value);
}

void TCustomChartLegend::SetColorWidth(Integer Value)
{
    // The check comes before Store, so a refused value leaves the field and the chart untouched.
    if (Value < 0 || Value > 100)
        throw LegendException(QStringLiteral("Legend Color Width must be between 0 and 100 %"));
    Store(FColorWidth, Value);
}

void TCustomChartLegend::SetFirstValue(Integer Value)
{
    // 0 is accepted and lists from the first item; 3 leaves out the first three.
    if (Value < 0)
        throw LegendException(QStringLiteral("First Legend Value must be > 0"));
    Store(FFirstValue, Value);
}

void TCustomChartLegend::SetHorizMargin(Integer Value)
{
    Store(FHorizMargin, Value);
}

void TCustomChartLegend::SetInverted(bool Value)
{
    Store(FInverted, Value);
}

void TCustomChartLegend::SetLegendStyle(TLegendStyle Value)
{
    Store(FLegendStyle, Value);
    // The resolved style is worked out from the stored one, so this has to follow Store.
    ResolveLegendStyle();
}

void TCustomChartLegend::SetMaxNumRows(Integer Value)
{
    Store(FMaxNumRows, Value);
}

void TCustomChartLegend::SetResizeChart(bool Value)
{
    Store(FResizeChart, Value);
}

void TCustomChartLegend::SetShadowColor(TColor Value)
{
    Store(FShadowColor, Value);
}

void TCustomChartLegend::SetShadowSize(Integer Value)
{
    Store(FShadowSize, Value);
}

void TCustomChartLegend::SetTextStyle(TLegendTextStyle Value)
{
    Store(FTextStyle, Value);
}

void TCustomChartLegend::SetTopPos(Integer Value)
{
    if (Value < 0 || Value > 100)
        throw LegendException(QStringLiteral("Top Legend Position must be between 0 and 100 %"));
    Store(FTopPos, Value);
}

void TCustomChartLegend::SetVertMargin(Integer Value)
{
    Store(FVertMargin, Value);
}

void TCustomChartLegend::SetVisible(bool Value)
{
    Store(FVisible, Value);
}

void TCustomChartLegend::Assign(TPersistent *Source)
{
    if (auto *legend = dynamic_cast<TCustomChartLegend *>(Source)) {
        // Fields are written directly, so copying many options does not invalidate the chart once
        // for each. The frame and brush are copied by content, and each legend keeps its own
        // objects.
        FVisible = legend->FVisible;
        FLegendStyle = legend->FLegendStyle;
        FFirstValue = legend->FFirstValue;
        FAlignment = legend->FAlignment;
        FTextStyle = legend->FTextStyle;
        FColorWidth = legend->FColorWidth;
        FHorizMargin = legend->FHorizMargin;
        FVertMargin = legend->FVertMargin;
        FResizeChart = legend->FResizeChart;
        FInverted = legend->FInverted;
        FTopPos = legend->FTopPos;
        FColor = legend->FColor;
        FFrame->Assign(static_cast<TPersistent *>(legend->FFrame.get()));
        FMaxNumRows = legend->FMaxNumRows;
        FBrush->Assign(*legend->FBrush);
        // The resolved style is worked out anew rather than copied, because an automatic style
        // depends on this legend's own chart.
        ResolveLegendStyle();
    }
    TChartFontObject::Assign(Source);
}

// ---- items ----

static TChartSeries *FirstActiveSeries(const TCustomAxisPanel &Chart)
{
    for (Integer i = 0; i < Chart.SeriesCount(); ++i)
        if (Chart.SeriesAt(i)->Active())
            return Chart.SeriesAt(i);
    return nullptr;
}

void TCustomChartLegend::ResolveLegendStyle()
{
    // An automatic style lists series when at least two are active, and otherwise the values of
    // one series. The result is stored, so it must be refreshed when the active series change.
    FResolvedStyle = FLegendStyle;
    if (FLegendStyle == lsAuto)
        FResolvedStyle = FParentChart && FParentChart->SeriesList().CountActive() >= 2 ? lsSeries : lsValues;
}

Integer TCustomChartLegend::TotalLegendItems()
{
    Integer total = 0;
    if (FResolvedStyle == lsSeries || FResolvedStyle == lsLastValues) {
        for (Integer i = 0; i < FParentChart->SeriesCount(); ++i) {
            TChartSeries *series = FParentChart->SeriesAt(i);
            if (series->Active() && series->ShowInLegend())
                ++total;
        }
    } else if (TChartSeries *first = FirstActiveSeries(*FParentChart); first && first->ShowInLegend()) {
        // A pie's points merged into its other slice have no line of their own.
        total = first->PointCount();
    }
    // Skipped items are taken off the total: 5 items with a first value of 2 leave 3, and with a
    // first value of 7 the result is held at 0.
    return std::max(0, total - FFirstValue);
}

void TCustomChartLegend::ItemText(Integer Index, QString &Text)
{
    switch (FResolvedStyle) {
    case lsValues:
        Text = FParentChart->FormatLegendText(FirstActiveSeries(*FParentChart), Index);
        break;
    case lsLastValues: {
        TChartSeries *series = FParentChart->LegendSeries(Index);
        // Without a series the index becomes -1, and a series with no points gives -1 as well.
        Text = FParentChart->FormatLegendText(series, series ? series->Count() - 1 : -1);
        break;
    }
    default:
        Text = FParentChart->LegendSeriesTitle(Index);
        break;
    }
}

QString TCustomChartLegend::FormatValueText(TChartSeries *Series, Integer ValueIndex) const
{
    // -1 means there is no value to show, and returning here keeps Series from being used.
    if (ValueIndex == -1)
        return {};
    QString text = Series->LegendItemText(ValueIndex, FTextStyle);
    // An item takes one line of the legend, so line breaks inside its text become spaces.
    text.replace(ChartLineSeparator, QLatin1Char(' '));
    return text;
}

// The widths depend on the font selected in the canvas, so the caller must set the legend's font
// first. Texts come through the chart's LegendText, the same call that drawing uses, so measured
// and drawn texts agree.
std::vector<Integer> TCustomChartLegend::MeasureItems(Integer Count)
{
    std::vector<Integer> widths;
    widths.reserve(size_t(std::max(0, Count)));
    for (Integer i = FFirstValue; i < FFirstValue + Count; ++i) {
        QString text;
        FParentChart->LegendText(i, text);
        widths.push_back(FParentChart->Canvas3D().TextWidth(text));
    }
    return widths;
}

Integer TCustomChartLegend::MaxLegendWidth(Integer Count)
{
    if (Count == -1)
        Count = TotalLegendItems();
    const std::vector<Integer> widths = MeasureItems(Count);
    // The largest element of an empty list cannot be read, so a legend with no items has width 0.
    return widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
}

TLegendChartArea TCustomChartLegend::ChartArea() const
{
    const TCustomChart &chart = *FParentChart;
    // These are the chart's measures at the time of the call, and DrawLegend asks for them again
    // once the items are drawn.
    return {chart.ChartRect(), chart.ChartBounds(), chart.ChartWidth(), chart.ChartHeight(), chart.ChartXCenter()};
}

Integer TCustomChartLegend::MaxLegendValues(Integer Start, Integer ItemSize)
{
    return TLegendLayout::FitCount(ChartArea(), IsVertical(), FFrame->Width(), TotalLegendItems(), Start, ItemSize);
}

// ---- drawing ----

void TCustomChartLegend::DrawItemSymbol(Integer Index, const TRect &Rect)
{
    TChartCanvas3D &canvas = FParentChart->Canvas3D();
    // The outline must stand out from the legend's background, so it turns white on black.
    // ColorToRGB is applied first so that a system colour that amounts to black is recognised too.
    canvas.Pen()->SetColor(ColorToRGB(FColor) == clBlack ? clWhite : clBlack);
    canvas.Pen()->SetStyle(psSolid);
    canvas.Pen()->SetWidth(1);
    if (FResolvedStyle == lsValues) {
        if (TChartSeries *first = FirstActiveSeries(*FParentChart)) {
            // Index counts legend lines, which the series translates into the index of one of its
            // values.
            first->DrawLegendItem(first->LegendToValueIndex(Index), Rect);
        } else {
            // With no active series to draw the symbol, a plain white box takes its place.
            canvas.Brush()->SetStyle(bsSolid);
            canvas.Brush()->SetColor(clWhite);
            canvas.Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
        }
    } else if (TChartSeries *series = FParentChart->LegendSeries(Index)) {
        // The item stands for a series rather than one of its values, so -1 is passed as the value
        // index.
        series->DrawLegendItem(-1, Rect);
    }
}

void TCustomChartLegend::DrawLegend()
{
    TCustomChart &chart = *FParentChart;
    TChartCanvas3D &canvas = chart.Canvas3D();
    // Series may have been switched on or off since the style was last resolved, and the item
    // count below depends on it.
    ResolveLegendStyle();
    chart.SetLegendColor(FColor);
    // The font must be in place before the texts and the line height are measured for the layout.
    chart.SetCanvasFont(Font());

    TLegendLayout layout;
    layout.SetOptions({FAlignment, FColorWidth, FTopPos, FMaxNumRows, FShadowSize, FFrame->Width(), FFrame->Visible(),
                       FFirstValue, FInverted, FResizeChart, FHorizMargin, FVertMargin});
    layout.SetChartArea(ChartArea());
    layout.SetItems(MeasureItems(TotalLegendItems()), canvas.FontHeight());
    layout.Calculate();
    FColorWidthPixels = layout.ColorWidthPixels();
    FColumns = layout.Columns();
    FRows = layout.Rows();
    FRectLegend = layout.LegendRect();
    // Everything below is placed from FRectLegend rather than the layout's own rectangle, so a
    // change made to it by the handler carries through to the shadow, frame, items and chart
    // rectangle.
    if (chart.OnGetLegendRect)
        chart.OnGetLegendRect(&chart, FRectLegend);
    // With no places nothing is painted and the chart rectangle keeps its full size.
    if (layout.Places() <= 0)
        return;

    // Frame, shadow and background.
    if (FShadowSize > 0) {
        // The shadow is painted first so that the legend's box covers part of it, and without a
        // pen so that it has no outline.
        canvas.Pen()->SetStyle(psClear);
        canvas.Brush()->SetBitmap(nullptr);
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Brush()->SetColor(FShadowColor);
        canvas.FillRect(layout.ShadowRect(FRectLegend));
    }
    if (const TBitmap *bitmap = FBrush->Bitmap()) {
        canvas.Brush()->SetBitmap(bitmap);
    } else {
        canvas.Brush()->SetBitmap(nullptr);
        if (FBrush->Style() == bsSolid) {
            canvas.Brush()->SetStyle(bsSolid);
            canvas.Brush()->SetColor(FColor);
        } else {
            canvas.Brush()->SetStyle(FBrush->Style());
            canvas.Brush()->SetColor(FBrush->Color() == clAutomaticColor ? clBlack : FBrush->Color());
            // A patterned brush paints only its lines, so an opaque background fills the gaps
            // between them with the legend's colour.
            canvas.SetBackMode(OPAQUE);
            canvas.SetBackColor(ColorToRGB(FColor));
        }
    }
    canvas.AssignVisiblePen(*FFrame);
    // Automatic has no colour of its own for the canvas, so the frame falls back to black.
    if (FFrame->Visible() && FFrame->Color() == clAutomaticColor)
        canvas.Pen()->SetColor(clBlack);
    const TRect box = layout.FrameRect(FRectLegend);
    canvas.Rectangle(box.Left, box.Top, box.Right, box.Bottom);

    canvas.SetTextAlign(TA_LEFT);
    for (Integer p = 0; p < layout.DrawnCount(); ++p) {
        // A place is a position on the screen, and the layout maps it to the item shown there,
        // using the first value and the inverted order it was given.
        const Integer index = layout.ItemAtPlace(p);
        TPoint at = layout.TextPos(p, FRectLegend);
        Integer symbolX = layout.SymbolX();
        if (chart.OnGetLegendPos)
            chart.OnGetLegendPos(&chart, index, at.X, at.Y, symbolX);
        // Dividers lie between items, so the first place has none. The pen is assigned for each
        // one because drawing a symbol changes it.
        if (p > 0 && FDividingLines->Visible()) {
            canvas.AssignVisiblePen(*FDividingLines);
            if (IsVertical())
                canvas.Line(FRectLegend.Left, at.Y, FRectLegend.Right, at.Y);
            else
                canvas.Line(layout.DividerX(at.X), FRectLegend.Top, layout.DividerX(at.X), FRectLegend.Bottom);
        }
        QString text;
        chart.LegendText(index, text);
        // An item with an empty text keeps its place and its divider but gets no symbol.
        if (text.isEmpty())
            continue;
        // The font, brush and background mode are set for each item, since drawing the previous
        // symbol or running a handler may have changed them.
        chart.SetCanvasFont(Font());
        canvas.Brush()->SetStyle(bsClear);
        canvas.SetBackMode(TRANSPARENT);
        canvas.TextOut(at.X, at.Y, text);
        DrawItemSymbol(index, layout.SymbolRect(at));
    }

    // Handlers ran while the items were drawn: the room is taken from the chart rectangle as it is now.
    layout.SetChartArea(ChartArea());
    chart.FChartRect = layout.ChartRectBeside(FRectLegend);
    // The chart's width and height are worked out again from the rectangle just narrowed.
    chart.RecalcWidthHeight();
}

Integer TCustomChartLegend::Clicked(Integer X, Integer Y)
{
    if (!PtInRect(FRectLegend, {X, Y}))
        return -1;
    // Both ends count as inside, so a point on the border of two cells matches both, and the later
    // cell wins because it overwrites the result.
    auto within = [](Integer v, Integer low, Integer span) { return v >= low && v <= low + span; };
    Integer result = -1;
    if (!IsVertical()) {
        // Before a first layout there are no columns, and the width below would be divided by
        // zero.
        if (FColumns < 1)
            return -1;
        FParentChart->SetCanvasFont(Font());
        // The row height comes from the font rather than the legend's height, so the legend's font
        // has to be selected first.
        const Integer itemHeight = FParentChart->Canvas3D().FontHeight();
        const Integer width = (FRectLegend.Right - FRectLegend.Left) / FColumns;
        for (Integer c = 0; c < FColumns; ++c) {
            if (!within(X, FRectLegend.Left + 1 + c * width, width))
                continue;
            for (Integer row = 0; row < FRows; ++row)
                if (within(Y, FRectLegend.Top + 1 + row * itemHeight, itemHeight))
                    result = FColumns * row + c;
        }
        return result;
    }
    if (FRows < 1)
        return -1;
    // A vertical legend shares its height equally among the rows. At 100 pixels and 5 rows each
    // takes 20, so a point 45 below the top is in row 2. The first value is not added to the
    // result.
    const Integer itemHeight = (FRectLegend.Bottom - FRectLegend.Top) / FRows;
    for (Integer row = 0; row < FRows; ++row)
        if (within(Y, FRectLegend.Top + 1 + row * itemHeight, itemHeight))
            result = row;
    return result;
}
