// The new-month window.
#include "app/core/NeuMonat.h"

#include "app/core/DataModule.h"
#include "app/core/KasseDialogBar.h"
#include "app/core/KasseGlobal.h"
#include "app/core/KassenRules.h"

// Builds the window, shows the year and month it was given, and hands the user's choice to
// OpenNewMonth. The constructor calls FormCreate itself as its last step, because FormCreate reads
// lblJahr's caption and opens tblKasseAb, which both have to be set up by then. "OK" stores the
// chosen currency text for NeuWaehrung and passes the open table, the year and the month on; the
// outcome goes into MonFlag and ErstesBlatt, which live outside this window. "Abbruch" only sets
// the modal result.
TfrmNeuerMonat::TfrmNeuerMonat(TComponent *AOwner, const QString &Year, const QString &Month, int MonthNumber)
    : TForm(AOwner), FWahlMonat(MonthNumber)
{
    BeginLoading();
    SetName(QStringLiteral("frmNeuerMonat"));
    SetCaption(QStringLiteral("Neuer Monat"));
    SetBorderIcons({});
    SetPosition(poScreenCenter);
    // Lets the form see keys before the focused control does, so FormKeyDown also works while
    // cmbWhrg has the focus.
    SetKeyPreview(true);
    Font()->SetName(QStringLiteral("Arial"));
    Font()->SetHeight(-11);
    SetBounds(0, 0, 352, 264);

    Label1 = new TLabel(this);
    Label1->SetParent(this);
    Label1->SetBounds(24, 16, 200, 16);
    Label1->SetCaption(QStringLiteral("Beginn eines neuen Monats."));
    lblMonat = new TLabel(this);
    lblMonat->SetParent(this);
    lblMonat->SetBounds(24, 44, 120, 18);
    lblMonat->Font()->SetStyle({fsBold});
    lblMonat->SetCaption(Month);
    lblJahr = new TLabel(this);
    lblJahr->SetParent(this);
    lblJahr->SetBounds(150, 44, 60, 18);
    lblJahr->Font()->SetStyle({fsBold});
    lblJahr->SetCaption(Year);
    Label2 = new TLabel(this);
    Label2->SetParent(this);
    Label2->SetBounds(24, 80, 200, 32);
    Label2->SetCaption(QStringLiteral("Bei Wechsel der Währung bitte\r\nAuswahl treffen! "));
    cmbWhrg = new TComboBox(this);
    cmbWhrg->SetParent(this);
    cmbWhrg->SetStyle(csDropDownList);
    cmbWhrg->SetBounds(24, 118, 100, 24);
    // FormCreate selects by position, 0 for DM and 1 for EURO, so the order of these two items
    // must stay.
    cmbWhrg->Items()->Add(QStringLiteral("DM"));
    cmbWhrg->Items()->Add(QStringLiteral("EURO"));

    SpeedBar1 = NewDialogBar(this);
    btnAbbruch = AddDialogBarItem(SpeedBar1, "btnAbbruch", "Abbruch", "Abbruch ohne Änderung", 70,
                                  [this](TObject *s) { btnAbbruchClick(s); });
    btnOK =
        AddDialogBarItem(SpeedBar1, "btnOK", "OK", "Neuen Monat eröffnen", 180, [this](TObject *s) { btnOKClick(s); });

    tblKasseAb = new TTable(this);
    tblKasseAb->SetName(QStringLiteral("tblKasseAb"));
    tblKasseAb->SetDatabaseName(QStringLiteral("Kasse"));
    tblKasseAb->SetTableName(QStringLiteral("kasse.DB"));
    // The order of this index decides which booking Last reaches in FormCreate.
    tblKasseAb->SetIndexName(QStringLiteral("Ix_JahrMonat"));
    dsKasseAb = new TDataSource(this);
    dsKasseAb->SetName(QStringLiteral("dsKasseAb"));
    dsKasseAb->SetDataSet(tblKasseAb);

    OnKeyDown = [this](TObject *s, Word &key, TShiftState shift) { FormKeyDown(s, key, shift); };
    EndLoading();
    FormCreate(this);
}

// Takes the currency of the last booking as the preset. A year caption that is no number gives 0
// in FWahlJahr.
void TfrmNeuerMonat::FormCreate(TObject *)
{
    tblKasseAb->Open();
    tblKasseAb->Last();
    FWahlJahr = lblJahr->Caption().toInt();
    // The table stores "EUR" while the list shows "EURO", so the stored value is compared, not the
    // item text; whatever else the field holds selects DM.
    const bool euro = tblKasseAb->FieldByName(QStringLiteral("KS_Whrg"))->AsString() == u"EUR";
    cmbWhrg->SetItemIndex(euro ? 1 : 0);
    tblKasseAb->First();
}

void TfrmNeuerMonat::btnOKClick(TObject *)
{
    FNeuWaehrung = cmbWhrg->Text();
    SetModalResult(mrOk);
    const TNewMonthState state = ::OpenNewMonth(*tblKasseAb, *DataModule2->Database1, FWahlJahr, FWahlMonat);
    MonFlag = state.Closed;
    ErstesBlatt = state.FirstSheet;
}

void TfrmNeuerMonat::btnAbbruchClick(TObject *)
{
    SetModalResult(mrCancel);
}

void TfrmNeuerMonat::FormKeyDown(TObject *, Word &Key, TShiftState)
{
    HandleDialogKeys(Key, [this] { btnOKClick(this); }, [this] { btnAbbruchClick(this); });
}
