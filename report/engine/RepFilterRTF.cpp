// The report as a Rich Text Format document: one paragraph per line of text items, each item behind a tab stop at
// its position, with its font, size, style and colour; vertical distances as space before the paragraph.
#include "platform/graphics/FontFamilies.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Windows1252.h"
#include "report/engine/RepExport.h"
#include "report/engine/RepExportReport.h"
#include "report/engine/RepRTFExportFilter.h"

#include <algorithm>
#include <array>

namespace {

// Twips between lines that the space before a paragraph leaves out.
constexpr Integer LineSpacingAllowance = 50;

// Indexed by the family number, the high four bits of the font's pitch-and-family byte: 0x22 gives
// 2, "\\fswiss". The order is therefore fixed.
constexpr std::array<const char *, 8> FamilyNames = {"\\fnil",    "\\froman", "\\fswiss", "\\fmodern",
                                                     "\\fscript", "\\fdecor", "\\ftech",  "\\fbidi"};

struct TRtfColor
{
    int Red, Green, Blue;
};
// Silver and grey stand twice; the later entries are the ones items get.
constexpr std::array<TRtfColor, 18> ColorTable = {{{0, 0, 0},
                                                   {128, 0, 0},
                                                   {0, 128, 0},
                                                   {128, 128, 0},
                                                   {0, 0, 128},
                                                   {128, 0, 128},
                                                   {0, 128, 128},
                                                   {128, 128, 128},
                                                   {192, 192, 192},
                                                   {255, 0, 0},
                                                   {0, 255, 0},
                                                   {255, 255, 0},
                                                   {0, 0, 255},
                                                   {255, 0, 255},
                                                   {0, 255, 255},
                                                   {192, 192, 192},
                                                   {128, 128, 128},
                                                   {255, 255, 255}}};

QByteArray Number(Int64 Value)
{
    return QByteArray::number(Value);
}

// Returns the colour's number in the table, or nothing when no entry matches exactly, which leaves
// the run in the default colour. Entry 0, black, is skipped because it needs no code.
QByteArray ColorCode(TColor Color)
{
    const Integer rgb = ColorToRGB(Color);
    QByteArray code;
    // There is no early exit, so the last match wins: grey 128, 128, 128 gets 16, not 7.
    for (size_t i = 1; i < ColorTable.size(); ++i)
        if (ColorTable[i].Red == GetRValue(rgb) && ColorTable[i].Green == GetGValue(rgb) &&
            ColorTable[i].Blue == GetBValue(rgb))
            code = "\\cf" + Number(Int64(i)) + ' ';
    return code;
}

// Sorting and searching must share this order, or the binary search in FontIndex would miss fonts.
bool NameLess(const TRepRTFFont &a, const TRepRTFFont &b)
{
    return AnsiCompareText(a.Name, b.Name) < 0;
}

// The first font of that name, ignoring case; -1 when there is none.
Integer FontIndex(const std::vector<TRepRTFFont> &Fonts, const QString &Name)
{
    // Needs the list sorted by NameLess. The position found is also the font's number in the
    // document's font table.
    const auto it = std::lower_bound(Fonts.begin(), Fonts.end(), TRepRTFFont{Name, 0}, NameLess);
    return it != Fonts.end() && AnsiCompareText(it->Name, Name) == 0 ? Integer(it - Fonts.begin()) : -1;
}

} // namespace

std::vector<TRepRTFFont> RepRTFFontList()
{
    // The system reports a family once per character set: a repeat of the name just added is left out.
    std::vector<TRepRTFFont> fonts;
    // Only neighbours are compared, before sorting, so a repeat that comes later in the
    // enumeration stays in the list; FontIndex then finds the first of the two.
    for (const TFontFamily &family : EnumerateFontFamilies())
        if (fonts.empty() || AnsiCompareText(fonts.back().Name, family.Name) != 0)
            fonts.push_back({family.Name, Byte(family.PitchAndFamily >> 4)});
    std::stable_sort(fonts.begin(), fonts.end(), NameLess);
    return fonts;
}

QByteArray RepRTFText(const QString &Text)
{
    // Backslash and braces are the format's own: unescaped they would end groups and break the document.
    QByteArray out;
    out.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        const char16_t u = c.unicode();
        if (u < 0x80) {
            if (u == '\\' || u == '{' || u == '}')
                out += '\\';
            out += char(u);
        } else if (const int b = c.isSurrogate() ? -1 : Windows1252Byte(u); b >= 0) {
            out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
        } else {
            // Each UTF-16 unit as a signed 16-bit number, "?" for readers without Unicode.
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

TRepRTFExportFilter::~TRepRTFExportFilter() = default;

// Readers of the format ignore raw line breaks, so these do not add paragraphs to the document.
void TRepRTFExportFilter::WriteLine(const QByteArray &Line)
{
    Target()->WriteBytes(Line + "\r\n");
}

// Writes everything that must precede the text: page measures, font table and colour table. The
// font list is loaded here once and must stay unchanged until Finish, since items refer to fonts
// by their place in it.
void TRepRTFExportFilter::Start(Integer PaperWidth, Integer PaperHeight, TFont *Font)
{
    const std::shared_ptr<IRepExportReport> report = RepExportReport();
    TRepExportPageSetup page;
    // Inches become twips, 1440 to the inch. Without a page setup the margins are half an inch,
    // and the zero lengths keep the paper size out of the header.
    if (report && report->PageSetup(Owner(), page)) {
        FPaperLength = page.Length * 1440;
        FPaperWidth = page.Width * 1440;
        FTopMargin = page.TopMargin * 1440;
        FBottomMargin = page.BottomMargin * 1440;
        FLeftMargin = page.LeftMargin * 1440;
        FRightMargin = page.RightMargin * 1440;
    } else {
        FTopMargin = FBottomMargin = FLeftMargin = FRightMargin = 720;
        FPaperLength = FPaperWidth = 0;
    }
    FFonts = RepRTFFontList();
    Target();
    FPageWritten = false;
    FLineHeight = Extended(Font->Size()) * 254 / 72;
    // One point in tenths of a millimetre, about 3.53. Lines are one point high whatever the font:
    // a paper height of 2970 gives 842 of them.
    FLineUnit = Extended(254) / 72;
    FLineCount = Integer(Round(PaperHeight / FLineUnit));
    FLines.clear();

    // The brace opened here encloses the whole document and is closed in Finish.
    QByteArray header = "{\\rtf1\\ansi\\deff0\\deftab720";
    if (FPaperLength > 0)
        header += "\\paperh" + Number(Round(FPaperLength)) + "\\paperw" + Number(Round(FPaperWidth)) + "\\psz" +
                  Number(page.PaperSize);
    header += "\\margl" + Number(Round(FLeftMargin)) + "\\margr" + Number(Round(FRightMargin)) + "\\margt" +
              Number(Round(FTopMargin)) + "\\margb" + Number(Round(FBottomMargin));
    if (page.Landscape)
        header += "\\landscape";
    QByteArray fontTable = "{\\fonttbl";
    // The loop index becomes the font number that EndPage writes after \f. A family number beyond
    // the table falls back to \fnil.
    for (size_t i = 0; i < FFonts.size(); ++i)
        fontTable += "{\\f" + Number(Int64(i)) +
                     FamilyNames[FFonts[i].Family < FamilyNames.size() ? FFonts[i].Family : 0] + ' ' +
                     RepRTFText(FFonts[i].Name) + ";}";
    fontTable += '}';
    QByteArray colorTable = "{\\colortbl";
    // The order of the entries sets the numbers ColorCode returns, counted from 0.
    for (const TRtfColor &color : ColorTable)
        colorTable +=
            "\\red" + Number(color.Red) + "\\green" + Number(color.Green) + "\\blue" + Number(color.Blue) + ';';
    colorTable += '}';
    WriteLine(header + fontTable);
    WriteLine(colorTable);
    WriteLine("\\deflang1033");
    TRepExportFilter::Start(PaperWidth, PaperHeight, Font);
}

void TRepRTFExportFilter::NewPage()
{
    // Until this has run there are no lines and TextOut drops its items. A negative count is
    // raised to 0, as it would turn into a huge size.
    FLines.assign(size_t(std::max(FLineCount, 0)), {});
}

// Only collects the item; EndPage writes it. The colour comes from the font, not from the colour
// parameter.
void TRepRTFExportFilter::TextOut(Extended X, Extended Y, TFont *Font, TColor, TAlignment Alignment,
                                  const QString &Text)
{
    const Int64 line = Round(Y / FLineUnit);
    if (line < 0 || line >= Int64(FLines.size()))
        return;
    // The size is doubled because \fs counts half-points.
    TItem item{Font->Color(), Font->Style(), Font->Size() * 2, FontIndex(FFonts, Font->Name()), X, Y, Alignment, Text};
    std::vector<TItem> &items = FLines[size_t(line)];
    // Keeps a line sorted from left to right, as each \tab moves on to the next stop. Items at the
    // same X stay in the order they arrived.
    const auto at = std::upper_bound(items.begin(), items.end(), X, [](Extended x, const TItem &i) { return x < i.X; });
    items.insert(at, std::move(item));
}

void TRepRTFExportFilter::EndPage()
{
    // The break goes before a page, not after it, so the document does not end with an empty one.
    // Empty pages ahead of the first text produce no break.
    if (FPageWritten)
        WriteLine("{\\page }");
    // The first gap is measured from the top margin, here converted from twips to tenths of a
    // millimetre: 720 becomes 127.
    Extended prevY = FTopMargin * 254 / 1440;
    Integer maxSize = 0; // over the whole page, not per line
    for (const std::vector<TItem> &items : FLines) {
        if (items.empty())
            continue;
        QByteArray para = "\\pard\\plain";
        // The gap to the previous text, less the height of the largest font so far, at 10 twips
        // per half-point, and the allowance. From Y = 200 to 300 after 10-point text: 567 - 200 -
        // 50 = 317.
        const Int64 sb = Round((items.front().Y - prevY) * 1440 / 254) - Int64(maxSize) * 10 - LineSpacingAllowance;
        if (sb > 0)
            para += "\\sb" + Number(sb);
        QByteArray runs;
        for (const TItem &item : items) {
            maxSize = std::max(maxSize, item.Size);
            prevY = std::max(prevY, item.Y);
            // Stops count from the left margin, plus 20 twips. X = 254 with a margin of 720 gives
            // 1440 - 720 + 20 = 740.
            const Int64 tab = Round(item.X * 1440 / 254 - FLeftMargin) + 20;
            para += item.Alignment == taRightJustify ? "\\tqr" : item.Alignment == taCenter ? "\\tqc" : "\\tql";
            para += "\\tx" + Number(tab);
            // One \tab per stop, so the nth run lands on the nth stop. \plain clears the style of
            // the run before it.
            runs += "\\tab\\plain";
            if (item.FontIndex >= 0)
                runs += "\\f" + Number(item.FontIndex);
            runs += "\\fs" + Number(item.Size);
            if (item.Style.Contains(fsBold))
                runs += "\\b";
            if (item.Style.Contains(fsItalic))
                runs += "\\i";
            if (item.Style.Contains(fsUnderline))
                runs += "\\ul";
            if (item.Style.Contains(fsStrikeOut))
                runs += "\\strike";
            runs += ColorCode(item.Color) + ' ' + RepRTFText(item.Text);
        }
        WriteLine(para);
        // The paragraph mark is set at half a point so that it cannot make the line taller than
        // its texts.
        WriteLine("{\\plain" + runs + "{\\fs1\\par}}");
        FPageWritten = true;
    }
}

void TRepRTFExportFilter::Finish()
{
    // Closes the group opened by the header; it must be the last thing written to the document.
    WriteLine("\\par }");
    FLines.clear();
    TRepExportFilter::Finish();
}
