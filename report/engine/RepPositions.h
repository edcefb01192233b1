// The distinct positions of one axis of a page, which the grid of the comma-separated and spreadsheet exports
// numbers as its columns or rows.
#pragma once

#include "platform/rtl/Types.h"

#include <unordered_map>
#include <vector>

// The distinct positions (rounded to 0.1 mm) of one axis of a page, numbered in ascending order.
class TRepPositions
{
public:
    void StartAdding() { FAccepting = true; }
    void Add(Extended Position);
    void Number();
    // 0 when the position is not there (or negative).
    Integer IndexOf(Extended Position) const;
    // The largest index given.
    Integer Count() const { return FNumbered; }

private:
    struct TEntry
    {
        Extended Position = 0;
        Integer Index = 0;
        Integer Count = 1;
        bool Numbered = false;
    };
    std::vector<TEntry> FEntries;
    // Entries by their rounded position, which they share.
    std::unordered_map<Int64, size_t> FByRounded;
    bool FAccepting = false;
    Integer FNumbered = 0;
};
