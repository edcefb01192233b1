// The totals per booking text.
#include "app/reports/TextSummenRep.h"

#include "app/core/DataModule.h"
#include "app/core/ReportWindowContext.h"
#include "app/reports/KassenbRep.h"

// Lays out a report that prints one line per row of the data module's query, under a page header
// and above a closing band of sums. The constructor first creates report, bands and printables,
// then calls FormCreate, which makes sure the query is open and fills the two captions that depend
// on the month. The data module must exist beforehand, because both steps reach through it to the
// same query.
TfrmTextSummenRep::TfrmTextSummenRep(TComponent *AOwner) : TForm(AOwner)
{
    BeginLoading();
    CreateComponents();
    EndLoading();
    FormCreate(this);
}

void TfrmTextSummenRep::CreateComponents()
{
    SetName(QStringLiteral("frmTextSummenRep"));
    // Belongs to the data module; the report and its fields just refer to it, so it must outlive
    // this window.
    TQuery *query = DataModule2->quKasseBtDr;
    Report1 = new TReport(this);
    Report1->SetName(QStringLiteral("Report1"));
    Report1->SetParent(this);
    SetupCashBookReport(Report1, query);

    using F = TReportFont;
    PageHeaderBand1 = NewReportBand(Report1, "PageHeaderBand1", rbPageHeader, 36.78, F::Bold16);
    PageHeaderBand1->Frame()->SetDrawBottom(true);
    TRepBand *h = PageHeaderBand1;
    NewReportLabel(h, "RepLabel1", QStringLiteral("Kassenbuch"), {7.7, 6.3}, F::Bold16);
    // Created empty, as is RepLabel14; FormCreate sets the text, and with no width given the label
    // takes its size from it.
    RepLabel8 = NewReportLabel(h, "RepLabel8", QString(), {37.3, 6.3}, F::Bold16);
    NewReportLabel(h, "RepLabel13", QStringLiteral("Währung:"), {100.5, 6.3}, F::Bold16);
    RepLabel14 = NewReportLabel(h, "RepLabel14", QString(), {123.6, 6.3}, F::Bold16);
    NewReportLabel(h, "RepLabel2", QStringLiteral("Seite:"), {169.3, 6.3}, F::Bold16);
    RepSysData1 = NewReportPageNumber(h, "RepSysData1", {181.8, 6.3}, F::Bold16);
    NewReportLabel(h, "RepLabel3", QStringLiteral("Summe pro Buchungstext"), {7.7, 16.1}, F::Bold16);
    NewReportLabel(h, "RepLabel4", QStringLiteral("Buchungstext"), {7.7, 27.5}, F::Bold16);
    NewReportLabel(h, "RepLabel5", QStringLiteral("Eingang"), {80.4, 27.5}, F::Bold16);
    NewReportLabel(h, "RepLabel6", QStringLiteral("Ausgang"), {118.5, 27.5}, F::Bold16);
    NewReportLabel(h, "RepLabel7", QStringLiteral("MwSt."), {159.8, 27.5}, F::Bold16);

    DetailBand1 = NewReportBand(Report1, "DetailBand1", rbDetail, 8.47, F::Regular);
    const QString detailMask = QStringLiteral("#,##0.00");
    NewReportField(DetailBand1, "RepDBText1", query, QStringLiteral("KS_Buchungstext"), {7.7, 2.1}, QString(),
                   F::Regular);
    // The right edge counts for figures: 69.8 + 30.2 = 100.0 mm. The next column begins at 101.5,
    // which leaves the gap of 1.5 mm.
    NewReportField(DetailBand1, "SumEin", query, QStringLiteral("SumEin"), {69.8, 2.1, 30.2, taRightJustify},
                   detailMask, F::Regular);
    // The payments and the VAT keep the right edges of the design (136.5 and 172.8 mm) and reach left to 1.5 mm
    // short of the column before them, so that sums of twelve digits and a sign keep the font of the page.
    NewReportField(DetailBand1, "SumAus", query, QStringLiteral("SumAus"), {101.5, 2.1, 35.0, taRightJustify},
                   detailMask, F::Regular);
    NewReportField(DetailBand1, "SumMwst", query, QStringLiteral("SumMwst"), {138.0, 2.1, 34.8, taRightJustify},
                   detailMask, F::Regular);

    SummaryBand1 = NewReportBand(Report1, "SummaryBand1", rbSummary, 10.58, F::Regular);
    SummaryBand1->Frame()->SetDrawTop(true);
    const QString sumMask = QStringLiteral("#,#0.00");
    NewReportLabel(SummaryBand1, "RepLabel11", QStringLiteral("Summen"), {7.7, 2.1}, F::Bold13);
    // The sums repeat left edge and width of the detail fields so that they stand exactly below
    // their columns; change both together. Query and field are named inside a string, so the
    // compiler does not notice when one of them is renamed.
    NewReportExpr(SummaryBand1, "RepExpr1", QStringLiteral("SUM(quKasseBtDr.SumEin)"),
                  {69.8, 2.1, 30.2, taRightJustify}, sumMask, F::Regular);
    NewReportExpr(SummaryBand1, "RepExpr2", QStringLiteral("SUM(quKasseBtDr.SumAus)"),
                  {101.5, 2.1, 35.0, taRightJustify}, sumMask, F::Regular);
}

void TfrmTextSummenRep::FormCreate(TObject *)
{
    // A query that is already open is left as it is. Opening it here sets no parameters, so the
    // month must have been chosen before.
    if (!DataModule2->quKasseBtDr->Active())
        DataModule2->quKasseBtDr->Open();
    // Both texts are read once, at construction; a currency or month set later does not reach the
    // header.
    RepLabel14->SetCaption(TextSummenWaehrung);
    RepLabel8->SetCaption(MonatJahrText());
}
