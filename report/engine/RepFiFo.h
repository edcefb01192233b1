// A compiled report expression: its elements in prefix order and the read position of a walk.
#pragma once

#include "report/engine/RepEvElement.h"
#include "report/engine/RepEvResult.h"

#include <memory>
#include <vector>

// The compiled expression: owns its elements and keeps the read position of the walk.
class TRepFiFo
{
public:
    bool Aggregate = false;

    void Put(std::unique_ptr<TRepEvElement> element);
    void Start() { FPosition = 0; }
    // The element at the read position, advancing; nullptr when the list is exhausted.
    TRepEvElement *Get();
    // The next element's value; an error value when the list is exhausted.
    TRepEvResult NextValue();

    int Count() const { return static_cast<int>(FItems.size()); }
    TRepEvElement *Item(int index) const { return FItems[static_cast<size_t>(index)].get(); }
    int Position() const { return FPosition; }

private:
    std::vector<std::unique_ptr<TRepEvElement>> FItems;
    int FPosition = 0;
};
