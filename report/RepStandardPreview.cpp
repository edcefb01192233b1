// The standard preview window: its tool bar, status bar, keys, printing, saving and loading, the interface that
// shows it for a printer object, and the tool bar's pictures.
#include "report/RepStandardPreview.h"

#include "platform/controls/FileDialogs.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Services.h"
#include "platform/rtl/SysUtils.h"
#include "report/RepPreview.h"
#include "report/RepPrntr.h"
#include "report/RepStandardPreviewInterface.h"
#include "report/engine/RepExport.h"
#include "report/engine/RepExportFilterLibrary.h"

#include <algorithm>

namespace {

// Builds the preview window in code and turns its buttons and keys into calls on the page view and
// the printer object. Keys and buttons share the same handlers, which change the page and then
// refresh the status bar. The page view reports new pages and progress through two callbacks, and
// UpdateRunButtons enables printing and saving once the run is finished. The interface at the end
// opens the window modeless or modal, which decides who frees it. The tool buttons find their
// pictures by index, so the order in FillPreviewImages is binding.
TToolButton *MakeToolButton(TRepStandardPreview *Form, const QString &Name, TToolButtonStyle Style, Integer ImageIndex,
                            const QString &Hint, TNotifyEvent Click)
{
    auto *button = new TToolButton(Form);
    button->SetName(Name);
    button->SetStyle(Style);
    // ToolBar1 is read from the form here, so it has to exist before the first button is made.
    button->SetParent(Form->ToolBar1);
    button->SetImageIndex(ImageIndex);
    button->SetHint(Hint);
    button->OnClick = std::move(Click);
    return button;
}

} // namespace

TRepStandardPreview::TRepStandardPreview(TComponent *AOwner, TRepPrinter *RepPrinter)
    : TForm(AOwner), FRepPrinter(RepPrinter)
{
    // Takes a share in the printer object when a std::shared_ptr owns it, so that it lives at
    // least as long as the window. Otherwise lock() gives an empty pointer and the caller has to
    // keep the object alive.
    if (RepPrinter)
        FKeepPrinter = RepPrinter->weak_from_this().lock();
    BeginLoading();
    SetName(QStringLiteral("RepStandardPreview"));
    SetCaption(QStringLiteral("Druck Vorschau"));
    // The form sees keys before the focused control does, which FormKeyDown relies on.
    SetKeyPreview(true);
    SetPosition(poScreenCenter);
    SetShowHint(true);
    SetBounds(0, 0, 652, 579);

    StatusBar = new TStatusBar(this);
    StatusBar->SetName(QStringLiteral("StatusBar"));
    StatusBar->SetParent(this);
    // Panel 0 shows the progress and panel 1 the page; both are addressed by these indices later,
    // so the order of the AddPanel calls counts.
    TStatusPanel *progress = StatusBar->AddPanel();
    progress->SetWidth(40);
    progress->SetAlignment(taRightJustify);
    progress->SetText(QStringLiteral("0%"));
    StatusBar->AddPanel()->SetWidth(50);
    StatusBar->Panels(1)->SetText(QStringLiteral("Page"));

    Images = new TImageList(this);
    Images->SetName(QStringLiteral("Images"));
    FillPreviewImages(Images);

    ToolBar1 = new TToolBar(this);
    ToolBar1->SetName(QStringLiteral("ToolBar1"));
    ToolBar1->SetParent(this);
    ToolBar1->SetFlat(true);
    ToolBar1->SetBorderWidth(2);
    ToolBar1->SetImages(Images);
    ToolBar1->SetAutoSize(true);

    // Binds a handler method to this form. The inner function copies the form pointer and the
    // method pointer, so it stays usable after the constructor has returned.
    const auto on = [this](void (TRepStandardPreview::*handler)(TObject *)) {
        return [this, handler](TObject *Sender) { (this->*handler)(Sender); };
    };
    // An image index of -1 means no picture, and the null handler leaves the button without an
    // action.
    ToolButton1 = MakeToolButton(this, QStringLiteral("ToolButton1"), tbsDivider, -1, QString(), nullptr);
    ZoomFit = MakeToolButton(this, QStringLiteral("ZoomFit"), tbsCheck, 0, QStringLiteral("Auf ganze Seite vergrößern"),
                             on(&TRepStandardPreview::ZoomToFitClick));
    Zoom100 = MakeToolButton(this, QStringLiteral("Zoom100"), tbsCheck, 1, QStringLiteral("100%"),
                             on(&TRepStandardPreview::ZoomTo100Click));
    ZoomToWidth =
        MakeToolButton(this, QStringLiteral("ZoomToWidth"), tbsCheck, 2, QStringLiteral("Auf Seitenbreite vergrößern"),
                       on(&TRepStandardPreview::ZoomToWidthClick));
    // Grouped check buttons release each other, so one zoom mode shows as pressed at a time.
    for (TToolButton *button : {ZoomFit, Zoom100, ZoomToWidth})
        button->SetGrouped(true);
    Separator1 = MakeToolButton(this, QStringLiteral("Separator1"), tbsSeparator, -1, QString(), nullptr);
    FirstPage = MakeToolButton(this, QStringLiteral("FirstPage"), tbsButton, 3, QStringLiteral("Erste Seite"),
                               on(&TRepStandardPreview::FirstPageClick));
    PreviousPage = MakeToolButton(this, QStringLiteral("PreviousPage"), tbsButton, 4, QStringLiteral("Vorherige Seite"),
                                  on(&TRepStandardPreview::PrevPageClick));
    // ToolButton2 is the button for the next page, despite its plain name.
    ToolButton2 = MakeToolButton(this, QStringLiteral("ToolButton2"), tbsButton, 5, QStringLiteral("Nächste Seite"),
                                 on(&TRepStandardPreview::NextPageClick));
    LastPage = MakeToolButton(this, QStringLiteral("LastPage"), tbsButton, 6, QStringLiteral("Letzte Seite"),
                              on(&TRepStandardPreview::LastPageClick));
    Separator2 = MakeToolButton(this, QStringLiteral("Separator2"), tbsSeparator, -1, QString(), nullptr);
    PrintSetup = MakeToolButton(this, QStringLiteral("PrintSetup"), tbsButton, 7, QStringLiteral("Drucker einrichten"),
                                on(&TRepStandardPreview::PrintSetupClick));
    Print = MakeToolButton(this, QStringLiteral("Print"), tbsButton, 8, QStringLiteral("Drucken"),
                           on(&TRepStandardPreview::PrintClick));
    Separator3 = MakeToolButton(this, QStringLiteral("Separator3"), tbsSeparator, -1, QString(), nullptr);
    SaveReport = MakeToolButton(this, QStringLiteral("SaveReport"), tbsButton, 9, QStringLiteral("Report speichern"),
                                on(&TRepStandardPreview::SaveClick));
    LoadReport = MakeToolButton(this, QStringLiteral("LoadReport"), tbsButton, 10, QStringLiteral("Report laden"),
                                on(&TRepStandardPreview::LoadClick));
    Separator4 = MakeToolButton(this, QStringLiteral("Separator4"), tbsSeparator, -1, QString(), nullptr);
    // The class library's speed button beside the tool buttons: a flat button with its caption.
    ExitButton = MakeToolButton(this, QStringLiteral("ExitButton"), tbsButton, -1, QString(),
                                on(&TRepStandardPreview::ExitClick));
    ExitButton->SetShowCaption(true);
    ExitButton->SetCaption(QStringLiteral("&Schliessen"));
    ExitButton->SetWidth(68);
    ToolBar1->ArrangeButtons();

    RepPreview = new TRepPreview(this);
    RepPreview->SetName(QStringLiteral("RepPreview"));
    RepPreview->SetParent(this);
    RepPreview->SetAlign(alClient);
    // Both callbacks are set before the printer object is attached further down, so nothing the
    // view reports from then on is missed.
    RepPreview->OnPageAvailable = [this](TObject *Sender, Integer PageNum) {
        RepPreviewPageAvailable(Sender, PageNum);
    };
    RepPreview->OnProgressUpdate = [this](TObject *Sender, Integer Progress) {
        RepPreviewProgressUpdate(Sender, Progress);
    };

    OnClose = [this](TObject *Sender, TCloseAction &Action) { FormClose(Sender, Action); };
    OnCreate = [this](TObject *Sender) { FormCreate(Sender); };
    OnKeyDown = [this](TObject *Sender, Word &Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };
    OnResize = [this](TObject *Sender) { FormResize(Sender); };
    EndLoading();

    // CreatePreview.
    SetWindowState(wsMaximized);
    RepPreview->SetRepPrinter(RepPrinter);
    // A report without a title leaves the window's own caption.
    if (RepPrinter && !RepPrinter->Title().isEmpty())
        SetCaption(RepPrinter->Title());
    // Shows the button pressed to match the zoom that is set below.
    ZoomToWidth->SetDown(true);
    // The sheet takes the page width at once, as the first page will on arrival: the window is laid out and
    // painted once, and the page's arrival paints only the page (a new width would change the scroll bars and
    // with them the whole window). The first page may also be stored already (its message then went nowhere).
    if (RepPrinter)
        RepPreview->ZoomToWidth();
    // The run may be ready, busy or finished when the window opens, so the buttons take their
    // first state from it here.
    UpdateRunButtons();
    AfterConstruction();
}

TRepStandardPreview::~TRepStandardPreview()
{
    // The control lets go of the printer object before the window's last reference to it goes.
    if (RepPreview)
        RepPreview->SetRepPrinter(nullptr);
}

bool TRepStandardPreview::RunFinished() const
{
    // False without a printer object, so a true result also tells the caller that FRepPrinter may
    // be used.
    return FRepPrinter && FRepPrinter->Status() == rsFinished;
}

void TRepStandardPreview::UpdateRunButtons()
{
    // Printing, saving and loading work on finished pages only; printing the run again needs a report behind it.
    const bool finished = RunFinished();
    // The test of finished comes first and guards the access to FRepPrinter behind it.
    PrintSetup->SetEnabled(finished && FRepPrinter->OnPrintSetup != nullptr);
    Print->SetEnabled(finished);
    SaveReport->SetEnabled(finished);
    // Loading is also possible before a run has started; what rules it out is a run that is still
    // busy.
    LoadReport->SetEnabled(!FRepPrinter || FRepPrinter->Status() != rsBusy);
}

void TRepStandardPreview::UpdateInfo()
{
    // The count is read afresh on each call, because it grows while the run is busy: "Seite 1 von
    // 3" can become "Seite 1 von 8" without a page change.
    const Integer count = FRepPrinter ? FRepPrinter->PageCount() : 0;
    StatusBar->Panels(1)->SetText(QStringLiteral("Seite %1 von %2").arg(RepPreview->PageNumber()).arg(count));
}

void TRepStandardPreview::FormClose(TObject *, TCloseAction &Action)
{
    // The master is told while the form still exists; what happens to the form is decided
    // afterwards.
    if (FRepPrinter)
        FRepPrinter->ClosePreview(this);
    // A modal form is merely hidden, since ShowModal of the interface still uses it and frees it.
    // A modeless one has nobody waiting for it and is freed by closing.
    Action = FormState().Contains(fsModal) ? caHide : caFree;
}

void TRepStandardPreview::FormCreate(TObject *)
{
    // Both scroll bars track while dragged: the layer's scroll bars always do.
}

void TRepStandardPreview::FormKeyDown(TObject *, Word &Key, TShiftState Shift)
{
    switch (Key) {
    case VK_ESCAPE:
        Close();
        break;
    case VK_PRIOR:
        // With Ctrl the key goes to the first page, without it one page back; VK_NEXT mirrors this
        // at the other end.
        Shift.Contains(ssCtrl) ? FirstPageClick(this) : PrevPageClick(this);
        break;
    case VK_NEXT:
        Shift.Contains(ssCtrl) ? LastPageClick(this) : NextPageClick(this);
        break;
    case VK_HOME:
        FirstPageClick(this);
        break;
    case VK_END:
        LastPageClick(this);
        break;
    default:
        // Leaves before Key is cleared, so that a key not used here still reaches the focused
        // control.
        return;
    }
    // Marks the key as handled, which keeps the focused control from acting on it a second time.
    Key = 0;
}

void TRepStandardPreview::FormResize(TObject *)
{
    if (RepPreview)
        RepPreview->UpdateImageSize();
}

void TRepStandardPreview::ZoomToFitClick(TObject *)
{
    // Messages already waiting, such as the button's repaint, are handled before the page is drawn
    // at its new size. The other two zoom handlers do the same.
    Application->ProcessMessages();
    RepPreview->ZoomToFit();
}

void TRepStandardPreview::ZoomTo100Click(TObject *)
{
    Application->ProcessMessages();
    RepPreview->SetZoom(100);
}

void TRepStandardPreview::ZoomToWidthClick(TObject *)
{
    Application->ProcessMessages();
    RepPreview->ZoomToWidth();
}

void TRepStandardPreview::FirstPageClick(TObject *)
{
    RepPreview->SetPageNumber(1);
    // UpdateInfo asks the view for its page number, so the status bar shows the page the view
    // really took.
    UpdateInfo();
}

void TRepStandardPreview::PrevPageClick(TObject *)
{
    // On page 1 the page stays; the status bar is refreshed all the same.
    if (RepPreview->PageNumber() > 1)
        RepPreview->SetPageNumber(RepPreview->PageNumber() - 1);
    UpdateInfo();
}

void TRepStandardPreview::NextPageClick(TObject *)
{
    // The limit is the number of pages at this moment, so during a run the same key may get
    // further a little later.
    if (FRepPrinter && RepPreview->PageNumber() < FRepPrinter->PageCount())
        RepPreview->SetPageNumber(RepPreview->PageNumber() + 1);
    UpdateInfo();
}

void TRepStandardPreview::LastPageClick(TObject *)
{
    if (FRepPrinter)
        RepPreview->SetPageNumber(FRepPrinter->PageCount());
    UpdateInfo();
}

void TRepStandardPreview::PrintSetupClick(TObject *)
{
    if (FRepPrinter)
        FRepPrinter->PrintSetup();
}

void TRepStandardPreview::PrintClick(TObject *)
{
    // The state is tested again here and does not rest on the button being disabled.
    if (FRepPrinter && RunFinished())
        FRepPrinter->Print();
}

void TRepStandardPreview::SaveClick(TObject *)
{
    if (!FRepPrinter || !RunFinished())
        return;
    TSaveDialog dialog(nullptr);
    dialog.SetTitle(QStringLiteral("Report speichern"));
    dialog.SetDefaultExt(QStringLiteral("RPF"));
    // An existing file is replaced only when the user says so, as printing into a file asks.
    dialog.SetOptions(dialog.Options().Include(ofOverwritePrompt));
    // Loaded pages have no report behind them to run into a filter: only the report file is offered.
    const bool canExport = FRepPrinter->OnExportToFilter != nullptr;
    const TRepExportFilterLibrary &library = RepExportFilterLibrary();
    dialog.SetFilter(canExport ? library.SaveDialogFilter() : TRepExportFilterLibrary().SaveDialogFilter());
    if (!dialog.Execute())
        return;
    // The dialog counts its filters from 1, and 1 is the report file. An index of 0 or less is
    // treated the same way.
    const Integer index = dialog.FilterIndex();
    if (index <= 1) {
        FRepPrinter->Save(dialog.FileName());
        return;
    }
    // Export filters follow the report file: index 2 is entry 0 of the library, index 3 entry 1.
    // The range test below keeps an index past the list from reading beyond it.
    const auto entry = std::size_t(index - 2);
    if (!canExport || entry >= library.Filters().size())
        return;
    // The filter is made for the chosen file name and destroyed when this method ends, so the
    // receiver must not keep the pointer it is handed.
    std::unique_ptr<TRepExportFilter> filter = library.Filters()[entry].FilterClass.Create(dialog.FileName());
    FRepPrinter->ExportToFilter(filter.get());
}

void TRepStandardPreview::LoadClick(TObject *)
{
    // A busy run is still filling the page list that Load would replace.
    if (!FRepPrinter || FRepPrinter->Status() == rsBusy)
        return;
    TOpenDialog dialog(nullptr);
    dialog.SetTitle(QStringLiteral("Report laden"));
    dialog.SetFilter(QStringLiteral("Report-Datei (*.RPF)|*.RPF"));
    if (!dialog.Execute())
        return;
    if (!FileExists(dialog.FileName())) {
        ShowMessage(QStringLiteral("Die Berichtsdatei „%1“ ist nicht vorhanden.").arg(dialog.FileName()));
        return;
    }
    // If this raises, the steps below are skipped and the view stays on the pages it had.
    FRepPrinter->Load(dialog.FileName());
    // Attaches the same printer object again so that the view takes up the loaded pages; the jump
    // to page 1 has to follow it.
    RepPreview->SetRepPrinter(FRepPrinter);
    RepPreview->SetPageNumber(1);
    UpdateInfo();
    UpdateRunButtons();
    // Comes after UpdateRunButtons, which would otherwise overwrite it: loaded pages can be
    // printed, but there is no report behind them to set up and run again.
    PrintSetup->SetEnabled(false);
    Print->SetEnabled(true);
}

void TRepStandardPreview::ExitClick(TObject *)
{
    // Takes the same way as Escape, through FormClose, so the master is told.
    Close();
}

void TRepStandardPreview::RepPreviewPageAvailable(TObject *, Integer)
{
    UpdateInfo();
    // Pages that arrive during the run change the status text alone; the buttons follow once the
    // state is finished.
    if (RunFinished())
        UpdateRunButtons();
}

void TRepStandardPreview::RepPreviewProgressUpdate(TObject *, Integer Progress)
{
    TStatusPanel *panel = StatusBar->Panels(0);
    // The text moves in steps of at least five: after 7 was shown, 11 changes nothing and 12 does.
    if (Progress >= FLastProgress + 5) {
        panel->SetText(QStringLiteral("%1%").arg(Progress));
        FLastProgress = Progress;
    }
    // Runs after the step above and so clears the panel at both ends; 100 per cent leaves it
    // blank.
    if (Progress == 0 || Progress == 100)
        panel->SetText(QString());
}

// ---- TRepStandardPreviewInterface ----

TForm *TRepStandardPreviewInterface::Show(TRepPrinter *Printer)
{
    // Application owns the form, and closing it frees it through FormClose, so the caller must not
    // free the returned pointer.
    auto *form = new TRepStandardPreview(Application, Printer);
    form->Show();
    // Replaces the text "Page" that the constructor left in panel 1.
    form->UpdateInfo();
    return form;
}

void TRepStandardPreviewInterface::ShowModal(TRepPrinter *Printer)
{
    auto *form = new TRepStandardPreview(Application, Printer);
    // Has to come before ShowModal, which does not return until the window is closed.
    form->UpdateInfo();
    try {
        form->ShowModal();
    } catch (...) {
        // Frees the form on the error path as well, then passes the exception on.
        form->Free();
        throw;
    }
    form->Free();
}

// ---- the tool bar's pictures ----

void FillPreviewImages(TImageList *Images)
{
    // Adds 13 pictures of this size, indices 0 to 12; the tool buttons use 0 to 10. A picture
    // inserted in between would shift the images of the buttons after it.
    constexpr Integer Size = 16;
    Images->SetSize(Size, Size);
    const TColor ink = clBlack;
    const TColor paper = clWhite;
    const TColor accent = TColor(0x800000); // dark blue
    // Draws one picture on a fresh bitmap. Each starts with a thin black pen and a white brush, so
    // a drawing need not restore what it changes. Fuchsia is the mask colour: whatever a drawing
    // leaves uncovered becomes transparent.
    const auto picture = [&](const std::function<void(TCanvas *)> &draw) {
        TBitmap bitmap;
        bitmap.SetSize(Size, Size);
        TCanvas *c = bitmap.Canvas();
        c->Brush().SetColor(clFuchsia);
        c->FillRect(Rect(0, 0, Size, Size));
        c->Pen().SetWidth(1);
        c->Pen().SetColor(ink);
        c->Brush().SetColor(paper);
        draw(c);
        Images->AddMasked(&bitmap, clFuchsia);
    };
    const auto sheet = [&](TCanvas *c, TRect r) {
        c->Pen().SetColor(ink);
        c->Brush().SetColor(paper);
        c->Rectangle(r);
    };
    // The handle is drawn first with a pen two pixels wide. The circle is left unfilled so that
    // the sheet beneath shows through, and the solid brush is restored for later fills.
    const auto lens = [&](TCanvas *c) {
        c->Pen().SetColor(accent);
        c->Pen().SetWidth(2);
        c->MoveTo(10, 10);
        c->LineTo(15, 15);
        c->Pen().SetWidth(1);
        c->Brush().SetStyle(bsClear);
        c->Ellipse(3, 3, 12, 12);
        c->Brush().SetStyle(bsSolid);
    };
    // x is the left edge and the triangle is five pixels wide. With left set and x = 6 the tip is
    // at 6 and the upright side at 11; otherwise the tip is on the right.
    const auto triangle = [&](TCanvas *c, bool left, Integer x) {
        c->Pen().SetColor(ink);
        c->Brush().SetColor(accent);
        if (left)
            c->Polygon({Point(x + 5, 3), Point(x + 5, 12), Point(x, 8)});
        else
            c->Polygon({Point(x, 3), Point(x, 12), Point(x + 5, 8)});
    };
    // 0 whole page, 1 100 %, 2 page width
    picture([&](TCanvas *c) {
        sheet(c, Rect(2, 1, 12, 15));
        lens(c);
    });
    picture([&](TCanvas *c) {
        c->Font().SetName(QStringLiteral("Arial"));
        // A negative height gives the height of the characters, without the leading above them.
        c->Font().SetHeight(-9);
        c->Font().SetColor(ink);
        // Without the clear brush the text would get a white box behind it instead of a
        // transparent ground.
        c->Brush().SetStyle(bsClear);
        c->TextOut(0, 3, QStringLiteral("1:1"));
        c->Brush().SetStyle(bsSolid);
    });
    picture([&](TCanvas *c) {
        sheet(c, Rect(0, 3, 16, 13));
        c->Pen().SetColor(accent);
        c->MoveTo(2, 8);
        c->LineTo(14, 8);
        c->Polyline({Point(4, 6), Point(2, 8), Point(4, 10)});
        c->Polyline({Point(11, 6), Point(13, 8), Point(11, 10)});
    });
    // 3 first, 4 previous, 5 next, 6 last page
    picture([&](TCanvas *c) {
        // The bar is filled before triangle() switches the brush to the accent colour.
        c->Brush().SetColor(ink);
        c->FillRect(Rect(3, 3, 5, 13));
        triangle(c, true, 6);
    });
    picture([&](TCanvas *c) { triangle(c, true, 5); });
    picture([&](TCanvas *c) { triangle(c, false, 6); });
    picture([&](TCanvas *c) {
        triangle(c, false, 5);
        // Here the triangle came first, so the brush has to be set back to black for the bar.
        c->Brush().SetColor(ink);
        c->FillRect(Rect(11, 3, 13, 13));
    });
    // 7 printer set-up, 8 print
    const auto printer = [&](TCanvas *c) {
        // The order makes the overlaps: the silver body covers the foot of the upper sheet, and
        // the lower sheet lies over the body.
        sheet(c, Rect(4, 1, 12, 7));
        c->Brush().SetColor(clSilver);
        c->Rectangle(1, 6, 15, 13);
        sheet(c, Rect(4, 10, 12, 15));
    };
    picture([&](TCanvas *c) {
        printer(c);
        c->Pen().SetColor(accent);
        c->Brush().SetColor(accent);
        // The coloured disc in the corner is what tells the set-up picture from the plain printer
        // that follows.
        c->Ellipse(10, 0, 16, 6);
    });
    picture(printer);
    // 9 save, 10 load
    picture([&](TCanvas *c) {
        c->Brush().SetColor(accent);
        c->Rectangle(1, 1, 15, 15);
        // sheet() sets the brush to white, so silver is chosen again after it.
        sheet(c, Rect(4, 1, 12, 7));
        c->Brush().SetColor(clSilver);
        c->Rectangle(4, 10, 12, 15);
    });
    picture([&](TCanvas *c) {
        c->Brush().SetColor(clYellow);
        c->Polygon({Point(1, 4), Point(6, 4), Point(7, 5), Point(14, 5), Point(14, 14), Point(1, 14)});
        c->Pen().SetColor(accent);
        c->Polyline({Point(9, 3), Point(12, 0), Point(15, 3)});
    });
    // 11 and 12: spare, empty
    Images->AddEmpty();
    Images->AddEmpty();
}
