// The legend: which items it lists (series, the values of one series, the last values), how many fit at its
// side of the chart rectangle, how it draws them, which item lies under the mouse, and the room it takes.
#include "chart/Chart.h"

#include "platform/rtl/Rounding.h"

TCustomChartLegend::TCustomChartLegend(TCustomChart *Chart) : TChartFontObject(Chart), FParentChart(Chart)
{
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
    if (Value < 0 || Value > 100)
        throw LegendException(QStringLiteral("Legend Color Width must be between 0 and 100 %"));
    Store(FColorWidth, Value);
}

void TCustomChartLegend::SetFirstValue(Integer Value)
{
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
    if (ValueIndex == -1)
        return {};
    QString text = Series->LegendItemText(ValueIndex, FTextStyle);
    text.replace(ChartLineSeparator, QLatin1Char(' '));
    return text;
}

Integer TCustomChartLegend::MaxLegendWidth(Integer Count)
{
    if (Count == -1)
        Count = TotalLegendItems();
    Integer widest = 0;
    for (Integer i = FFirstValue; i < FFirstValue + Count; ++i) {
        QString text;
        FParentChart->LegendText(i, text);
        widest = std::max(widest, FParentChart->Canvas3D().TextWidth(text));
    }
    return widest;
}

Integer TCustomChartLegend::MaxLegendValues(Integer Start, Integer ItemSize)
{
    const TRect &area = FParentChart->ChartRect();
    const Integer frame = FFrame->Width();
    Integer fit = 0;
    if (IsVertical()) {
        if (area.Bottom > Start && ItemSize >= 1)
            fit = (FParentChart->ChartHeight() - 2 * frame - Start + area.Top) / ItemSize;
    } else if (area.Right > Start && ItemSize >= 1) {
        fit = (FParentChart->ChartWidth() - 2 * frame - Start) / ItemSize;
    }
    return std::max(0, std::min(fit, TotalLegendItems()));
}

// ---- drawing ----

void TCustomChartLegend::DrawItemSymbol(Integer Index, const TRect &Rect)
{
    TChartCanvas3D &canvas = FParentChart->Canvas3D();
    canvas.Pen()->SetColor(ColorToRGB(FColor) == clBlack ? clWhite : clBlack);
    canvas.Pen()->SetStyle(psSolid);
    canvas.Pen()->SetWidth(1);
    if (FResolvedStyle == lsValues) {
        if (TChartSeries *first = FirstActiveSeries(*FParentChart)) {
            first->DrawLegendItem(first->LegendToValueIndex(Index), Rect);
        } else {
            canvas.Brush()->SetStyle(bsSolid);
            canvas.Brush()->SetColor(clWhite);
            canvas.Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
        }
    } else if (TChartSeries *series = FParentChart->LegendSeries(Index)) {
        series->DrawLegendItem(-1, Rect);
    }
}

void TCustomChartLegend::DrawLegend()
{
    TCustomChart &chart = *FParentChart;
    TChartCanvas3D &canvas = chart.Canvas3D();
    ResolveLegendStyle();
    chart.SetLegendColor(FColor);
    chart.SetCanvasFont(Font());
    const Integer itemHeight = canvas.FontHeight();
    FColorWidthPixels = Integer(Round(FColorWidth * (MaxLegendWidth(-1) + 4) * 0.01));
    const Integer total = TotalLegendItems();
    const Integer fw = FFrame->Width();
    const bool framed = FFrame->Visible();
    const TRect &area = chart.ChartRect();
    const TRect &bounds = chart.ChartBounds();

    // The widest text plus 4, for the columns of a top or bottom legend.
    Integer w = 0;
    auto layColumns = [&] {
        w = MaxLegendWidth(-1) + 4;
        FColumns = MaxLegendValues(8, w + FColorWidthPixels + 8);
        FRows = 0;
        if (FColumns >= 1)
            FRows = std::min(total / FColumns + (total % FColumns != 0 ? 1 : 0), FMaxNumRows);
    };
    TRect r;
    switch (FAlignment) {
    case laTop:
        r.Top = area.Top + (framed ? fw + 1 : 0);
        layColumns();
        r.Bottom = r.Top + 2 + FRows * itemHeight;
        break;
    case laBottom:
        r.Bottom = area.Bottom - FShadowSize - (framed ? fw + 1 : 0);
        layColumns();
        r.Top = r.Bottom - 2 - FRows * itemHeight;
        break;
    case laLeft:
    case laRight:
        r.Top = Integer(Round(FTopPos * (bounds.Bottom - bounds.Top) * 0.01)) + bounds.Top;
        FColumns = 1;
        FRows = MaxLegendValues(r.Top, itemHeight);
        r.Bottom = r.Top + 2 + FRows * itemHeight;
        break;
    }

    Integer sx = 0, tx = 0, items = 0;
    switch (FAlignment) {
    case laLeft:
        w = MaxLegendWidth(FRows);
        r.Left = area.Left + (framed ? fw + 1 : 0);
        sx = r.Left + 4;
        FColorWidthPixels = Integer(Round((w + 10) * FColorWidth * 0.01));
        tx = sx + FColorWidthPixels + 4;
        r.Right = tx + w + 2;
        items = FRows;
        break;
    case laRight:
        w = MaxLegendWidth(FRows);
        r.Right = area.Right - (framed ? fw + 1 : 0) - FShadowSize;
        tx = r.Right - w - 2;
        FColorWidthPixels = Integer(Round((w + 10) * FColorWidth * 0.01));
        sx = tx - FColorWidthPixels - 4;
        r.Left = sx - 4;
        items = FRows;
        break;
    case laTop:
    case laBottom: {
        const Integer rowWidth = (FColorWidthPixels + w + 4) * FColumns + 8;
        const Integer width = std::min(chart.ChartWidth(), rowWidth + 2 * FShadowSize);
        const Integer shift = Integer(Round(FTopPos * ((bounds.Right - bounds.Left) - width) * 0.01));
        r.Left = chart.ChartXCenter() - width / 2 + shift;
        r.Right = chart.ChartXCenter() + width / 2 + shift;
        sx = r.Left + 4;
        tx = sx + FColorWidthPixels + 4;
        items = FColumns * FRows;
        break;
    }
    }
    FRectLegend = r;
    if (chart.OnGetLegendRect)
        chart.OnGetLegendRect(&chart, FRectLegend);
    if (items <= 0)
        return;

    // Frame, shadow and background.
    TRect box = FRectLegend;
    Integer shadowOffset = FShadowSize - 1;
    if (framed) {
        box = {box.Left - fw, box.Top - fw, box.Right + fw, box.Bottom + fw};
        shadowOffset = FShadowSize + fw + (fw - 1) / 2;
    }
    if (FShadowSize > 0) {
        canvas.Pen()->SetStyle(psClear);
        canvas.Brush()->SetBitmap(nullptr);
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Brush()->SetColor(FShadowColor);
        canvas.FillRect(
            {box.Left + FShadowSize, box.Top + FShadowSize, box.Right + shadowOffset, box.Bottom + shadowOffset});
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
            canvas.SetBackMode(OPAQUE);
            canvas.SetBackColor(ColorToRGB(FColor));
        }
    }
    canvas.AssignVisiblePen(*FFrame);
    if (framed && FFrame->Color() == clAutomaticColor)
        canvas.Pen()->SetColor(clBlack);
    canvas.Rectangle(box.Left, box.Top, box.Right, box.Bottom);

    // Every item from FirstValue on that fits; the last one is counted from FirstValue, not from 0.
    const Integer last = FFirstValue + std::min(total, items) - 1;
    canvas.SetTextAlign(TA_LEFT);
    for (Integer p = 0; p <= last - FFirstValue && p < total; ++p) {
        const Integer index = FInverted ? last - p : FFirstValue + p;
        Integer x = tx, y = FRectLegend.Top + 1;
        if (IsVertical()) {
            y += p * itemHeight;
        } else {
            y += (p / FColumns) * itemHeight;
            x += (p % FColumns) * (w + FColorWidthPixels + 4);
        }
        Integer symbolX = sx;
        if (chart.OnGetLegendPos)
            chart.OnGetLegendPos(&chart, index, x, y, symbolX);
        if (p > 0 && FDividingLines->Visible()) {
            canvas.AssignVisiblePen(*FDividingLines);
            if (IsVertical())
                canvas.Line(FRectLegend.Left, y, FRectLegend.Right, y);
            else
                canvas.Line(x - FColorWidthPixels - 8, FRectLegend.Top, x - FColorWidthPixels - 8, FRectLegend.Bottom);
        }
        QString text;
        chart.LegendText(index, text);
        if (text.isEmpty())
            continue;
        chart.SetCanvasFont(Font());
        canvas.Brush()->SetStyle(bsClear);
        canvas.SetBackMode(TRANSPARENT);
        canvas.TextOut(x, y, text);
        DrawItemSymbol(index, {x - 4 - FColorWidthPixels, y + 2, x - 4, y + itemHeight - 2});
    }

    TRect &chartRect = chart.FChartRect;
    const Integer horizMargin = FHorizMargin != 0 ? FHorizMargin : Integer(Round(chart.ChartWidth() * 0.03));
    const Integer vertMargin = FVertMargin != 0 ? FVertMargin : Integer(Round(chart.ChartHeight() * 0.04));
    switch (FAlignment) {
    case laLeft:
        if (FResizeChart)
            chartRect.Left = FRectLegend.Right;
        chartRect.Left += horizMargin;
        break;
    case laRight:
        if (FResizeChart)
            chartRect.Right = FRectLegend.Left;
        chartRect.Right -= horizMargin;
        break;
    case laTop:
        if (FResizeChart)
            chartRect.Top = FRectLegend.Bottom + FShadowSize;
        chartRect.Top += vertMargin;
        break;
    case laBottom:
        if (FResizeChart)
            chartRect.Bottom = FRectLegend.Top;
        chartRect.Bottom -= vertMargin;
        break;
    }
    chart.RecalcWidthHeight();
}

Integer TCustomChartLegend::Clicked(Integer X, Integer Y)
{
    if (!PtInRect(FRectLegend, {X, Y}))
        return -1;
    auto within = [](Integer v, Integer low, Integer span) { return v >= low && v <= low + span; };
    Integer result = -1;
    if (!IsVertical()) {
        if (FColumns < 1)
            return -1;
        FParentChart->SetCanvasFont(Font());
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
    const Integer itemHeight = (FRectLegend.Bottom - FRectLegend.Top) / FRows;
    for (Integer row = 0; row < FRows; ++row)
        if (within(Y, FRectLegend.Top + 1 + row * itemHeight, itemHeight))
            result = row;
    return result;
}
