// The marks of a series and drawing one of them.
#include "chart/SeriesMarks.h"

#include "chart/ChartCanvas3D.h"
#include "chart/ChartPen.h"
#include "chart/ChartProcs.h"
#include "chart/ChartSeries.h"
#include "chart/CustomAxisPanel.h"

TSeriesMarks::TSeriesMarks(TChartSeries *Series) : FSeries(Series)
{
    // The callback captures this, so the pens and the font have to die with the marks, which
    // owning them through unique_ptr ensures.
    auto repaint = [this](TObject *) { Repaint(); };
    FArrow = std::make_unique<TChartArrowPen>(repaint);
    FFrame = std::make_unique<TChartPen>(repaint);
    FFont = CreateDefaultFont(repaint);
}

TSeriesMarks::~TSeriesMarks() = default;

void TSeriesMarks::Repaint()
{
    if (FSeries)
        FSeries->Repaint();
}

// Setting the value a field already holds causes no repaint.
template <class T> void TSeriesMarks::Store(T &Field, T Value)
{
    if (Field != Value) {
        Field = Value;
        Repaint();
    }
}

void TSeriesMarks::SetArrowLength(Integer Value)
{
    Store(FArrowLength, Value);
}

void TSeriesMarks::SetBackColor(TColor Value)
{
    Store(FBackColor, Value);
}

void TSeriesMarks::SetClip(bool Value)
{
    Store(FClip, Value);
}

void TSeriesMarks::SetStyle(TSeriesMarksStyle Value)
{
    Store(FStyle, Value);
}

void TSeriesMarks::SetTransparent(bool Value)
{
    Store(FTransparent, Value);
}

void TSeriesMarks::SetVisible(bool Value)
{
    Store(FVisible, Value);
}

// Takes over how the marks look: the series, the stored positions and the depth stay this object's
// own. Plain fields are written directly, without the repaint Store would request.
void TSeriesMarks::Assign(TPersistent *Source)
{
    auto *marks = dynamic_cast<TSeriesMarks *>(Source);
    if (!marks) {
        TPersistent::Assign(Source);
        return;
    }
    FArrow->Assign(*marks->FArrow);
    FArrowLength = marks->FArrowLength;
    FBackColor = marks->FBackColor;
    FTransparent = marks->FTransparent;
    FClip = marks->FClip;
    FFrame->Assign(*marks->FFrame);
    FFont->Assign(*marks->FFont);
    FStyle = marks->FStyle;
    FVisible = marks->FVisible;
}

// Position goes in and out: a stored hand placement may replace it, projection may move it, and a
// visible frame pushes TopLeft.Y down. Without a chart nothing is drawn or stored.
void TSeriesMarks::DrawItem(Integer ValueIndex, TColor AColor, TSeriesMarkPosition &Position, const QString &Text)
{
    TCustomAxisPanel *chart = FSeries ? FSeries->ParentChart() : nullptr;
    if (!chart)
        return;
    TChartCanvas3D &canvas = chart->Canvas3D();
    const bool is3D = chart->View3D();
    // This has to come before the projection below, so that the list keeps unprojected
    // coordinates; otherwise an entry later made Custom would be projected a second time.
    FPositions.StorePosition(ValueIndex, Position);

    if (FArrow->Visible()) {
        canvas.AssignVisiblePen(*FArrow);
        canvas.Brush()->SetStyle(bsClear);
        const TColor pen = canvas.Pen()->Color();
        // An arrow in AColor or in the chart's own colour could not be told apart, so it turns
        // black, or white on a black chart.
        if (pen == AColor || pen == chart->Color())
            canvas.Pen()->SetColor(ColorToRGB(chart->Color()) == clBlack ? clWhite : clBlack);
        if (is3D)
            canvas.Line3D(Position.ArrowStart.X, Position.ArrowStart.Y, Position.ArrowEnd.X, Position.ArrowEnd.Y,
                          FZPosition);
        else
            canvas.Line(Position.ArrowStart.X, Position.ArrowStart.Y, Position.ArrowEnd.X, Position.ArrowEnd.Y);
    }

    const bool atDepth = canvas.QueryFlagB();
    if (is3D && !atDepth) {
        // The box is drawn flat where the arrow's end lands on the screen.
        const TPoint offset{Position.ArrowEnd.X - Position.TopLeft.X, Position.ArrowEnd.Y - Position.TopLeft.Y};
        // With the arrow end at (100, 50) and TopLeft at (80, 30) the offset is (20, 20); an end
        // projected to (110, 60) puts TopLeft at (90, 40).
        const TPoint end = canvas.ProjectPoint(Position.ArrowEnd.X, Position.ArrowEnd.Y, FZPosition);
        Position.TopLeft = {end.X - offset.X, end.Y - offset.Y};
    }

    if (FFrame->Visible() || !FTransparent) {
        canvas.Brush()->SetColor(FBackColor);
        canvas.Brush()->SetStyle(FTransparent ? bsClear : bsSolid);
        canvas.AssignVisiblePen(*FFrame);
        // The box lies at FZPosition + 1 while arrow and text use FZPosition, so they do not share
        // a plane.
        if (is3D && atDepth)
            canvas.Rectangle3D(Position.Bounds(), FZPosition + 1);
        else
            canvas.RectangleOf(Position.Bounds());
        if (FFrame->Visible())
            Position.TopLeft.Y += FFrame->Width();
    }

    canvas.Brush()->SetStyle(bsClear);
    canvas.SetTextAlign(TA_CENTER);
    const Integer x = Position.TopLeft.X + Position.Width / 2;
    Integer y = Position.TopLeft.Y;
    const Integer lineHeight = canvas.FontHeight();
    QString rest = Text;
    for (;;) {
        const qsizetype at = rest.indexOf(ChartLineSeparator);
        const QString line = at < 0 ? rest : rest.left(at);
        if (is3D && atDepth)
            canvas.TextOut3D(x, y, FZPosition, line);
        else
            canvas.TextOut(x, y, line);
        y += lineHeight;
        if (at < 0)
            break;
        // After the first separator at most 255 characters are kept for the remaining lines
        // together.
        rest = rest.mid(at + 1).left(255);
    }
    canvas.SetTextAlign(TA_LEFT);
}
