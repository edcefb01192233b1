// The bookings data module: components, creation from the settings file and the rules of the month view.
#include "app/core/DataModule.h"

#include "app/core/KasseBounds.h"
#include "app/core/KasseGlobal.h"

#include "platform/controls/Forms.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/FolderLock.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Services.h"
#include "platform/rtl/SysUtils.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <cmath>
#include <map>
#include <tuple>

TDataModule2 *DataModule2 = nullptr;

TDataModule2::TDataModule2(TComponent *AOwner, const QString &ApplicationDirectory)
    : TComponent(AOwner), FApplicationDirectory(ApplicationDirectory)
{
    DataModule2 = this;
    CreateComponents();
    // As with every data module's OnCreate: an error is shown and the module still exists, so that start-up
    // can look at DatabaseFound and end in order.
    try {
        DataModule2Create();
    } catch (...) {
        Application->HandleException(this);
    }
}

TDataModule2::~TDataModule2()
{
    FMainWindow = nullptr;
    if (DataModule2 == this)
        DataModule2 = nullptr;
}

void TDataModule2::CreateComponents()
{
    const QString kasse = QStringLiteral("Kasse");

    Database1 = new TDatabase(this);
    Database1->SetName(QStringLiteral("Database1"));
    Database1->SetDatabaseName(kasse);
    Database1->SetDriverName(QStringLiteral("STANDARD"));
    Database1->SetSessionName(QStringLiteral("Default"));
    Database1->SetLoginPrompt(false);
    Database1->Params() << QStringLiteral("DEFAULT DRIVER=PARADOX") << QStringLiteral("ENABLE BCD=FALSE");

    dsKasse = new TTable(this);
    dsKasse->SetName(QStringLiteral("dsKasse"));
    dsKasse->SetDatabaseName(kasse);
    dsKasse->SetTableName(QStringLiteral("Kasse.DB"));
    dsKasse->SetIndexName(QStringLiteral("Ix_Datum"));
    dsKasse->AfterOpen = [this](TDataSet *dataSet) { dsKasseAfterOpen(dataSet); };
    dsKasse->BeforePost = [this](TDataSet *dataSet) { dsKasseBeforePost(dataSet); };
    dsKasse->AfterPost = [this](TDataSet *dataSet) { dsKasseAfterPost(dataSet); };
    dsKasse->BeforeDelete = [this](TDataSet *dataSet) { dsKasseBeforeDelete(dataSet); };
    dsKasseFields = CreateKasseFields(dsKasse, this, TMoneyDisplay::CurrencyFormat);
    auto numericText = [this](TField *field, const QString &text) { SetNumericText(field, text); };
    // The handlers of the amount and rate fields: every typed text goes through SetNumericText.
    dsKasseFields.KS_Eingang->OnSetText = numericText;
    dsKasseFields.KS_Ausgang->OnSetText = numericText;
    dsKasseFields.KS_MwstProz->OnSetText = numericText;

    tKasse = new TDataSource(this);
    tKasse->SetName(QStringLiteral("tKasse"));
    tKasse->SetDataSet(dsKasse);
    tKasse->OnDataChange = [this](TObject *sender, TField *field) { tKasseDataChange(sender, field); };

    dsKasseG = new TTable(this);
    dsKasseG->SetName(QStringLiteral("dsKasseG"));
    dsKasseG->SetDatabaseName(kasse);
    dsKasseG->SetTableName(QStringLiteral("Kasse.DB"));
    dsKasseG->SetIndexName(QStringLiteral("Ix_Datum"));

    gKasse = new TDataSource(this);
    gKasse->SetName(QStringLiteral("gKasse"));
    gKasse->SetDataSet(dsKasseG);

    quKasseDr = new TQuery(this);
    quKasseDr->SetName(QStringLiteral("quKasseDr"));
    quKasseDr->SetDatabaseName(kasse);
    quKasseDr->SetDataSource(gKasse);
    quKasseDr->SetSQL({QStringLiteral("Select  * "), QStringLiteral("From Kasse a"),
                       QStringLiteral("WHERE KS_Jahr = :KSJ  and  KS_Monat = :KSM"),
                       QStringLiteral("order by KS_BlattNr,KS_BlattNrErg,KS_Datum, KS_BelegNr")});
    quKasseDrFields = CreateKasseFields(quKasseDr, this, TMoneyDisplay::PlainNumber);
    dsKasseDr = new TDataSource(this);
    dsKasseDr->SetName(QStringLiteral("dsKasseDr"));
    dsKasseDr->SetDataSet(quKasseDr);

    quKasseBtDr = new TQuery(this);
    quKasseBtDr->SetName(QStringLiteral("quKasseBtDr"));
    quKasseBtDr->SetDatabaseName(kasse);
    quKasseBtDr->SetSQL({QStringLiteral("Select KS_Buchungstext,"), QStringLiteral("       Sum(KS_Eingang) as SumEin,"),
                         QStringLiteral("       Sum(KS_Ausgang) as SumAus,"),
                         QStringLiteral("       sum(KS_MwstBetrag) as SumMwst"), QStringLiteral("From Kasse"),
                         QStringLiteral("WHERE KS_Jahr = :KSJ  and KS_Monat = :KSM"),
                         QStringLiteral("group by KS_Buchungstext"), QStringLiteral("order by KS_Buchungstext")});
    dsKasseBtDr = new TDataSource(this);
    dsKasseBtDr->SetName(QStringLiteral("dsKasseBtDr"));
    dsKasseBtDr->SetDataSet(quKasseBtDr);

    quMWSTSatz = new TQuery(this);
    quMWSTSatz->SetName(QStringLiteral("quMWSTSatz"));
    quMWSTSatz->SetDatabaseName(kasse);
    quMWSTSatz->SetSQL({QStringLiteral("Select Distinct KS_MwstProz, KS_Whrg, "),
                        QStringLiteral("       Sum(KS_Eingang) As SumEingang, "
                                       "Sum(KS_Eingang)-Sum(KS_Eingang/(1+KS_MwStProz/100)) As MwStEingang,"),
                        QStringLiteral("       Sum(KS_Ausgang) As SumAusgang, "
                                       "Sum(KS_Ausgang)-Sum(KS_Ausgang/(1+KS_MwStProz/100)) As MwStAusgang"),
                        QStringLiteral("From Kasse"), QStringLiteral("WHERE KS_Jahr = :KSJ  and KS_Monat = :KSM"),
                        QStringLiteral("group by KS_MwstProz, KS_Whrg"), QStringLiteral("order by KS_MwstProz")});
    quMWSTSatzKS_MwstProz = new TFloatField(this);
    quMWSTSatzKS_MwstProz->SetFieldName(QStringLiteral("KS_MwstProz"));
    quMWSTSatzKS_MwstProz->SetDataSet(quMWSTSatz);
    quMWSTSatzKS_Whrg = new TStringField(this);
    quMWSTSatzKS_Whrg->SetFieldName(QStringLiteral("KS_Whrg"));
    quMWSTSatzKS_Whrg->SetSize(3);
    quMWSTSatzKS_Whrg->SetDataSet(quMWSTSatz);
    auto sum = [this](const char *name) {
        auto *field = new TCurrencyField(this);
        field->SetFieldName(QString::fromLatin1(name));
        field->SetCurrency(false);
        field->SetDisplayFormat(QStringLiteral("#,0.00"));
        field->SetDataSet(quMWSTSatz);
        return field;
    };
    quMWSTSatzSumEingang = sum("SumEingang");
    quMWSTSatzMwStEingang = sum("MwStEingang");
    quMWSTSatzSumAusgang = sum("SumAusgang");
    quMWSTSatzMwStAusgang = sum("MwStAusgang");
    dsMWSTSatz = new TDataSource(this);
    dsMWSTSatz->SetName(QStringLiteral("dsMWSTSatz"));
    dsMWSTSatz->SetDataSet(quMWSTSatz);

    // The report queries start with the design values of their parameters.
    for (TQuery *query : {quKasseDr, quKasseBtDr, quMWSTSatz}) {
        query->ParamByName(QStringLiteral("KSJ"))->SetAsSmallInt(1999);
        query->ParamByName(QStringLiteral("KSM"))->SetAsSmallInt(9);
    }

    // Its parameters KS_Jahr and KS_Monat are never set: they come from the month view's current record.
    qyBelegNr = new TQuery(this);
    qyBelegNr->SetName(QStringLiteral("qyBelegNr"));
    qyBelegNr->SetDatabaseName(kasse);
    qyBelegNr->SetDataSource(tKasse);
    qyBelegNr->SetSQL({QStringLiteral("select Max(KS_BelegNr) As BelegNr"), QStringLiteral("from Kasse"),
                       QStringLiteral("where (KS_Jahr = :KS_Jahr) and (KS_Monat = :KS_Monat)")});

    tblBText = new TTable(this);
    tblBText->SetName(QStringLiteral("tblBText"));
    tblBText->SetDatabaseName(kasse);
    tblBText->SetTableName(QStringLiteral("BText.db"));
    tblBText->SetIndexFieldNames(QStringLiteral("BT_Text"));
    tblBTextFields = CreateBTextFields(tblBText, this);
    tblBTextFields.BT_MwSt->OnSetText = numericText;
    dsBText = new TDataSource(this);
    dsBText->SetName(QStringLiteral("dsBText"));
    dsBText->SetDataSet(tblBText);
}

QString TDataModule2::ApplicationDirectory() const
{
    return FApplicationDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : FApplicationDirectory;
}

void TDataModule2::DataModule2Create()
{
    FDatabaseFound = false;
    const QString directory = ApplicationDirectory();
    {
        const TIniFile ini(QDir(directory).filePath(QStringLiteral("Tresoria.ini")));
        FTableDirectory = ini.ReadString(QStringLiteral("DBEngine"), QStringLiteral("Kasse"), QString());
        const QString rate = ini.ReadString(QStringLiteral("Kassenbuch"), QStringLiteral("MwSt"), QStringLiteral("  "));
        try {
            MwStSatz = float(StrToFloat(rate));
        } catch (const EConvertError &) {
            // A missing or unreadable rate is reported; the program then goes on with no default rate rather
            // than without its table directory.
            Application->HandleException(this);
            MwStSatz = 0;
        }
        FStdWaehrung = ini.ReadString(QStringLiteral("Kassenbuch"), QStringLiteral("Waehrung"), QStringLiteral("DM"));
        Testmodus = ini.ReadBool(QStringLiteral("Kassenbuch"), QStringLiteral("Betatest"), false);
    }

    FormatSettings.CurrencyString.clear();

    if (!TakeFolderLock())
        return;

    try {
        Database1->Close();
        Database1->SetParamValue(QStringLiteral("Path"), FTableDirectory);
        // An empty directory would mean the working directory, which is never the user's table directory.
        if (!FTableDirectory.trimmed().isEmpty())
            Database1->Open();
    } catch (const Exception &) {
        Application->HandleException(this);
        return;
    }

    const bool tableThere =
        Database1->Connected() &&
        !ResolveFileNameNoCase(FTableDirectory, Database1->DatabaseName() + QStringLiteral(".DB")).isEmpty() &&
        Database1->TableExists(QStringLiteral("Kasse.DB"));
    if (tableThere) {
        // A table that lacks a column the program needs or a damaged file is reported now, naming the file,
        // and not written to; start-up then ends.
        try {
            CheckKasseTables(*Database1);
        } catch (const Exception &) {
            Application->HandleException(this);
            Database1->Close();
            return;
        }
        // The main window opens the booking texts at once: without them it cannot be made, so the missing file is
        // told as the missing bookings table is, by its name.
        if (ResolveFileNameNoCase(FTableDirectory, QStringLiteral("BText.db")).isEmpty()) {
            MessageDlg(SDatenbankDateiFehlt.arg(
                           QDir::toNativeSeparators(QDir(FTableDirectory).filePath(QStringLiteral("BText.db")))),
                       mtError, {mbOK}, 0);
            Database1->Close();
            return;
        }
        FDatabaseFound = true;
        return;
    }
    MessageDlg(SDatenbankNichtGefunden, mtError, {mbOK}, 0);
    Database1->Close();
}

namespace {

// The lock of each table folder this program holds, shared by its data modules: one program is one holder.
std::shared_ptr<TFolderLock> SharedFolderLock(const QString &directory, TFolderLock::TResult &result, QString &reason,
                                              int &code)
{
    static std::map<QString, std::weak_ptr<TFolderLock>> held;
    const QString key = QDir(directory).canonicalPath();
    if (auto lock = held[key].lock()) {
        result = TFolderLock::TResult::Locked;
        return lock;
    }
    auto lock = std::make_shared<TFolderLock>();
    result = lock->Acquire(directory, &reason);
    code = lock->LastError();
    if (result != TFolderLock::TResult::Locked)
        return {};
    held[key] = lock;
    return lock;
}

} // namespace

bool TDataModule2::TakeFolderLock()
{
    FFolderInUse = false;
    FFolderNotLocked = false;
    if (FTableDirectory.trimmed().isEmpty() || !QDir(FTableDirectory).exists()) {
        FFolderLock.reset();
        return true;
    }
    TFolderLock::TResult result = TFolderLock::TResult::Locked;
    QString reason;
    int code = 0;
    auto lock = SharedFolderLock(FTableDirectory, result, reason, code);
    const QString folder = QDir::toNativeSeparators(FTableDirectory);
    if (result == TFolderLock::TResult::InUse) {
        // A second program on the same tables would hand out receipt numbers twice and overwrite the other's
        // balances: it ends before it has touched a table.
        FFolderLock.reset();
        FFolderInUse = true;
        MessageDlg(SKassenbuchBereitsGeoeffnet.arg(folder), mtError, {mbOK}, 0);
        return false;
    }
    FFolderLock = std::move(lock);
    // A read-only medium takes no writes from any program: two programs on it cannot spoil its tables. Every other
    // refusal (no inode left, a folder this user may not write but another may, a directory in the lock file's
    // place) would let a second program in unnoticed: the user decides, and ending is the default.
    if (result == TFolderLock::TResult::Unavailable && code != EROFS) {
        const QString text = SKassenbuchNichtGesperrt.arg(folder, FolderLockFileName(), reason);
        if (MessageBox(text, Application->Title(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
            FFolderNotLocked = true;
            return false;
        }
    }
    return true;
}

void TDataModule2::dsKasseBeforePost(TDataSet *)
{
    const TKasseFields &f = dsKasseFields;
    if (f.KS_Eingang->AsString().isEmpty())
        f.KS_Eingang->SetAsFloat(0);
    if (f.KS_Ausgang->AsString().isEmpty())
        f.KS_Ausgang->SetAsFloat(0);
    TBookingAmounts amounts;
    amounts.In = f.KS_Eingang->AsFloat();
    if (amounts.In != 0)
        f.KS_Ausgang->SetAsFloat(0);
    amounts.Out = f.KS_Ausgang->AsFloat();

    // Values set by code meet the bounds that typed ones meet; what lies beyond them is never stored.
    if (const QString refusal = BookingRefusal(AktWaehrung, FMainWindow ? FMainWindow->InputMode() : 0);
        !refusal.isEmpty())
        throw Exception(refusal);

    FBestand =
        QuestionBalance(FMainWindow ? FMainWindow->CurrencyLabelCaption() : QString(), KasseDMBestand, KasseEUBestand);
    if (PostGoesNegative(FBestand, amounts, AltBetrag)) {
        if (MessageDlg(SNegativBestandSpeichern, mtInformation, {mbYes, mbNo}, 0) != mrYes)
            throw EAbort();
    }

    // Without a main window there is no edit to take the text from; the record keeps its own.
    if (FMainWindow)
        f.KS_Buchungstext->SetAsString(FMainWindow->BookingText());

    // The running balances move only once the record is stored (dsKasseAfterPost): a write that fails and is
    // saved again must not count the booking twice.
    FPendingBalances.reset();
    if (const auto balances =
            AdvanceBalances({FDMBestand, FEUBestand}, {AltBetragDM, AltBetragEU}, AktWaehrung, amounts)) {
        FPendingBalances = *balances;
        f.KS_DMBestand->SetAsFloat(balances->DM.ToDouble());
        f.KS_EUBestand->SetAsFloat(balances->EU.ToDouble());
    }

    if (const auto vat = ContainedVat(f.KS_MwstProz->AsFloat(), amounts))
        f.KS_MwstBetrag->SetAsFloat(double(*vat));

    Word year = 0, month = 0, day = 0;
    DecodeDate(f.KS_Datum->AsDateTime(), year, month, day);
    f.KS_Monat->SetAsInteger(month);
    f.KS_Jahr->SetAsInteger(year);
    f.KS_Tag->SetAsInteger(day);
    f.KS_MonFlag->SetAsBoolean(MonFlag);

    FEingabeModus = FMainWindow ? FMainWindow->InputMode() : 0;
    if (FEingabeModus == 1) {
        // The highest number is read under the write lock that the insert then uses, so that a number once read
        // is the one stored; the post ends the transaction with its write.
        if (!Database1->InTransaction())
            Database1->StartTransaction();
        qyBelegNr->Open();
        const int highest = qyBelegNr->FieldByName(QStringLiteral("BelegNr"))->AsInteger();
        qyBelegNr->Close();
        f.KS_BelegNr->SetAsInteger(highest + 1);
    }

    // The opening balance (receipt 0) keeps the currency and sheet its window wrote.
    if (f.KS_BelegNr->AsInteger() != 0) {
        f.KS_Whrg->SetAsString(AktWaehrung);
        f.KS_BlattNr->SetAsInteger(AktBlattNr);
    }
}

void TDataModule2::dsKasseAfterPost(TDataSet *)
{
    if (!FPendingBalances)
        return;
    FDMBestand = FPendingBalances->DM;
    FEUBestand = FPendingBalances->EU;
    FBestand = AktWaehrung == u"EUR" ? FEUBestand : FDMBestand;
    FPendingBalances.reset();
}

void TDataModule2::dsKasseBeforeDelete(TDataSet *)
{
    const TKasseFields &f = dsKasseFields;
    if (const QString refusal = DeleteRefusal(); !refusal.isEmpty())
        throw Exception(refusal);
    FBestand = QuestionBalance(f.KS_Whrg->AsString(), KasseDMBestand, KasseEUBestand);
    if (DeleteGoesNegative(FBestand, {f.KS_Eingang->AsFloat(), f.KS_Ausgang->AsFloat()})) {
        if (MessageDlg(SNegativBestandLoeschen, mtInformation, {mbYes, mbNo}, 0) != mrYes)
            throw EAbort();
    }
}

void TDataModule2::dsKasseAfterOpen(TDataSet *)
{
    // A month view opened again may stand on tables replaced meanwhile (a restore): nothing checked before counts.
    FWithinBounds.reset();
    const TKasseFields &f = dsKasseFields;
    if (dsKasse->IsEmpty()) {
        FBestand = FDMBestand = FEUBestand = Currency();
    } else {
        dsKasse->Last();
        FBestand = f.KS_Bestand->AsCurrency();
        FDMBestand = f.KS_DMBestand->AsCurrency();
        FEUBestand = f.KS_EUBestand->AsCurrency();
    }
    if (KasseBestand != Currency())
        FBestand = KasseBestand;
    if (KasseDMBestand != Currency())
        FDMBestand = KasseDMBestand;
    if (KasseEUBestand != Currency())
        FEUBestand = KasseEUBestand;
    if (FMainWindow) {
        const QString currency = f.KS_Whrg->AsString();
        if (currency == u"DM")
            FMainWindow->SetBalanceCaption(Format(QStringLiteral("%m"), {FDMBestand}));
        else if (currency == u"EUR")
            FMainWindow->SetBalanceCaption(Format(QStringLiteral("%m"), {FEUBestand}));
    }
}

void TDataModule2::tKasseDataChange(TObject *, TField *)
{
    if (dsKasse->Active() && FMainWindow)
        FMainWindow->SetBookingText(dsKasseFields.KS_Buchungstext->AsString());
}

namespace {

// The amount fields by the captions the booking window shows them with.
QString AmountCaption(const TKasseFields &fields, const TField *field)
{
    return field == fields.KS_Ausgang ? QStringLiteral("Ausgang") : QStringLiteral("Eingang");
}

} // namespace

bool TDataModule2::SetNumericText(TField *Sender, const QString &Text)
{
    TextGueltig = true;
    const bool amount = Sender == dsKasseFields.KS_Eingang || Sender == dsKasseFields.KS_Ausgang;
    QString refusal;
    try {
        if (Text.isEmpty()) {
            Sender->SetAsFloat(0);
        } else {
            const double value = double(StrToFloat(Text));
            // An amount is never negative: a pasted "-5" is as wrong as "abc".
            if (amount && (value < 0 || !std::isfinite(value)))
                throw EConvertError(SInvalidFloat.arg(Text));
            // The field takes far more than an amount may be: the bound is told here, whatever way the text came.
            Currency money;
            if (amount && (!Currency::TryFrom(Extended(value), money) || !BetragImRahmen(money)))
                refusal = BetragZuGrossMeldung(AmountCaption(dsKasseFields, Sender)) + SBetragWirdGeloescht;
            else
                Sender->SetAsFloat(value);
        }
    } catch (const Exception &) {
        refusal = SUngueltigerBetrag;
    }
    if (refusal.isEmpty())
        return true;
    MessageDlg(refusal, mtInformation, {mbOK}, 0);
    TextGueltig = false;
    try {
        Sender->SetAsFloat(0);
    } catch (const Exception &) {
        // Outside an edit there is nothing to reset; the caller sees TextGueltig.
    }
    return false;
}

QString TDataModule2::BookingRefusal(const QString &MonthCurrency, int InputMode)
{
    const TKasseFields &f = dsKasseFields;
    // As the post stores them: an empty amount is 0, and a receipt clears the payment.
    const Extended in = f.KS_Eingang->AsFloat();
    const Extended out = in != 0 ? 0 : Extended(f.KS_Ausgang->AsFloat());
    TPendingBooking booking;
    for (auto [field, value, money] :
         {std::tuple{f.KS_Eingang, in, &booking.In}, std::tuple{f.KS_Ausgang, out, &booking.Out}}) {
        if (value < 0)
            return BetragNegativMeldung(AmountCaption(f, field));
        if (!Currency::TryFrom(value, *money) || !BetragImRahmen(*money))
            return BetragZuGrossMeldung(AmountCaption(f, field));
    }
    booking.Whrg = (InputMode == 1 || f.KS_BelegNr->AsInteger() != 0 ? MonthCurrency : f.KS_Whrg->AsString()).left(3);
    booking.Datum = f.KS_Datum->AsDateTime();
    // A changed booking is in the journal under its number; a new one is not yet.
    if (dsKasse->State() == dsEdit)
        booking.LfdNr = f.KS_LfdNr->AsInteger();
    const auto beyond = CheckBalances(booking);
    return beyond ? BestandZuGrossMeldung(beyond->Whrg, beyond->Datum, beyond->Balance) : QString();
}

QString TDataModule2::DeleteRefusal()
{
    TPendingBooking booking;
    booking.Action = TPendingAction::Delete;
    booking.LfdNr = dsKasseFields.KS_LfdNr->AsInteger();
    const auto beyond = CheckBalances(booking);
    return beyond ? BestandZuGrossLoeschenMeldung(beyond->Whrg, beyond->Datum, beyond->Balance) : QString();
}

std::optional<TBalanceBeyond> TDataModule2::CheckBalances(const TPendingBooking &Booking)
{
    const Int64 version = Database1->Connection().DataVersion();
    const bool checked = FWithinBounds && FWithinBounds->Booking == Booking && FWithinBounds->DataVersion == version;
    FWithinBounds.reset();
    if (checked)
        return std::nullopt;
    auto beyond = BalanceBeyondBounds(*dsKasseG, Booking);
    if (!beyond)
        FWithinBounds = TCheckedBooking{Booking, version};
    return beyond;
}
