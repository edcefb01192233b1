// The report a form places: the banded report whose own records are walked by its controller.
#pragma once

#include "report/CustomReport.h"

class TReport : public TCustomReport
{
public:
    explicit TReport(TComponent *AOwner);
    // The run calls this class's overrides: it ends while the object is still whole.
    ~TReport() override { EndRun(); }

protected:
    void ExecuteController() override;
    void AssignControllerBands() override;
};
