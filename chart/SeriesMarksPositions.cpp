// The stored places of a series' marks.
#include "chart/SeriesMarksPositions.h"

TSeriesMarksPositions::~TSeriesMarksPositions() = default;

TSeriesMarkPosition *TSeriesMarksPositions::Position(Integer Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FItems[size_t(Index)].get();
}

void TSeriesMarksPositions::StorePosition(Integer Index, TSeriesMarkPosition &Position)
{
    if (Index < 0)
        return;
    // Storing at index 3 in an empty list makes four null entries and fills just the last, so
    // Position answers null for 0 to 2.
    while (Count() <= Index)
        FItems.emplace_back();
    auto &entry = FItems[size_t(Index)];
    if (!entry)
        entry = std::make_unique<TSeriesMarkPosition>();
    if (entry->Custom)
        Position.Assign(*entry);
    else
        entry->Assign(Position);
}

void TSeriesMarksPositions::Delete(Integer Index)
{
    // Later entries move down one index; the objects themselves stay put, so pointers to them from
    // Position remain valid.
    if (Index >= 0 && Index < Count())
        FItems.erase(FItems.begin() + Index);
}

void TSeriesMarksPositions::Clear()
{
    FItems.clear();
}
