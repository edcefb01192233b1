// One page of a printer object on the preview: a sheet with a frame and a drop shadow.
#pragma once

#include "platform/controls/Controls.h"
#include "platform/graphics/Metafile.h"

#include <memory>

class TRepPrinter;

// One page of the printer object, painted as a sheet with a frame and a drop shadow.
class TRepPreviewImage : public TGraphicControl
{
public:
    explicit TRepPreviewImage(TComponent *AOwner);

    TRepPrinter *RepPrinter() const { return FRepPrinter; }
    void SetRepPrinter(TRepPrinter *Value) { FRepPrinter = Value; }
    Integer PageNumber() const { return FPageNumber; }
    // Fetches the page from the printer object (none while it is not stored yet) and paints at once.
    void SetPageNumber(Integer Value);
    bool HasPage() const { return FPageMetafile != nullptr; }
    TMetafile *PageMetafile() const { return FPageMetafile.get(); }
    Integer Zoom() const { return FZoom; }
    void SetZoom(Integer Value) { FZoom = Value; }

protected:
    void Paint() override;

private:
    TRepPrinter *FRepPrinter = nullptr;
    Integer FPageNumber = 1;
    std::unique_ptr<TMetafile> FPageMetafile;
    Integer FZoom = 100;
};
