// The new-month window: asks for the currency of a month that gets its first booking, and on "OK" closes the
// latest booked month (or marks the chosen one as back-dated) and prepares the sheets of the new month.
#pragma once

#include "controls/SpeedBar.h"

#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/db/DataSource.h"
#include "platform/db/Table.h"

class TfrmNeuerMonat : public TForm
{
public:
    // The texts of the main window's year and month selectors, and the month's number.
    TfrmNeuerMonat(TComponent *AOwner, const QString &Year, const QString &Month, int MonthNumber);

    TLabel *Label1 = nullptr;
    TLabel *lblJahr = nullptr;
    TLabel *lblMonat = nullptr;
    TLabel *Label2 = nullptr;
    TComboBox *cmbWhrg = nullptr;
    TSpeedBar *SpeedBar1 = nullptr;
    TSpeedItem *btnAbbruch = nullptr;
    TSpeedItem *btnOK = nullptr;
    TTable *tblKasseAb = nullptr;
    TDataSource *dsKasseAb = nullptr;

    void FormCreate(TObject *Sender);
    void btnOKClick(TObject *Sender);
    void btnAbbruchClick(TObject *Sender);
    void FormKeyDown(TObject *Sender, Word &Key, TShiftState Shift);

    // The chosen item's text, "DM" or "EURO", after "OK".
    const QString &NeuWaehrung() const { return FNeuWaehrung; }

private:
    QString FNeuWaehrung;
    int FWahlJahr = 0;
    int FWahlMonat = 0;
};
