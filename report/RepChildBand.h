// A band that prints right after its parent band and continues its layout.
#pragma once

#include "report/RepCustomBand.h"

class TRepChildBand : public TRepCustomBand
{
public:
    explicit TRepChildBand(TComponent *AOwner);

    TRepCustomBand *ParentBand() const { return FParentBand; }
    // Refuses a band whose parent chain leads back to this one; taken only while the band is on a report.
    void SetParentBand(TRepCustomBand *Value);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TRepCustomBand *FParentBand = nullptr;
};
