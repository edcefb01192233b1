// The scroll box of a report's preview: holds the page image, keeps page and zoom and listens to the printer
// object's messages. Pages are shown while the run is still generating the later ones in its own thread.
#pragma once

#include "platform/controls/ScrollBox.h"
#include "report/RepPreviewImage.h"

#include <functional>

class TRepPrinter;

using TRepPageAvailableEvent = std::function<void(TObject *Sender, Integer PageNum)>;
using TRepProgressUpdateEvent = std::function<void(TObject *Sender, Integer Progress)>;

enum TRepZoomState { zsFitPage = 0, zsFitWidth = 1, zsFixed = 2 };

class TRepPreview : public TScrollBox
{
public:
    explicit TRepPreview(TComponent *AOwner);
    ~TRepPreview() override;

    TRepPreviewImage *PreviewImage() const { return FPreviewImage; }
    TRepPrinter *RepPrinter() const { return FRepPrinter; }
    // Becomes the printer object's message receiver and shows its first page; nil detaches (which stops a run
    // still generating for this preview).
    void SetRepPrinter(TRepPrinter *Value);
    Integer PageNumber() const { return FPageNumber; }
    // Pages outside 1..PageCount of the printer object are ignored.
    void SetPageNumber(Integer Value);
    Integer Zoom() const { return FZoom; }
    // Only 2..2000 per cent.
    void SetZoom(Integer Value);
    TRepZoomState ZoomState() const { return FZoomState; }
    void ZoomToFit();
    void ZoomToWidth();
    // The control's resize: a fitted zoom follows the new size.
    void UpdateZoom();
    // Sizes and centres the image for the zoom.
    void UpdateImageSize();

    TRepPageAvailableEvent OnPageAvailable;
    TRepProgressUpdateEvent OnProgressUpdate;

protected:
    void WndProc(TMessage &Message) override;
    void Resize() override;

private:
    void PagesAvailable(Integer Count);

    TRepPreviewImage *FPreviewImage;
    Integer FPageNumber = 1;
    TRepPrinter *FRepPrinter = nullptr;
    Integer FZoom = 100;
    TRepZoomState FZoomState = zsFixed;
};
