// The component that offers the metafile export while it lives.
#pragma once

#include "platform/classes/Classes.h"

// Each component registers its filter class while it lives; two of a kind register it twice.
class TRepWMFFilter : public TComponent
{
public:
    explicit TRepWMFFilter(TComponent *AOwner);
    ~TRepWMFFilter() override;
    // One setting for every metafile export: each new component sets it back to false.
    bool Enhanced() const;
    void SetEnhanced(bool Value);
};

// The program-wide setting the components set.
bool RepWMFEnhanced();
