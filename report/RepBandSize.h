// A band's height and width.
#pragma once

#include "report/RepUnitBase.h"

#include <vector>

// Keeps a band's height and width as native numbers and converts them with ToUnits when they are
// read through Height and Width.
class TRepCustomBand;

class TRepBandSize : public TRepUnitBase
{
public:
    explicit TRepBandSize(TRepCustomBand *Owner) : FOwner(Owner) {}

    Extended Height() const { return ToUnits(FHeight, true); }
    void SetHeight(Extended Value);
    Extended Width() const { return ToUnits(FWidth, false); }
    void SetWidth(Extended Value);
    TRepCustomBand *Owner() const { return FOwner; }
    Extended NativeHeight() const { return FHeight; }
    Extended NativeWidth() const { return FWidth; }

    void UpdateOwnerBounds() override;
    // Height comes first and width second, both as stored and without ToUnits, so code that
    // handles the list must keep this order.
    std::vector<Extended> ReadValues() const override { return {FHeight, FWidth}; }
    void WriteValues(const std::vector<Extended> &Values) override;

private:
    Extended FHeight = 40.0;
    Extended FWidth = 20.0;
    TRepCustomBand *FOwner;
};
