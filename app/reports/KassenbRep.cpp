// The cash-book sheet report.
#include "app/reports/KassenbRep.h"

#include "app/core/DataModule.h"
#include "app/core/ReportWindowContext.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <vector>

namespace {

// The balance before a booking, from the balance after it and its own receipt and payment.
Currency BestandVorBuchung(Currency BestandNach, Currency Eingang, Currency Ausgang)
{
    return BestandNach - Eingang + Ausgang;
}

// The header's sheet: "Blatt:", the number and the suffix, in millimetres on the band.
constexpr Extended kBlattLeft = 164.6;
constexpr Extended kBlattNrLeft = 177.0;
constexpr Extended kBlattErgLeft = 183.6;
constexpr Extended kBlattErgWidth = 4.5;
constexpr Extended kBandEnd = 189.97;
// Between a sheet number wider than two digits and its suffix: the screen's measure of the number is not quite the
// printer's.
constexpr Extended kBlattErgGap = 1.0;

void MoveToMM(TRepLabel *Label, Extended LeftMM)
{
    std::vector<Extended> values = Label->Size()->ReadValues();
    values[1] = LeftMM * 10;
    Label->Size()->WriteValues(values);
}

// The sheet number takes the width of its text, up to five digits; the suffix follows it where it would run into
// it, and when the two would pass the band's end, "Blatt:" and both move left together.
void BlattPlatzieren(TRepLabel *Blatt, TRepLabel *Nummer, TRepLabel *Suffix)
{
    const Extended nummerWidth = Nummer->Caption().isEmpty() ? 0 : Nummer->Size()->NativeWidth() / 10;
    Extended ergLeft = std::max(kBlattErgLeft, kBlattNrLeft + nummerWidth + kBlattErgGap);
    const Extended shift = std::max<Extended>(0, ergLeft + kBlattErgWidth - kBandEnd);
    MoveToMM(Blatt, kBlattLeft - shift);
    MoveToMM(Nummer, kBlattNrLeft - shift);
    MoveToMM(Suffix, ergLeft - shift);
}

} // namespace

QString MonatJahrText()
{
    const TReportWindowContext *main = ReportWindowContext();
    if (!main)
        return QString();
    return main->MonthText() + QLatin1Char(' ') + main->YearText();
}

TfrmKabu::TfrmKabu(TComponent *AOwner) : TForm(AOwner), FQuery(DataModule2->quKasseDr)
{
    BeginLoading();
    CreateComponents();
    EndLoading();
    FormCreate(this);
}

void TfrmKabu::CreateComponents()
{
    SetName(QStringLiteral("frmKabu"));
    SetCaption(QStringLiteral("Kassenbuch"));

    Report1 = new TReport(this);
    Report1->SetName(QStringLiteral("Report1"));
    Report1->SetParent(this);
    SetupCashBookReport(Report1, FQuery);
    Report1->BeforePrint = [this](TCustomReport *s, bool &print) { Report1BeforePrint(s, print); };
    Report1->OnStartPage = [this](TCustomReport *s) { Report1StartPage(s); };
    Report1->OnEndPage = [this](TCustomReport *s) { Report1EndPage(s); };

    using F = TReportFont;
    PageHeaderBand1 = NewReportBand(Report1, "PageHeaderBand1", rbPageHeader, 30.43, F::Bold13);
    TRepBand *h = PageHeaderBand1;
    RepLabel1 = NewReportLabel(h, "RepLabel1", QStringLiteral("Kassenbuch "), {4.2, 6.3}, F::Bold16);
    RepLabel21 = NewReportLabel(h, "RepLabel21", QString(), {33.9, 6.3}, F::Bold16);
    RepLabel16 = NewReportLabel(h, "RepLabel16", QStringLiteral("Währung:"), {99.0, 6.3}, F::Bold16);
    RepDBText10 =
        NewReportField(h, "RepDBText10", FQuery, QStringLiteral("KS_Whrg"), {122.2, 6.3}, QString(), F::Bold16);
    RepLabel2 = NewReportLabel(h, "RepLabel2", QStringLiteral("Blatt:"), {164.6, 6.3}, F::Bold16);
    // Sized to the number: 6.6 mm held two digits of a sheet number that goes up to 32767.
    RepLabel10 = NewReportLabel(h, "RepLabel10", QString(), {kBlattNrLeft, 6.3}, F::Bold16);
    RepLabel10->SetFigure(true);
    RepLabel15 = NewReportLabel(h, "RepLabel15", QString(), {kBlattErgLeft, 6.3, kBlattErgWidth}, F::Bold16);
    RepLabel17 = NewReportLabel(h, "RepLabel17", QStringLiteral("Anfangsbestand:"), {4.0, 16.9}, F::Regular);
    // The balances end at 65.88 mm, where they ended when they were sized to their text (249 screen pixels from the
    // band's left), and reach left to 1.5 mm short of their captions, which end at 30.0 and 23.4 mm: a balance too
    // wide for that room is set smaller instead of running into its caption.
    constexpr Extended balanceRight = 249 * 25.4 / 96;
    RepLabel19 =
        NewReportLabel(h, "RepLabel19", QString(), {31.5, 17.2, balanceRight - 31.5, taRightJustify}, F::Regular);
    RepLabel18 = NewReportLabel(h, "RepLabel18", QStringLiteral("Endbestand:"), {4.0, 23.5}, F::Regular);
    RepLabel20 =
        NewReportLabel(h, "RepLabel20", QString(), {25.0, 23.5, balanceRight - 25.0, taRightJustify}, F::Regular);
    RepLabel19->SetFigure(true);
    RepLabel20->SetFigure(true);
    RepLabel12 = NewReportLabel(h, "RepLabel12", QStringLiteral("Saldoübertrag:"), {135.5, 23.3}, F::Regular);
    // The carried balance ends where the design put it, at 187.6 mm, and has the room up to "Saldoübertrag:".
    repSaldo = NewReportLabel(h, "repSaldo", QString(), {159.6, 23.3, 28.0, taRightJustify}, F::Regular);
    repSaldo->SetFigure(true);

    RepBand1 = NewReportBand(Report1, "RepBand1", rbColumnHeader, 8.47, F::Bold13);
    RepBand1->Frame()->SetDrawBottom(true);
    const struct
    {
        const char *name, *caption;
        Extended left;
    } titles[] = {{"RepLabel3", "Beleg", 4.0},    {"RepLabel4", "Tag", 16.7},      {"RepLabel5", "Buchungstext", 31.8},
                  {"RepLabel6", "Eingang", 93.9}, {"RepLabel7", "Ausgang", 122.8}, {"RepLabel8", "Mwst", 151.6},
                  {"RepLabel9", "Bestand", 173.8}};
    for (const auto &t : titles)
        NewReportLabel(RepBand1, t.name, QString::fromLatin1(t.caption), {t.left, 2.5}, F::Bold13);

    DetailBand1 = NewReportBand(Report1, "DetailBand1", rbDetail, 5.82, F::Regular);
    DetailBand1->BeforePrint = [this](TRepCustomBand *s, bool &print) { DetailBand1BeforePrint(s, print); };
    DetailBand1->AfterPrint = [this](TRepCustomBand *s, bool printed) { DetailBand1AfterPrint(s, printed); };
    const QString money = QStringLiteral("#,#0.00");
    auto field = [&](const char *name, const char *fieldName, Extended left, Extended width, TAlignment alignment,
                     const QString &mask) {
        return NewReportField(DetailBand1, name, FQuery, QString::fromLatin1(fieldName), {left, 0.5, width, alignment},
                              mask, F::Regular);
    };
    RepDBText1 = field("RepDBText1", "KS_BelegNr", 2.6, 8.5, taRightJustify, QString());
    RepDBText2 = field("RepDBText2", "KS_Tag", 15.1, 8.5, taRightJustify, QString());
    RepDBText3 = field("RepDBText3", "KS_Buchungstext", 31.8, 45.2, taLeftJustify, QString());
    // The amounts keep the right edges of the design (108.5, 138.1, 160.8 and 187.6 mm) and reach left to 1.5 mm
    // short of the column before them: a figure too wide for its place is set smaller, and the more room it has
    // the less it shrinks.
    RepDBText6 = field("RepDBText6", "KS_Eingang", 78.5, 30.0, taRightJustify, money);
    RepDBText7 = field("RepDBText7", "KS_Ausgang", 110.0, 28.1, taRightJustify, money);
    RepDBText8 = field("RepDBText8", "KS_MwstBetrag", 139.6, 21.2, taRightJustify, money);
    RepDBText9 = field("RepDBText9", "KS_Bestand", 162.3, 25.3, taRightJustify, money);

    SummaryBand1 = NewReportBand(Report1, "SummaryBand1", rbSummary, 8.47, F::Regular);
    SummaryBand1->Frame()->SetDrawTop(true);
    RepLabel11 = NewReportLabel(SummaryBand1, "RepLabel11", QStringLiteral("Summen"), {2.6, 2.1}, F::Bold13);
    RepExpr1 = NewReportExpr(SummaryBand1, "RepExpr1", QStringLiteral("SUM(quKasseDr.KS_Eingang)"),
                             {78.5, 2.1, 30.0, taRightJustify}, money, F::Regular);
    RepExpr2 = NewReportExpr(SummaryBand1, "RepExpr2", QStringLiteral("SUM(quKasseDr.KS_Ausgang)"),
                             {110.0, 2.1, 28.1, taRightJustify}, money, F::Regular);
}

void TfrmKabu::FormCreate(TObject *)
{
    FMonatJahr = MonatJahrText();
    if (!FQuery->Active())
        FQuery->Open();
    TField *bestand = FQuery->FieldByName(QStringLiteral("KS_Bestand"));
    // An empty month reads the balance of no record: 0.
    FQuery->First();
    // A cash book opens with the balance before the month's first booking; the booking's own balance already
    // holds its receipt and payment. All three are in the booking's currency, which is the sheet's.
    const Currency opening =
        BestandVorBuchung(bestand->AsCurrency(), FQuery->FieldByName(QStringLiteral("KS_Eingang"))->AsCurrency(),
                          FQuery->FieldByName(QStringLiteral("KS_Ausgang"))->AsCurrency());
    AnfBestand = opening.ToExtended();
    RepLabel19->SetCaption(Format(QStringLiteral("%m"), {opening}));
    FQuery->Last();
    EndBestand = bestand->AsFloat();
    RepLabel20->SetCaption(Format(QStringLiteral("%m"), {EndBestand}));
}

void TfrmKabu::Report1BeforePrint(TCustomReport *, bool &)
{
    FQuery->First();
    FDruckBlatt = FQuery->FieldByName(QStringLiteral("KS_BlattNr"))->AsInteger();
    FDruckBlattErg = FQuery->FieldByName(QStringLiteral("KS_BlattNrErg"))->AsString();
    RepLabel10->SetCaption(FDruckBlatt > 0 ? IntToStr(FDruckBlatt) : QString());
    RepLabel15->SetCaption(FDruckBlattErg);
    BlattPlatzieren(RepLabel2, RepLabel10, RepLabel15);
    RepLabel21->SetCaption(FMonatJahr);
    FGedruckterBestand = Currency();
    repSaldo->SetCaption(QString());
}

void TfrmKabu::Report1StartPage(TCustomReport *Sender)
{
    // The first page carries nothing over.
    const bool carried = Sender->PageNumber() >= 2;
    RepLabel12->SetEnabled(carried);
    repSaldo->SetEnabled(carried);
}

void TfrmKabu::Report1EndPage(TCustomReport *)
{
    repSaldo->SetCaption(FormatFloat(QStringLiteral("#,#0.00"), FGedruckterBestand.ToExtended()));
}

void TfrmKabu::DetailBand1BeforePrint(TRepCustomBand *, bool &)
{
    // A new sheet, and a new suffix on the same sheet, begin a new page whose header shows them.
    const int blatt = FQuery->FieldByName(QStringLiteral("KS_BlattNr"))->AsInteger();
    if (blatt != FDruckBlatt) {
        FDruckBlatt = blatt;
        if (blatt > 0) {
            RepLabel10->SetCaption(IntToStr(blatt));
            BlattPlatzieren(RepLabel2, RepLabel10, RepLabel15);
        }
        Report1->NewColumn();
    }
    const QString erg = FQuery->FieldByName(QStringLiteral("KS_BlattNrErg"))->AsString();
    if (erg != FDruckBlattErg) {
        FDruckBlattErg = erg;
        RepLabel15->SetCaption(erg);
        BlattPlatzieren(RepLabel2, RepLabel10, RepLabel15);
        Report1->NewColumn();
    }
}

void TfrmKabu::DetailBand1AfterPrint(TRepCustomBand *, bool BandPrinted)
{
    if (BandPrinted)
        FGedruckterBestand = FQuery->FieldByName(QStringLiteral("KS_Bestand"))->AsCurrency();
}
