// An environment's variable as an element of a compiled report expression.
#pragma once

#include "report/engine/RepEvElement.h"
#include "report/engine/RepEvResult.h"

// A variable of an environment placed into a compiled expression; the variable is not owned.
class TRepEvElementWrapper : public TRepEvElement
{
public:
    explicit TRepEvElementWrapper(TRepEvElement *element) : Element(element) {}
    TRepEvResult Value(TRepFiFo &fifo) override;

    TRepEvElement *Element;
};
