// The report as plain text: each page's texts laid on a grid of characters, later texts over earlier ones, and the
// lines that hold anything written one after another.
#include "platform/rtl/Rounding.h"
#include "platform/rtl/Windows1252.h"
#include "report/engine/RepAsciiExportFilter.h"
#include "report/engine/RepExport.h"

#include <algorithm>
#include <cmath>

namespace {

// Characters are narrower than the font is high: the column is the position in font heights times this.
constexpr Extended ColumnsPerFontHeight = 1.7L;

} // namespace

void TRepAsciiExportFilter::Start(Integer PaperWidth, Integer PaperHeight, TFont *Font)
{
    Target();
    FCharWidth = FLineHeight = Extended(Font->Size()) * 254 / 72;
    FLineCount = FLineHeight > 0 ? Integer(Round(PaperHeight / FLineHeight)) : 0;
    FPageLines.clear();
    TRepExportFilter::Start(PaperWidth, PaperHeight, Font);
}

void TRepAsciiExportFilter::NewPage()
{
    FPageLines.clear();
}

void TRepAsciiExportFilter::TextOut(Extended X, Extended Y, TFont *, TColor, TAlignment Alignment, const QString &Text)
{
    if (FCharWidth <= 0 || !std::isfinite(X) || !std::isfinite(Y))
        return;
    Extended col = X / FCharWidth * ColumnsPerFontHeight;
    const Extended row = Y / FLineHeight;
    if (Alignment == taRightJustify)
        col -= Text.size();
    const Int64 line = Round(row);
    // Every line of the page is kept, however long the page (a fixed number of lines lost the rest); only text
    // beyond the paper is dropped.
    if (line < 0 || line > FLineCount)
        return;
    if (line >= Int64(FPageLines.size()))
        FPageLines.resize(size_t(line) + 1);
    QString &l = FPageLines[size_t(line)];
    const Int64 at = Round(col);
    if (col > l.size())
        l += QString(qsizetype(at - l.size() > 0 ? at - l.size() : 0), QLatin1Char(' '));
    // 1-based position: characters from there are overwritten; a position before the line inserts at its start.
    if (at >= 1 && at <= l.size())
        l.remove(qsizetype(at - 1), Text.size());
    l.insert(qsizetype(std::clamp<Int64>(at, 1, l.size() + 1) - 1), Text);
}

void TRepAsciiExportFilter::EndPage()
{
    for (const QString &line : FPageLines)
        if (!line.isEmpty())
            Target()->WriteBytes(EncodeWindows1252(line) + "\r\n");
}

void TRepAsciiExportFilter::Finish()
{
    FPageLines.clear();
    TRepExportFilter::Finish();
}
