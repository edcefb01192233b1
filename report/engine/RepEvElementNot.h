// The logical negation of a compiled report expression.
#pragma once

#include "report/engine/RepEvElement.h"
#include "report/engine/RepEvResult.h"

// The logical negation in front of a factor ("not").
class TRepEvElementNot : public TRepEvElement
{
public:
    TRepEvResult Value(TRepFiFo &fifo) override;
};
