// The chart evaluation: the chart of the choices of the chart selection, computed once while the window is
// created (one query per chosen booking text); afterwards only its drawing changes (series kind, coloured or
// black, point markers, grid lines, 3D), and it can be copied to the clipboard and printed.
#pragma once

#include "chart/Chart.h"
#include "chart/CustomBarSeries.h"
#include "chart/SeriesPointer.h"
#include "controls/ExCtrls.h"
#include "controls/Placemnt.h"
#include "controls/SpeedBar.h"

#include "platform/controls/Forms.h"
#include "platform/db/Query.h"

class TfrmGrafikAuswahl;

// The colour, point marker and bar shape of the series at a position 0..9 of the chart; any other position
// raises ERangeError.
TColor SerienFarbe(Integer Index);
TSeriesPointerStyle ZeigerStil(Integer Index);
TBarStyle BalkenStil(Integer Index);
// (year of D2 - year of D1) x 12 + month of D2 - month of D1.
Integer MonateZwischen(TDateTime D1, TDateTime D2);
// Raises the range error of a value outside the range it is declared with.
[[noreturn]] void RaiseRangeError();

class TfrmGrafischeAuswertung : public TForm
{
public:
    // Owned by the selection, whose choices it reads while it is being created.
    explicit TfrmGrafischeAuswertung(TfrmGrafikAuswahl *Auswahl);

    TFormPlacement *FormPlacement1 = nullptr;
    TSpeedBar *SpeedBar2 = nullptr;
    TSpeedItem *btnCopy = nullptr;
    TSpeedItem *btnDarstellung = nullptr;
    TSpeedItem *btnStyleFlaechen = nullptr;
    TSpeedItem *btnStyleBalkenHoriz = nullptr;
    TSpeedItem *btnStyleBalkenVert = nullptr;
    TSpeedItem *btnStyleLinie = nullptr;
    TSpeedItem *btnStylePunkte = nullptr;
    TSpeedItem *btnStyleLinieGlatt = nullptr;
    TSpeedItem *btnStyleTorte = nullptr;
    TSpeedItem *btnPunkteEinblenden = nullptr;
    TSpeedItem *btnAchsenVert = nullptr;
    TSpeedItem *btnAchsenHoriz = nullptr;
    TSpeedItem *btn3D = nullptr;
    TSpeedItem *btnDrucken = nullptr;
    TSpeedItem *btnHilfe = nullptr;
    TExSpeedButton *btnZurueck = nullptr;
    TChart *chtGrafik = nullptr;
    TQuery *quTagesSummen = nullptr;
    TQuery *quMonatSummen = nullptr;
    TQuery *quBuTextSummen = nullptr;

    void FormCreate(TObject *Sender);
    void FormActivate(TObject *Sender);
    void FormKeyDown(TObject *Sender, Word &Key, TShiftState Shift);
    void SpeedBar2Resize(TObject *Sender);
    void btnCopyClick(TObject *Sender);
    void btnDarstellungClick(TObject *Sender);
    void btnStyleFlaechenClick(TObject *Sender);
    void btnStyleBalkenHorizClick(TObject *Sender);
    void btnStyleBalkenVertClick(TObject *Sender);
    void btnStyleLinieClick(TObject *Sender);
    void btnStylePunkteClick(TObject *Sender);
    void btnStyleLinieGlattClick(TObject *Sender);
    void btnStyleTorteClick(TObject *Sender);
    void btnPunkteEinblendenClick(TObject *Sender);
    void btnAchsenVertClick(TObject *Sender);
    void btnAchsenHorizClick(TObject *Sender);
    void btn3DClick(TObject *Sender);
    void btnDruckenClick(TObject *Sender);
    void btnHilfeClick(TObject *Sender);

    // Brings the tool bar and the series' markers and bar styles in line with the chart; nothing while the chart
    // has no window.
    void UpdateToolbarState();

private:
    void FillChart(bool Entwicklung, bool Taeglich);
    double TagesWert();
    double MonatsWert();
    double BuchTextWert();
    bool WaehrungDM() const;
    void SetMehrfarbig();
    void SetEinfarbig();
    // Every one of the ten series becomes one of Kind.
    template <class Kind> void ReplaceAllSeries(const char *ClassName);
    // Closes Query and sets its text and period parameters.
    void SetParameters(TQuery *Query, const QString &Text);

    TfrmGrafikAuswahl *FAuswahl;
};
