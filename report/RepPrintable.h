// Base of every control that prints itself on a band.
#pragma once

#include "platform/controls/Controls.h"
#include "report/RepFrame.h"
#include "report/RepPrintableSize.h"
#include "report/RepPrntr.h"

#include <functional>
#include <memory>

class TCustomReport;
class TRepPrintable;
class TRepPrintableEditor;

// Makes the design-time editor of a printable.
using TRepPrintableEditorClass = std::function<std::unique_ptr<TRepPrintableEditor>(TRepPrintable *Printable)>;

class TRepPrintable : public TCustomControl
{
public:
    explicit TRepPrintable(TComponent *AOwner);
    ~TRepPrintable() override;

    TAlignment Alignment() const { return FAlignment; }
    virtual void SetAlignment(TAlignment Value);
    bool AlignToBand() const { return FAlignToBand; }
    void SetAlignToBand(bool Value);
    TRepFrame *Frame() const { return FFrame.get(); }
    // Copies the frame's values: the printable keeps its own.
    void SetFrame(TRepFrame *Value);
    bool Printing() const { return FPrinting; }
    TCustomReport *ParentReport() const { return FParentReport; }
    void SetParentReport(TCustomReport *Value) { FParentReport = Value; }
    bool IsPrinted() const { return FIsPrinted; }
    TRepPrinter *RunPrinter() const { return FRunPrinter; }
    TRepPrintableSize *Size() const { return FSize.get(); }
    bool Transparent() const { return !ControlStyle().Contains(csOpaque); }
    void SetTransparent(bool Value);
    Integer Zoom() const { return FSize->Zoom(); }
    void SetZoom(Integer Value);

    // True unless the control is visible and disabled.
    virtual bool ShouldPrint() const;
    virtual void ApplyBandAlignment();
    virtual void BeginPrintRun();
    // Prints with the band's top-left corner at (OffsetX, OffsetY), native units. The base draws the frame.
    virtual void Print(Integer OffsetX, Integer OffsetY);
    // Operation 0: the detail band has been processed (aggregates); 2: the band's size changed.
    virtual void Notify(TObject *Sender, Byte Operation);
    virtual void EndPrintRun();
    // The editor a design tool opens on the printable; the base's edits nothing.
    virtual TRepPrintableEditorClass EditorClass() const;

    void SetParent(TWinControl *AParent) override;
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

    static constexpr Byte NotifyAggregate = 0;
    static constexpr Byte NotifyBandResized = 2;

protected:
    void Loaded() override;
    void Paint() override;
    // Descendants that continue on the next page or column clear it until they are done.
    void SetIsPrinted(bool Value) { FIsPrinted = Value; }

private:
    bool FAligning = false;
    TAlignment FAlignment = taLeftJustify;
    bool FAlignToBand = false;
    std::unique_ptr<TRepFrame> FFrame;
    bool FPrinting = false;
    TCustomReport *FParentReport = nullptr;
    bool FIsPrinted = true;
    TRepPrinter *FRunPrinter = nullptr;
    std::unique_ptr<TRepPrintableSize> FSize;
    Integer FLoadedTop = 0;
    Integer FLoadedWidth = 0;
    Integer FLoadedHeight = 0;
    Integer FLoadedLeft = 0;
};
