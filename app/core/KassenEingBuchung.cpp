// The input cycle of the main booking window: new booking, change, save, cancel and deletion, with the
// booking-text completion that sets a known text's side and rate.
#include "app/core/DataModule.h"
#include "app/core/KasseGlobal.h"
#include "app/core/KassenEing.h"
#include "app/core/KassenRules.h"

#include "platform/controls/Dialogs.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Takes one booking at a time from an opened record to a posted or cancelled one. btnNeuClick0 and
// btnAendernClick put dsKasse into insert or edit state and set FEingabeModus to 1 or 3;
// btnSpeichernClick0 checks and posts, btnAbbruchClick0 drops the edit. In between,
// lcbBuTextWechsel carries the typed text into the record and, for a known text, picks the amount
// side and the tax rate. FEingabeBeendet stops that rule once input is over and FEingabeGesperrt
// keeps DisableInput from repeating itself, so both start commands clear them first.
constexpr TColor clSchwarz = TColor(0x000000);
// TColor holds blue in its high byte and red in its low byte, so 0xFF0000 is blue and 0x0000FF is
// red.
constexpr TColor clEingangBlau = TColor(0xFF0000);
constexpr TColor clAusgangRot = TColor(0x0000FF);

bool IsEditing(TDataSet *dataSet)
{
    const TDataSetState state = dataSet->State();
    return state == dsEdit || state == dsInsert || state == dsSetKey;
}

// Only an explicit Yes counts; every other way of ending the dialog is taken as a no.
bool Confirmed(const QString &question)
{
    return MessageDlg(question, mtInformation, {mbYes, mbNo}, 0) == mrYes;
}

} // namespace

// ---- Booking-text completion ----

void TfrmKassenEing::ResetTextSide()
{
    FBuchTextBekannt = 0;
    DBAusgang->SetEnabled(true);
    DBEingang->SetEnabled(true);
    DBMwstPr->SetEnabled(true);
    for (TLabel *label : {lblEingang, lblAusgang, lblMwPr})
        label->Font()->SetColor(clSchwarz);
}

// Locks the amount field opposite to the text's side: "E" leaves DBEingang usable, "A" leaves
// DBAusgang. Any other flag changes nothing, so both stay open after ResetTextSide.
void TfrmKassenEing::ShowTextSide(const QString &Flag)
{
    if (Flag == u"E") {
        DBAusgang->SetEnabled(false);
        lblEingang->Font()->SetColor(clEingangBlau);
        lblMwPr->Font()->SetColor(clEingangBlau);
        lblAusgang->Font()->SetColor(clSchwarz);
    } else if (Flag == u"A") {
        DBEingang->SetEnabled(false);
        lblAusgang->Font()->SetColor(clAusgangRot);
        lblMwPr->Font()->SetColor(clAusgangRot);
        lblEingang->Font()->SetColor(clSchwarz);
    }
}

void TfrmKassenEing::lcbBuTextWechsel(TObject *)
{
    if (!lcbBuText->Enabled() || FEingabeBeendet == 1)
        return;
    TDataModule2 *dm = DataModule2;
    const TKasseFields &f = dm->dsKasseFields;
    ResetTextSide();
    const QString text = lcbBuText->Text();
    if (!IsEditing(dm->dsKasse))
        return;
    // Written before the lookup, so an unknown text reaches the booking too; btnSpeichernClick0
    // later adds it to the booking texts.
    f.KS_Buchungstext->SetAsString(text);
    if (!FindBookingText(*dm->tblBText, text))
        return;
    const QString flag = dm->tblBTextFields.BT_EAFlag->AsString();
    ShowTextSide(flag);
    // While saving, the rate in the record stays, because the user may have changed it after
    // choosing the text.
    if (!FSpeichert)
        f.KS_MwstProz->SetAsFloat(dm->tblBTextFields.BT_MwSt->AsFloat());
    FBuchTextBekannt = 1;
    // The booking keeps its whole text: a known text longer than the booking texts keep matched by its start.
    if (FEingabeModus == 3 && text != u"Anfangsbestand") {
        // A changed booking may have moved to the other side. If it held 50 in KS_Ausgang and the
        // new text is flagged "E", the 50 is cleared, since its field is now disabled and the user
        // could not remove it.
        if (flag == u"E")
            f.KS_Ausgang->SetAsFloat(0);
        else if (flag == u"A")
            f.KS_Eingang->SetAsFloat(0);
        f.KS_MwstBetrag->SetAsFloat(0);
        Repaint();
    }
}

// FTextGeaendert tells whether the text changed since the field got the focus. Leaving an
// untouched text therefore does not rerun lcbBuTextWechsel, which would replace a rate typed by
// hand with the one of the booking text.
void TfrmKassenEing::lcbBuTextEnter(TObject *)
{
    FTextGeaendert = false;
}

void TfrmKassenEing::lcbBuTextChange(TObject *)
{
    FTextGeaendert = true;
}

void TfrmKassenEing::lcbBuTextCloseUp(TObject *Sender)
{
    if (!BuchTextKeyValue(lcbBuText).isEmpty())
        FTextGeaendert = true;
    lcbBuTextWechsel(Sender);
}

void TfrmKassenEing::lcbBuTextExit(TObject *Sender)
{
    if (FTextGeaendert) {
        lcbBuTextWechsel(Sender);
        FTextGeaendert = false;
    }
    // The rule may just have disabled the field the focus was heading for. If no control holds the
    // focus, it goes to the amount field that is still usable: for an "E" text DBAusgang refuses
    // it and DBEingang gets it.
    if (!ActiveControl()) {
        if (DBAusgang->CanFocus())
            DBAusgang->SetFocus();
        else if (DBEingang->CanFocus())
            DBEingang->SetFocus();
    }
}

// Completes the text after a typed character: with "Po" typed and "Porto" stored, the edit shows
// "Porto" with "rto" selected, so the next character replaces the proposal.
void TfrmKassenEing::lcbBuTextKeyUp(TObject *Sender, Word &Key, TShiftState)
{
    // Read before SetText replaces the text, because the caret has to return to where the user was
    // typing.
    const int caret = lcbBuText->SelStart();
    if (caret == 0)
        return;
    // Virtual key codes of editing and movement keys, such as Backspace (8), the arrows (37 to 40)
    // and Delete (46). Completing after them would put back what was just deleted or disturb the
    // caret.
    switch (Key) {
    case 8:
    case 9:
    case 12:
    case 13:
    case 27:
    case 33:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
    case 45:
    case 46:
        return;
    default:
        break;
    }
    TTable *texts = DataModule2->tblBText;
    if (!texts->Locate(QStringLiteral("BT_Text"), lcbBuText->Text(), loCaseInsensitive | loPartialKey))
        return;
    const QString completed = DataModule2->tblBTextFields.BT_Text->AsString();
    lcbBuText->SetText(completed);
    lcbBuTextWechsel(Sender);
    lcbBuText->SetSelStart(caret);
    // The length of the whole text, 5 for "Porto" with the caret at 2, is more than the rest needs
    // and so covers it to the end.
    lcbBuText->SetSelLength(int(completed.size()));
}

void TfrmKassenEing::HookBuchTextTab()
{
    // The field Tab reaches depends on the text's side. A text completed for a moment to a known one leaves its
    // side behind while the user types on ("Privateinlage" after "Porto"); the rule for the text as it stands
    // runs before Tab picks the next field, not only once the focus has left for a field it had disabled.
    TWndMethod previous = lcbBuText->WindowProc;
    lcbBuText->WindowProc = TWndMethod(
        [this, previous](TMessage &Message) {
            if (Message.Msg == CN_KEYDOWN && Message.WParam == VK_TAB && FTextGeaendert) {
                lcbBuTextWechsel(lcbBuText);
                // Cleared so that lcbBuTextExit, which follows when the focus moves, does not
                // apply the rule a second time.
                FTextGeaendert = false;
            }
            // Each message, Tab included, still goes to the earlier procedure; without this call
            // the edit would stop working.
            previous(Message);
        },
        this);
}

// ---- Input state ----

void TfrmKassenEing::EnableInput()
{
    KSTag->SetEnabled(true);
    lcbBuText->SetEnabled(true);
    for (TDBEdit *edit : {DBEingang, DBAusgang, DBMwstPr})
        edit->SetEnabled(true);
    for (TControl *control : std::initializer_list<TControl *>{DBEingang, DBAusgang, DBMwstPr, DBMwstBetrag, lcbBuText})
        control->Font()->SetColor(clSchwarz);
}

void TfrmKassenEing::DisableInput()
{
    // Once locked, further calls do nothing until btnNeuClick0 or btnAendernClick resets the flag.
    if (FEingabeGesperrt != 0)
        return;
    for (TLabel *label : {lblAusgang, lblEingang, lblMwPr})
        label->Font()->SetColor(clSchwarz);
    for (TDBEdit *edit : {DBEingang, DBAusgang, DBMwstPr})
        edit->SetEnabled(false);
    // Set before the text edit is disabled, so a focus change caused by that can no longer make
    // lcbBuTextWechsel write to the record. It depends on FEingabeModus still being 3, which is
    // why the callers reset the mode only after this method.
    if (FEingabeModus == 3)
        FEingabeBeendet = 1;
    lcbBuText->SetEnabled(false);
    KSTag->SetEnabled(false);
    for (TDBEdit *edit : {DBEingang, DBAusgang, DBMwstPr, DBMwstBetrag})
        edit->Font()->SetColor(clEingangBlau);
    FEingabeGesperrt = 1;
}

// ---- New booking, change, save, cancel, deletion ----

void TfrmKassenEing::btnNeuClick0(TObject *)
{
    TDataModule2 *dm = DataModule2;
    FEingabeGesperrt = 0;
    FEingabeBeendet = 0;
    FEingabeModus = 1;
    DBGrid1->SetEnabled(false);
    dm->dsKasse->Close();
    dm->dsKasse->Open();
    dm->dsKasse->Append();
    // A new booking replaces no earlier amount, so the old amounts are zero in all three
    // variables.
    dm->AltBetrag = Currency();
    dm->AltBetragDM = Currency();
    dm->AltBetragEU = Currency();
    UpdateButtons();
    EnableInput();
    lcbBuText->SetText(QString());
    dm->dsKasseFields.KS_MwstProz->SetAsFloat(0);
    // The month's first booking needs the month opened first. If the table is no longer in an
    // input state afterwards, there is no booking to go on with.
    if (BuchAnzahl == 0) {
        OpenNewMonth();
        if (!IsEditing(dm->dsKasse))
            return;
    }
    // The day box selects its text when it gets the focus, so the day typed replaces the one shown.
    if (KSTag->CanFocus())
        KSTag->SetFocus();
}

void TfrmKassenEing::btnAendernClick(TObject *)
{
    TDataModule2 *dm = DataModule2;
    const TKasseFields &f = dm->dsKasseFields;
    if (dm->dsKasse->RecordCount() == 0)
        return;
    FEingabeBeendet = 0;
    FEingabeGesperrt = 0;
    FEingabeModus = 3;
    FAltBuchungstext = f.KS_Buchungstext->AsString();
    // The save builds KS_Datum from the day, month and year selectors, so they have to stand on
    // this booking's date.
    SyncSelectorsToRecord();
    DBGrid1->SetEnabled(false);
    dm->dsKasse->Edit();

    const Currency in = f.KS_Eingang->AsCurrency();
    const Currency out = f.KS_Ausgang->AsCurrency();
    // The old amount is kept signed, incoming minus outgoing: a booking of 0 in and 50 out gives
    // -50. The value in the other currency is worked out in extended precision and becomes a
    // Currency only at the end.
    dm->AltBetrag = in - out;
    const QString currency = f.KS_Whrg->AsString();
    if (currency == u"DM") {
        dm->AltBetragDM = in - out;
        dm->AltBetragEU = Currency(in.ToExtended() * KurseEuroJeDM - out.ToExtended() * KurseEuroJeDM);
    } else if (currency == u"EUR") {
        dm->AltBetragDM = Currency(in.ToExtended() * KurseDMJeEuro - out.ToExtended() * KurseDMJeEuro);
        dm->AltBetragEU = in - out;
    }
    UpdateButtons();
    EnableInput();
    if (KSTag->CanFocus())
        KSTag->SetFocus();

    // The side of the booking from its text.
    ResetTextSide();
    f.KS_Buchungstext->SetAsString(lcbBuText->Text());
    if (FindBookingText(*dm->tblBText, lcbBuText->Text())) {
        ShowTextSide(dm->tblBTextFields.BT_EAFlag->AsString());
        FBuchTextBekannt = 1;
    }
}

// Checks come first and writing last. A failed check returns with the input still open for
// correction, while declining a question about a past month cancels the whole input.
void TfrmKassenEing::btnSpeichernClick0(TObject *)
{
    TDataModule2 *dm = DataModule2;
    const TKasseFields &f = dm->dsKasseFields;
    if (FEingabeBeendet == 1)
        return;
    // Makes lcbBuTextWechsel keep the entered rate. The flag is reset on the exception path too,
    // or later text changes would no longer bring in their rate.
    FSpeichert = true;
    try {
        lcbBuTextWechsel(this);
    } catch (...) {
        FSpeichert = false;
        throw;
    }
    FSpeichert = false;

    if (f.KS_Buchungstext->AsString().isEmpty()) {
        MessageDlg(SBuchungstextEingeben, mtError, {mbOK}, 0);
        return;
    }
    const QString day = KSTag->Text().trimmed();
    if (!DayTextInMonth(day, KSTag->Items()->Count())) {
        MessageDlg(SBuchungstagNichtImMonat, mtInformation, {mbOK}, 0);
        return;
    }
    const QChar sep = FormatSettings.DateSeparator;
    // With "." as separator, day 5, March and 1999 give "5.3.1999"; the order day, month, year has
    // to match the date format StrToDate reads.
    f.KS_Datum->SetAsDateTime(StrToDate(day + sep + QString::number(ChosenMonth()) + sep + KSJahr->Text()));

    // Leaving the active data edit hands its text to its field; a refused amount has been reported then. A text
    // that reached a data edit without the focus (dropped onto it) goes to its field now, through the same checks,
    // rather than at the post, after the checks below.
    dm->TextGueltig = true;
    // The booking-text edit is left out because lcbBuTextWechsel has already carried its text
    // over. For other controls the focus moves on and then back, so the user stays where they
    // were.
    if (TWinControl *active = ActiveControl(); active && active != lcbBuText) {
        SelectNext(active, true, true);
        if (active->CanFocus())
            active->SetFocus();
    }
    if (dm->TextGueltig && (dm->dsKasse->State() == dsEdit || dm->dsKasse->State() == dsInsert))
        dm->dsKasse->UpdateRecord();
    if (!dm->TextGueltig)
        return;

    switch (CheckAmounts(f.KS_Eingang->AsCurrency(), f.KS_Ausgang->AsCurrency())) {
    case TAmountCheck::NoAmount:
        MessageDlg(SBetragEingeben, mtInformation, {mbOK}, 0);
        return;
    case TAmountCheck::BothAmounts:
        MessageDlg(SBeideBetraege, mtInformation, {mbOK}, 0);
        f.KS_Eingang->SetAsFloat(0);
        f.KS_Ausgang->SetAsFloat(0);
        // DBEingang is disabled when the text belongs to the outgoing side, hence the test.
        if (DBEingang->CanFocus())
            DBEingang->SetFocus();
        return;
    case TAmountCheck::Ok:
        break;
    }
    // An amount or a running balance beyond its bound is refused before anything is written, the booking text
    // included; the post would refuse it too.
    const QString monthCurrency = FEingabeModus == 1 && BuchAnzahl == 0 ? FNeueWaehrung : AktWaehrung;
    if (const QString refusal = dm->BookingRefusal(monthCurrency, FEingabeModus); !refusal.isEmpty()) {
        MessageDlg(refusal, mtError, {mbOK}, 0);
        return;
    }
    if (FEingabeModus == 1 && MonFlag && !Confirmed(SBuchungZurueckliegend)) {
        btnAbbruchClick0(this);
        return;
    }
    if (f.KS_MonFlag->AsBoolean() && !Confirmed(SAenderungZurueckliegend)) {
        btnAbbruchClick0(this);
        return;
    }
    if (f.KS_MwstProz->AsString().isEmpty())
        f.KS_MwstProz->SetAsFloat(0);

    // An unknown text becomes a booking text with the side of the amount entered and the current
    // rate. It is posted ahead of the booking and remains if the booking's post fails; a new
    // attempt can then find it through lcbBuTextWechsel.
    if (FBuchTextBekannt == 0 && FEingabeBeendet == 0) {
        TTable *texts = dm->tblBText;
        texts->Append();
        dm->tblBTextFields.BT_Text->SetAsString(lcbBuText->Text());
        if (f.KS_Eingang->AsCurrency() != Currency())
            dm->tblBTextFields.BT_EAFlag->SetAsString(QStringLiteral("E"));
        else if (f.KS_Ausgang->AsCurrency() != Currency())
            dm->tblBTextFields.BT_EAFlag->SetAsString(QStringLiteral("A"));
        dm->tblBTextFields.BT_MwSt->SetAsFloat(f.KS_MwstProz->AsFloat());
        texts->Post();
    }

    TTable *view = dm->dsKasse;
    if (IsEditing(view)) {
        // A refused post leaves the input open and the month state as it was.
        const QString oldCurrency = AktWaehrung;
        const int oldSheet = AktBlattNr;
        const int oldCount = BuchAnzahl;
        if (FEingabeModus == 1) {
            const int n = BuchAnzahl;
            if (n == 0)
                AktWaehrung = FNeueWaehrung;
            // Takes the count before this booking: for the fifth booking n is 4, and BuchAnzahl
            // becomes 5 only afterwards.
            AktBlattNr = NewBookingSheet(MonFlag, n, ErstesBlatt, AktBlattNr);
            BuchAnzahl = n + 1;
        } else if (FEingabeModus == 3) {
            AktBlattNr = f.KS_BlattNr->AsInteger();
        }
        try {
            view->Post();
        } catch (...) {
            AktWaehrung = oldCurrency;
            AktBlattNr = oldSheet;
            BuchAnzahl = oldCount;
            throw;
        }
        // The new month now has a booking, so a later cancel must not go back to the previous
        // month.
        FNeuerMonatOffen = 0;
        dm->dsKasseG->Refresh();
        dm->dsKasseG->Last();
        FilterMonthView();
        view->Refresh();
        RecalcBestand();
        DisableInput();
        DBGrid1->SetEnabled(true);
        UpdateButtons();
    }
    if (FEingabeModus == 3) {
        FEingabeModus = 0;
    } else if (Confirmed(SWeitereEingabe)) {
        btnNeuClick0(this);
    }
}

void TfrmKassenEing::btnAbbruchClick0(TObject *)
{
    TTable *view = DataModule2->dsKasse;
    if (FNeuerMonatOffen == 1) {
        ReopenLastMonth();
        FNeuerMonatOffen = 0;
    }
    lblEingang->Font()->SetColor(clSchwarz);
    lblAusgang->Font()->SetColor(clSchwarz);
    // Set before the old text is put back, so that neither this change nor the focus leaving the
    // edit can write to the booking through lcbBuTextWechsel.
    FEingabeBeendet = 1;
    DBGrid1->SetEnabled(true);
    lcbBuText->SetText(FAltBuchungstext);
    // btnLoeschenClick also comes here when its first question is declined, possibly with no edit
    // to cancel.
    if (IsEditing(view)) {
        view->Cancel();
        view->Refresh();
    }
    view->Last();
    DisableInput();
    FEingabeModus = 0;
    UpdateButtons();
}

void TfrmKassenEing::btnLoeschenClick(TObject *)
{
    TDataModule2 *dm = DataModule2;
    const TKasseFields &f = dm->dsKasseFields;
    TTable *view = dm->dsKasse;
    if (view->RecordCount() == 0)
        return;
    if (f.KS_MonFlag->AsBoolean() && !Confirmed(SLoeschungZurueckliegend)) {
        btnAbbruchClick0(this);
        return;
    }
    if (!Confirmed(f.KS_BelegNr->AsInteger() == 0 ? SAnfangsbestandLoeschen : SBuchungLoeschen))
        return;
    // The rule before the deletion refuses it too; told here, the refusal is an ordinary message.
    if (const QString refusal = dm->DeleteRefusal(); !refusal.isEmpty()) {
        MessageDlg(refusal, mtError, {mbOK}, 0);
        return;
    }
    // Read before the deletion, because the record and its sheet number are gone afterwards.
    FGeloeschtesBlatt = f.KS_BlattNr->AsInteger();
    view->Delete();
    // Reached only when Delete did not raise, so a refused deletion leaves the count as it was.
    --BuchAnzahl;
    view->Close();
    view->Open();
    dm->dsKasseG->Refresh();
    dm->dsKasseG->Last();
    RecalcBestand();
    UpdateButtons();
    DisableInput();
    // Deleting the only booking leaves the month empty, and the window goes back to the last
    // month.
    if (BuchAnzahl == 0)
        ReopenLastMonth();
}

// Caret and selection are passed along so the key is judged by the text it would produce,
// including typing over a selection. A key set to 0 is swallowed.
void TfrmKassenEing::AmountKeyPress(TObject *Sender, QChar &Key)
{
    auto *edit = dynamic_cast<TDBEdit *>(Sender);
    if (edit && !IsValidNumericKey(edit->Text(), Key, true, edit->SelStart(), edit->SelLength()))
        Key = QChar(0);
}

void TfrmKassenEing::KSTagKeyPress(TObject *, QChar &Key)
{
    if (!IsValidNumericKey(KSTag->Text(), Key, false, 0, 0))
        Key = QChar(0);
}
