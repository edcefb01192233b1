// Library-wide routines of the chart: multi-line texts, the default palette and font, hit tests, class
// bitmaps and the start-up switches.
#include "chart/ChartProcs.h"

#include "chart/ChartCanvas3D.h"
#include "chart/CustomChartPanel.h"
#include "chart/SeriesRegistry.h"
#include "controls/ExIcons.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Screen.h"
#include "platform/rtl/Rounding.h"

#include <QFile>
#include <QLocale>
#include <cstdlib>

// Keeps the chart library's shared switches and gives the chart classes free functions for text
// lines, default colours and fonts, pixel hit tests and class bitmaps. StartChartLibrary fills the
// hand cursor's entry and registers the chart kinds; EndChartLibrary undoes that by freeing the
// series types and clearing the entry. The shape tests build on each other: PointInLine is
// PointInLineTolerance with no tolerance, and both triangle tests hand three corners to
// PointInPolygon. Creating a default font and recognising one ask the same two functions for name
// and size, so the two stay in step.
TChartLibrarySwitches &ChartSwitches()
{
    // Built on the first call and handed out by reference, so a switch changed by one caller is
    // seen by the others.
    static TChartLibrarySwitches switches;
    return switches;
}

void StartChartLibrary()
{
    // The library's hand cursor is the extended controls' own hand drawing.
    RegisterLibraryGraphics();
    // An entry that is already filled is kept, so a second start does not load the cursor again.
    if (Screen && Screen->Cursors(crChartHand) == 0)
        Screen->SetCursors(crChartHand, LoadCursorFromFile(QStringLiteral(":/cursors/EX_HANDCUR.png"), {6, 0}));
    RegisterStandardChartKinds();
}

void EndChartLibrary()
{
    FreeChartSeriesTypes();
    if (Screen)
        Screen->SetCursors(crChartHand, 0);
}

// ---- texts ----

Integer MultiLineTextWidth(TCustomChartPanel *Panel, const QString &Text, Integer &NumLines)
{
    TChartCanvas3D &canvas = Panel->Canvas3D();
    if (!Text.contains(ChartLineSeparator)) {
        NumLines = 1;
        return canvas.TextWidth(Text);
    }
    NumLines = 0;
    Integer widest = 0;
    const QStringList lines = Text.split(ChartLineSeparator);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The rest after the last separator is a line only when something follows it.
        if (i == lines.size() - 1 && lines[i].isEmpty())
            break;
        ++NumLines;
        widest = std::max(widest, canvas.TextWidth(lines[i]));
    }
    return widest;
}

Integer CountTextLines(const QString &Text)
{
    // "a", separator, "b" counts 1 + 1 = 2 lines, and a separator at the end adds none. An empty
    // text has 0 lines here, while MultiLineTextWidth reports 1 for it.
    const Integer separators = Integer(Text.count(ChartLineSeparator));
    return separators + (Text.isEmpty() || Text.endsWith(ChartLineSeparator) ? 0 : 1);
}

void ReplaceWithSeparator(QString &Text, const QString &Sub)
{
    // An empty Sub would be found at each position of the text.
    if (Sub.isEmpty())
        return;
    // A separator never matches a Sub that starts with another character, so the walk ends.
    for (qsizetype at = Text.indexOf(Sub); at >= 0; at = Text.indexOf(Sub, at + 1))
        Text[at] = ChartLineSeparator;
}

// ---- colours and fonts ----

TColor GetDefaultColor(Integer Index)
{
    static const TColor palette[16] = {clRed,  clGreen,  clYellow, clBlue,  clWhite,  clGray,   clFuchsia, clTeal,
                                       clNavy, clMaroon, clLime,   clOlive, clPurple, clSilver, clAqua,    clBlack};
    // The second modulo keeps negative indexes inside the table: 16 gives entry 0, and -1 gives
    // (-1 + 16) % 16 = 15, clBlack.
    return palette[((Index % 16) + 16) % 16];
}

namespace {

bool JapaneseSystem()
{
    return QLocale::system().language() == QLocale::Japanese;
}

} // namespace

QString DefaultFontName()
{
    const QString name = QStringLiteral("Arial");
    if (JapaneseSystem() && name == QLatin1String("Arial"))
        return TFont().Name();
    return name;
}

Integer DefaultFontSize()
{
    const Integer size = 8;
    // Height is negative for a character height, hence the sign: -12 at 96 pixels per inch gives 9
    // points.
    if (JapaneseSystem() && size == 8)
        return -MulDiv(TFont().Height(), 72, ScreenPixelsPerInch);
    return size;
}

std::unique_ptr<TFont> CreateDefaultFont(TNotifyEvent OnChange)
{
    auto font = std::make_unique<TFont>();
    font->SetName(DefaultFontName());
    font->SetSize(DefaultFontSize());
    font->SetColor(clBlack);
    font->SetStyle({});
    // Attached last, so the setters above do not call the owner.
    font->OnChange = std::move(OnChange);
    return font;
}

bool IsDefaultFont(const TFont &Font)
{
    return Font.Size() == DefaultFontSize() && Font.Name() == DefaultFontName() && Font.Color() == clBlack &&
           Font.Style().Empty() && Font.CharSet() == DEFAULT_CHARSET;
}

// ---- hit tests ----

bool PointInLineTolerance(TPoint P, Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Tolerance)
{
    const Int64 dx = Int64(X1) - X0, dy = Int64(Y1) - Y0;
    // The cross product is compared with the longer side, which accepts points less than one pixel
    // off along the shorter one. On (0,0)-(10,5) the point (4,2) gives 0 and hits; (4,3) gives 10
    // and misses. Tolerance does not widen this, and a line of no length is never hit.
    if (std::llabs(dy * (P.X - X0) - (P.Y - Y0) * dx) >= std::max(std::llabs(dx), std::llabs(dy)))
        return false;
    auto within = [Tolerance](Integer p, Integer a, Integer b) {
        // An axis on which the line hardly extends is not checked, as the cross product has
        // already bounded it.
        if (std::abs(b - a) <= Tolerance)
            return true;
        return p >= std::min(a, b) - Tolerance && p <= std::max(a, b) + Tolerance;
    };
    return within(P.X, X0, X1) && within(P.Y, Y0, Y1);
}

bool PointInLine(TPoint P, Integer X0, Integer Y0, Integer X1, Integer Y1)
{
    return PointInLineTolerance(P, X0, Y0, X1, Y1, 0);
}

bool PointInPolygon(TPoint P, const TPoint *Points, Integer HighIndex)
{
    if (HighIndex < 0)
        return false;
    // Even-odd rule: each edge crossed to the right of P flips the result. The half-open spans
    // count a shared corner once and leave out horizontal edges, so the division never meets b.Y
    // == a.Y.
    bool inside = false;
    for (Integer i = 0, j = HighIndex; i <= HighIndex; j = i++) {
        const TPoint &a = Points[i], &b = Points[j];
        const bool spans = (a.Y <= P.Y && P.Y < b.Y) || (b.Y <= P.Y && P.Y < a.Y);
        if (spans && P.X < double(b.X - a.X) * (P.Y - a.Y) / double(b.Y - a.Y) + a.X)
            inside = !inside;
    }
    return inside;
}

bool PointInTriangle(TPoint P, Integer X0, Integer X1, Integer Y0, Integer Y1)
{
    const TPoint points[3] = {{X0, Y0}, {(X0 + X1) / 2, Y1}, {X1, Y0}};
    return PointInPolygon(P, points, 2);
}

bool PointInHorizTriangle(TPoint P, Integer Y0, Integer Y1, Integer X0, Integer X1)
{
    const TPoint points[3] = {{X0, Y0}, {X1, (Y0 + Y1) / 2}, {X0, Y1}};
    return PointInPolygon(P, points, 2);
}

bool PointInEllipse(TPoint P, const TRect &Rect)
{
    const Integer xc = (Rect.Left + Rect.Right) / 2, yc = (Rect.Top + Rect.Bottom) / 2;
    const double a = xc - Rect.Left, b = yc - Rect.Top;
    // A rectangle less than two pixels wide or high can have a zero half axis, which must not
    // reach the division below.
    if (a == 0 || b == 0)
        return false;
    const double x = P.X - xc, y = P.Y - yc;
    return x * x / (a * a) + y * y / (b * b) <= 1;
}

// ---- class bitmaps ----

void LoadClassBitmap(TBitmap &Bitmap, const QString &ClassName, const QString &ParentClassName)
{
    for (const QString &name : {ClassName, ParentClassName}) {
        const QString path = QStringLiteral(":/chart/%1.png").arg(name);
        if (!name.isEmpty() && QFile::exists(path)) {
            Bitmap.LoadFromFile(path);
            return;
        }
    }
}
