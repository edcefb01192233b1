// The places of a series' marks by point, kept so that a mark moved by hand stays where it was put.
#pragma once

#include "chart/SeriesMarkPosition.h"
#include "platform/rtl/Types.h"

#include <memory>
#include <vector>

class TSeriesMarksPositions
{
public:
    ~TSeriesMarksPositions();
    Integer Count() const { return Integer(FItems.size()); }
    // Null beyond the list or where nothing is stored.
    TSeriesMarkPosition *Position(Integer Index) const;
    // A custom entry gives its geometry to Position; any other takes Position's.
    void StorePosition(Integer Index, TSeriesMarkPosition &Position);
    // Removes entry Index (skipped when the list is shorter).
    void Delete(Integer Index);
    void Clear();

private:
    std::vector<std::unique_ptr<TSeriesMarkPosition>> FItems;
};
