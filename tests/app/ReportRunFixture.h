// The reports of a month generated on a printer object of their own, with every text a printable prints logged by
// page, and the texts the pages draw read back with the boxes they cover.
#pragma once

#include "tests/app/ReportMonthsFixture.h"
#include "tests/report/RepPageFixtures.h"

#include "app/reports/BlattNummern.h"

#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/graphics/EmfReader.h"
#include "platform/printers/Printers.h"
#include "report/RepCustomLabel.h"
#include "report/RepPrntr.h"
#include "report/Report.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace apptest {

// What the printables of one page printed, by control name, in print order.
using TPageTexts = std::map<QString, QStringList>;
// Texts drawn on a page with the boxes they cover, in drawing order.
using TTextBoxes = std::vector<std::pair<QString, TRect>>;

// No two of the texts touch.
inline void ExpectApart(const TTextBoxes &boxes)
{
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const TRect &a = boxes[i].second, &b = boxes[j].second;
            // The bounds include their right and bottom edges.
            const bool apart = a.Right < b.Left || b.Right < a.Left || a.Bottom < b.Top || b.Bottom < a.Top;
            EXPECT_TRUE(apart) << boxes[i].first.toStdString() << " and " << boxes[j].first.toStdString();
        }
}

class ReportPrintRun : public ReportMonthsRun
{
protected:
    void SetUp() override
    {
        TPrinter::SetSystemPrintersIgnored(true);
        ReportMonthsRun::SetUp();
    }
    void TearDown() override
    {
        FreeForm();
        ReportMonthsRun::TearDown();
        TPrinter::SetSystemPrintersIgnored(false);
    }

    // The report's window, its queries and the pages printed.
    void FreeForm()
    {
        if (Form)
            Form->Free();
        Form = nullptr;
        for (TQuery *query : {Module->quKasseDr, Module->quKasseBtDr, Module->quMWSTSatz})
            query->Close();
        Printer.Cleanup();
    }

    // The month chosen in the main window and the query opened on it, as the printing driver does; with number,
    // the month's bookings get their sheet numbers first.
    void Prepare(TQuery *query, int year, int month, bool number = false)
    {
        Choose(year, month);
        if (number) {
            TTable table(nullptr);
            table.SetDatabaseName(QStringLiteral("Kasse"));
            table.SetTableName(QStringLiteral("Kasse.DB"));
            table.SetIndexName(QStringLiteral("Ix_Datum"));
            BlattNummernVergeben(table, *Module->Database1, year, month);
        }
        query->Close();
        query->ParamByName(QStringLiteral("KSJ"))->SetAsSmallInt(year);
        query->ParamByName(QStringLiteral("KSM"))->SetAsSmallInt(month);
        query->Open();
    }

    // Runs the report of Form and logs what every text control prints on which page.
    std::vector<TPageTexts> Run(TReport *report)
    {
        std::vector<TPageTexts> pages;
        for (Integer i = 0; i < Form->ComponentCount(); ++i)
            if (auto *label = dynamic_cast<TRepCustomLabel *>(Form->Components(i)))
                label->OnPrint = [&pages, report, name = label->Name()](TObject *, QString &value) {
                    const size_t page = size_t(std::max(report->PageNumber(), 1));
                    if (pages.size() < page)
                        pages.resize(page);
                    pages[page - 1][name] << value;
                };
        report->SetRepPrinter(&Printer);
        report->CreateReport(false);
        // The log is gone with this call; a later run of the report must not write into it.
        for (Integer i = 0; i < Form->ComponentCount(); ++i)
            if (auto *label = dynamic_cast<TRepCustomLabel *>(Form->Components(i)))
                label->OnPrint = nullptr;
        return pages;
    }

    // The texts drawn on a page of the printer object with the boxes they cover, in drawing order.
    TTextBoxes DrawnTextBoxes(int page)
    {
        TTextBoxes boxes;
        const std::unique_ptr<TMetafile> metafile = Printer.GetPage(page);
        const TEmfDocument document = TEmfDocument::Parse(metafile->SaveToBytes());
        for (size_t i = 0; i < document.Records().size(); ++i) {
            const emf::RecordView record = document.Record(i);
            if (record.Type() != emf::EMR_EXTTEXTOUTW)
                continue;
            const TEmfTextOut text = emf::ReadText(record);
            if (!text.Text.trimmed().isEmpty())
                boxes.emplace_back(text.Text, text.Bounds);
        }
        return boxes;
    }

    // With KB_SCREENSHOT_DIR set, the pages as PNG images to look at.
    void SavePages(const QString &name) { reppages::SavePageImages(Printer, name); }

    TForm *Form = nullptr;
    TRepPrinter Printer;
};

} // namespace apptest
