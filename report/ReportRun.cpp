// One run of a report: the printer object is set up, the controller walks the records, and the report breaks pages
// and columns, prints page headers and footers and every band with its printables, and keeps the page variables.
#include "report/CustomReport.h"
#include "report/RepController.h"
#include "report/RepCustomBand.h"
#include "report/RepPrintable.h"

#include "platform/controls/Forms.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/Rounding.h"
#include "report/RepPage.h"
#include "report/RepPaper.h"
#include "report/RepPrntr.h"
#include "report/RepUnitBase.h"
#include "report/engine/RepExport.h"

namespace {

Integer RoundNative(Extended Value)
{
    return Integer(Round(Value));
}

} // namespace

// Walks the components an owner holds and descends into those that are window controls. The list
// is checked before adding, so a data set met twice is entered once.
void TCustomReport::CollectDataSetsOf(TComponent *Owner)
{
    for (Integer i = 0; i < Owner->ComponentCount(); ++i) {
        TComponent *component = Owner->Components(i);
        if (auto *dataSet = dynamic_cast<TDataSet *>(component)) {
            if (!FDataSets.contains(dataSet))
                FDataSets.append(dataSet);
        } else if (dynamic_cast<TWinControl *>(component)) {
            CollectDataSetsOf(component);
        }
    }
}

void TCustomReport::CollectDataSets()
{
    // The search starts at the form around the report, or at the owner when there is no form. With
    // neither, the list stays empty.
    TComponent *form = GetParentForm(this);
    if (!form)
        form = Owner();
    if (form)
        CollectDataSetsOf(form);
}

// The printer's paper decides the length when there is a printer, so space checks, footer position
// and page frame all agree with the sheet in use.
Extended TCustomReport::RunPageLength() const
{
    return FRepPrinter ? Extended(FRepPrinter->PaperLengthValue()) : FPage->Length();
}

void TCustomReport::ApplyPageToPrinter(TRepPrinter *Printer)
{
    // Only changed values are written: the preview applies them on the window thread before its generation thread
    // starts, so that the thread merely reads what the window thread reads too (page size for the zoom, title).
    const TRepPage &page = *FPage;
    // A negative index leaves the printer as it is selected now.
    if (FPrinterSettings.PrinterIndex >= 0 && Printer->PrinterIndex() != FPrinterSettings.PrinterIndex)
        Printer->SetPrinterIndex(FPrinterSettings.PrinterIndex);
    if (Printer->PaperSize() != page.PaperSize())
        Printer->SetPaperSize(page.PaperSize());
    // Asked of the printer after its paper size was set above. Only custom paper takes its
    // measures from the page, and the rounded values are compared because they are what would be
    // written: 2099.6 does not rewrite 2100.
    if (Printer->PaperSize() == TRepPaperSize::Custom) {
        if (Printer->PaperWidth() != RoundNative(page.Width()))
            Printer->SetPaperWidth(RoundNative(page.Width()));
        if (Printer->PaperLength() != RoundNative(page.Length()))
            Printer->SetPaperLength(RoundNative(page.Length()));
    }
    if (Printer->Orientation() != page.Orientation())
        Printer->SetOrientation(page.Orientation());
    if (Printer->Copies() != FPrinterSettings.Copies)
        Printer->SetCopies(FPrinterSettings.Copies);
    if (Printer->OutputBin() != FPrinterSettings.OutputBin)
        Printer->SetOutputBin(FPrinterSettings.OutputBin);
    if (Printer->FirstPage() != FPrinterSettings.FirstPage)
        Printer->SetFirstPage(FPrinterSettings.FirstPage);
    if (Printer->LastPage() != FPrinterSettings.LastPage)
        Printer->SetLastPage(FPrinterSettings.LastPage);
    if (Printer->Title() != FReportTitle)
        Printer->SetTitle(FReportTitle);
    if (Printer->Compression() != FOptions.Contains(Compression))
        Printer->SetCompression(FOptions.Contains(Compression));
}

void TCustomReport::ExecuteController()
{
    FController->Execute();
}

void TCustomReport::CreateReport(bool CalcOnly)
{
    // FAvailable is false for the length of a run, so a call made from inside one, for example by
    // an event handler, returns without effect. The space and break methods read the same flag to
    // tell whether a run is on.
    if (!FAvailable)
        return;
    FPageImage.reset();
    FAvailable = false;
    FCancelled = false;
    FFinalPage = false;
    FSkipPageBreak = false;
    FColumnBreakSeen = false;
    FDataSets.clear();
    try {
        CollectDataSets();
        bool printReport = true;
        // The handler can refuse the report by clearing the flag; the state is then reset below as
        // after a normal run.
        if (BeforePrint && !Designing())
            BeforePrint(this, printReport);
        if (printReport)
            PrintRun(CalcOnly);
    } catch (...) {
        // Without this reset a failed run would leave FAvailable false and block every later one.
        FDataSets.clear();
        FAvailable = true;
        throw;
    }
    FDataSets.clear();
    FAvailable = true;
}

void TCustomReport::PrintRun(bool CalcOnly)
{
    const TRepUnit savedUnits = Units();
    // The run calculates in native units. The user's units come back through unprepare, or
    // directly when there is no printer.
    SetUnits(TRepUnit::Native);
    TRepPage &page = *FPage;
    // Margins that leave less than nothing are both dropped: 1200 and 1000 on a width of 2100 give
    // -100, so left and right become 0. The vertical pair is treated the same way.
    if (page.Width() - page.LeftMargin() - page.RightMargin() < 0) {
        page.SetLeftMargin(0);
        page.SetRightMargin(0);
    }
    if (page.Length() - page.TopMargin() - page.BottomMargin() < 0) {
        page.SetTopMargin(0);
        page.SetBottomMargin(0);
    }

    TRepPrinter *printer = FRepPrinter;
    if (!printer) {
        SetUnits(savedUnits);
        throw ERepError(QStringLiteral("The report has no printer object"));
    }
    // Page 0 means that no page has begun, and a position of -1 makes AvailableSpace return 0.
    // Together they make the first band open the first page.
    FPageNumber = 0;
    FCurrentY = -1;
    if (!CalcOnly) {
        ApplyPageToPrinter(printer);
        printer->BeginDoc();
        // Starting in the last column makes the first NewColumn turn into a new page.
        FCurrentColumn = page.Columns();
    } else {
        // A calculation run works the other way round: the page takes paper and orientation from
        // the printer, which is left unchanged.
        page.SetPaperSize(printer->PaperSize());
        page.SetOrientation(printer->Orientation());
        FCurrentColumn = 1;
    }

    bool prepared = false;
    std::vector<TRepPrintable *> printables;
    // Shared by the normal end and the error path. The prepared flag is cleared first, so if
    // EndDoc fails after the normal call, the second call only sets the units again.
    const auto unprepare = [&] {
        SetUnits(savedUnits);
        if (!prepared)
            return;
        prepared = false;
        for (TRepPrintable *printable : printables)
            printable->EndPrintRun();
        FController->Unprepare();
        FFunctions->Unprepare();
        RepEvUnprepareGlobalEnvironment();
    };
    try {
        if (FExportFilter && !FExportFilter->Active())
            FExportFilter->Start(RoundNative(page.Width()), RoundNative(page.Length()), Font());

        // The footer height has to be known before the first band, because AvailableSpace
        // subtracts it on each page. Child bands add to it: a footer of 120 with a child of 80
        // reserves 200.
        FPageFooterSize = 0;
        for (TRepCustomBand *band : FBandList)
            if (band->BandType() == rbPageFooter && band->Enabled())
                for (TRepCustomBand *footer = band; footer; footer = footer->ChildBand())
                    FPageFooterSize += footer->Size()->NativeHeight();
        for (Integer i = 0; i < ControlCount(); ++i) {
            if (auto *band = dynamic_cast<TRepCustomBand *>(Controls(i)))
                band->SetParentReport(this);
            else if (auto *printable = dynamic_cast<TRepPrintable *>(Controls(i)))
                printable->SetParentReport(this);
        }
        FCurrentX = RoundNative(page.LeftMargin());

        FController->CollectBands();
        RepEvPrepareGlobalEnvironment();
        // The functions must know the data sets before they are prepared. The variable handles are
        // fetched after that, since NewColumn and NewPage write through them as soon as the
        // controller runs.
        FFunctions->SetDataSets(&FDataSets);
        FFunctions->Prepare();
        prepared = true;
        FPageNumberVar = FFunctions->GetVariableHandle(QStringLiteral("PAGENUMBER"));
        FColumnNumberVar = FFunctions->GetVariableHandle(QStringLiteral("COLUMNNUMBER"));
        FReportTitleVar = FFunctions->GetVariableHandle(QStringLiteral("REPORTTITLE"));
        TRepEvEnvironment::SetStringVariable(FReportTitleVar, FReportTitle);
        FController->Prepare();
        // Collected once and kept, so that unprepare ends the run for the same printables that
        // began it.
        printables = AllPrintables();
        for (TRepPrintable *printable : printables)
            printable->BeginPrintRun();

        ExecuteController();

        const bool cancelled = FCancelled || printer->Cancelled();
        if (!CalcOnly) {
            FCurrentX = RoundNative(page.LeftMargin());
            // No NewPage follows the last page, so it is closed here. The flag lets EndPage leave
            // out the footer when the LastPageFooter option is off.
            FFinalPage = true;
            if (!cancelled)
                EndPage();
            if (FExportFilter && !cancelled)
                FExportFilter->Finish();
        } else if (Tag() == 999) {
            FFinalPage = true;
            EndPage();
        }
        unprepare();
        if (!CalcOnly) {
            // A run that was cancelled, or that did not draw on the printer, has no document to
            // deliver, so the job is dropped.
            if (cancelled || !FDrawOutput)
                printer->AbortDoc();
            else
                printer->EndDoc();
        }
    } catch (...) {
        // The run's state is undone and the job dropped; an unfinished export keeps no half-written file.
        unprepare();
        // The error may have come before BeginDoc took effect or after the job ended, so the
        // status is asked first.
        if (!CalcOnly && printer->Status() == rsBusy)
            printer->AbortDoc();
        throw;
    }
}

// The native height left above the page footer, or 0 outside a run and before the first page. A
// length of 2970 with bottom margin 100, footer 200 and position 1500 leaves 1170. A streaming
// export reports the full page length whatever the position, so bands do not break for lack of
// space.
Integer TCustomReport::AvailableSpace() const
{
    if (FAvailable || FCurrentY == -1)
        return 0;
    if (FExportFilter && FExportFilter->Streaming())
        return RoundNative(RunPageLength());
    return RoundNative(RunPageLength() - FPage->BottomMargin() - FPageFooterSize - FCurrentY);
}

void TCustomReport::PrintBand(TRepCustomBand *Band)
{
    // Callers pass the result of BandOfType directly, so a report without that kind of band ends
    // up here.
    if (!Band)
        return;
    AlignToBottom(Band);
    OutputBand(Band);
}

// With length 2970, margin 100, footer 200 and a band of 150 the target is 2520. From 1800 the
// band moves down to it; from 2600 it stays, and the space check decides about a break.
void TCustomReport::AlignToBottom(TRepCustomBand *Band)
{
    if (!Band->AlignToBottom())
        return;
    // The band moves down to sit on the page footer; it never moves up.
    const Integer y =
        RoundNative(RunPageLength() - FPage->BottomMargin() - Band->Size()->NativeHeight() - FPageFooterSize);
    if (y > FCurrentY)
        FCurrentY = y;
}

// Breaks when the band does not fit, unless it is taller than a whole page body, because a fresh
// page would not help it. Page footers are exempt: they print in their reserved space while a page
// is being closed, and a break there would close the page again. The second test opens the first
// page for a band the first one let through.
void TCustomReport::CheckSpace(TRepCustomBand *Band)
{
    const Integer need = RoundNative(Band->BandHeight(true));
    const Extended pageBody = RunPageLength() - (FPage->TopMargin() + FPage->BottomMargin());
    if (Band->BandType() != rbPageFooter && AvailableSpace() < need && need <= pageBody)
        NewColumn();
    else if (FPageNumber == 0)
        NewColumn();
}

void TCustomReport::ForcePageBreak()
{
    if (FAvailable)
        return;
    // The flag swallows exactly one request and is then cleared.
    if (FSkipPageBreak) {
        FSkipPageBreak = false;
        return;
    }
    // Steps through the remaining columns until a page begins: from column 2 of 3 it goes to 3,
    // then to 1. The body runs before the test, so a break asked for in column 1 also moves on.
    do
        NewColumn();
    while (FCurrentColumn != 1);
}

void TCustomReport::ForceColumnBreak()
{
    if (FAvailable)
        return;
    // With a single column a column break amounts to a page break. The first such request of a run
    // is skipped; later ones go through.
    if (FPage->Columns() < 2 && !FColumnBreakSeen) {
        FColumnBreakSeen = true;
        return;
    }
    NewColumn();
}

// Prints one band and then its child. The handler may veto the band, a break is made if needed,
// aggregates are told, and the printables are repeated over as many columns or pages as they need.
// AfterPrint and the child follow even when the band itself was not printed.
void TCustomReport::OutputBand(TRepCustomBand *Band)
{
    bool printBand = Band->Enabled();
    if (printBand && Band->BeforePrint && !Designing())
        Band->BeforePrint(Band, printBand);
    const auto notifyAggregates = [Band] {
        if (TRepController *controller = Band->AggregateController())
            for (TRepPrintable *client : controller->AggregateClients())
                client->Notify(Band, TRepPrintable::NotifyAggregate);
    };
    if (printBand) {
        const TRepBandType type = Band->BandType();
        // Titles, page headers, page footers and overlays cannot force a break. Neither can a band
        // before page 1, where CheckSpace opens the page.
        const bool breakable =
            type != rbTitle && type != rbPageHeader && type != rbPageFooter && type != rbOverlay && FPageNumber > 0;
        // Remembered so that a break made below can be recognised afterwards.
        const Integer page = FPageNumber;
        const Integer column = FCurrentColumn;
        if (Band->ForceNewPage() && breakable)
            ForcePageBreak();
        else if (Band->ForceNewColumn() && breakable)
            ForceColumnBreak();
        else
            CheckSpace(Band);
        // A band that sits on the footer and no longer fitted goes to the footer of the next column or page, not to
        // its top.
        if (page != FPageNumber || column != FCurrentColumn)
            AlignToBottom(Band);
        // Told only after a possible break, so the footer of the page just closed prints its
        // totals without this band. A suppressed band still notifies, in the else branch below.
        notifyAggregates();

        const Extended width = Band->Size()->NativeWidth();
        const Extended height = Band->Size()->NativeHeight();
        TCanvas *canvas = FRepPrinter->Canvas();
        const bool draw = FDrawOutput && canvas;
        Band->FPrintRect = TRect{FRepPrinter->XPos(FCurrentX), FRepPrinter->YPos(FCurrentY),
                                 FRepPrinter->XPos(FCurrentX + width), FRepPrinter->YPos(FCurrentY + height)};
        // A band of no height draws nothing and does not move the position, yet its AfterPrint and
        // child still run. Enabled is asked again because handlers and notices have run since the
        // first test.
        if (Band->Height() != 0 && Band->Enabled()) {
            if (draw) {
                canvas->Brush().SetStyle(bsSolid);
                canvas->Brush().SetColor(Band->Color());
                canvas->FillRect(Band->FPrintRect);
            }
            Band->FExpanded = 0;
            std::vector<TRepPrintable *> printables;
            for (Integer i = 0; i < Band->ControlCount(); ++i)
                if (auto *printable = dynamic_cast<TRepPrintable *>(Band->Controls(i));
                    printable && printable->Enabled())
                    printables.push_back(printable);
            // The first pass prints each enabled printable; later passes repeat those that report
            // unfinished output, at the new position NewColumn has set.
            for (bool firstPass = true;; firstPass = false) {
                bool finished = true;
                for (TRepPrintable *printable : printables)
                    if (firstPass || !printable->IsPrinted()) {
                        printable->Print(FCurrentX, FCurrentY);
                        finished = finished && printable->IsPrinted();
                    }
                // Fetched again because printing may have moved the printer to another page since
                // the pointer was taken.
                canvas = FRepPrinter->Canvas();
                // The frame ends where the next band begins, at the same native position, so that its bottom
                // line is never under the next band's background, whatever the rounding to device pixels.
                if (FDrawOutput && canvas)
                    Band->Frame()->PaintFrame(
                        canvas,
                        TRect{FRepPrinter->XPos(FCurrentX), FRepPrinter->YPos(FCurrentY),
                              FRepPrinter->XPos(FCurrentX + width),
                              FRepPrinter->YPos(FCurrentY + RoundNative(height + Band->FExpanded))},
                        FRepPrinter->XFactor(), FRepPrinter->YFactor());
                if (finished)
                    break;
                // What did not fit goes on in the next column or page.
                NewColumn();
                // The growth belongs to the part printed so far; the next part counts its own.
                Band->FExpanded = 0;
            }
            // The same rounded sum as the frame's bottom edge: 100.4 with a growth of 20.3 moves
            // on by 121.
            FCurrentY += RoundNative(height + Band->FExpanded);
        }
    } else {
        notifyAggregates();
    }
    if (Band->AfterPrint && !Designing())
        Band->AfterPrint(Band, printBand);
    if (TRepCustomBand *child = Band->ChildBand()) {
        if (Band->BandType() == rbPageFooter) {
            // A page footer's child is a page footer too: no space check, no break.
            child->FBandType = rbPageFooter;
            try {
                PrintBand(child);
            } catch (...) {
                child->FBandType = rbChild;
                throw;
            }
            child->FBandType = rbChild;
        } else {
            PrintBand(child);
        }
    }
}

// Moves to the next column, or to a new page after the last one. It is reached from inside
// OutputBand and itself prints header bands, so the current position, column and page may all have
// changed when it returns.
void TCustomReport::NewColumn()
{
    const Integer columns = FPage->Columns();
    if (FCurrentColumn >= columns) {
        FCurrentColumn = 1;
        FCurrentX = RoundNative(FPage->LeftMargin());
        NewPage();
    } else {
        Integer columnWidth;
        // The detail band's width is the column width when there is one. Otherwise the printable
        // width is shared: 1900 with three columns and gaps of 50 gives (1900 - 100) / 3 = 600.
        if (TRepCustomBand *detail = BandOfType(rbDetail))
            columnWidth = RoundNative(detail->Size()->NativeWidth());
        else
            columnWidth = (RoundNative(FPage->Width() - (FPage->LeftMargin() + FPage->RightMargin())) -
                           RoundNative(FPage->ColumnSpace()) * (columns - 1)) /
                          columns;
        FCurrentX += columnWidth + RoundNative(FPage->ColumnSpace());
        // Later columns start below the page header, and on page 1 below the title too.
        FCurrentY = FColumnTop;
        ++FCurrentColumn;
    }
    TRepEvEnvironment::SetIntegerVariable(FColumnNumberVar, FCurrentColumn);
    // The first column of page 1 is left out here; every other column repeats the column header
    // and lets the controller reprint its groups.
    if (FCurrentColumn != 1 || FPageNumber != 1) {
        PrintBand(BandOfType(rbColumnHeader));
        FController->GroupReprint();
    }
}

void TCustomReport::NewPage()
{
    // The old page is closed while FPageNumber still holds its number, so its footer prints the
    // right one. The variable is raised before the new header is printed for the same reason.
    EndPage();
    if (FExportFilter)
        FExportFilter->NewPage();
    ++FPageNumber;
    TRepEvEnvironment::SetIntegerVariable(FPageNumberVar, FPageNumber);
    // An export run keeps only its first page on the printer object: the filter alone receives the others. A
    // calculation run never began a document: it only counts pages.
    if ((FDrawOutput || FPageNumber <= 1) && FRepPrinter->Status() == rsBusy)
        FRepPrinter->NewPage();
    FCurrentY = RoundNative(FPage->TopMargin());
    if (OnStartPage && !Designing())
        OnStartPage(this);
    if (FPageNumber > 1 || FOptions.Contains(FirstPageHeader))
        PrintBand(BandOfType(rbPageHeader));
    // Taken after the page header has moved the position. On page 1 the title's height is added in
    // advance, so that columns beside the first one clear it.
    FColumnTop = FCurrentY;
    if (FPageNumber == 1)
        if (TRepCustomBand *title = BandOfType(rbTitle))
            FColumnTop += RoundNative(title->Size()->NativeHeight());
}

// Closes the current page: the footer at its reserved place, then the printables lying directly on
// the report, then the page frame on top. With length 2970, margin 100 and footer 200 the footer
// starts at 2670, however full the page is. Before page 1 there is nothing to print.
void TCustomReport::EndPage()
{
    if (FPageNumber > 0) {
        FCurrentY = RoundNative(RunPageLength() - FPage->BottomMargin() - FPageFooterSize);
        FCurrentX = RoundNative(FPage->LeftMargin());
        if (!FFinalPage || FOptions.Contains(LastPageFooter))
            PrintBand(BandOfType(rbPageFooter));
        PrintPrintablesOnReport();
        if (TCanvas *canvas = FRepPrinter->Canvas(); FDrawOutput && canvas)
            Frame()->PaintFrame(canvas,
                                TRect{FRepPrinter->XPos(FPage->LeftMargin()), FRepPrinter->YPos(FPage->TopMargin()),
                                      FRepPrinter->XPos(FPage->Width() - FPage->RightMargin()),
                                      FRepPrinter->YPos(RunPageLength() - FPage->BottomMargin())},
                                FRepPrinter->XFactor(), FRepPrinter->YFactor());
        if (OnEndPage && !Designing())
            OnEndPage(this);
    }
    // Outside the page test, so an export filter also receives this call ahead of its first
    // NewPage.
    if (FExportFilter)
        FExportFilter->EndPage();
}

// These printables belong to no band, so the offset is zero and their native position counts from
// the page origin. Since EndPage calls this, they appear on each page.
void TCustomReport::PrintPrintablesOnReport()
{
    for (Integer i = 0; i < ControlCount(); ++i)
        if (auto *printable = dynamic_cast<TRepPrintable *>(Controls(i)))
            printable->Print(0, 0);
}
