// Sizes of a report: every page, band and printable size is kept in tenths of a millimetre ("native") and shown
// in the report's units.
#pragma once

#include "platform/classes/Classes.h"

#include <vector>

class TControl;

enum class TRepUnit { MM, Inches, Pixels, Characters, Native };

// Report units: U.S. measure shows inches, anything else millimetres. Taken from the layer's format settings,
// never from the host's locale.
TRepUnit RepDefaultUnits();

// A set of sizes stored in native units and shown in the current units.
class TRepUnitBase : public TPersistent
{
public:
    TRepUnitBase();

    virtual Extended NativeToUnits(Extended Value, TRepUnit Units, bool Horizontal) const;
    virtual Extended UnitsToNative(Extended Value, TRepUnit Units, bool Horizontal) const;
    virtual TRepUnit GetUnits() const { return FUnits; }
    TRepUnit Units() const { return GetUnits(); }
    // Changes only how values are shown; the native values stay.
    virtual void SetUnits(TRepUnit Value) { FUnits = Value; }
    // Moves the owner control to the stored sizes.
    virtual void Update() { UpdateOwnerBounds(); }
    virtual void UpdateOwnerBounds() {}

    // Brackets code that works in screen pixels.
    void SaveUnits();
    void RestoreUnits();

    // The filer's "Values": the native sizes in their published index order.
    virtual std::vector<Extended> ReadValues() const = 0;
    virtual void WriteValues(const std::vector<Extended> &Values) = 0;

    Integer ScreenPixelsPerInch() const { return FScreenPixelsPerInch; }
    TControl *ParentControl() const { return FParentControl; }
    void SetParentControl(TControl *Value) { FParentControl = Value; }
    bool Updating() const { return FUpdating; }
    Integer Zoom() const { return FZoom; }
    void SetZoom(Integer Value) { FZoom = Value; }

protected:
    // Sets Updating while the owner control is moved, so that its bounds change does not write back.
    class TUpdatingGuard
    {
    public:
        explicit TUpdatingGuard(TRepUnitBase &Size) : FSize(Size), FWas(Size.FUpdating) { Size.FUpdating = true; }
        ~TUpdatingGuard() { FSize.FUpdating = FWas; }
        TUpdatingGuard(const TUpdatingGuard &) = delete;
        TUpdatingGuard &operator=(const TUpdatingGuard &) = delete;

    private:
        TRepUnitBase &FSize;
        bool FWas;
    };

    Extended ToUnits(Extended Native, bool Horizontal) const { return NativeToUnits(Native, Units(), Horizontal); }
    Extended ToNative(Extended Value, bool Horizontal) const { return UnitsToNative(Value, Units(), Horizontal); }

private:
    Extended CharacterFactor(bool Horizontal) const;

    Integer FScreenPixelsPerInch;
    TRepUnit FUnits;
    TRepUnit FSavedUnits = TRepUnit::MM;
    TControl *FParentControl = nullptr;
    bool FUpdating = false;
    Integer FZoom = 100;
};
