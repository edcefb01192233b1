// The receipts, payments and VAT of a month summed per booking text. The window is never shown; the printing
// driver runs its report in the preview on the data module's quKasseBtDr.
#pragma once

#include "app/reports/ReportLayout.h"

#include "platform/controls/Forms.h"

class TfrmTextSummenRep : public TForm
{
public:
    // quKasseBtDr is open on the month; TextSummenWaehrung holds the month's currency.
    explicit TfrmTextSummenRep(TComponent *AOwner);

    TReport *Report1 = nullptr;
    TRepBand *PageHeaderBand1 = nullptr;
    TRepLabel *RepLabel8 = nullptr;
    TRepLabel *RepLabel14 = nullptr;
    TRepSysData *RepSysData1 = nullptr;
    TRepBand *DetailBand1 = nullptr;
    TRepBand *SummaryBand1 = nullptr;

    void FormCreate(TObject *Sender);

private:
    void CreateComponents();
};
