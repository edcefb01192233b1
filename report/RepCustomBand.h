// Base of every band: its type, its place in the print order, its links and how far it may grow on a page.
#pragma once

#include "platform/rtl/Exceptions.h"
#include "report/RepBandSize.h"
#include "report/RepBasePanel.h"

#include <functional>
#include <memory>

class TCustomReport;
class TRepController;
class TRepCustomBand;

enum TRepBandType {
    rbTitle,
    rbPageHeader,
    rbDetail,
    rbPageFooter,
    rbSummary,
    rbGroupHeader,
    rbGroupFooter,
    rbSubDetail,
    rbColumnHeader,
    rbOverlay,
    rbChild
};

using TRepBandBeforePrintEvent = std::function<void(TRepCustomBand *Sender, bool &PrintBand)>;
using TRepBandAfterPrintEvent = std::function<void(TRepCustomBand *Sender, bool BandPrinted)>;

// Raised at design time for a link that leads back to the band itself.
KB_DECLARE_EXCEPTION(ERepCircularLink, Exception)

class TRepCustomBand : public TRepBasePanel
{
public:
    explicit TRepCustomBand(TComponent *AOwner);
    ~TRepCustomBand() override;

    TRepBandType BandType() const { return FBandType; }
    virtual void SetBandType(TRepBandType Value);
    bool AlignToBottom() const { return FAlignToBottom; }
    void SetAlignToBottom(bool Value) { FAlignToBottom = Value; }
    bool BandEnabled() const { return Enabled(); }
    void SetEnabled(bool Value) override;
    bool ForceNewColumn() const { return FForceNewColumn; }
    void SetForceNewColumn(bool Value) { FForceNewColumn = Value; }
    bool ForceNewPage() const { return FForceNewPage; }
    void SetForceNewPage(bool Value) { FForceNewPage = Value; }
    TRepCustomBand *LinkBand() const { return FLinkBand; }
    // Refuses a band whose link chain leads back to this one.
    void SetLinkBand(TRepCustomBand *Value);
    TCustomReport *ParentReport() const { return FParentReport; }
    virtual void SetParentReport(TCustomReport *Value) { FParentReport = Value; }
    TRepBandSize *Size() const { return FSize.get(); }
    bool Positioning() const { return FPositioning; }
    Integer DesignHeight() const { return FDesignHeight; }
    TRepController *AggregateController() const { return FAggregateController; }
    void SetAggregateController(TRepController *Value) { FAggregateController = Value; }
    const TRect &PrintRect() const { return FPrintRect; }
    Extended Expanded() const { return FExpanded; }

    TRepBandBeforePrintEvent BeforePrint;
    TRepBandAfterPrintEvent AfterPrint;

    // The first child band of the report that names this band as its parent band.
    TRepCustomBand *ChildBand() const;
    bool HasChild() const { return ChildBand() != nullptr; }
    void SetHasChild(bool Value);
    // The band's native height, with the heights of its linked chain when asked.
    Extended BandHeight(bool IncludeLinked) const;
    // For stretching printables: whether the band can grow by Amount on this page, and growing it.
    bool CanExpand(Extended Amount) const;
    bool ExpandBand(Extended Amount, Extended &NewExpansion, bool &Expanded);

    // The band's type for layout and breaks: a child band takes the type of the first band up its chain that is not
    // a child.
    TRepBandType EffectiveType() const;

    void SetParent(TWinControl *AParent) override;
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    void SetZoom(Integer Value) override;

protected:
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // Outline, ruler, frame and the name of the band's type.
    void Paint() override;

private:
    friend class TCustomReport;

    TRect FPrintRect;
    Extended FExpanded = 0;
    bool FAlignToBottom = false;
    bool FForceNewColumn = false;
    bool FForceNewPage = false;
    TRepCustomBand *FLinkBand = nullptr;
    TCustomReport *FParentReport = nullptr;
    bool FPositioning = false;
    TRepBandType FBandType = rbTitle;
    Integer FDesignHeight = 40;
    std::unique_ptr<TRepBandSize> FSize;
    TRepController *FAggregateController = nullptr;
};
