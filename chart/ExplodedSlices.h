// How far each slice of a pie is pulled out of the centre.
#pragma once

#include "platform/rtl/Types.h"

#include <vector>

class TPieSeries;

// How far each slice is pulled out of the centre, in percent of the radius.
class TExplodedSlices
{
public:
    explicit TExplodedSlices(TPieSeries *Owner) : FOwner(Owner) {}
    // 0 beyond the list.
    Integer Value(Integer Index) const;
    // Grows the list as needed; repaints the pie on a change.
    void SetValue(Integer Index, Integer Value);
    Integer Count() const { return Integer(FItems.size()); }
    void Clear() { FItems.clear(); }
    void GrowTo(Integer Count);
    void Exchange(Integer A, Integer B);

private:
    TPieSeries *FOwner;
    std::vector<Integer> FItems;
};
