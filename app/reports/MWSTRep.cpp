// The totals per VAT rate.
#include "app/reports/MWSTRep.h"

#include "app/core/DataModule.h"
#include "app/reports/KassenbRep.h"

// Lays out a one-table report of a month's totals per VAT rate and leaves the running of it to
// others. CreateComponents binds the report to the data module's quMWSTSatz and builds header,
// detail, summary and footer bands; FormCreate then fills in the month, so it has to come second.
// The detail band prints once per row of the query, and the summary band adds up the same four
// columns by expressions that name the query.
TfrmMWSTRep::TfrmMWSTRep(TComponent *AOwner) : TForm(AOwner)
{
    BeginLoading();
    CreateComponents();
    EndLoading();
    FormCreate(this);
}

void TfrmMWSTRep::CreateComponents()
{
    SetName(QStringLiteral("frmMWSTRep"));
    // The data module must exist before this window is made, since the query is borrowed from it
    // and not created here.
    TQuery *query = DataModule2->quMWSTSatz;
    RepMWSTSatz = new TReport(this);
    RepMWSTSatz->SetName(QStringLiteral("RepMWSTSatz"));
    RepMWSTSatz->SetParent(this);
    SetupCashBookReport(RepMWSTSatz, query);

    using F = TReportFont;
    PageHeaderBand1 = NewReportBand(RepMWSTSatz, "PageHeaderBand1", rbPageHeader, 66.41, F::Bold13);
    PageHeaderBand1->Frame()->SetDrawBottom(true);
    TRepBand *h = PageHeaderBand1;
    NewReportLabel(h, "RepLabel1", QStringLiteral("Kassenbuch "), {4.2, 6.3}, F::Bold16);
    RepLJahrMon = NewReportLabel(h, "RepLJahrMon", QString(), {33.9, 6.3}, F::Bold16);
    NewReportLabel(h, "RepLabel2", QStringLiteral("Währung:"), {99.0, 6.3}, F::Bold16);
    RepDBText1 = NewReportField(h, "RepDBText1", query, QStringLiteral("KS_Whrg"), {122.2, 6.3}, QString(), F::Bold16);
    NewReportLabel(h, "RepLabel3", QStringLiteral("Seite:"), {169.3, 6.3}, F::Bold16);
    RepSysData1 = NewReportPageNumber(h, "RepSysData1", {181.8, 6.3}, F::Bold16);
    NewReportLabel(h, "RepLabel4", QStringLiteral("Summen pro MwSt-Satz"), {4.2, 16.1}, F::Bold16);
    NewReportLabel(h, "RepLabel5", QStringLiteral("Eingänge"), {58.5, 44.5}, F::Bold19);
    NewReportLabel(h, "RepLabel6", QStringLiteral("Ausgänge"), {141.8, 44.5}, F::Bold19);
    // These captions pass through fromLatin1 and so must stay plain ASCII. Texts with umlauts,
    // such as the two headings above, use QStringLiteral.
    const struct
    {
        const char *name, *caption;
        Extended left;
    } titles[] = {{"RepLabel7", "MwSt.-Satz", 4.2},
                  {"RepLabel8", "Brutto-Betrag", 42.6},
                  {"RepLabel9", "MwSt.", 88.1},
                  {"RepLabel10", "Brutto-Betrag", 124.4},
                  {"RepLabel11", "MwSt.", 173.0}};
    for (const auto &t : titles)
        NewReportLabel(h, t.name, QString::fromLatin1(t.caption), {t.left, 57.1}, F::Bold13);

    DetailBand1 = NewReportBand(RepMWSTSatz, "DetailBand1", rbDetail, 6.35, F::Regular);
    // The rate is right-aligned to 17.2 mm (4.2 + 13.0), which leaves 1.6 mm before the percent
    // sign at 18.8 mm.
    NewReportField(DetailBand1, "RepDBText2", query, QStringLiteral("KS_MwstProz"), {4.2, 1.1, 13.0, taRightJustify},
                   QString(), F::Regular);
    NewReportLabel(DetailBand1, "RepLabel12", QStringLiteral("%"), {18.8, 1.1}, F::Regular);
    // One table serves the detail fields and the summary expressions, so each total stands exactly
    // under its column. The name is both the control's name and the query's column. At 31 mm wide
    // the last column ends at 185.0 mm, inside the 189.97 mm band.
    const struct
    {
        const char *name;
        Extended left;
    } sums[] = {{"SumEingang", 33.3}, {"MwStEingang", 69.3}, {"SumAusgang", 115.9}, {"MwStAusgang", 154.0}};
    // The sums show with their fields' display format "#,0.00".
    for (const auto &s : sums)
        NewReportField(DetailBand1, s.name, query, QString::fromLatin1(s.name), {s.left, 1.1, 31.0, taRightJustify},
                       QString(), F::Regular);

    SummaryBand1 = NewReportBand(RepMWSTSatz, "SummaryBand1", rbSummary, 10.58, F::Regular);
    SummaryBand1->Frame()->SetDrawTop(true);
    NewReportLabel(SummaryBand1, "RepLabel13", QStringLiteral("Summen"), {4.5, 2.6}, F::Bold13);
    int n = 1;
    for (const auto &s : sums) {
        const QByteArray name = "RepExpr" + QByteArray::number(n++);
        // The expression is text, for example SUM(quMWSTSatz.SumEingang), so the compiler does not
        // notice when the query or a column is renamed. The mask repeats the fields' display
        // format to make totals and rows look alike.
        NewReportExpr(SummaryBand1, name.constData(), QStringLiteral("SUM(quMWSTSatz.%1)").arg(QLatin1String(s.name)),
                      {s.left, 2.9, 31.0, taRightJustify}, QStringLiteral("#,0.00"), F::Regular);
    }

    // Keeps its height free at the bottom of every page.
    PageFooterBand1 = NewReportBand(RepMWSTSatz, "PageFooterBand1", rbPageFooter, 10.58, F::Regular);
}

void TfrmMWSTRep::FormCreate(TObject *)
{
    RepLJahrMon->SetCaption(MonatJahrText());
}
