// The report's answers to its export filters.
#include "report/RepExportReportSide.h"

#include "platform/controls/Forms.h"
#include "platform/graphics/Metafile.h"
#include "report/CustomReport.h"
#include "report/RepPage.h"
#include "report/RepPrntr.h"
#include "report/RepUnitBase.h"

namespace {

// Answers an export filter's questions about the report that owns it. The owner comes in as a
// plain TObject and is cast here: null or an object of another kind yields false, or no action for
// progress. InstallRepExportReportSide hands over one shared instance, which keeps no state
// between calls.
class TReportSide : public IRepExportReport
{
public:
    bool IsReport(TObject *Owner) override { return dynamic_cast<TCustomReport *>(Owner) != nullptr; }

    bool PageSetup(TObject *Owner, TRepExportPageSetup &Setup) override
    {
        auto *report = dynamic_cast<TCustomReport *>(Owner);
        if (!report)
            return false;
        // The setup is given in inches, so the report is switched over for the reads and then gets
        // its own unit back. New measures have to be read before the restore.
        const TRepUnit saved = report->Units();
        report->SetUnits(TRepUnit::Inches);
        TRepPage *page = report->Page();
        Setup.Length = page->Length();
        Setup.Width = page->Width();
        Setup.TopMargin = page->TopMargin();
        Setup.BottomMargin = page->BottomMargin();
        Setup.LeftMargin = page->LeftMargin();
        Setup.RightMargin = page->RightMargin();
        Setup.Landscape = page->Orientation() == poLandscape;
        Setup.PaperSize = Integer(report->PrinterSettings()->PaperSize);
        report->SetUnits(saved);
        return true;
    }

    void Progress(TObject *Owner, Integer Percent) override
    {
        auto *report = dynamic_cast<TCustomReport *>(Owner);
        if (report && report->RepPrinter()) {
            report->RepPrinter()->SetProgress(Percent);
            // Lets the progress window repaint and its cancel button respond while the export is
            // running.
            if (Application)
                Application->ProcessMessages();
        }
    }

    Integer PageCount(TRepPrinter &Printer) override { return Printer.PageCount(); }
    std::unique_ptr<TMetafile> Page(TRepPrinter &Printer, Integer Page) override { return Printer.GetPage(Page); }
};

} // namespace

bool InstallRepExportReportSide()
{
    InstallRepExportReport(std::make_shared<TReportSide>());
    return true;
}
