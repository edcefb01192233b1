// The component that offers the RTF export while it lives.
#pragma once

#include "platform/classes/Classes.h"

// Each component registers its filter class while it lives; two of a kind register it twice.
class TRepRTFFilter : public TComponent
{
public:
    explicit TRepRTFFilter(TComponent *AOwner);
    ~TRepRTFFilter() override;
};
