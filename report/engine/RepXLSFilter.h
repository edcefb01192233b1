// The export into a spreadsheet: the page as a grid of cells.
#pragma once

#include "platform/rtl/Types.h"
#include "report/engine/RepAbstractExportFilter.h"

#include <QString>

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
