// The opening-balance window: asks an empty cash book for its first booking, the opening balance, with its date,
// amount and currency, and writes it through the data module's month view.
#pragma once

#include "controls/DBDateEdit.h"
#include "controls/SpeedBar.h"

#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/dbctrls/DBCtrls.h"

class TfrmKassenAB : public TForm
{
public:
    explicit TfrmKassenAB(TComponent *AOwner);

    TLabel *Label1 = nullptr;
    TLabel *Label2 = nullptr;
    TDBDateEdit *edtDatum = nullptr;
    TLabel *Label3 = nullptr;
    TDBEdit *DBEdit1 = nullptr;
    TLabel *Label4 = nullptr;
    TComboBox *cmbWhrg = nullptr;
    TSpeedBar *SpeedBar1 = nullptr;
    TSpeedItem *btnAbbruch = nullptr;
    TSpeedItem *btnOK = nullptr;

    void FormCreate(TObject *Sender);
    void FormActivate(TObject *Sender);
    void btnOKClick(TObject *Sender);
    void btnAbbruchClick(TObject *Sender);
    void FormKeyDown(TObject *Sender, Word &Key, TShiftState Shift);
    void DBEdit1KeyPress(TObject *Sender, QChar &Key);
    bool IsValidDate(const QString &Text);

private:
    // The record is appended at the first activation only.
    bool FActivated = false;
};

// The chosen currency's text ("DM" or "EURO") and the years an opening balance may lie in.
extern QString AbWaehrung;
extern int AbJahrMin;
extern int AbJahrMax;

inline const QString SAnfangsbestand = QStringLiteral("Anfangsbestand");
inline const QString SKeinGueltigesDatum = QStringLiteral(" ist kein gültiges Datum!");
inline const QString SDatumAusserhalbJahresgrenzen = QStringLiteral("Datum ausserhalb der\r\r 6-Jahresgrenzen!");
inline const QString SBetragFehltOderNegativ = QStringLiteral("Betrag fehlt oder negativ!");
inline const QString SDatumFehlt = QStringLiteral("Datum fehlt!");
