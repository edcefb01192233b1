// MAX, the greatest value over the printed records.
#pragma once

#include "report/engine/RepEvExtremeFunction.h"

class TRepEvMaxFunction : public TRepEvExtremeFunction
{
public:
    TRepEvMaxFunction() : TRepEvExtremeFunction(true) {}
};
