// The page as a grid of cells: every distinct horizontal position of a text is a column, every distinct vertical
// position a row; and the comma-separated text written from it.
#include "platform/rtl/Rounding.h"
#include "platform/rtl/Windows1252.h"
#include "report/engine/RepAbstractExportFilter.h"
#include "report/engine/RepCSVFilter.h"
#include "report/engine/RepCommaSeparatedFilter.h"
#include "report/engine/RepExport.h"
#include "report/engine/RepPositions.h"

#include <algorithm>

namespace {

// Where the numbering's search for the smallest position starts: positions from here on are never numbered.
constexpr Extended NumberingLimit = 9999999;

Extended FontSizeTenthsMm(const TFont *Font)
{
    return Extended(Font->Size()) * 254 / 72;
}

} // namespace

// ---- TRepPositions ----

void TRepPositions::Add(Extended Position)
{
    if (!FAccepting)
        return;
    const auto [at, added] = FByRounded.try_emplace(Round(Position), FEntries.size());
    if (added)
        FEntries.push_back({Position, 0, 1, false});
    else
        ++FEntries[at->second].Count;
}

void TRepPositions::Number()
{
    FAccepting = false;
    std::vector<TEntry *> order;
    for (TEntry &entry : FEntries)
        if (entry.Position >= 0 && entry.Position < NumberingLimit)
            order.push_back(&entry);
    std::stable_sort(order.begin(), order.end(),
                     [](const TEntry *a, const TEntry *b) { return a->Position < b->Position; });
    FNumbered = 0;
    for (TEntry *entry : order) {
        entry->Index = ++FNumbered;
        entry->Numbered = true;
    }
}

Integer TRepPositions::IndexOf(Extended Position) const
{
    const auto at = FByRounded.find(Round(Position));
    return at != FByRounded.end() ? FEntries[at->second].Index : 0;
}

// Positions on one axis of a page become 1-based column or row numbers; returns the largest (0 for none).
static Integer NumberAxis(std::vector<TTextEntry> &Entries, Extended TTextEntry::*Axis)
{
    TRepPositions positions;
    positions.StartAdding();
    for (const TTextEntry &entry : Entries)
        positions.Add(entry.*Axis);
    positions.Number();
    Integer count = 0;
    for (TTextEntry &entry : Entries) {
        entry.*Axis = positions.IndexOf(entry.*Axis);
        count = std::max(count, Integer(entry.*Axis));
    }
    return count;
}

// ---- TRepAbstractExportFilter ----

TRepAbstractExportFilter::~TRepAbstractExportFilter() = default;

void TRepAbstractExportFilter::Start(Integer PaperWidth, Integer PaperHeight, TFont *Font)
{
    CreateFile(FileName());
    FEntries.clear();
    FCells.clear();
    FReportFont = std::make_unique<TFont>();
    FReportFont->Assign(*Font);
    FCurrentFont = std::make_unique<TFont>();
    FCharWidth = FLineHeight = FontSizeTenthsMm(Font);
    FPaperWidth = PaperWidth;
    FPaperHeight = PaperHeight;
    FRowCount = FCharWidth > 0 ? Integer(Round(FPaperHeight / FCharWidth)) : 0;
    FPageProcessed = false;
    TRepExportFilter::Start(PaperWidth, PaperHeight, Font);
}

void TRepAbstractExportFilter::CreateFile(const QString &)
{
    FOutStream = Target();
}

void TRepAbstractExportFilter::CloseFile()
{
    FOutStream = nullptr;
}

void TRepAbstractExportFilter::TextOut(Extended X, Extended Y, TFont *Font, TColor, TAlignment Alignment,
                                       const QString &Text)
{
    TTextEntry entry{Text, X, Y, Alignment, std::make_unique<TFont>()};
    entry.Font->Assign(*Font);
    FEntries.push_back(std::move(entry));
}

void TRepAbstractExportFilter::NewPage()
{
    FEntries.clear();
    FCells.clear();
    FPageProcessed = false;
    FCurrentFont = std::make_unique<TFont>();
    TRepExportFilter::NewPage();
}

void TRepAbstractExportFilter::EndPage()
{
    ProcessPage();
    FEntries.clear();
    FCells.clear();
    TRepExportFilter::EndPage();
}

void TRepAbstractExportFilter::Finish()
{
    FEntries.clear();
    FCells.clear();
    FReportFont.reset();
    FCurrentFont.reset();
    CloseFile();
    TRepExportFilter::Finish();
}

void TRepAbstractExportFilter::ProcessPage()
{
    FPageProcessed = true;
    FColCount = NumberAxis(FEntries, &TTextEntry::X);
    FRowCount = NumberAxis(FEntries, &TTextEntry::Y);
    // The first text given for a cell is the cell's; later ones in the same cell are dropped.
    FCells.assign(size_t(FRowCount) * size_t(FColCount), nullptr);
    for (const TTextEntry &entry : FEntries)
        if (entry.X >= 1 && entry.Y >= 1) {
            const TTextEntry *&cell = FCells[size_t(entry.Y - 1) * size_t(FColCount) + size_t(entry.X - 1)];
            if (!cell)
                cell = &entry;
        }
    StorePage();
}

void TRepAbstractExportFilter::GetText(TFont *&Font, QString &Text, Integer Row, Integer Col) const
{
    Text.clear();
    if (Row < 1 || Col < 1 || Row > FRowCount || Col > FColCount || FCells.empty())
        return;
    if (const TTextEntry *entry = FCells[size_t(Row - 1) * size_t(FColCount) + size_t(Col - 1)]) {
        Text = entry->Text;
        Font = entry->Font.get();
    }
}

void TRepAbstractExportFilter::WriteString(const QByteArray &Bytes)
{
    FOutStream->WriteBytes(Bytes);
}

void TRepAbstractExportFilter::WriteLine(const QByteArray &Bytes)
{
    FOutStream->WriteBytes(Bytes + "\r\n");
}

// ---- TRepCommaSeparatedFilter ----

void TRepCommaSeparatedFilter::StorePage()
{
    // A quote inside a text is doubled, as readers of the format expect; written as it stands it would end the
    // field and break the row.
    const QByteArray separator = EncodeWindows1252(QString(RepCSVSeparator()));
    QByteArray line;
    for (Integer row = 1; row <= RowCount(); ++row) {
        line.clear();
        for (Integer col = 1; col <= ColCount(); ++col) {
            TFont *font = nullptr;
            QString text;
            GetText(font, text, row, col);
            line += '"';
            line += EncodeWindows1252(text).replace('"', "\"\"");
            line += '"';
            if (col < ColCount())
                line += separator;
        }
        WriteLine(line);
    }
}
