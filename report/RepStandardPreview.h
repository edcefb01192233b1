// The ready-made preview window with its tool bar and status bar, and its pictures.
#pragma once

#include "platform/controls/ComCtrls.h"
#include "platform/controls/Forms.h"
#include "report/RepPreview.h"

#include <memory>

class TImageList;
class TRepPrinter;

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

// The tool bar's 13 pictures (drawn here, not loaded): zoom to page, 100 %, zoom to width, first, previous, next,
// last page, printer set-up, print, save, load, and two spare.
void FillPreviewImages(TImageList *Images);
