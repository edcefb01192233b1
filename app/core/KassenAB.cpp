// The opening-balance window.
#include "app/core/KassenAB.h"

#include "app/core/DataModule.h"
#include "app/core/KasseBounds.h"
#include "app/core/KasseDialogBar.h"
#include "app/core/KassenEing.h"
#include "app/core/KassenRules.h"

#include "platform/controls/Dialogs.h"
#include "platform/rtl/SysUtils.h"

// Shows a modal window on one freshly appended record of the month view, checks what the user
// typed and posts it as the first booking of the cash book. The constructor builds the controls
// and calls FormCreate, which sets the permitted years; the first activation then appends the
// record. OK moves the edits' text into the fields, runs the checks in turn and fills the
// remaining columns before posting, while Abbruch drops the record. Both button handlers depend on
// DataModule2 and on the record that FormActivate appended.
QString AbWaehrung;
int AbJahrMin = 0;
int AbJahrMax = 0;

namespace {

// The form is both owner and parent, so it frees the label. Captions are read as UTF-8 because
// texts such as "Währung:" hold umlauts.
TLabel *NewLabel(TfrmKassenAB *Form, const char *Name, const char *Caption, int Left, int Top)
{
    auto *label = new TLabel(Form);
    label->SetName(QString::fromLatin1(Name));
    label->SetParent(Form);
    label->SetBounds(Left, Top, 120, 16);
    label->SetCaption(QString::fromUtf8(Caption));
    return label;
}

} // namespace

TfrmKassenAB::TfrmKassenAB(TComponent *AOwner) : TForm(AOwner)
{
    BeginLoading();
    SetName(QStringLiteral("frmKassenAB"));
    SetCaption(SAnfangsbestand);
    SetBorderIcons({});
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    Font()->SetName(QStringLiteral("Arial"));
    Font()->SetHeight(-11);
    SetBounds(0, 0, 343, 250);

    Label1 = NewLabel(this, "Label1", "Bitte Anfangsbestand eingeben!", 24, 16);
    Label1->SetWidth(260);
    Label1->Font()->SetStyle({fsBold});
    Label2 = NewLabel(this, "Label2", "Datum:", 24, 54);
    edtDatum = new TDBDateEdit(this);
    edtDatum->SetName(QStringLiteral("edtDatum"));
    edtDatum->SetParent(this);
    edtDatum->SetBounds(110, 50, 120, 21);
    edtDatum->SetColor(clWhite);
    edtDatum->SetPopupColor(clWhite);
    edtDatum->SetDefaultToday(true);
    edtDatum->SetYearDigits(dyFour);
    edtDatum->SetNumGlyphs(2);
    edtDatum->SetTabOrder(0);
    Label3 = NewLabel(this, "Label3", "Betrag:", 24, 88);
    DBEdit1 = new TDBEdit(this);
    DBEdit1->SetName(QStringLiteral("DBEdit1"));
    DBEdit1->SetParent(this);
    DBEdit1->SetBounds(110, 84, 120, 21);
    DBEdit1->SetMaxLength(10);
    DBEdit1->SetTabOrder(1);
    DBEdit1->OnKeyPress = [this](TObject *s, QChar &key) { DBEdit1KeyPress(s, key); };
    Label4 = NewLabel(this, "Label4", "Währung:", 24, 122);
    cmbWhrg = new TComboBox(this);
    cmbWhrg->SetName(QStringLiteral("cmbWhrg"));
    cmbWhrg->SetParent(this);
    // The list style admits no free text, so the choice stays within the entries added below.
    // btnOKClick compares against exactly these texts, so a changed entry has to be changed there
    // too.
    cmbWhrg->SetStyle(csDropDownList);
    cmbWhrg->SetBounds(110, 118, 80, 24);
    cmbWhrg->Items()->Add(QStringLiteral("DM"));
    cmbWhrg->Items()->Add(QStringLiteral("EURO"));
    cmbWhrg->SetTabOrder(2);

    SpeedBar1 = NewDialogBar(this);
    btnAbbruch = AddDialogBarItem(SpeedBar1, "btnAbbruch", "Abbruch", "Abbruch ohne Bestandeingabe.", 60,
                                  [this](TObject *s) { btnAbbruchClick(s); });
    btnOK = AddDialogBarItem(SpeedBar1, "btnOK", "OK", "Bestandseingabe speichern\r\nund Kassenbuch anzeigen.", 180,
                             [this](TObject *s) { btnOKClick(s); });

    // Without a data module the two edits stay unbound. The window can be built that way, but
    // showing it needs DataModule2, since FormActivate uses it directly.
    if (DataModule2) {
        edtDatum->SetDataSource(DataModule2->tKasse);
        edtDatum->SetDataField(QStringLiteral("KS_Datum"));
        DBEdit1->SetDataSource(DataModule2->tKasse);
        DBEdit1->SetDataField(QStringLiteral("KS_Eingang"));
    }
    SetActiveControl(edtDatum);
    OnActivate = [this](TObject *s) {
        // The class library does not activate a form again when one of its own modal windows (a message)
        // closes; the appended record must not be appended twice.
        if (!FActivated) {
            FActivated = true;
            FormActivate(s);
        }
    };
    OnKeyDown = [this](TObject *s, Word &key, TShiftState shift) { FormKeyDown(s, key, shift); };
    EndLoading();
    // Called last because it selects an entry of cmbWhrg, which must exist and be filled by then.
    FormCreate(this);
}

void TfrmKassenAB::FormCreate(TObject *)
{
    cmbWhrg->SetItemIndex(0);
    Word year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    // Both ends count as permitted, which makes thirteen years: in 2024 the range runs from 2018
    // to 2030.
    AbJahrMin = year - 6;
    AbJahrMax = year + 6;
}

// Reopens the month view and appends the record that the bound edits write to. From here on the
// view is in insert state until btnOKClick posts or btnAbbruchClick cancels.
void TfrmKassenAB::FormActivate(TObject *)
{
    TTable *view = DataModule2->dsKasse;
    view->Close();
    view->Open();
    view->Append();
    DataModule2->dsKasseG->Close();
    DataModule2->dsKasseG->Open();
}

bool TfrmKassenAB::IsValidDate(const QString &Text)
{
    TDateTime date = 0;
    if (TryStrToDate(Text, date))
        return true;
    MessageDlg(Text + SKeinGueltigesDatum, mtError, {mbOK}, 0);
    return false;
}

// Each failed check returns without setting a modal result, so the window stays open and the
// appended record keeps what was typed for another try.
void TfrmKassenAB::btnOKClick(TObject *)
{
    TDataModule2 *dm = DataModule2;
    const TKasseFields &f = dm->dsKasseFields;
    if (!IsValidDate(edtDatum->Text())) {
        edtDatum->SetFocus();
        return;
    }
    // The typed date goes to its field before the checks, so that they test what the user typed.
    edtDatum->DataLink()->UpdateRecord();
    AbWaehrung = cmbWhrg->Text();
    Word year = 0, month = 0, day = 0;
    DecodeDate(f.KS_Datum->AsDateTime(), year, month, day);
    // A null date skips the year test, so that it is reported by the missing-date message further
    // down and not as a year out of range.
    if (!f.KS_Datum->IsNull() && (year < AbJahrMin || year > AbJahrMax)) {
        MessageDlg(SDatumAusserhalbJahresgrenzen, mtInformation, {mbOK}, 0);
        return;
    }
    // Raised before the focus change and UpdateRecord, so that a refusal left from an earlier try
    // does not count. If it is false after them, the save stops.
    dm->TextGueltig = true;
    // The active data edit hands its text to its field when the focus leaves it.
    if (TWinControl *active = ActiveControl()) {
        SelectNext(active, true, true);
        if (active->CanFocus())
            active->SetFocus();
    }
    dm->dsKasse->UpdateRecord();
    if (!dm->TextGueltig)
        return;
    // Only amounts below zero are refused; an opening balance of exactly 0 passes.
    const Currency amount = f.KS_Eingang->AsCurrency();
    // A typed negative amount is refused by the amount conversion already; the check stays for other ways in.
    if (amount < Currency(0)) {
        MessageDlg(SBetragFehltOderNegativ, mtInformation, {mbOK}, 0);
        return;
    }
    // The amount conversion refuses a typed amount beyond the bound already; one given otherwise is refused here
    // rather than by the post.
    if (!BetragImRahmen(amount)) {
        MessageDlg(BetragZuGrossMeldung(QStringLiteral("Betrag")), mtInformation, {mbOK}, 0);
        return;
    }
    if (f.KS_Datum->IsNull() || f.KS_Datum->AsDateTime() == 0) {
        MessageDlg(SDatumFehlt, mtInformation, {mbOK}, 0);
        return;
    }
    f.KS_Buchungstext->SetAsString(SAnfangsbestand);
    const Extended value = amount.ToExtended();
    // The amount is stored unchanged in the chosen currency's column and converted for the other.
    // With DM, 100 gives 100 in KS_DMBestand and 100 times KurseEuroJeDM in KS_EUBestand.
    if (AbWaehrung == u"DM") {
        f.KS_DMBestand->SetAsFloat(double(value));
        f.KS_EUBestand->SetAsFloat(double(value * KurseEuroJeDM));
    } else if (AbWaehrung == u"EURO") {
        f.KS_DMBestand->SetAsFloat(double(value * KurseDMJeEuro));
        f.KS_EUBestand->SetAsFloat(double(value));
    }
    f.KS_Bestand->SetAsCurrency(amount);
    f.KS_MwstProz->SetAsFloat(0);
    f.KS_BelegNr->SetAsInteger(0);
    f.KS_Whrg->SetAsString(AbWaehrung);
    f.KS_BlattNr->SetAsInteger(1);
    f.KS_BlattNrErg->SetAsString(QString());
    // An exception from the post skips the rest, so the window stays open. InitMainWindow has to
    // follow the post because it looks for the last stored booking.
    dm->dsKasse->Post();
    if (frmKassenEing)
        frmKassenEing->InitMainWindow();
    SetModalResult(mrOk);
}

// Cancel discards the appended record before the view is refreshed, so nothing of the attempt is
// stored.
void TfrmKassenAB::btnAbbruchClick(TObject *)
{
    DataModule2->dsKasse->Cancel();
    DataModule2->dsKasse->Refresh();
    SetModalResult(mrCancel);
}

void TfrmKassenAB::FormKeyDown(TObject *, Word &Key, TShiftState)
{
    HandleDialogKeys(Key, [this] { btnOKClick(this); }, [this] { btnAbbruchClick(this); });
}

// Passes the caret and selection along with the text, so the key can be judged where it would
// land. A refused key becomes 0 and is not inserted.
void TfrmKassenAB::DBEdit1KeyPress(TObject *, QChar &Key)
{
    if (!IsValidNumericKey(DBEdit1->Text(), Key, true, DBEdit1->SelStart(), DBEdit1->SelLength()))
        Key = QChar(0);
}
