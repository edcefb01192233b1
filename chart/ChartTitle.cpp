// Title and foot: their lines drawn above or below the chart rectangle, which gives way to them.
#include "chart/ChartTitle.h"

#include "chart/Chart.h"
#include "chart/ChartCanvas3D.h"
#include "chart/ChartFontObject.h"
#include "chart/ChartPen.h"
#include "chart/ChartProcs.h"

#include <algorithm>

// Keeps the style and text of a title or foot and paints it, taking the room it needs out of the
// chart rectangle. The setters go through Store, and the brush, frame and text share one callback,
// so a change invalidates the parent chart. PaintTitle places the lines against the current chart
// rectangle, records their place in FTitleRect and then moves the rectangle's top or bottom edge
// past them. Clicked tests that recorded place, so it answers for the last painting.
TChartTitle::TChartTitle(TCustomChart *Chart) : TChartFontObject(Chart), FParentChart(Chart)
{
    auto repaint = [this](TObject *) {
        if (FParentChart)
            FParentChart->InvalidateChart();
    };
    FBrush = std::make_unique<TChartBrush>(repaint);
    FFrame = std::make_unique<TChartHiddenPen>(repaint);
    FText = std::make_unique<TStringList>();
    FText->OnChange = repaint;
    // The same colour as the initial FDefaultFontColor, so an untouched title does not count as
    // changed in StoreFont.
    Font().SetColor(clBlue);
}

TChartTitle::~TChartTitle() = default;

template <class T> void TChartTitle::Store(T &Field, T Value)
{
    if (Field == Value)
        return;
    Field = Value;
    if (FParentChart)
        FParentChart->InvalidateChart();
}

void TChartTitle::SetAdjustFrame(bool Value)
{
    Store(FAdjustFrame, Value);
}

void TChartTitle::SetAlignment(TAlignment Value)
{
    Store(FAlignment, Value);
}

void TChartTitle::SetColor(TColor Value)
{
    Store(FColor, Value);
}

void TChartTitle::SetVisible(bool Value)
{
    Store(FVisible, Value);
}

// Moves the baseline and the font together; StoreFont compares the two, so setting only one would
// make an untouched font look edited.
void TChartTitle::SetFontDefaults(TColor Color, TFontStyles Style)
{
    FDefaultFontColor = Color;
    FDefaultFontStyle = Style;
    Font().SetColor(Color);
    Font().SetStyle(Style);
}

bool TChartTitle::StoreFont()
{
    TFont &font = Font();
    return font.Name() != DefaultFontName() || font.Size() != DefaultFontSize() || font.Color() != FDefaultFontColor ||
           !(font.Style() == FDefaultFontStyle);
}

// Copies into the owned brush, frame and text instead of replacing them. The parent chart, the
// painted rectangle and the font defaults stay this title's own.
void TChartTitle::Assign(TPersistent *Source)
{
    if (auto *title = dynamic_cast<TChartTitle *>(Source)) {
        FAdjustFrame = title->FAdjustFrame;
        FAlignment = title->FAlignment;
        FBrush->Assign(*title->FBrush);
        FColor = title->FColor;
        FFrame->Assign(static_cast<TPersistent *>(title->FFrame.get()));
        FText->Assign(title->FText.get());
        FVisible = title->FVisible;
    }
    TChartFontObject::Assign(Source);
}

bool TChartTitle::Clicked(Integer X, Integer Y) const
{
    // FTitleRect keeps its last place after the title is hidden, so visibility has to be tested as
    // well.
    return FVisible && PtInRect(FTitleRect, {X, Y});
}

// Needs a parent chart; whether the title is visible is not asked here.
void TChartTitle::PaintTitle(bool OnTop)
{
    TCustomChart &chart = *FParentChart;
    TChartCanvas3D &canvas = chart.Canvas3D();
    chart.SetCanvasFont(Font());
    const Integer h = canvas.FontHeight();

    TBrush &brush = *canvas.Brush();
    const TColor hatch = FBrush->Color() == clAutomaticColor ? clBlack : FBrush->Color();
    if (FColor == clAutomaticColor) {
        if (FBrush->Style() != bsSolid) {
            brush.SetColor(hatch);
            brush.SetStyle(FBrush->Style());
            // The gaps of the hatch show what lies beneath; with a colour of its own, the branch
            // below fills them through OPAQUE.
            canvas.SetBackMode(TRANSPARENT);
        } else if (FBrush->Color() != clAutomaticColor) {
            FColor = FBrush->Color();
            brush.SetColor(FColor);
            brush.SetStyle(bsSolid);
        } else {
            brush.SetStyle(bsClear);
        }
    } else if (FBrush->Style() != bsSolid) {
        brush.SetColor(hatch);
        brush.SetStyle(FBrush->Style());
        canvas.SetBackMode(OPAQUE);
        canvas.SetBackColor(ColorToRGB(FColor));
    } else {
        brush.SetColor(FColor);
        brush.SetStyle(bsSolid);
    }

    // A frame in the automatic colour counts as no frame and takes no room.
    const bool frameCounts = FFrame->Visible() && FFrame->Color() != clAutomaticColor;
    const Integer fw = frameCounts ? FFrame->Width() : 0;
    const Integer lines = FText->Count();
    const TRect &chartRect = chart.ChartRect();
    FTitleRect.Left = chartRect.Left + fw;
    FTitleRect.Right = chartRect.Right - fw;
    if (OnTop) {
        FTitleRect.Top = chartRect.Top + fw;
        // With a top at 10, a frame of 1 and two lines of height 16, the text spans 11 to 43 and
        // the chart then starts at 43 + 1 + 5 = 49.
        FTitleRect.Bottom = FTitleRect.Top + h * lines;
    } else {
        FTitleRect.Bottom = chartRect.Bottom - fw;
        FTitleRect.Top = FTitleRect.Bottom - h * lines;
    }
    if (frameCounts)
        canvas.AssignVisiblePen(*FFrame);
    else
        canvas.Pen()->SetStyle(psClear);
    TRect r{FTitleRect.Left - fw, FTitleRect.Top - fw, FTitleRect.Right + fw, FTitleRect.Bottom + fw};

    const Integer halfW = canvas.TextWidth(QStringLiteral("W")) / 2;
    if (frameCounts || brush.Style() != bsClear) {
        if (FAdjustFrame) {
            Integer widest = 0;
            for (Integer i = 0; i < lines; ++i)
                widest = std::max(widest, canvas.TextWidth(FText->Strings(i)));
            // One W of extra width leaves half a W on each side, matching halfW below. A widest
            // line of 100 and a W of 12 give a box of 112.
            const Integer width = widest + canvas.TextWidth(QStringLiteral("W"));
            switch (FAlignment) {
            case taLeftJustify:
                r.Right = r.Left + width;
                break;
            case taRightJustify:
                r.Left = r.Right - width;
                break;
            case taCenter: {
                const Integer middle = (r.Left + r.Right) / 2;
                r.Left = middle - width / 2;
                r.Right = r.Left + width;
                break;
            }
            }
        }
        canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    }

    // The hatch may have left the mode OPAQUE, which would put a filled box behind the text.
    // TA_LEFT is needed because x is worked out as the left edge.
    canvas.SetBackMode(TRANSPARENT);
    canvas.SetTextAlign(TA_LEFT);
    const Integer middle = (FTitleRect.Left + FTitleRect.Right) / 2;
    for (Integer i = 0; i < lines; ++i) {
        const QString line = FText->Strings(i);
        const Integer width = canvas.TextWidth(line);
        Integer x = middle - width / 2;
        if (FAlignment == taLeftJustify)
            x = FTitleRect.Left + halfW;
        else if (FAlignment == taRightJustify)
            x = FTitleRect.Right - width - halfW;
        // The foot is written upwards from its last line, so the last line is always the lowest.
        const Integer y = OnTop ? FTitleRect.Top + i * h : FTitleRect.Bottom - (lines - i) * h;
        canvas.TextOut(x, y, line);
    }

    TRect &area = chart.FChartRect;
    if (OnTop)
        area.Top = FTitleRect.Bottom + fw + 5;
    else
        area.Bottom = FTitleRect.Top - fw - 5;
    chart.RecalcWidthHeight();
}
