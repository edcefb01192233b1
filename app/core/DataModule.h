// The bookings data module: the database connection, the tables, data sources and queries that live as long as
// the program, and the rules that run around every write of a booking through the month view.
#pragma once

#include "app/core/DataModuleArithmetic.h"
#include "app/core/DataModuleContext.h"
#include "app/core/KasseTables.h"
#include "app/core/KassenRules.h"

#include "platform/classes/Classes.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/rtl/Currency.h"

#include <QString>

#include <memory>
#include <optional>

class TFolderLock;

class TDataModule2 : public TComponent
{
public:
    // Reads "Tresoria.ini" from ApplicationDirectory (the executable's directory when empty) and connects.
    explicit TDataModule2(TComponent *AOwner, const QString &ApplicationDirectory = QString());
    ~TDataModule2() override;

    TDatabase *Database1 = nullptr;
    TTable *dsKasse = nullptr;
    TDataSource *tKasse = nullptr;
    TTable *dsKasseG = nullptr;
    TDataSource *gKasse = nullptr;
    TQuery *quKasseDr = nullptr;
    TDataSource *dsKasseDr = nullptr;
    TQuery *quKasseBtDr = nullptr;
    TDataSource *dsKasseBtDr = nullptr;
    TQuery *quMWSTSatz = nullptr;
    TDataSource *dsMWSTSatz = nullptr;
    TQuery *qyBelegNr = nullptr;
    TTable *tblBText = nullptr;
    TDataSource *dsBText = nullptr;

    // The persistent fields of the month view, of the sheet report query and of the booking texts.
    TKasseFields dsKasseFields;
    TKasseFields quKasseDrFields;
    TBTextFields tblBTextFields;
    TFloatField *quMWSTSatzKS_MwstProz = nullptr;
    TStringField *quMWSTSatzKS_Whrg = nullptr;
    TCurrencyField *quMWSTSatzSumEingang = nullptr;
    TCurrencyField *quMWSTSatzMwStEingang = nullptr;
    TCurrencyField *quMWSTSatzSumAusgang = nullptr;
    TCurrencyField *quMWSTSatzMwStAusgang = nullptr;

    // Set by the main window when an input starts: the net amount of the booking before a change.
    Currency AltBetrag;
    Currency AltBetragDM;
    Currency AltBetragEU;
    float MwStSatz = 0;
    bool TextGueltig = false;

    // False after "Datenbank nicht gefunden!" or a failed connection: start-up then ends the program.
    bool DatabaseFound() const { return FDatabaseFound; }
    // Another program has the table directory: nothing was opened, and start-up ends the program.
    bool FolderInUse() const { return FFolderInUse; }
    // The table directory could not be locked and the user chose to end rather than open it unguarded.
    bool FolderNotLocked() const { return FFolderNotLocked; }

    // The main window while it exists; null before it is created and after it is gone.
    TDataModuleContext *MainWindow() const { return FMainWindow; }
    void SetMainWindow(TDataModuleContext *Value) { FMainWindow = Value; }

    void DataModule2Create();
    void dsKasseBeforePost(TDataSet *DataSet);
    // The running balances that the before-post rule computed take effect once the record is stored.
    void dsKasseAfterPost(TDataSet *DataSet);
    void dsKasseBeforeDelete(TDataSet *DataSet);
    void dsKasseAfterOpen(TDataSet *DataSet);
    void tKasseDataChange(TObject *Sender, TField *Field);
    // Stores a typed amount or rate in Sender; a bad text or an amount beyond its bound is reported, leaves 0 and
    // clears TextGueltig.
    bool SetNumericText(TField *Sender, const QString &Text);

    // Why the month view's record may not be stored as it stands, in German; empty when it may. Its amounts lie
    // within their bound, and no running balance, DM or EUR, leaves its bound from the booking's place on.
    // MonthCurrency is the currency the post gives a booking of the month (the opening balance, receipt number 0,
    // keeps its own), InputMode the main window's input mode (1 a new booking).
    QString BookingRefusal(const QString &MonthCurrency, int InputMode);
    // Why the month view's current booking may not be deleted: a later running balance would leave its bound.
    QString DeleteRefusal();

    // The running balances of the rules, for the windows and tests that show them.
    Currency Bestand() const { return FBestand; }
    Currency DMBestand() const { return FDMBestand; }
    Currency EUBestand() const { return FEUBestand; }
    const QString &StdWaehrung() const { return FStdWaehrung; }
    int EingabeModus() const { return FEingabeModus; }
    const QString &TableDirectory() const { return FTableDirectory; }
    // The folder of "Tresoria.ini": the executable's folder unless the module was given another.
    QString ApplicationDirectory() const;

private:
    void CreateComponents();
    // The walk of the running balances with Booking in its place. A booking found within the bounds is
    // remembered with the database's data version: the post or deletion that follows at once, with nothing
    // written between, takes the answer instead of walking the journal a second time.
    std::optional<TBalanceBeyond> CheckBalances(const TPendingBooking &Booking);
    // The table directory for this program alone; false (after telling the user) when another program has it.
    bool TakeFolderLock();

    TDataModuleContext *FMainWindow = nullptr;
    QString FApplicationDirectory;
    QString FTableDirectory;
    Currency FBestand;
    Currency FDMBestand;
    Currency FEUBestand;
    std::optional<TRunningBalances> FPendingBalances;
    struct TCheckedBooking
    {
        TPendingBooking Booking;
        Int64 DataVersion = 0;
    };
    std::optional<TCheckedBooking> FWithinBounds;
    QString FStdWaehrung;
    int FEingabeModus = 0;
    bool FDatabaseFound = false;
    bool FFolderInUse = false;
    bool FFolderNotLocked = false;
    std::shared_ptr<TFolderLock> FFolderLock;
};

extern TDataModule2 *DataModule2;

// The messages of the rules.
inline const QString SNegativBestandSpeichern =
    QStringLiteral("Der Bestand wird negativ!\r\rWollen Sie trotzdem speichern?");
inline const QString SNegativBestandLoeschen =
    QStringLiteral("Der Bestand wird negativ!\r\rWollen Sie trotzdem löschen?");
inline const QString SUngueltigerBetrag =
    QStringLiteral("Sie haben einen ungültigen Betrag eingegeben!\r\rDer Betrag wird gelöscht.");
// Follows the refusal of an amount beyond its bound.
inline const QString SBetragWirdGeloescht = QStringLiteral("\r\rDer Betrag wird gelöscht.");
inline const QString SDatenbankNichtGefunden = QStringLiteral("Datenbank nicht gefunden!");
// A table file missing beside the bookings table: %1 is the file with its folder.
inline const QString SDatenbankDateiFehlt = QStringLiteral("Datenbank nicht gefunden!\r\rEs fehlt die Datei %1.");
// %1 the table directory, %2 the lock file's name, %3 the reason.
inline const QString SKassenbuchNichtGesperrt =
    QStringLiteral("Das Kassenbuch im Verzeichnis %1 kann nicht gegen ein zweites Programm gesperrt werden.\r\r"
                   "Die Sperrdatei „%2“ lässt sich nicht anlegen: %3.\r\r"
                   "Ohne Sperre können zwei Programme zugleich in diesem Kassenbuch speichern und sich gegenseitig "
                   "Buchungen überschreiben.\r\r"
                   "Soll das Kassenbuch trotzdem ohne Sperre geöffnet werden? „Nein“ beendet das Programm.");
inline const QString SKassenbuchBereitsGeoeffnet =
    QStringLiteral("Das Kassenbuch im Verzeichnis %1 ist bereits in einem anderen Programm geöffnet.\r\r"
                   "Es kann nur einmal gestartet werden; dieses Programm wird beendet.");
