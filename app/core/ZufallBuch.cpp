// The random-bookings window.
#include "app/core/ZufallBuch.h"

#include "app/core/DataModule.h"
#include "app/core/KasseBounds.h"
#include "app/core/KassenRules.h"

#include "controls/DateUtil.h"

#include "platform/db/DBDataSet.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/Services.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

// Replaces the whole cash book by random bookings for a chosen period. OKBtnClick calls
// RunGeneration, which checks dates, amounts and booking texts, closes the database's datasets and
// runs Generate inside one transaction. Generate deletes the old bookings, writes an opening
// booking and then at least one booking a day, summing the balances as it goes. A balance beyond
// its bound comes back as a text, other failures as exceptions; both lead to a rollback and to
// reopening the datasets that were open before.
Extended RandomBetween(Extended Min, Extended Max)
{
    const Extended r = Random() * Max;
    // Draws below Min are lifted to Min, not drawn again: with 0.5 and 100, a Random() of 0.003
    // gives 0.3 and so returns 0.5.
    if (r < Min)
        return Min;
    if (r > Max)
        return Max;
    return r;
}

// Derives year, month and day from KS_Datum, which must therefore be set first: 2 March 1999 gives
// 1999, 3 and 2.
void SetDateParts(TDataSet *Table)
{
    Word year = 0, month = 0, day = 0;
    DecodeDate(Table->FieldByName(QStringLiteral("KS_Datum"))->AsDateTime(), year, month, day);
    Table->FieldByName(QStringLiteral("KS_Jahr"))->SetAsInteger(year);
    Table->FieldByName(QStringLiteral("KS_Monat"))->SetAsInteger(month);
    Table->FieldByName(QStringLiteral("KS_Tag"))->SetAsInteger(day);
}

// Gives a new record zeros in place of empty numbers. It overwrites amounts, rates and date parts
// alike, so it has to run straight after Append, before any of them is set.
void ClearNumericFields(TDataSet *Table)
{
    // By the field's type: the auto-increment number is an integer field too, and a 0 there would be taken
    // as the key of every booking.
    for (int i = 0; i < Table->FieldCount(); ++i) {
        TField *field = Table->Fields().Fields(i);
        switch (field->DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftFloat:
        case ftCurrency:
            field->SetAsInteger(0);
            break;
        default:
            break;
        }
    }
}

// Bookings are written in DM with a stored balance of 0; the running balance that Generate sums is
// used for its bound check and not saved.
void InitKasseRecord(TDataSet *Table)
{
    Table->FieldByName(QStringLiteral("KS_Whrg"))->SetAsString(QStringLiteral("DM"));
    Table->FieldByName(QStringLiteral("KS_Bestand"))->SetAsInteger(0);
}

namespace {

TLabel *AddLabel(TForm *form, const char *caption, int left, int top)
{
    auto *label = new TLabel(form);
    label->SetParent(form);
    label->SetCaption(QString::fromUtf8(caption));
    label->SetLeft(left);
    label->SetTop(top);
    return label;
}

TDateEdit *AddDateEdit(TForm *form, const char *name, int left, int top)
{
    auto *edit = new TDateEdit(form);
    edit->SetName(QString::fromLatin1(name));
    edit->SetParent(form);
    edit->SetBounds(left, top, 121, 21);
    edit->SetDefaultToday(true);
    edit->SetYearDigits(dyTwo);
    return edit;
}

TCurrencyEdit *AddMoneyEdit(TForm *form, const char *name, int left, int top, Extended value)
{
    auto *edit = new TCurrencyEdit(form);
    edit->SetName(QString::fromLatin1(name));
    edit->SetParent(form);
    edit->SetBounds(left, top, 121, 21);
    edit->SetValue(value);
    return edit;
}

} // namespace

// Builds the controls and names the tables without opening them; Generate does that once the old
// bookings are deleted.
TfrmZufallBuch::TfrmZufallBuch(TComponent *AOwner) : TForm(AOwner)
{
    BeginLoading();
    SetName(QStringLiteral("frmZufallBuch"));
    SetCaption(QStringLiteral("Zufallsbuchungen"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(435);
    SetClientHeight(363);

    Label1 = AddLabel(this, "Zeitraum für die Zufallsbuchung:", 24, 16);
    Label2 = AddLabel(this, "Von:", 40, 44);
    dateVon = AddDateEdit(this, "dateVon", 80, 40);
    Label3 = AddLabel(this, "Bis:", 232, 44);
    dateBis = AddDateEdit(this, "dateBis", 272, 40);
    Label4 = AddLabel(this, "Maximale Anzahl von Buchungen je Tag:", 24, 88);
    maxTag = new TExSpinEdit(this);
    maxTag->SetName(QStringLiteral("maxTag"));
    maxTag->SetParent(this);
    maxTag->SetBounds(272, 84, 73, 21);
    maxTag->SetMinValue(1);
    maxTag->SetMaxValue(100);
    maxTag->SetValue(10);
    Label5 = AddLabel(this, "Wertebereich für die Buchungen:", 24, 128);
    Label6 = AddLabel(this, "Von:", 40, 156);
    wertMin = AddMoneyEdit(this, "wertMin", 80, 152, 0.5);
    Label7 = AddLabel(this, "Bis:", 232, 156);
    wertMax = AddMoneyEdit(this, "wertMax", 272, 152, 100);
    Label8 = AddLabel(this, "Anfangsbestand:", 24, 200);
    anfBestand = AddMoneyEdit(this, "anfBestand", 272, 196, 200);
    ProgressBar1 = new TProgressBar(this);
    ProgressBar1->SetName(QStringLiteral("ProgressBar1"));
    ProgressBar1->SetParent(this);
    ProgressBar1->SetBounds(24, 248, 387, 17);
    ProgressBar1->SetMin(0);
    ProgressBar1->SetMax(100);
    ProgressBar1->SetVisible(false);
    OKBtn = new TButton(this);
    OKBtn->SetName(QStringLiteral("OKBtn"));
    OKBtn->SetParent(this);
    OKBtn->SetCaption(QStringLiteral("OK"));
    OKBtn->SetBounds(128, 304, 89, 33);
    OKBtn->SetDefault(true);
    // OK has no modal result of its own, so a refused run leaves the window open for a correction;
    // Cancel closes it directly.
    OKBtn->OnClick = [this](TObject *sender) { OKBtnClick(sender); };
    CancelBtn = new TButton(this);
    CancelBtn->SetName(QStringLiteral("CancelBtn"));
    CancelBtn->SetParent(this);
    CancelBtn->SetCaption(QStringLiteral("Abbrechen"));
    CancelBtn->SetBounds(232, 304, 89, 33);
    CancelBtn->SetCancel(true);
    CancelBtn->SetModalResult(mrCancel);

    Query1 = new TQuery(this);
    Query1->SetName(QStringLiteral("Query1"));
    Query1->SetDatabaseName(QStringLiteral("Kasse"));
    tblKasse = new TTable(this);
    tblKasse->SetName(QStringLiteral("tblKasse"));
    tblKasse->SetDatabaseName(QStringLiteral("Kasse"));
    tblKasse->SetTableName(QStringLiteral("kasse.DB"));
    dsKasse = new TDataSource(this);
    dsKasse->SetName(QStringLiteral("dsKasse"));
    dsKasse->SetDataSet(tblKasse);
    tblText = new TTable(this);
    tblText->SetName(QStringLiteral("tblText"));
    tblText->SetDatabaseName(QStringLiteral("Kasse"));
    tblText->SetTableName(QStringLiteral("BText.db"));
    tblText->SetIndexName(QStringLiteral("Ix_Text"));
    tblText->SetMasterFields(QStringLiteral("KS_Buchungstext"));
    // Makes tblText follow the booking text of the current tblKasse record through Ix_Text.
    // Generate relies on this to read the tax rate and the direction of a booking without a search
    // of its own.
    tblText->SetMasterSource(dsKasse);

    OnCloseQuery = [this](TObject *sender, bool &canClose) { FormCloseQuery(sender, canClose); };
    EndLoading();
}

void TfrmZufallBuch::FormCloseQuery(TObject *, bool &CanClose)
{
    // The run processes window messages: it must not be left half-way.
    if (FRunning)
        CanClose = false;
}

// Blocks closing through FormCloseQuery and disables both buttons. Each way out of a run has to
// reset it, or the window could not be closed any more.
void TfrmZufallBuch::SetRunning(bool Value)
{
    FRunning = Value;
    OKBtn->SetEnabled(!Value);
    CancelBtn->SetEnabled(!Value);
}

// Only the conversion's exception matters here, its result is dropped. An edit without a date text
// passes.
bool TfrmZufallBuch::DateTextOk(TDateEdit *Edit, const QString &Name)
{
    // The date edit reads a text that is no date as today: a mistyped date must not become the range.
    if (!Edit->HasDateText())
        return true;
    try {
        StrToDateByMask(Edit->EditDateFormat(), Edit->Text());
        return true;
    } catch (const EConvertError &) {
        MessageDlg(Format(SZufallKeinDatum, {Name}), mtError, {mbOK}, 0);
        return false;
    }
}

// Shows a message and returns false for an amount that is too large, negative or, with Positive
// set, zero. The upper end of the range needs Positive because a maximum of 0 would make every
// random amount 0; the lower end and the opening balance may be 0.
bool TfrmZufallBuch::AmountOk(TCurrencyEdit *Edit, const QString &Name, bool Positive)
{
    const Extended value = Edit->Value();
    Currency amount;
    QString message;
    // The bound of every booking's amount; larger ones would also take the balances past theirs at once.
    if (!std::isfinite(double(value)) || (value >= 0 && (!Currency::TryFrom(value, amount) || !BetragImRahmen(amount))))
        message = Format(SZufallBetragZuGross, {Name, MaxBetragText()});
    else if (value < 0)
        message = Format(SZufallBetragNegativ, {Name});
    else if (Positive && value == 0)
        message = Format(SZufallBetragNull, {Name});
    if (message.isEmpty())
        return true;
    MessageDlg(message, mtError, {mbOK}, 0);
    if (Edit->Showing() && Edit->CanFocus())
        Edit->SetFocus();
    return false;
}

// Returns the texts in the order the query delivers them, which matters because Generate gives the
// first one to the opening booking. Unsuitable texts are reported through Refusal, which stays
// untouched when all is well; database errors are raised after the query is closed.
QStringList TfrmZufallBuch::ReadTexts(QString &Refusal)
{
    QStringList texts;
    bool empty = false;
    Query1->Close();
    Query1->SQL().clear();
    Query1->SQL() << QStringLiteral("select * from BText");
    Query1->Open();
    try {
        for (Query1->First(); !Query1->Eof(); Query1->Next()) {
            const QString text = Query1->FieldByName(QStringLiteral("BT_Text"))->AsString();
            empty = empty || text.trimmed().isEmpty();
            texts << text;
        }
    } catch (...) {
        Query1->Close();
        throw;
    }
    Query1->Close();
    // Every booking but the opening one takes a text other than the first and the last.
    if (texts.size() < 2)
        Refusal = SZufallZuWenigTexte;
    else if (empty)
        Refusal = SZufallLeererText;
    return texts;
}

void TfrmZufallBuch::OKBtnClick(TObject *)
{
    // False leaves the window open: either a message has told the reason or a run is already going
    // on.
    if (!RunGeneration())
        return;
    Application->MessageBox(SZufallAbgeschlossen, QString(), MB_OK);
    SetModalResult(mrOk);
    // A successful run leaves the database's datasets closed, so the program ends here instead of
    // returning to windows that need them.
    Application->Terminate();
}

// Returns true only after the commit. All checks come before the first change, so a refused input
// leaves the bookings and the open datasets as they are. Exceptions from the run are passed on
// after everything has been given back.
bool TfrmZufallBuch::RunGeneration()
{
    if (FRunning || !DateTextOk(dateVon, QStringLiteral("Von")) || !DateTextOk(dateBis, QStringLiteral("Bis")))
        return false;
    // Amounts the booking window refuses, or that overflow, stop the run before a booking is deleted.
    if (!AmountOk(wertMin, QStringLiteral("Wertebereich Von"), false) ||
        !AmountOk(wertMax, QStringLiteral("Wertebereich Bis"), true) ||
        !AmountOk(anfBestand, QStringLiteral("Anfangsbestand"), false))
        return false;
    // A reversed period would write no day at all (the whole book replaced by the opening booking alone) and a
    // reversed range one amount only.
    if (dateBis->GetEditDate() < dateVon->GetEditDate()) {
        MessageDlg(Format(SZufallBisVorVon, {QStringLiteral("Bis"), QStringLiteral("Von")}), mtError, {mbOK}, 0);
        return false;
    }
    if (wertMin->Value() > wertMax->Value()) {
        MessageDlg(
            Format(SZufallBereichVertauscht, {QStringLiteral("Wertebereich Von"), QStringLiteral("Wertebereich Bis")}),
            mtError, {mbOK}, 0);
        return false;
    }
    QString refusal;
    const QStringList texts = ReadTexts(refusal);
    if (!refusal.isEmpty()) {
        MessageDlg(refusal, mtError, {mbOK}, 0);
        return false;
    }

    TDatabase *database = DataModule2->Database1;
    // Has to be collected before CloseDataSets, since afterwards no dataset is active and giveBack
    // would not know what to reopen.
    std::vector<TDBDataSet *> wereOpen;
    for (int i = 0; i < database->DataSetCount(); ++i)
        if (database->DataSets(i)->Active())
            wereOpen.push_back(database->DataSets(i));
    SetRunning(true);
    // Every booking as it was, the window and the main window's data as they were.
    auto giveBack = [&] {
        // The rollback comes before the reopening, so that the datasets show the old bookings
        // again. No transaction is open yet if closing the datasets or starting it failed.
        if (database->InTransaction())
            database->Rollback();
        tblKasse->Close();
        tblText->Close();
        ProgressBar1->SetVisible(false);
        SetRunning(false);
        // An error while reopening is shown here and not raised, so that the refusal or exception
        // that led here still reaches its own handling. The datasets after the failing one stay
        // closed.
        try {
            for (TDBDataSet *dataSet : wereOpen)
                dataSet->Open();
        } catch (...) {
            Application->HandleException(this);
        }
    };
    try {
        database->CloseDataSets();
        database->StartTransaction();
        if (const std::optional<QString> beyond = Generate(texts)) {
            giveBack();
            MessageDlg(Format(SZufallBestandZuGross, {*beyond}), mtError, {mbOK}, 0);
            return false;
        }
        // Inside the try block, so that a failing commit is given back like any other error.
        database->Commit();
    } catch (...) {
        giveBack();
        throw;
    }
    tblKasse->Close();
    tblText->Close();
    SetRunning(false);
    return true;
}

// Returns nothing on success, or the message naming the balance that left its bound. It expects
// the caller's open transaction: a refusal can come after many posted bookings, and only the
// rollback removes those and restores the deleted ones.
std::optional<QString> TfrmZufallBuch::Generate(const QStringList &Texts)
{
    Query1->SQL().clear();
    Query1->SQL() << QStringLiteral("delete from Kasse");
    Query1->ExecSQL();

    tblKasse->Open();
    tblText->Open();
    Randomize();
    // The fields are looked up once, after Open, and reused for every record.
    TField *datum = tblKasse->FieldByName(QStringLiteral("KS_Datum"));
    TField *text = tblKasse->FieldByName(QStringLiteral("KS_Buchungstext"));
    TField *eingang = tblKasse->FieldByName(QStringLiteral("KS_Eingang"));
    TField *ausgang = tblKasse->FieldByName(QStringLiteral("KS_Ausgang"));
    TField *mwstProz = tblKasse->FieldByName(QStringLiteral("KS_MwstProz"));
    TField *mwstBetrag = tblKasse->FieldByName(QStringLiteral("KS_MwstBetrag"));
    TField *belegNr = tblKasse->FieldByName(QStringLiteral("KS_BelegNr"));

    const TDateTime von = dateVon->GetEditDate();
    const TDateTime bis = dateBis->GetEditDate();
    // The bookings are written in date order after every other one is gone: their running balances are summed as
    // the recalculation of the next start sums them (every booking in DM), and none may leave its bound.
    TJournalBalances sums;
    // Carries the balances from call to call, so it must be called exactly once for each booking
    // and in the order they are written; a second call for the same booking would count it twice.
    auto beyond = [&](TDateTime day, Currency in, Currency out) -> std::optional<QString> {
        sums = AdvanceJournal(sums, QStringLiteral("DM"), in, out);
        if (const auto whrg = BestandAusserhalb(sums))
            return BestandZuGrossMeldung(*whrg, day, *whrg == u"DM" ? sums.DM : sums.EU);
        return std::nullopt;
    };
    const Currency opening(anfBestand->Value());
    // Checked before Append, so there is no half-filled record to cancel on this way out, unlike
    // in the loop below.
    if (auto refusal = beyond(von, opening, Currency()))
        return refusal;
    tblKasse->Append();
    ClearNumericFields(tblKasse);
    text->SetAsString(Texts.first());
    datum->SetAsDateTime(von);
    eingang->SetAsCurrency(opening);
    SetDateParts(tblKasse);
    InitKasseRecord(tblKasse);
    tblKasse->Post();

    // The loop includes both ends: 1 March to 3 March gives 2 here and writes the days 0, 1 and 2.
    const int days = int(Trunc(bis - von));
    // The spin edit's text is not clamped when read.
    const int perDay = std::clamp(maxTag->GetIntValue(), 1, 100);
    const Extended low = wertMin->Value();
    const Extended high = wertMax->Value();
    ProgressBar1->SetMax(std::max(days, 0));
    ProgressBar1->SetPosition(0);
    ProgressBar1->SetVisible(true);
    int receipt = 1;
    for (int d = 0; d <= days; ++d) {
        const TDateTime day = von + d;
        Word year = 0, month = 0, dayOfMonth = 0, previousMonth = 0;
        DecodeDate(day, year, month, dayOfMonth);
        // Only previousMonth is wanted from this call; year and dayOfMonth are overwritten and not
        // read again. Receipt numbers thus restart at 1 on the first of a month: on 1 February the
        // day before lies in month 1, so the months differ.
        DecodeDate(day - 1, year, previousMonth, dayOfMonth);
        if (month != previousMonth)
            receipt = 1;
        // One to perDay bookings, so no day stays empty: with 10, Random gives 0 to 9 and the
        // count is 1 to 10.
        const int bookings = Random(perDay) + 1;
        for (int b = 0; b < bookings; ++b) {
            // With ten texts Random(8) gives 0 to 7 and i runs from 1 to 8, which leaves out the
            // first text at 0 and the last at 9.
            const int i = Random(int(Texts.size()) - 2) + 1;
            const Extended amount = RandomBetween(low, high);
            tblKasse->Append();
            ClearNumericFields(tblKasse);
            // Setting the text moves tblText to the matching row, so this must come before the
            // rate and the flag are read below.
            text->SetAsString(Texts[i]);
            datum->SetAsDateTime(day);
            belegNr->SetAsInteger(receipt++);
            SetDateParts(tblKasse);
            const Extended rate = tblText->FieldByName(QStringLiteral("BT_MwSt"))->AsFloat();
            mwstProz->SetAsFloat(double(rate));
            // "E" books the amount as money coming in, any other flag as money going out; the
            // other side keeps the 0 from ClearNumericFields.
            const bool isReceipt = tblText->FieldByName(QStringLiteral("BT_EAFlag"))->AsString() == u"E";
            const Currency money(amount);
            if (auto refusal = beyond(day, isReceipt ? money : Currency(), isReceipt ? Currency() : money)) {
                // The record had to be appended before its direction was known, so it is still
                // being edited and has to be dropped before the tables are closed.
                tblKasse->Cancel();
                return refusal;
            }
            (isReceipt ? eingang : ausgang)->SetAsCurrency(money);
            // The tax is the rate's percentage of the drawn amount, taken before its conversion to
            // Currency: 16 percent of 50 gives 8.
            mwstBetrag->SetAsFloat(double(rate * amount * 0.01L));
            InitKasseRecord(tblKasse);
            tblKasse->Post();
            ProgressBar1->SetPosition(d);
            // Lets the progress bar repaint during the run. Clicks and close requests are handled
            // here too, which is why SetRunning has to be in force.
            Application->ProcessMessages();
        }
    }
    return std::nullopt;
}
