// The chart selection: a period of whole months, the currency, the kind of evaluation and up to ten booking
// texts, from which the chart evaluation window draws its chart. It stays open after a chart for another one.
#pragma once

#include "controls/ExCtrls.h"
#include "controls/SpeedBar.h"

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/db/Query.h"
#include "platform/rtl/DateTime.h"

#include <memory>

class TfrmGrafikAuswahl : public TForm
{
public:
    // The period starts as the month the main window shows, the currency as the main window's.
    explicit TfrmGrafikAuswahl(TComponent *AOwner);
    ~TfrmGrafikAuswahl() override;

    TSpeedBar *SpeedBar1 = nullptr;
    TSpeedItem *btnHilfe = nullptr;
    TSpeedItem *btnGrafik = nullptr;
    TSpeedItem *btnAbbruch = nullptr;
    TPanel *Panel1 = nullptr;
    TLabel *lblWaehrung = nullptr;
    TComboBox *cboWaehrung = nullptr;
    TGroupBox *grpAuswertung = nullptr;
    TRadioButton *radAlleTag = nullptr;
    TRadioButton *radAlleMonat = nullptr;
    TBevel *bvlTrenner = nullptr;
    TRadioButton *radEingang = nullptr;
    TRadioButton *radAusgang = nullptr;
    TGroupBox *grpZeitraum = nullptr;
    TComboBox *cboMonatVon = nullptr;
    TComboBox *cboJahrVon = nullptr;
    TComboBox *cboMonatBis = nullptr;
    TComboBox *cboJahrBis = nullptr;
    TListBox *lsbSrcList = nullptr;
    TListBox *lsbDestList = nullptr;
    TExSpeedButton *IncludeBtn = nullptr;
    TExSpeedButton *IncAllBtn = nullptr;
    TExSpeedButton *ExcludeBtn = nullptr;
    TExSpeedButton *ExAllBtn = nullptr;
    TQuery *quBuchungsTexte = nullptr;

    void FormCreate(TObject *Sender);
    void FormKeyDown(TObject *Sender, Word &Key, TShiftState Shift);
    void btnHilfeClick(TObject *Sender);
    void btnGrafikClick(TObject *Sender);
    void btnAbbruchClick(TObject *Sender);
    void cboMonatChange(TObject *Sender);
    void cboJahrChange(TObject *Sender);
    void radAlleMonatClick(TObject *Sender);
    void radEingangClick(TObject *Sender);
    void IncludeBtnClick(TObject *Sender);
    void IncAllBtnClick(TObject *Sender);
    void ExcludeBtnClick(TObject *Sender);
    void ExAllBtnClick(TObject *Sender);

    // Takes the period and a copy of the chosen texts for the chart window (the first steps of the chart button).
    void AuswahlUebernehmen();

    // What the chart window reads while it is being created.
    TDateTime DatumVon() const { return FDatumVon; }
    TDateTime DatumBis() const { return FDatumBis; }
    // The chosen texts in the order of the destination list; alive while the chart window is shown.
    const TStringList *AuswahlListe() const { return FAuswahlListe.get(); }
    // A distribution of receipts or of payments is chosen.
    bool Verteilung() const { return radEingang->Checked() || radAusgang->Checked(); }

private:
    void FillSourceList();
    void UpdateMoveButtons();
    void MoveSelectedItems(TListBox *List, TStrings *Dest);
    static Integer FirstSelectedIndex(TListBox *List);
    void SelectItemAt(TListBox *List, Integer Index);
    // Closes the query, sets the period from the combos and opens it under the hourglass cursor.
    void OpenForPeriod();

    TDateTime FDatumVon = 0;
    TDateTime FDatumBis = 0;
    std::unique_ptr<TStringList> FAuswahlListe;
};

// The selection window while the main window shows it.
extern TfrmGrafikAuswahl *frmGrafikAuswahl;

inline const QString SMaximalZehnTexte = QStringLiteral("Sie dürfen maximal 10 Buchungstexte auswählen!");
