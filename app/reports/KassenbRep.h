// The cash-book sheets of one month: every booking in sheet order, one page per sheet, with the month, the
// currency, the sheet and its suffix, the month's first and last balance and the balance carried over from the
// previous page in the page header, and the month's totals at the end. The window is never shown; the printing
// driver runs its report in the preview.
#pragma once

#include "app/reports/ReportLayout.h"

#include "platform/controls/Forms.h"
#include "platform/rtl/Currency.h"

class TQuery;

class TfrmKabu : public TForm
{
public:
    // The data module's quKasseDr is open on the month; the month's name and year are those of the main window's
    // selectors now.
    explicit TfrmKabu(TComponent *AOwner);

    TReport *Report1 = nullptr;
    TRepBand *PageHeaderBand1 = nullptr;
    TRepLabel *RepLabel1 = nullptr;
    TRepLabel *RepLabel21 = nullptr;
    TRepLabel *RepLabel16 = nullptr;
    TRepDBText *RepDBText10 = nullptr;
    TRepLabel *RepLabel2 = nullptr;
    TRepLabel *RepLabel10 = nullptr;
    TRepLabel *RepLabel15 = nullptr;
    TRepLabel *RepLabel17 = nullptr;
    TRepLabel *RepLabel19 = nullptr;
    TRepLabel *RepLabel18 = nullptr;
    TRepLabel *RepLabel20 = nullptr;
    TRepLabel *RepLabel12 = nullptr;
    TRepLabel *repSaldo = nullptr;
    TRepBand *RepBand1 = nullptr;
    TRepBand *DetailBand1 = nullptr;
    TRepDBText *RepDBText1 = nullptr;
    TRepDBText *RepDBText2 = nullptr;
    TRepDBText *RepDBText3 = nullptr;
    TRepDBText *RepDBText6 = nullptr;
    TRepDBText *RepDBText7 = nullptr;
    TRepDBText *RepDBText8 = nullptr;
    TRepDBText *RepDBText9 = nullptr;
    TRepBand *SummaryBand1 = nullptr;
    TRepLabel *RepLabel11 = nullptr;
    TRepExpr *RepExpr1 = nullptr;
    TRepExpr *RepExpr2 = nullptr;

    // The balances of the header: before the first and after the last booking of the month in sheet order.
    Extended AnfBestand = 0;
    Extended EndBestand = 0;

    void FormCreate(TObject *Sender);
    // The handlers run in the report's generation thread: they read the query and their own state, no window.
    void Report1BeforePrint(TCustomReport *Sender, bool &PrintReport);
    void Report1StartPage(TCustomReport *Sender);
    void Report1EndPage(TCustomReport *Sender);
    void DetailBand1BeforePrint(TRepCustomBand *Sender, bool &PrintBand);
    void DetailBand1AfterPrint(TRepCustomBand *Sender, bool BandPrinted);

    // The sheet and suffix of the page being printed.
    int DruckBlatt() const { return FDruckBlatt; }
    const QString &DruckBlattErg() const { return FDruckBlattErg; }

private:
    void CreateComponents();

    TQuery *FQuery = nullptr;
    // "März 2002": taken when the window is made, so that the report never reads the main window.
    QString FMonatJahr;
    int FDruckBlatt = 0;
    QString FDruckBlattErg;
    // The balance after the last booking printed: the next page carries it over.
    Currency FGedruckterBestand;
};

// The month's name and year as the main window's selectors show them ("März 2002"); empty without a main window.
QString MonatJahrText();
