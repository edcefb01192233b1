// SUM, the aggregate that adds up a value over the printed records.
#pragma once

#include "platform/rtl/Types.h"
#include "report/engine/RepEvElementFunction.h"
#include "report/engine/RepEvResult.h"

#include <QString>

class TRepEvSumFunction : public TRepEvElementFunction
{
public:
    TRepEvSumFunction();
    void Aggregate() override;
    void CalculateResult(TRepEvResult &result) override;
    void Reset() override;

protected:
    TRepEvResult Sum;
    bool Assigned = false;
    // Named in the message for a wrong argument count; AVERAGE takes SUM's step under its own name.
    QString FunctionName = QStringLiteral("SUM");
};
