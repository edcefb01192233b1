// A printable's place and size on its band.
#pragma once

#include "report/RepUnitBase.h"

#include <vector>

// Keeps a printable's place and size in native units and converts them on each read, so the plain
// getters answer in the current unit while the Native ones return the stored numbers.
class TRepPrintable;

class TRepPrintableSize : public TRepUnitBase
{
public:
    explicit TRepPrintableSize(TRepPrintable *Owner) : FOwner(Owner) {}

    // The flag passed to ToUnits names the axis: false for height and top, true for left and
    // width.
    Extended Height() const { return ToUnits(FHeight, false); }
    void SetHeight(Extended Value);
    Extended Left() const { return ToUnits(FLeft, true); }
    void SetLeft(Extended Value);
    Extended Top() const { return ToUnits(FTop, false); }
    void SetTop(Extended Value);
    Extended Width() const { return ToUnits(FWidth, true); }
    void SetWidth(Extended Value);
    TRepPrintable *Owner() const { return FOwner; }
    Extended NativeHeight() const { return FHeight; }
    Extended NativeLeft() const { return FLeft; }
    Extended NativeTop() const { return FTop; }
    Extended NativeWidth() const { return FWidth; }

    void UpdateOwnerBounds() override;
    // The order is height, left, top, width; WriteValues has to read its list in the same order.
    std::vector<Extended> ReadValues() const override { return {FHeight, FLeft, FTop, FWidth}; }
    void WriteValues(const std::vector<Extended> &Values) override;
    // Whether a form gave the sizes ("Values"), or only the control's pixel bounds.
    bool ValuesRead() const { return FValuesRead; }

private:
    bool FValuesRead = false;
    // Native units are 0.1 mm, so 20.0 is 2 mm.
    Extended FHeight = 20.0;
    Extended FLeft = 20.0;
    Extended FTop = 20.0;
    Extended FWidth = 20.0;
    // Not owned: the printable holds this object and outlives it.
    TRepPrintable *FOwner;
};
