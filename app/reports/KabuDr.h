// The report selection: one of the three reports of the month chosen in the main window, with the sheet numbering
// of the month before its cash-book sheets. Its modal result tells the printing driver which report to run.
#pragma once

#include "controls/SpeedBar.h"

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/db/DataSource.h"
#include "platform/db/Table.h"

// The modal results of the report selection.
inline constexpr TModalResult mrAlleBuchungen = 100;
inline constexpr TModalResult mrSummenBuchungstext = 101;
inline constexpr TModalResult mrSummenMwstSatz = 102;

class TfrmKabuDr : public TForm
{
public:
    // The month is the one the main window's selectors show now.
    explicit TfrmKabuDr(TComponent *AOwner);

    TSpeedBar *SpeedBar1 = nullptr;
    TSpeedItem *btnHilfe = nullptr;
    TSpeedItem *btnVorsch = nullptr;
    TSpeedItem *btnAbbruch = nullptr;
    TPanel *Panel1 = nullptr;
    TLabel *Label2 = nullptr;
    TLabel *lblJahrDr = nullptr;
    TLabel *lblMonatDr = nullptr;
    TListBox *lsbAuswahl = nullptr;
    TTable *tblKasseDr = nullptr;
    TDataSource *dsKasseDr = nullptr;

    void FormCreate(TObject *Sender);
    void lsbAuswahlClick(TObject *Sender);
    void lsbAuswahlDblClick(TObject *Sender);
    void btnVorschClick(TObject *Sender);
    void btnAbbruchClick(TObject *Sender);
    void btnHilfeClick(TObject *Sender);
    void FormKeyDown(TObject *Sender, Word &Key, TShiftState Shift);

    void BlattNummernVergeben();
    void BuchungenPruefen();

    int Jahr() const { return FJahr; }
    int Monat() const { return FMonat; }

private:
    // Shows "Keine Buchungen vorhanden!" and ends the dialog without a report.
    void KeineBuchungen();

    int FJahr = 0;
    int FMonat = 0;
};

inline const QString SKeineBuchungen = QStringLiteral("Keine Buchungen vorhanden!");
