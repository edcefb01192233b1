// The base of the elements a compiled report expression is made of.
#pragma once

#include "report/engine/RepEvResult.h"

class TRepFiFo;

// One element of a compiled expression. Elements sit in prefix order; an element that needs operands
// takes them from the same list while it computes its value.
class TRepEvElement
{
public:
    TRepEvElement() = default;
    TRepEvElement(const TRepEvElement &) = delete;
    TRepEvElement &operator=(const TRepEvElement &) = delete;
    virtual ~TRepEvElement() = default;

    virtual TRepEvResult Value(TRepFiFo &fifo);
    virtual void Reset() {}

    bool IsAggreg = false;
};
