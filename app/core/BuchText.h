// The booking-texts window: the list of reusable booking texts, each with its default VAT rate and its side
// (receipt "E" or payment "A"), added, changed and deleted through the window's own table; the data module's
// list, which the main window completes from, is read again when the window closes.
#pragma once

#include "controls/Placemnt.h"
#include "controls/SpeedBar.h"

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/db/DataSource.h"
#include "platform/db/Table.h"
#include "platform/dbctrls/DBCtrls.h"
#include "platform/dbctrls/DBGrids.h"

#include "app/core/KasseTables.h"

class TfrmBuchText : public TForm
{
public:
    explicit TfrmBuchText(TComponent *AOwner);
    ~TfrmBuchText() override;

    TPanel *Panel1 = nullptr;
    TDBGrid *DBGrid1 = nullptr;
    TPanel *pgcEingabe = nullptr;
    TRadioButton *chkEingang = nullptr;
    TRadioButton *chkAusgang = nullptr;
    TLabel *Label1 = nullptr;
    TDBEdit *DBBuchText = nullptr;
    TLabel *Label2 = nullptr;
    TDBEdit *DBMwst = nullptr;
    TLabel *Label3 = nullptr;
    TSpeedBar *SpeedBar1 = nullptr;
    TSpeedItem *btnNeu = nullptr;
    TSpeedItem *btnAendern = nullptr;
    TSpeedItem *btnLoeschen = nullptr;
    TSpeedItem *btnSpeichern = nullptr;
    TSpeedItem *btnAbbruch = nullptr;
    TSpeedItem *btnHilfe = nullptr;
    TSpeedItem *btnOK = nullptr;
    TFormPlacement *FormPlacement1 = nullptr;
    TTable *tblBText = nullptr;
    TDataSource *dsBText = nullptr;
    TBTextFields tblBTextFields;

    void FormCreate(TObject *Sender);
    void FormActivate(TObject *Sender);
    void FormKeyPress(TObject *Sender, QChar &Key);
    void Panel1Resize(TObject *Sender);
    void btnNeuClick(TObject *Sender);
    void btnAendernClick(TObject *Sender);
    void btnSpeichernClick(TObject *Sender);
    void btnAbbruchClick(TObject *Sender);
    void btnLoeschenClick(TObject *Sender);
    void btnOKClick(TObject *Sender);
    void btnHilfeClick(TObject *Sender);
    void DBMwstKeyPress(TObject *Sender, QChar &Key);
    void tblBTextBT_MwStSetText(TField *Sender, const QString &Text);
    void dsBTextDataChange(TObject *Sender, TField *Field);
    void tblBTextBeforePost(TDataSet *DataSet);
    void UpdateTextButtons();

    int NeuEingabe() const { return FNeuEingabe; }

private:
    void EnableInputPanel(TWinControl *Control, bool Enable);
    void CheckSideOfCurrentText();

    int FNeuEingabe = 0;
    bool FActivated = false;
};

extern TfrmBuchText *frmBuchText;

// Enables or disables every data control inside Control (itself included), and colours it: the window colour
// when enabled, white when not.
void EnableDataControls(TWinControl *Control, bool Enable);

// Shows the window modally over Owner and frees it; afterwards the data module's booking texts are read again,
// so that the main window neither learns a text added here a second time nor offers a deleted one.
void ShowBuchTextWindow(TComponent *Owner);

inline const QString SSpeichernBestaetigen = QStringLiteral("Möchten Sie diesen Buchungssatz wirklich speichern?");
inline const QString SBuchungstextMussEingegebenWerden = QStringLiteral("Buchungstext muss eingegeben werden!");
inline const QString SMwStNichtNegativ = QStringLiteral("MwSt-Prozentsatz darf nicht negativ sein!");
