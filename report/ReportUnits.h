// Sizes of a report: every page, band and printable size is kept in tenths of a millimetre ("native") and shown
// in the report's units; the frame that bands, printables and the page draw around themselves.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/graphics/Canvas.h"
#include "report/RepPrntr.h"

#include <vector>

class TControl;
class TCustomReport;
class TRepCustomBand;
class TRepPrintable;

enum class TRepUnit { MM, Inches, Pixels, Characters, Native };

class TRepFrame : public TPersistent
{
public:
    explicit TRepFrame(TControl *Owner = nullptr) : FOwner(Owner) {}

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool DrawTop() const { return FDrawTop; }
    void SetDrawTop(bool Value);
    bool DrawBottom() const { return FDrawBottom; }
    void SetDrawBottom(bool Value);
    bool DrawLeft() const { return FDrawLeft; }
    void SetDrawLeft(bool Value);
    bool DrawRight() const { return FDrawRight; }
    void SetDrawRight(bool Value);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    // Points (1/72 inch); -1 always draws one device pixel.
    Integer Width() const { return FWidth; }
    void SetWidth(Integer Value);
    TControl *Owner() const { return FOwner; }
    void SetOwner(TControl *Value) { FOwner = Value; }

    bool AnyFrame() const { return FDrawTop || FDrawBottom || FDrawLeft || FDrawRight; }
    void SetPen(TPen &Pen) const;
    // The factors are device pixels per native unit; the lines lie inside Rect.
    void PaintFrame(TCanvas *Canvas, const TRect &Rect, Extended XFactor, Extended YFactor) const;

    void Assign(TPersistent *Source) override;

private:
    void Changed();

    TColor FColor = clBlack;
    bool FDrawBottom = false;
    bool FDrawLeft = false;
    TControl *FOwner;
    TPenStyle FStyle = psSolid;
    bool FDrawRight = false;
    bool FDrawTop = false;
    Integer FWidth = 1;
};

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

// The report's page. The seven sizes are addressed by index: 0 bottom margin, 1 length, 2 top margin, 3 width,
// 4 left margin, 5 right margin, 6 column space.
class TRepPage : public TRepUnitBase
{
public:
    enum TValueIndex {
        BottomMarginIndex,
        LengthIndex,
        TopMarginIndex,
        WidthIndex,
        LeftMarginIndex,
        RightMarginIndex,
        ColumnSpaceIndex
    };

    explicit TRepPage(TCustomReport *ParentReport = nullptr);

    Extended Value(TValueIndex Index) const;
    void SetValue(TValueIndex Index, Extended Value);

    Extended BottomMargin() const { return Value(BottomMarginIndex); }
    void SetBottomMargin(Extended V) { SetValue(BottomMarginIndex, V); }
    Extended Length() const { return Value(LengthIndex); }
    void SetLength(Extended V) { SetValue(LengthIndex, V); }
    Extended TopMargin() const { return Value(TopMarginIndex); }
    void SetTopMargin(Extended V) { SetValue(TopMarginIndex, V); }
    Extended Width() const { return Value(WidthIndex); }
    void SetWidth(Extended V) { SetValue(WidthIndex, V); }
    Extended LeftMargin() const { return Value(LeftMarginIndex); }
    void SetLeftMargin(Extended V) { SetValue(LeftMarginIndex, V); }
    Extended RightMargin() const { return Value(RightMarginIndex); }
    void SetRightMargin(Extended V) { SetValue(RightMarginIndex, V); }
    Extended ColumnSpace() const { return Value(ColumnSpaceIndex); }
    void SetColumnSpace(Extended V) { SetValue(ColumnSpaceIndex, V); }

    Integer Columns() const { return FColumns; }
    // Values below 1 are ignored.
    void SetColumns(Integer Value);
    TPrinterOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TPrinterOrientation Value);
    TRepPaperSize PaperSize() const { return FPaperSize; }
    void SetPaperSize(TRepPaperSize Value);
    bool Ruler() const { return FRuler; }
    void SetRuler(bool Value);
    TCustomReport *ParentReport() const { return FParentReport; }
    void SetParentReport(TCustomReport *Value) { FParentReport = Value; }

    void SetUnits(TRepUnit Value) override;
    void UpdateOwnerBounds() override;
    std::vector<Extended> ReadValues() const override;
    void WriteValues(const std::vector<Extended> &Values) override;

private:
    static bool Horizontal(TValueIndex Index);
    Extended &Field(TValueIndex Index);
    Extended Field(TValueIndex Index) const { return const_cast<TRepPage *>(this)->Field(Index); }
    void LayoutReport();
    void InvalidateReport();

    Extended FBottomMargin = 0;
    Extended FColumnSpace = 0;
    Integer FColumns = 1;
    Extended FLeftMargin = 0;
    Extended FLength = 0;
    TPrinterOrientation FOrientation = poPortrait;
    TRepPaperSize FPaperSize = TRepPaperSize::A4;
    Extended FRightMargin = 0;
    bool FRuler = true;
    Extended FTopMargin = 0;
    Extended FWidth = 0;
    TCustomReport *FParentReport;
};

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
    std::vector<Extended> ReadValues() const override { return {FHeight, FWidth}; }
    void WriteValues(const std::vector<Extended> &Values) override;

private:
    Extended FHeight = 40.0;
    Extended FWidth = 20.0;
    TRepCustomBand *FOwner;
};

class TRepPrintableSize : public TRepUnitBase
{
public:
    explicit TRepPrintableSize(TRepPrintable *Owner) : FOwner(Owner) {}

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
    std::vector<Extended> ReadValues() const override { return {FHeight, FLeft, FTop, FWidth}; }
    void WriteValues(const std::vector<Extended> &Values) override;
    // Whether a form gave the sizes ("Values"), or only the control's pixel bounds.
    bool ValuesRead() const { return FValuesRead; }

private:
    bool FValuesRead = false;
    Extended FHeight = 20.0;
    Extended FLeft = 20.0;
    Extended FTop = 20.0;
    Extended FWidth = 20.0;
    TRepPrintable *FOwner;
};
