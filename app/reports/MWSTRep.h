// The gross amounts and contained VAT of a month's receipts and payments per VAT rate and currency. The window is
// never shown; the printing driver runs its report in the preview on the data module's quMWSTSatz.
#pragma once

#include "app/reports/ReportLayout.h"

#include "platform/controls/Forms.h"

class TfrmMWSTRep : public TForm
{
public:
    // quMWSTSatz is open on the month.
    explicit TfrmMWSTRep(TComponent *AOwner);

    TReport *RepMWSTSatz = nullptr;
    TRepBand *PageHeaderBand1 = nullptr;
    TRepLabel *RepLJahrMon = nullptr;
    TRepDBText *RepDBText1 = nullptr;
    TRepSysData *RepSysData1 = nullptr;
    TRepBand *DetailBand1 = nullptr;
    TRepBand *SummaryBand1 = nullptr;
    TRepBand *PageFooterBand1 = nullptr;

    void FormCreate(TObject *Sender);

private:
    void CreateComponents();
};
