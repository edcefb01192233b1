// The export into plain text.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Types.h"
#include "report/engine/RepExport.h"

#include <QString>

#include <vector>

// Takes a report as a run of calls, from Start through NewPage, TextOut and EndPage to Finish. It
// derives straight from TRepExportFilter, not from the cell-grid base, so it holds its own lines
// and character measures between those calls.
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
    // Plain strings only: unlike the grid's TTextEntry, a line carries no font or alignment.
    std::vector<QString> FPageLines;
    Extended FCharWidth = 0;
    Extended FLineHeight = 0;
};
