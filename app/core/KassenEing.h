// The main booking window: the journal of a chosen month with its state and balance, the entry fields of one
// booking and the speed bar and menu that start everything else. Entering, changing and deleting bookings,
// the booking-text completion, the balance recalculation and opening a new month run here.
#pragma once

#include "app/core/DataModuleContext.h"
#include "app/core/ReportWindowContext.h"

#include "controls/AppEvent.h"
#include "controls/DBLookup.h"
#include "controls/Placemnt.h"
#include "controls/SpeedBar.h"

#include "report/engine/RepCSVFilter.h"
#include "report/engine/RepExcelFilter.h"
#include "report/engine/RepRTFFilter.h"
#include "report/engine/RepTextFilter.h"
#include "report/engine/RepWMFFilter.h"

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/dbctrls/DBCtrls.h"
#include "platform/dbctrls/DBGrids.h"

// The booking-text edit: an edit over the booking texts that completes what is typed. Everything the window
// needs of it goes through these few calls, so the lookup edit can stand in without touching the window.
using TBuchTextEdit = TExLookupEdit;
void SetupBuchTextEdit(TBuchTextEdit *Edit, TDataSource *Texts);
// The booking text (BT_Text) whose text equals the edit's text ignoring case; empty when there is none.
QString BuchTextKeyValue(TBuchTextEdit *Edit);

class TfrmKassenEing : public TForm, public TDataModuleContext, public TReportWindowContext
{
public:
    explicit TfrmKassenEing(TComponent *AOwner);
    ~TfrmKassenEing() override;

    TPanel *Panel1 = nullptr;
    TLabel *Label8 = nullptr;
    TComboBox *KSJahr = nullptr;
    TLabel *Label9 = nullptr;
    TComboBox *KSMonat = nullptr;
    TLabel *Label3 = nullptr;
    TLabel *lblWhrg = nullptr;
    TBevel *Bevel1 = nullptr;
    TDBGrid *DBGrid1 = nullptr;
    TPanel *Panel3 = nullptr;
    TLabel *Label1 = nullptr;
    TComboBox *KSTag = nullptr;
    TLabel *Label2 = nullptr;
    TBuchTextEdit *lcbBuText = nullptr;
    TLabel *lblEingang = nullptr;
    TDBEdit *DBEingang = nullptr;
    TLabel *lblAusgang = nullptr;
    TDBEdit *DBAusgang = nullptr;
    TLabel *lblMwPr = nullptr;
    TDBEdit *DBMwstPr = nullptr;
    TLabel *Label5 = nullptr;
    TDBEdit *DBMwstBetrag = nullptr;
    TLabel *Label4 = nullptr;
    TLabel *lblBestand = nullptr;
    TSpeedBar *SpeedBar1 = nullptr;
    TSpeedItem *btnDruck = nullptr;
    TSpeedItem *btnBuchText = nullptr;
    TSpeedItem *btnGrafik = nullptr;
    TSpeedItem *btnNeu = nullptr;
    TSpeedItem *btnAendern = nullptr;
    TSpeedItem *btnLoeschen = nullptr;
    TSpeedItem *btnSpeichern = nullptr;
    TSpeedItem *btnAbbruch = nullptr;
    TSpeedItem *btnHilfe = nullptr;
    TSpeedItem *btnBeenden = nullptr;
    TTable *tblKasseMF = nullptr;
    TDataSource *dsKasseMF = nullptr;
    TMainMenu *MainMenu1 = nullptr;
    TMenuItem *Datei1 = nullptr;
    TMenuItem *Export1 = nullptr;
    TMenuItem *N1 = nullptr;
    TMenuItem *Backup1 = nullptr;
    TMenuItem *Sicherungeinlesen1 = nullptr;
    TMenuItem *N2 = nullptr;
    TMenuItem *Zufallsbuchungen1 = nullptr;
    TMenuItem *Beenden1 = nullptr;
    TMenuItem *Extras1 = nullptr;
    TMenuItem *Eurorechner1 = nullptr;
    TMenuItem *N3 = nullptr;
    TMenuItem *WebService1 = nullptr;
    TMenuItem *Hilfe1 = nullptr;
    TMenuItem *Inhalt1 = nullptr;
    TMenuItem *Hilfebenutzen1 = nullptr;
    TMenuItem *Info1 = nullptr;
    TFormPlacement *FormPlacement1 = nullptr;
    TAppEvents *AppEvents1 = nullptr;
    // Their presence offers these export formats in the save dialog of every report preview.
    TRepTextFilter *RepTextFilter1 = nullptr;
    TRepCSVFilter *RepCSVFilter1 = nullptr;
    TRepRTFFilter *RepRTFFilter1 = nullptr;
    TRepExcelFilter *RepExcelFilter1 = nullptr;
    TRepWMFFilter *RepWMFFilter1 = nullptr;

    // ---- Month selection, journal and month state ----
    void FormCreate(TObject *Sender);
    void InitMainWindow();
    void FormActivate(TObject *Sender);
    void lcbJahrMonatWechsel(TObject *Sender);
    void FillDayList();
    void SyncSelectorsToRecord();
    void UpdateButtons();
    void FormCloseQuery(TObject *Sender, bool &CanClose);
    void FormDestroy(TObject *Sender);
    void Panel1Resize(TObject *Sender);
    void FormKeyPress(TObject *Sender, QChar &Key);
    void FormKeyDown(TObject *Sender, Word &Key, TShiftState Shift);

    // ---- Balance recalculation ----
    void RecalcBestand();

    // ---- Booking-text completion ----
    void lcbBuTextWechsel(TObject *Sender);
    void lcbBuTextEnter(TObject *Sender);
    void lcbBuTextChange(TObject *Sender);
    void lcbBuTextCloseUp(TObject *Sender);
    void lcbBuTextExit(TObject *Sender);
    void lcbBuTextKeyUp(TObject *Sender, Word &Key, TShiftState Shift);
    // Lets the text rule see Tab before the focus moves on (bound by the window's construction).
    void HookBuchTextTab();

    // ---- Entry, change and deletion ----
    void EnableInput();
    void DisableInput();
    void btnNeuClick0(TObject *Sender);
    void btnAendernClick(TObject *Sender);
    void btnSpeichernClick0(TObject *Sender);
    void btnAbbruchClick0(TObject *Sender);
    void btnLoeschenClick(TObject *Sender);
    void AmountKeyPress(TObject *Sender, QChar &Key);
    void KSTagKeyPress(TObject *Sender, QChar &Key);

    // ---- New month ----
    void OpenNewMonth();
    void ReopenLastMonth();

    void btnOkClick0(TObject *Sender);

    // ---- Printing ----
    void btnDruckClick(TObject *Sender);
    void PrintKassenbuch();
    void PrintTextSummen();
    void PrintMwst();

    // ---- Menus, help, external programs and table copies ----
    void btnBuchTextClick(TObject *Sender);
    void btnGrafikClick(TObject *Sender);
    void btnHilfeClick(TObject *Sender);
    void Export1Click(TObject *Sender);
    void Backup1Click(TObject *Sender);
    void Sicherungeinlesen1Click(TObject *Sender);
    void Zufallsbuchungen1Click(TObject *Sender);
    void Beenden1Click(TObject *Sender);
    void Eurorechner1Click(TObject *Sender);
    void WebService1Click(TObject *Sender);
    void Inhalt1Click(TObject *Sender);
    void Hilfebenutzen1Click(TObject *Sender);
    void Info1Click(TObject *Sender);

    bool Activated() const { return FActivated; }
    int EingabeModus() const { return FEingabeModus; }
    bool Speichert() const { return FSpeichert; }
    bool TextGeaendert() const { return FTextGeaendert; }
    const QString &NeueWaehrung() const { return FNeueWaehrung; }
    int NeuerMonatOffen() const { return FNeuerMonatOffen; }
    int EingabeBeendet() const { return FEingabeBeendet; }
    int BuchTextBekannt() const { return FBuchTextBekannt; }

    // TDataModuleContext: what the data module's rules read and show (the currency caption also for
    // TReportWindowContext).
    QString CurrencyLabelCaption() const override;
    QString BookingText() const override;
    void SetBookingText(const QString &Text) override;
    int InputMode() const override { return FEingabeModus; }
    void SetBalanceCaption(const QString &Caption) override;

    // TReportWindowContext: what the report, chart, backup and restore windows read and ask.
    QString MonthText() const override;
    QString YearText() const override;
    TStrings *MonthItems() const override;
    int MonthIndex() const override;
    TStrings *YearItems() const override;
    int YearIndex() const override;
    QString CopyTableTo(TTable *Table, const QString &DestDir) override;
    QString CopyTableFrom(const QString &SourceFile, const QString &DestDir) override;
    void ShowReplacedTables() override;

private:
    void CreateComponents();
    void CreateMenus();
    TSpeedItem *AddSpeedItem(const char *Name, const char *Caption, const char *Hint, TNotifyEvent Click);
    // Applies a known booking text's side to the entry fields and labels; Flag is "E" or "A".
    void ShowTextSide(const QString &Flag);
    void ResetTextSide();
    int ChosenYear() const;
    int ChosenMonth() const { return KSMonat->ItemIndex() + 1; }
    void SelectYear(int Year);
    void FilterMonthView();
    // Opens Query on the month of the selectors, runs Print and closes the query again.
    void PrintWithQuery(TQuery *Query, const std::function<void()> &Print);

    int FEingabeModus = 0;
    bool FSpeichert = false;
    bool FTextGeaendert = false;
    bool FVorschau = false;
    int FLetzterMonat = 0;
    int FLetztesJahr = 0;
    bool FActivated = false;

    QString FNeueWaehrung;
    int FEingabeBeendet = 0;
    int FEingabeGesperrt = 0;
    int FBuchTextBekannt = 0;
    int FNeuerMonatOffen = 0;
    QString FAltBuchungstext;
    int FGeloeschtesBlatt = 0;
};

extern TfrmKassenEing *frmKassenEing;

// The window's messages.
inline const QString SBeendenSieZuerst = QStringLiteral("Beenden Sie zuerst Ihre Eingabe!");
inline const QString SBuchungstextEingeben = QStringLiteral("Buchungstext eingeben!");
inline const QString SBuchungstagNichtImMonat =
    QStringLiteral("Buchungstag nicht innerhalb\r\rdes ausgewählten Monats!");
inline const QString SBetragEingeben = QStringLiteral("Bitte geben Sie einen Betrag ein!");
inline const QString SBeideBetraege =
    QStringLiteral("Sie haben sowohl für den Eingang als auch den Ausgang\reinen Betrag eingegeben. Dies ist nicht "
                   "zulässig.\r\rKorrigieren Sie bitte Ihre Angaben und speichern Sie\rdann erneut!");
inline const QString SBuchungZurueckliegend =
    QStringLiteral("Buchung in zurückliegendem Monat!\r\rBitte bestätigen oder abbrechen!");
inline const QString SAenderungZurueckliegend =
    QStringLiteral("Änderung in zurückliegendem Monat!\r\rBitte bestätigen oder abbrechen!");
inline const QString SLoeschungZurueckliegend =
    QStringLiteral("Löschung in zurückliegendem Monat?\r\rBitte bestätigen oder abbrechen!");
inline const QString SAnfangsbestandLoeschen =
    QStringLiteral("Anfangsbestand soll gelöscht werden ?\r\rBitte bestätigen oder abbrechen!");
inline const QString SBuchungLoeschen =
    QStringLiteral("Die Buchung soll gelöscht werden ?\r\rBitte bestätigen oder abbrechen!");
inline const QString SWeitereEingabe = QStringLiteral("Weitere Eingabe vornehmen ?");

// Starts CommandLine (a program given by its absolute path, no arguments) as a new process, without a shell or
// the search path; with Wait the exit code of the ended process is returned. Failures raise through CheckOk.
unsigned ExecuteProgram(const QString &CommandLine, bool Wait);
// Raises an exception with the text Msg when Ok is false; the application shows it.
void CheckOk(bool Ok, const QString &Msg);
// The product's web page, opened by "Web-Service" and shown in the About window.
inline const QString SWebSeite = QStringLiteral("https://www.orvia-kontoria.example/kassenbuch/");
inline const QString SEurorechner = QStringLiteral("Kurso99.exe");
