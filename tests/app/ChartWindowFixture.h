// The chart evaluation as the main window opens it: the selection of texts, period and kind, and the chart window
// its chart button opens.
#pragma once

#include "tests/app/MainWindowFixture.h"

#include "app/charts/GrafAusw.h"
#include "app/charts/Grafik.h"

#include <QStringList>

namespace apptest {

class ChartWindowRun : public MainWindowRun
{
protected:
    void TearDown() override
    {
        CloseSelection();
        MainWindowRun::TearDown();
    }

public:
    // The selection as the main window opens it, on the month the main window shows.
    TfrmGrafikAuswahl *OpenSelection()
    {
        Auswahl = frmGrafikAuswahl = new TfrmGrafikAuswahl(nullptr);
        Auswahl->Show();
        Application->ProcessMessages();
        return Auswahl;
    }
    // Selects the texts in the source list and moves them over with ">".
    void Include(const QStringList &texts)
    {
        for (Integer i = 0; i < Auswahl->lsbSrcList->Items()->Count(); ++i)
            Auswahl->lsbSrcList->SetSelected(i, texts.contains(Auswahl->lsbSrcList->Items()->Strings(i)));
        Auswahl->IncludeBtn->Click();
    }
    // The chart window as the chart button creates it, shown (and so activated) but not modal.
    TfrmGrafischeAuswertung *OpenChart()
    {
        CloseChart();
        Auswahl->AuswahlUebernehmen();
        Chart = new TfrmGrafischeAuswertung(Auswahl);
        // As while the chart is modal: the selection beneath takes no activation.
        Auswahl->SetEnabled(false);
        Chart->Show();
        Application->ProcessMessages();
        Chart->FormActivate(Chart);
        return Chart;
    }
    void CloseChart()
    {
        if (Chart)
            Chart->Free();
        Chart = nullptr;
        if (Auswahl)
            Auswahl->SetEnabled(true);
    }
    // The chart and the selection beneath it.
    void CloseSelection()
    {
        CloseChart();
        if (Auswahl)
            Auswahl->Free();
        Auswahl = nullptr;
    }

    TfrmGrafikAuswahl *Auswahl = nullptr;
    TfrmGrafischeAuswertung *Chart = nullptr;
};

} // namespace apptest
