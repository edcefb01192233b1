// COUNT, the number of printed records.
#pragma once

#include "platform/rtl/Types.h"
#include "report/engine/RepEvElementFunction.h"
#include "report/engine/RepEvResult.h"

// Replaces Value itself, not the Aggregate step SUM uses; the count outlasts an evaluation until
// Reset zeroes it.
class TRepEvCountFunction : public TRepEvElementFunction
{
public:
    TRepEvCountFunction();
    TRepEvResult Value(TRepFiFo &fifo) override;
    void Reset() override { Count = 0; }

protected:
    Integer Count = 0;
};
