// The base of MAX and MIN, the aggregates that keep an extreme value over the printed records.
#pragma once

#include "platform/rtl/Types.h"
#include "report/engine/RepEvElementFunction.h"
#include "report/engine/RepEvResult.h"

// MAX and MIN keep the extreme value; the kind of the first value taken decides how later ones compare.
class TRepEvExtremeFunction : public TRepEvElementFunction
{
public:
    void Aggregate() override;
    void CalculateResult(TRepEvResult &result) override;
    void Reset() override;

protected:
    explicit TRepEvExtremeFunction(bool greatest);
    TRepEvResult Extreme;
    bool Assigned = false;

private:
    bool FGreatest;
};
