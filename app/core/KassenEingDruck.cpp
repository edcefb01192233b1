// The printing driver of the main window: "D&ruck" runs the report selection, opens the chosen report's query on the
// month the selectors show and runs the report in the preview, whose save dialog offers the export formats of the
// filters the window carries.
#include "app/core/DataModule.h"
#include "app/core/KasseGlobal.h"
#include "app/core/KassenEing.h"

#include "app/reports/KabuDr.h"
#include "app/reports/KassenbRep.h"
#include "app/reports/MWSTRep.h"
#include "app/reports/TextSummenRep.h"

namespace {

// Runs the report of a report window in the preview (or prints it) and frees the window at once, also when the run
// fails: freeing it cancels a generation still running and waits for its thread, so the query the report walks is
// closed only after that.
void RunReport(TForm *Window, TReport *Report, bool Vorschau)
{
    try {
        if (Vorschau)
            Report->Preview();
        else
            Report->Print();
    } catch (...) {
        Window->Free();
        throw;
    }
    Window->Free();
}

} // namespace

void TfrmKassenEing::btnDruckClick(TObject *)
{
    TModalResult result = mrNone;
    auto *dialog = new TfrmKabuDr(nullptr);
    try {
        result = dialog->ShowModal();
    } catch (...) {
        dialog->Free();
        throw;
    }
    dialog->Free();
    switch (result) {
    case mrAlleBuchungen:
        PrintWithQuery(DataModule2->quKasseDr, [this] { PrintKassenbuch(); });
        break;
    case mrSummenBuchungstext:
        PrintWithQuery(DataModule2->quKasseBtDr, [this] { PrintTextSummen(); });
        break;
    case mrSummenMwstSatz:
        PrintWithQuery(DataModule2->quMWSTSatz, [this] { PrintMwst(); });
        break;
    default:
        break;
    }
}

void TfrmKassenEing::PrintWithQuery(TQuery *Query, const std::function<void()> &Print)
{
    FVorschau = true;
    Query->Close();
    // The month of the selectors, whatever booking the grid stands on.
    Query->ParamByName(QStringLiteral("KSJ"))->SetAsSmallInt(ChosenYear());
    Query->ParamByName(QStringLiteral("KSM"))->SetAsSmallInt(ChosenMonth());
    Query->Open();
    try {
        Print();
    } catch (...) {
        Query->Close();
        throw;
    }
    Query->Close();
}

void TfrmKassenEing::PrintKassenbuch()
{
    auto *window = new TfrmKabu(this);
    RunReport(window, window->Report1, FVorschau);
}

void TfrmKassenEing::PrintTextSummen()
{
    TextSummenWaehrung = AktWaehrung;
    auto *window = new TfrmTextSummenRep(this);
    RunReport(window, window->Report1, FVorschau);
}

void TfrmKassenEing::PrintMwst()
{
    auto *window = new TfrmMWSTRep(this);
    RunReport(window, window->RepMWSTSatz, FVorschau);
}
