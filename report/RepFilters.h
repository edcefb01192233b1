// The export filters a report can be generated into: comma-separated text and a spreadsheet (the page as a grid
// of cells), RTF, one metafile per page and plain text; and the components whose presence offers them.
#pragma once

#include "report/RepExport.h"

#include <memory>
#include <unordered_map>
#include <vector>

// ---- The page as a grid ----

// One text of a page; after the grid is built X and Y hold its 1-based column and row.
struct TTextEntry
{
    QString Text;
    Extended X = 0;
    Extended Y = 0;
    TAlignment Alignment = taLeftJustify;
    std::unique_ptr<TFont> Font;
};

// The distinct positions (rounded to 0.1 mm) of one axis of a page, numbered in ascending order.
class TRepPositions
{
public:
    void StartAdding() { FAccepting = true; }
    void Add(Extended Position);
    void Number();
    // 0 when the position is not there (or negative).
    Integer IndexOf(Extended Position) const;
    // The largest index given.
    Integer Count() const { return FNumbered; }

private:
    struct TEntry
    {
        Extended Position = 0;
        Integer Index = 0;
        Integer Count = 1;
        bool Numbered = false;
    };
    std::vector<TEntry> FEntries;
    // Entries by their rounded position, which they share.
    std::unordered_map<Int64, size_t> FByRounded;
    bool FAccepting = false;
    Integer FNumbered = 0;
};

class TRepAbstractExportFilter : public TRepExportFilter
{
public:
    using TRepExportFilter::TRepExportFilter;
    ~TRepAbstractExportFilter() override;

    QString Description() const override { return QString(); }
    QString FilterName() const override { return QStringLiteral("RepAbstract"); }
    void Start(Integer PaperWidth, Integer PaperHeight, TFont *Font) override;
    void EndPage() override;
    void Finish() override;
    void NewPage() override;
    void TextOut(Extended X, Extended Y, TFont *Font, TColor BackgroundColor, TAlignment Alignment,
                 const QString &Text) override;

    virtual void CreateFile(const QString &FileName);
    virtual void CloseFile();
    virtual void ProcessPage();
    virtual void StorePage() {}

    // The first text given for the cell (1-based); none: empty text and the font unchanged.
    void GetText(TFont *&Font, QString &Text, Integer Row, Integer Col) const;
    Integer RowCount() const { return FRowCount; }
    Integer ColCount() const { return FColCount; }
    bool PageProcessed() const { return FPageProcessed; }

protected:
    void WriteString(const QByteArray &Bytes);
    void WriteLine(const QByteArray &Bytes);
    TStream *OutStream() const { return FOutStream; }

    Extended FLineHeight = 0;
    Extended FCharWidth = 0;
    Extended FPaperWidth = 0;
    Extended FPaperHeight = 0;
    Integer FRowCount = 0;
    Integer FColCount = 0;

private:
    std::vector<TTextEntry> FEntries;
    // The entry of every cell, row by row, built with the grid.
    std::vector<const TTextEntry *> FCells;
    TStream *FOutStream = nullptr;
    bool FPageProcessed = false;
    std::unique_ptr<TFont> FReportFont;
    std::unique_ptr<TFont> FCurrentFont;
};

class TRepCommaSeparatedFilter : public TRepAbstractExportFilter
{
public:
    using TRepAbstractExportFilter::TRepAbstractExportFilter;
    QString Description() const override { return QStringLiteral("Kommagetrennte Textdatei"); }
    QString Extension() const override { return QStringLiteral("CSV"); }
    QString FilterName() const override { return QStringLiteral("CSV-Datei (kommagetrennt)"); }
    void StorePage() override;
};

// BIFF records of a worksheet: every page's rows follow the previous page's.
class TRepXLSFilter : public TRepAbstractExportFilter
{
public:
    enum TCellType : Byte { ctInteger = 1, ctNumber = 2, ctLabel = 3 };
    // The record format numbers rows and columns with 16 bits.
    static constexpr Integer MaxRows = 65536;
    static constexpr Integer MaxColumns = 65536;

    using TRepAbstractExportFilter::TRepAbstractExportFilter;
    QString Description() const override { return QStringLiteral("Excel-Dateiformat"); }
    QString Extension() const override { return QStringLiteral("XLS"); }
    QString FilterName() const override { return QStringLiteral("Excel-Tabelle"); }
    bool Streaming() const override { return true; }
    void CreateFile(const QString &FileName) override;
    void CloseFile() override;
    void StorePage() override;
    virtual void WriteCell(TCellType CellType, Integer Row, const QString &Text, Integer Col);

private:
    void WriteDimensions(Integer Rows, Integer Columns);

    Int64 FDimensionsAt = 0;
    Integer FFirstRow = 0;     // the sheet row of this page's first row
    Integer FSheetColumns = 0; // the widest page's columns
};

// ---- Document filters ----

// The RTF font table: the installed families, sorted, each with its GDI family number.
struct TRepRTFFont
{
    QString Name;
    Byte Family = 0;
};
std::vector<TRepRTFFont> RepRTFFontList();
// Text as RTF writes it in an "\ansi" document: ASCII as it is (with "\", "{", "}" escaped), other Windows-1252
// characters as "\'xx", anything else as "\uN?".
QByteArray RepRTFText(const QString &Text);

class TRepRTFExportFilter : public TRepExportFilter
{
public:
    using TRepExportFilter::TRepExportFilter;
    ~TRepRTFExportFilter() override;

    QString Description() const override { return QStringLiteral("RTF-Exportfilter"); }
    QString Extension() const override { return QStringLiteral("RTF"); }
    QString FilterName() const override { return QStringLiteral("RTF-Datei"); }
    void Start(Integer PaperWidth, Integer PaperHeight, TFont *Font) override;
    void EndPage() override;
    void Finish() override;
    void NewPage() override;
    void TextOut(Extended X, Extended Y, TFont *Font, TColor BackgroundColor, TAlignment Alignment,
                 const QString &Text) override;

private:
    struct TItem
    {
        TColor Color = clBlack;
        TFontStyles Style;
        Integer Size = 0; // half-points
        Integer FontIndex = -1;
        Extended X = 0;
        Extended Y = 0;
        TAlignment Alignment = taLeftJustify;
        QString Text;
    };
    void WriteLine(const QByteArray &Line);

    std::vector<TRepRTFFont> FFonts;
    Integer FLineCount = 0;
    std::vector<std::vector<TItem>> FLines;
    Extended FLineHeight = 0;
    Extended FLineUnit = 0;
    bool FPageWritten = false;
    Extended FTopMargin = 0, FBottomMargin = 0, FLeftMargin = 0, FRightMargin = 0;
    Extended FPaperLength = 0, FPaperWidth = 0;
};

class TRepWMFExportFilter : public TRepExportFilter
{
public:
    using TRepExportFilter::TRepExportFilter;
    QString Description() const override { return QStringLiteral("WMF-Exportfilter"); }
    QString Extension() const override { return QStringLiteral("WMF"); }
    QString FilterName() const override { return QStringLiteral("WMF-Datei"); }
    void Start(Integer PaperWidth, Integer PaperHeight, TFont *Font) override;
    void Finish() override;
    void NewPage() override {}
    void EndPage() override {}
    void TextOut(Extended, Extended, TFont *, TColor, TAlignment, const QString &) override {}

    const QString &BaseName() const { return FBaseName; }
    // The file of page n: the base name, the number in three digits and ".emf", or ".wmf" for the older format.
    QString PageFileName(Integer Page) const;

private:
    QString FBaseName;
};

class TRepAsciiExportFilter : public TRepExportFilter
{
public:
    using TRepExportFilter::TRepExportFilter;
    QString Description() const override { return QStringLiteral("Textexport (ASCII)"); }
    QString Extension() const override { return QStringLiteral("TXT"); }
    QString FilterName() const override { return QStringLiteral("Textdatei"); }
    void Start(Integer PaperWidth, Integer PaperHeight, TFont *Font) override;
    void EndPage() override;
    void Finish() override;
    void NewPage() override;
    void TextOut(Extended X, Extended Y, TFont *Font, TColor BackgroundColor, TAlignment Alignment,
                 const QString &Text) override;

private:
    Integer FLineCount = 0;
    std::vector<QString> FPageLines;
    Extended FCharWidth = 0;
    Extended FLineHeight = 0;
};

// ---- Components ----

// Each component registers its filter class while it lives; two of a kind register it twice.
class TRepCSVFilter : public TComponent
{
public:
    explicit TRepCSVFilter(TComponent *AOwner);
    ~TRepCSVFilter() override;
    // One separator for every comma-separated export: each new component sets it back to ",".
    QChar Separator() const;
    void SetSeparator(QChar Value);
};

class TRepExcelFilter : public TComponent
{
public:
    explicit TRepExcelFilter(TComponent *AOwner);
    ~TRepExcelFilter() override;
};

class TRepRTFFilter : public TComponent
{
public:
    explicit TRepRTFFilter(TComponent *AOwner);
    ~TRepRTFFilter() override;
};

class TRepWMFFilter : public TComponent
{
public:
    explicit TRepWMFFilter(TComponent *AOwner);
    ~TRepWMFFilter() override;
    // One setting for every metafile export: each new component sets it back to false.
    bool Enhanced() const;
    void SetEnhanced(bool Value);
};

class TRepTextFilter : public TComponent
{
public:
    explicit TRepTextFilter(TComponent *AOwner);
    ~TRepTextFilter() override;
};

// The program-wide settings the components set.
QChar RepCSVSeparator();
bool RepWMFEnhanced();
