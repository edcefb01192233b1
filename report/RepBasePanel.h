// Common base of the report and its bands: a panel with a zoom, a design-time ruler and a frame.
#pragma once

#include "platform/controls/ExtCtrls.h"
#include "report/RepFrame.h"
#include "report/RepUnitBase.h"

#include <memory>

// Common base of the report and its bands.
class TRepBasePanel : public TCustomPanel
{
public:
    explicit TRepBasePanel(TComponent *AOwner);
    ~TRepBasePanel() override;

    Integer FontSize() const { return FFontSize; }
    Integer Zoom() const { return FZoom; }
    // 0 is ignored; the zoom goes to every child panel and printable.
    virtual void SetZoom(Integer Value);
    // The ruler of the design surface in the units (only the report writes the numbers).
    virtual void PaintRuler(TRepUnit Units);
    TRepFrame *Frame() const { return FFrame.get(); }
    void SetFrame(TRepFrame *Value) { FFrame->Assign(Value); }

protected:
    void Paint() override;

    Integer FFontSize = 12;
    Integer FZoom = 100;

private:
    std::unique_ptr<TRepFrame> FFrame;
};
