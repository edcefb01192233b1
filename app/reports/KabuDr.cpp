// The report selection window.
#include "app/reports/KabuDr.h"

#include "app/core/DataModule.h"
#include "app/core/KasseDialogBar.h"
#include "app/core/ReportWindowContext.h"
#include "app/reports/BlattNummern.h"

#include "platform/controls/Dialogs.h"
#include "platform/rtl/SysUtils.h"

// Lets the user pick a report for one month and hands the choice back as the dialog's modal
// result. The constructor builds the controls and then calls FormCreate, which opens the booking
// table and takes year and month from the main window. A click on a list entry may number the
// month's sheets or check for bookings, and the preview button turns the selected index into a
// result code. Both paths can end in KeineBuchungen, which sets mrCancel, so a later step has to
// look at the modal result before it sets its own.
TfrmKabuDr::TfrmKabuDr(TComponent *AOwner) : TForm(AOwner)
{
    BeginLoading();
    SetName(QStringLiteral("frmKabuDr"));
    SetCaption(QStringLiteral("Kassenbuch drucken"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    // The form sees keys before the focused list box does, so FormKeyDown works while the list has
    // the focus.
    SetKeyPreview(true);
    SetHelpContext(4);
    SetShowHint(true);
    Font()->SetName(QStringLiteral("Arial"));
    Font()->SetHeight(-11);
    SetClientWidth(455);
    SetClientHeight(192);

    SpeedBar1 = NewWindowBar(this);
    btnHilfe = AddWindowBarItem(SpeedBar1, "btnHilfe", "&Hilfe", "Öffnet die Hilfe zu diesem Fenster.",
                                [this](TObject *s) { btnHilfeClick(s); });
    btnVorsch =
        AddWindowBarItem(SpeedBar1, "btnVorsch", "&Vorschau", "Zeigt eine Druckvorschau des ausgewählten Berichts.",
                         [this](TObject *s) { btnVorschClick(s); });
    btnAbbruch = AddWindowBarItem(SpeedBar1, "btnAbbruch", "&Abbruch", "Abbruch ohne Berichtsdruck.",
                                  [this](TObject *s) { btnAbbruchClick(s); });

    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetParent(this);
    Panel1->SetAlign(alClient);
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetCaption(QString());

    Label2 = new TLabel(this);
    Label2->SetName(QStringLiteral("Label2"));
    Label2->SetParent(Panel1);
    Label2->SetBounds(16, 14, 240, 19);
    Label2->Font()->SetHeight(-16);
    Label2->SetCaption(QStringLiteral("Berichte auswählen für Monat:"));
    auto blueBold = [this](const char *name, int left) {
        auto *label = new TLabel(this);
        label->SetName(QString::fromLatin1(name));
        label->SetParent(Panel1);
        label->SetBounds(left, 38, 100, 19);
        label->Font()->SetHeight(-16);
        label->Font()->SetStyle({fsBold});
        label->Font()->SetColor(clBlue);
        return label;
    };
    lblJahrDr = blueBold("lblJahrDr", 16);
    lblMonatDr = blueBold("lblMonatDr", 72);

    lsbAuswahl = new TListBox(this);
    lsbAuswahl->SetName(QStringLiteral("lsbAuswahl"));
    lsbAuswahl->SetParent(Panel1);
    lsbAuswahl->SetBounds(16, 70, 323, 108);
    lsbAuswahl->Font()->SetName(QStringLiteral("MS Sans Serif"));
    lsbAuswahl->Font()->SetHeight(-13);
    lsbAuswahl->SetItemHeight(16);
    // The order of these entries is a contract: lsbAuswahlClick and btnVorschClick switch on the
    // index 0, 1 or 2, so a new or moved entry needs both changed.
    lsbAuswahl->Items()->Add(QStringLiteral("Alle Buchungen"));
    lsbAuswahl->Items()->Add(QStringLiteral("Summen pro Buchungstext"));
    lsbAuswahl->Items()->Add(QStringLiteral("Summen pro MWST-Satz"));
    lsbAuswahl->OnClick = [this](TObject *s) { lsbAuswahlClick(s); };
    lsbAuswahl->OnDblClick = [this](TObject *s) { lsbAuswahlDblClick(s); };

    tblKasseDr = new TTable(this);
    tblKasseDr->SetName(QStringLiteral("tblKasseDr"));
    tblKasseDr->SetDatabaseName(QStringLiteral("Kasse"));
    tblKasseDr->SetTableName(QStringLiteral("Kasse.DB"));
    tblKasseDr->SetIndexName(QStringLiteral("Ix_Datum"));
    dsKasseDr = new TDataSource(this);
    dsKasseDr->SetName(QStringLiteral("dsKasseDr"));
    dsKasseDr->SetDataSet(tblKasseDr);

    OnKeyDown = [this](TObject *s, Word &key, TShiftState shift) { FormKeyDown(s, key, shift); };
    EndLoading();
    FormCreate(this);
}

void TfrmKabuDr::FormCreate(TObject *)
{
    tblKasseDr->Open();
    // Without a main window the labels stay empty and FJahr and FMonat keep their 0.
    if (const TReportWindowContext *main = ReportWindowContext()) {
        lblMonatDr->SetCaption(main->MonthText());
        lblJahrDr->SetCaption(main->YearText());
        FJahr = StrToInt(main->YearText());
        // The selector counts from 0 and FMonat from 1: January is index 0 and becomes 1, December
        // is 11 and becomes 12.
        FMonat = main->MonthIndex() + 1;
    }
    lsbAuswahl->SetItemIndex(0);
    SetActiveControl(lsbAuswahl);
}

void TfrmKabuDr::KeineBuchungen()
{
    MessageDlg(SKeineBuchungen, mtInformation, {mbOK}, 0);
    // Setting the result does not leave the running handler. The modal loop ends only after that
    // handler returns, so the callers go on with mrCancel already set.
    SetModalResult(mrCancel);
}

void TfrmKabuDr::BlattNummernVergeben()
{
    // The leading :: is needed: inside the class the plain name finds this method, which hides the
    // free function with the arguments.
    if (::BlattNummernVergeben(*tblKasseDr, *DataModule2->Database1, FJahr, FMonat) == TBlattNummerung::KeineBuchungen)
        KeineBuchungen();
}

void TfrmKabuDr::BuchungenPruefen()
{
    if (!BuchungenVorhanden(*tblKasseDr, FJahr, FMonat))
        KeineBuchungen();
}

void TfrmKabuDr::lsbAuswahlClick(TObject *)
{
    switch (lsbAuswahl->ItemIndex()) {
    case 0:
        BlattNummernVergeben();
        break;
    case 1:
        BuchungenPruefen();
        break;
    // The third entry (index 2) and an empty selection (-1) need no step here.
    default:
        break;
    }
}

void TfrmKabuDr::btnVorschClick(TObject *)
{
    // Read once, so the numbering and the result code below refer to the same entry.
    const int item = lsbAuswahl->ItemIndex();
    if (item == 0)
        BlattNummernVergeben();
    // A check that found no bookings has chosen the dialog's end already, also when a double click runs it
    // before this.
    if (ModalResult() == mrCancel)
        return;
    switch (item) {
    case 0:
        SetModalResult(mrAlleBuchungen);
        break;
    case 1:
        SetModalResult(mrSummenBuchungstext);
        break;
    case 2:
        SetModalResult(mrSummenMwstSatz);
        break;
    // With nothing selected (-1) no result is set, and the dialog stays open.
    default:
        break;
    }
}

// Runs the single click's step and then the preview. For entry 1 the first call looks for bookings
// and the second only turns the index into mrSummenBuchungstext.
void TfrmKabuDr::lsbAuswahlDblClick(TObject *Sender)
{
    lsbAuswahlClick(Sender);
    btnVorschClick(Sender);
}

void TfrmKabuDr::FormKeyDown(TObject *, Word &Key, TShiftState)
{
    HandleDialogKeys(
        Key, [this] { btnVorschClick(this); }, [this] { btnAbbruchClick(this); });
}

void TfrmKabuDr::btnAbbruchClick(TObject *)
{
    SetModalResult(mrCancel);
}

void TfrmKabuDr::btnHilfeClick(TObject *)
{
    Application->HelpContext(4);
}
