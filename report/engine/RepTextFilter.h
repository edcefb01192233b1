// The component that offers the plain-text export while it lives.
#pragma once

#include "platform/classes/Classes.h"

// Each component registers its filter class while it lives; two of a kind register it twice.
class TRepTextFilter : public TComponent
{
public:
    explicit TRepTextFilter(TComponent *AOwner);
    ~TRepTextFilter() override;
};
