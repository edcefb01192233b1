// The base of the exports that lay a page out as a grid of cells: each text of a page goes into the cell of its
// column and row.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Types.h"
#include "report/engine/RepExport.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// One text of a page; after the grid is built X and Y hold its 1-based column and row.
struct TTextEntry
{
    QString Text;
    Extended X = 0;
    Extended Y = 0;
    TAlignment Alignment = taLeftJustify;
    std::unique_ptr<TFont> Font;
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
