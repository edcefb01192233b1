// The base of the library functions that report expressions call.
#pragma once

#include "report/engine/RepEvElement.h"
#include "report/engine/RepEvResult.h"

#include <vector>

// Base of every library function: evaluates its arguments up to the end marker, lets an aggregate
// accumulate in aggregate mode, then computes its result.
class TRepEvElementFunction : public TRepEvElement
{
public:
    TRepEvResult Value(TRepFiFo &fifo) override;
    virtual void Aggregate() {}
    virtual void CalculateResult(TRepEvResult &result);

    void GetArguments(TRepFiFo &fifo);
    void FreeArguments() { ArgList.clear(); }
    int ArgumentCount() const { return static_cast<int>(ArgList.size()); }
    // An error value for an index outside the list.
    TRepEvResult Argument(int index) const;

protected:
    std::vector<TRepEvResult> ArgList;
};
