// Whether a sub-detail band has its header and footer bands, as one property of the sub-detail.
#pragma once

#include "platform/classes/Classes.h"

class TRepSubDetail;

class TRepSubDetailGroupBands : public TPersistent
{
public:
    explicit TRepSubDetailGroupBands(TRepSubDetail *Owner) : FOwner(Owner) {}
    bool HasHeader() const;
    void SetHasHeader(bool Value);
    bool HasFooter() const;
    void SetHasFooter(bool Value);

private:
    TRepSubDetail *FOwner;
};
