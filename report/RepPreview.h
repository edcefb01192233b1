// The preview of a report run: a page image on a white sheet with a shadow, the scroll box that holds it, keeps
// page and zoom and listens to the printer object's messages, and the ready-made preview window with its tool bar
// and status bar. Pages are shown while the run is still generating the later ones in its own thread.
#pragma once

#include "platform/controls/ComCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/ScrollBox.h"
#include "platform/graphics/Metafile.h"
#include "report/RepPrntr.h"

#include <functional>
#include <memory>

class TImageList;
class TSpeedButton;

using TRepPageAvailableEvent = std::function<void(TObject *Sender, Integer PageNum)>;
using TRepProgressUpdateEvent = std::function<void(TObject *Sender, Integer Progress)>;

enum TRepZoomState { zsFitPage = 0, zsFitWidth = 1, zsFixed = 2 };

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

// The standard preview window.
class TRepStandardPreview : public TForm
{
public:
    // The window of a printer object (CreatePreview).
    TRepStandardPreview(TComponent *AOwner, TRepPrinter *RepPrinter);
    ~TRepStandardPreview() override;

    TStatusBar *StatusBar = nullptr;
    TToolBar *ToolBar1 = nullptr;
    TToolButton *ToolButton1 = nullptr;
    TToolButton *ZoomFit = nullptr;
    TToolButton *Zoom100 = nullptr;
    TToolButton *ZoomToWidth = nullptr;
    TToolButton *Separator1 = nullptr;
    TToolButton *FirstPage = nullptr;
    TToolButton *PreviousPage = nullptr;
    TToolButton *ToolButton2 = nullptr;
    TToolButton *LastPage = nullptr;
    TToolButton *Separator2 = nullptr;
    TToolButton *PrintSetup = nullptr;
    TToolButton *Print = nullptr;
    TToolButton *Separator3 = nullptr;
    TToolButton *SaveReport = nullptr;
    TToolButton *LoadReport = nullptr;
    TToolButton *Separator4 = nullptr;
    TToolButton *ExitButton = nullptr;
    TRepPreview *RepPreview = nullptr;
    TImageList *Images = nullptr;

    TRepPrinter *RepPrinter() const { return FRepPrinter; }
    // "Seite n von m" in the second panel.
    void UpdateInfo();

    void FormClose(TObject *Sender, TCloseAction &Action);
    void FormCreate(TObject *Sender);
    void FormKeyDown(TObject *Sender, Word &Key, TShiftState Shift);
    void FormResize(TObject *Sender);
    void ZoomToFitClick(TObject *Sender);
    void ZoomTo100Click(TObject *Sender);
    void ZoomToWidthClick(TObject *Sender);
    void FirstPageClick(TObject *Sender);
    void PrevPageClick(TObject *Sender);
    void NextPageClick(TObject *Sender);
    void LastPageClick(TObject *Sender);
    void PrintSetupClick(TObject *Sender);
    void PrintClick(TObject *Sender);
    void SaveClick(TObject *Sender);
    void LoadClick(TObject *Sender);
    void ExitClick(TObject *Sender);
    void RepPreviewPageAvailable(TObject *Sender, Integer PageNum);
    void RepPreviewProgressUpdate(TObject *Sender, Integer Progress);

private:
    // The buttons that need finished pages (printing, saving, loading) follow the printer object's state.
    void UpdateRunButtons();
    bool RunFinished() const;

    TRepPrinter *FRepPrinter;
    // The printer object stays alive while the window shows it, even when the report lets go of it.
    std::shared_ptr<TRepPrinter> FKeepPrinter;
    Integer FLastProgress = 0;
};

class TRepStandardPreviewInterface : public TRepPreviewInterface
{
public:
    TForm *Show(TRepPrinter *Printer) override;
    void ShowModal(TRepPrinter *Printer) override;
};

// The tool bar's 13 pictures (drawn here, not loaded): zoom to page, 100 %, zoom to width, first, previous, next,
// last page, printer set-up, print, save, load, and two spare.
void FillPreviewImages(TImageList *Images);
