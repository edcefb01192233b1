// The plain band: title, headers, detail, footers and summary.
#pragma once

#include "report/RepCustomBand.h"

class TRepBand : public TRepCustomBand
{
public:
    explicit TRepBand(TComponent *AOwner) : TRepCustomBand(AOwner) {}
};
