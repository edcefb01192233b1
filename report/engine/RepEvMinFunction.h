// MIN, the least value over the printed records.
#pragma once

#include "report/engine/RepEvExtremeFunction.h"

class TRepEvMinFunction : public TRepEvExtremeFunction
{
public:
    TRepEvMinFunction() : TRepEvExtremeFunction(false) {}
};
