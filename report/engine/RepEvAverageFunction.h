// AVERAGE, the aggregate mean of a value over the printed records.
#pragma once

#include "platform/rtl/Types.h"
#include "report/engine/RepEvResult.h"
#include "report/engine/RepEvSumFunction.h"

class TRepEvAverageFunction : public TRepEvSumFunction
{
public:
    TRepEvAverageFunction();
    void Aggregate() override;
    void CalculateResult(TRepEvResult &result) override;
    void Reset() override;

protected:
    Integer Count = 0;
    TRepEvResult Average;
};
