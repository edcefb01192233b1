// Dragging the speed bar to another edge of its window, and the customize mode: buttons dragged about and off
// the bar with a floating face, the bar resized in whole button lengths, and the notices to the customize window.
#include "controls/SpeedBar.h"

#include "controls/ExIcons.h"
#include "controls/CtlUtils.h"

using namespace speedbar;

namespace {

// Moves shorter than this (in both directions) are a click, not a drag.
constexpr Integer DragThreshold = 5;
// How near the inner edge a press starts sizing the bar.
constexpr Integer ResizeEdge = 4;
// The outline is erased by inverting the same frame a second time, so drawing and erasing must
// share this width.
constexpr Integer OutlineWidth = 3;

} // namespace

// ---- TBtnControl ----

TBtnControl::TBtnControl(TComponent *AOwner) : TCustomControl(AOwner)
{
    SetCursor(crDragHand);
    // The face only shows where the button would go: the mouse stays with the bar, the focus where it was.
    SetEnabled(false);
    SetVisible(false);
}

// The style is replaced, not extended: WS_CHILD and whatever else the base class chose are
// dropped, so the face is a top-level window placed in screen co-ordinates and is not clipped by
// the bar.
void TBtnControl::CreateParams(TCreateParams &Params)
{
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP | WS_DISABLED;
    Params.ExStyle |= WS_EX_TOOLWINDOW;
}

// Copies the look of the item's button into the face, which then draws itself without the button.
// The item must have a button; without a bar the face gets no image list and keeps its own size.
void TBtnControl::AssignSpeedItem(TSpeedItem *Item)
{
    TSpeedbarButton *button = Item->Button();
    TExButtonGlyph &glyph = FImage.Glyph();
    glyph.SetAlignment(button->Alignment());
    glyph.SetGlyph(button->Glyph());
    glyph.SetNumGlyphs(button->NumGlyphs());
    glyph.SetWordWrap(button->WordWrap());
    FSpacing = button->Spacing();
    FMargin = button->Margin();
    FLayout = button->Layout();
    SetCaption(button->Caption());
    FImageIndex = Item->ImageIndex();
    FImages = Item->SpeedBar() != nullptr ? Item->SpeedBar()->Images() : nullptr;
    SetFont(*button->Font());
    if (TSpeedBar *bar = Item->SpeedBar())
        SetBounds(Left(), Top(), bar->BtnWidth(), bar->BtnHeight());
    // Reads the size that SetBounds has just given, so it has to come after it.
    FImage.SetButtonSize({Width(), Height()});
}

// Rect is in screen co-ordinates. Only a face without a size takes its width and height from it;
// otherwise just the corner counts, so a 24 x 22 face given a 30 x 30 rectangle stays 24 x 22.
void TBtnControl::Activate(const TRect &Rect)
{
    if (Width() <= 0 || Height() <= 0)
        SetBoundsRect(Rect);
    SetBounds(Rect.Left, Rect.Top, Width(), Height());
    SetVisible(true);
    BringToFront();
}

// Gives up the window but keeps the object and the copied look, so that MouseMove can call
// Activate again when the pointer comes back over the bar.
void TBtnControl::ReleaseImage()
{
    SetVisible(false);
    DestroyHandle();
}

void TBtnControl::Dispatch(TMessage &Message)
{
    TCustomControl::Dispatch(Message);
    if (Message.Msg == WM_SIZE)
        FImage.SetButtonSize({ClientWidth(), ClientHeight()});
}

void TBtnControl::Paint()
{
    FImage.Draw(Canvas(), 0, 0, Caption(), FLayout, FMargin, FSpacing, false, FImages, FImageIndex, Font());
}

// ---- the button in customize mode ----

bool TSpeedbarButton::AlwaysRaised() const
{
    return TExSpeedButton::AlwaysRaised() || (FItem != nullptr && FItem->Editing());
}

// Turns a mouse position in the button's co-ordinates into the bar's co-ordinates of the corner
// the button would get. Grabbed at (5, 4) with the mouse now at (40, 10), the corner lies at (35,
// 6) from the button; a button at (100, 2) on the bar gives (135, 8).
TPoint TSpeedbarButton::DropPoint(Integer X, Integer Y) const
{
    const TPoint screen = ClientToScreen({X - FGrab.X, Y - FGrab.Y});
    return FItem->SpeedBar()->ScreenToClient(screen);
}

void TSpeedbarButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (FItem == nullptr || !FItem->Editing() || Button != mbLeft || !Visible() || FItem->SpeedBar() == nullptr) {
        TExSpeedButton::MouseDown(Button, Shift, X, Y);
        return;
    }
    // The pointer cannot be warped on every platform, so the face keeps the pressed point under the mouse
    // instead: the same place the button itself has.
    FGrab = {X, Y};
    // From here on the existence of FDragImage is the sign of a running drag that MouseMove and
    // MouseUp test. The face has no place yet and stays hidden until the first move.
    if (!FDragImage) {
        FDragImage = std::make_unique<TBtnControl>(nullptr);
        FDragImage->AssignSpeedItem(FItem);
    }
    BringToFront();
}

void TSpeedbarButton::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (!FDragImage) {
        TExSpeedButton::MouseMove(Shift, X, Y);
        return;
    }
    TSpeedBar *bar = FItem->SpeedBar();
    const TPoint drop = DropPoint(X, Y);
    // The floating face stands in for the button during the drag; MoveItemTo or the removal in
    // MouseUp decides whether the item is shown again.
    SetVisible(false);
    if (PtInRect(bar->ClientRect(), drop)) {
        const TPoint screen = bar->ClientToScreen(drop);
        FDragImage->Activate(Bounds(screen.X, screen.Y, FDragImage->Width(), FDragImage->Height()));
    } else {
        // Outside the bar no face is shown, which tells the user that a release here takes the
        // button off.
        FDragImage->ReleaseImage();
    }
}

void TSpeedbarButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (!FDragImage) {
        TExSpeedButton::MouseUp(Button, Shift, X, Y);
        return;
    }
    // The drag ends before anything else happens, because Notify waits for the customize window
    // and mouse messages handled meanwhile must not find a drag still running.
    FDragImage.reset();
    TSpeedBar *bar = FItem->SpeedBar();
    // A press released without a move comes here too: the drop point is then the button's own
    // corner, so it is merely snapped to the grid again.
    const TPoint drop = DropPoint(X, Y);
    if (!PtInRect(bar->ClientRect(), drop)) {
        SendToBack();
        FItem->SetVisible(false);
        bar->Notify(sbnBarChanged, LPARAM(bar));
        return;
    }
    // A drop inside the bar can still fail once it is snapped. On a bar 200 wide with offset 2 and
    // step 8, x = 199 snaps to 202, which is outside; MoveItemTo then hides the item and the bar
    // is reported as changed, as for a removal.
    if (bar->MoveItemTo(FItem, drop.X, drop.Y)) {
        bar->Notify(sbnItemMoved, LPARAM(FItem));
        Invalidate();
    } else {
        bar->Notify(sbnBarChanged, LPARAM(bar));
    }
}

// ---- the bar ----

TRect TSpeedBar::ScreenBounds() const
{
    const TPoint origin = Parent()->ClientToScreen({Left(), Top()});
    return Bounds(origin.X, origin.Y, Width(), Height());
}

// SendMessage returns only after the customize window has handled the notice, so Subject, a
// pointer to the bar or to an item, need only live as long as the call.
void TSpeedBar::Notify(TSpeedbarNotice Notice, LPARAM Subject)
{
    if (FCustomizeWnd != 0)
        SendMessage(FCustomizeWnd, CM_SPEEDBARCHANGED, Notice, Subject);
}

// The window handle is also the switch of the customize mode: a handle other than 0 puts every
// item into editing, 0 takes them out. The buttons are repainted because AlwaysRaised depends on
// that state.
void TSpeedBar::SetCustomizeWindow(HWND Value)
{
    if (FCustomizeWnd == Value)
        return;
    FCustomizeWnd = Value;
    ForEachItem([this](TSpeedItem *item) {
        item->SetEditing(FCustomizeWnd != 0);
        item->Button()->Invalidate();
    });
}

// X and Y are the wanted corner in the bar's client co-ordinates. The result tells whether the
// item ended up on the bar.
bool TSpeedBar::MoveItemTo(TSpeedItem *Item, Integer X, Integer Y)
{
    TPoint snapped;
    // Buttons slide to the nearest grid line along the bar but stay in the row they were dropped
    // in. On a horizontal bar with offset 2 and a grid of 8 x 24, (40, 40) becomes (42, 26).
    if (Orientation() == boHorizontal)
        snapped = {SnapAlong(X, FOffset.X, FGridSize.X), SnapAcross(Y, FOffset.Y, FGridSize.Y)};
    else
        snapped = {SnapAcross(X, FOffset.X, FGridSize.X), SnapAlong(Y, FOffset.Y, FGridSize.Y)};
    Item->SetLeft(snapped.X);
    Item->SetTop(snapped.Y);
    // Only the corner is tested, so a button that sticks out at the right or bottom still counts
    // as on the bar. The position is stored even when the item is then hidden.
    if (PtInRect(ClientRect(), snapped)) {
        Item->SetVisible(true);
        Item->Button()->BringToFront();
        return true;
    }
    Item->SetVisible(false);
    Item->Button()->SendToBack();
    return false;
}

// X and Y are in the bar's client co-ordinates and are taken to the parent's by way of the screen.
// Apply must be set by the caller beforehand, since only the OnApplyAlign handler may change it.
Integer TSpeedBar::GetAlignForPoint(Integer X, Integer Y, bool &Apply)
{
    const TPoint p = Parent()->ScreenToClient(ClientToScreen({X, Y}));
    const TRect client = Parent()->ClientRect();
    const std::optional<DropRegion> region = DropRegionAt(p.X, p.Y, client.Width(), client.Height());
    if (!region) {
        // A parent without room to divide has no other edge to offer.
        return AlignRegion(FAlign).value_or(RegionTop);
    }
    if (OnApplyAlign)
        OnApplyAlign(this, RegionAlign(*region), Apply);
    return *region;
}

// Returns the outline in screen co-ordinates and, as a side effect, records in FDragAlign the last
// alignment the handler accepted.
TRect TSpeedBar::GetDragRect(Integer X, Integer Y)
{
    bool apply = true;
    const auto region = DropRegion(GetAlignForPoint(X, Y, apply));
    // A refused region shows the outline at the bar's present place and leaves FDragAlign as it
    // was.
    if (!apply)
        return ScreenBounds();
    FDragAlign = RegionAlign(region);
    std::vector<AlignedNeighbour> neighbours;
    for (Integer i = 0; i < Parent()->ControlCount(); ++i) {
        TControl *control = Parent()->Controls(i);
        if (control == this || !control->Visible())
            continue;
        neighbours.push_back({control->Align(), control->BoundsRect()});
    }
    // The thickness follows the present orientation, so a top bar of 400 x 28 dragged to the left
    // edge is outlined 28 wide.
    const Integer thickness = Orientation() == boHorizontal ? Height() : Width();
    const TRect r = DropOutline(Parent()->ClientRect(), BoundsRect(), neighbours, FDragAlign, thickness);
    const TPoint origin = Parent()->ClientToScreen({r.Left, r.Top});
    return Bounds(origin.X, origin.Y, r.Width(), r.Height());
}

// Tells whether a press at this point would size the bar, and shows the sizing cursor if so.
// Putting the old cursor back is left to MouseMove and MouseUp.
bool TSpeedBar::CheckResize(TShiftState Shift, Integer X, Integer Y)
{
    (void)Shift;
    if (FCustomizeWnd == 0 || !FOptions.Contains(sbAllowResize) || FDragging)
        return false;
    const Integer w = ClientWidth();
    const Integer h = ClientHeight();
    bool onEdge = false;
    bool vertical = false;
    // Only the edge that faces the middle of the parent can be pulled. For a top bar 30 high that
    // is Y from 26 to 30.
    switch (FAlign) {
    case alTop:
        onEdge = Y >= h - ResizeEdge && Y <= h && X >= 0 && X <= w;
        vertical = true;
        break;
    case alBottom:
        onEdge = Y >= 0 && Y <= ResizeEdge && X >= 0 && X <= w;
        vertical = true;
        break;
    case alLeft:
        onEdge = X >= w - ResizeEdge && X <= w && Y >= 0 && Y <= h;
        break;
    case alRight:
        onEdge = X >= 0 && X <= ResizeEdge && Y >= 0 && Y <= h;
        break;
    default:
        break;
    }
    if (onEdge) {
        // The cursor is remembered only the first time; on the next move it would already be the
        // sizing cursor.
        if (!FFeedbackCursor) {
            FCursorBeforeFeedback = Cursor();
            FFeedbackCursor = true;
        }
        SetCursor(vertical ? crSizeNS : crSizeWE);
    }
    return onEdge;
}

void TSpeedBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomPanel::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || Parent() == nullptr)
        return;
    // Sizing goes before dragging, since the edge strip belongs to the draggable area as well.
    if (CheckResize(Shift, X, Y)) {
        FResizing = true;
        SetMouseCapture(true);
    } else if (FOptions.Contains(sbAllowDrag) && EdgeAligned()) {
        // The capture keeps moves coming when the pointer leaves the bar. The drag itself starts
        // only in MouseMove, past the threshold.
        SetMouseCapture(true);
        FDragStart = {X, Y};
    }
}

void TSpeedBar::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TCustomPanel::MouseMove(Shift, X, Y);
    const bool overEdge = CheckResize(Shift, X, Y);
    // While sizing or dragging, the pointer may leave the edge without losing its cursor.
    if (!overEdge && !FResizing && !FDragging && FFeedbackCursor) {
        FFeedbackCursor = false;
        SetCursor(FCursorBeforeFeedback);
    }
    // Without the capture or the left button, a move belongs to no press that began on this bar.
    if (Parent() == nullptr || GetCapture() != Handle() || !Shift.Contains(ssLeft))
        return;
    if (FResizing) {
        const TRect parentClient = Parent()->ClientRect();
        switch (FAlign) {
        case alTop:
            SetHeight(ResizedThickness(Y, FButtonSize.Y, FOffset.Y, parentClient.Height()));
            break;
        case alBottom:
            // A bottom bar grows upwards, so the distance is taken from its lower edge: with the
            // bar 30 high and the pointer at Y = -20, 50 pixels are wanted. The right bar does the
            // same with X.
            SetHeight(ResizedThickness(Height() - Y, FButtonSize.Y, FOffset.Y, parentClient.Height()));
            break;
        case alLeft:
            SetWidth(ResizedThickness(X, FButtonSize.X, FOffset.X, parentClient.Width()));
            break;
        case alRight:
            SetWidth(ResizedThickness(Width() - X, FButtonSize.X, FOffset.X, parentClient.Width()));
            break;
        default:
            break;
        }
        return;
    }
    if (!FOptions.Contains(sbAllowDrag))
        return;
    if (FDragging)
        DragTo(X, Y);
    else if (std::abs(X - FDragStart.X) >= DragThreshold || std::abs(Y - FDragStart.Y) >= DragThreshold)
        StartDragging();
}

void TSpeedBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Button == mbLeft) {
        if (FResizing) {
            FResizing = false;
            if (FFeedbackCursor) {
                FFeedbackCursor = false;
                SetCursor(FCursorBeforeFeedback);
            }
            // The customize window hears of the new size once, at the release, and not for each
            // step of the pull.
            Notify(sbnSizeChanged, LPARAM(this));
        }
        if (FDragging)
            EndDragging(X, Y);
        SetMouseCapture(false);
    }
    TCustomPanel::MouseUp(Button, Shift, X, Y);
}

void TSpeedBar::StartDragging()
{
    FDragRect = ScreenBounds();
    // If the handler refuses every region, the release falls back on this, the bar's present
    // alignment.
    FDragAlign = FAlign;
    // Puts the first outline on the screen. From here on FDragRect must name the frame that is
    // currently inverted, or it could not be erased.
    DrawInvertedFrame(FDragRect, OutlineWidth);
    if (!FFeedbackCursor) {
        FCursorBeforeFeedback = Cursor();
        FFeedbackCursor = true;
    }
    SetCursor(crDragHand);
    FDragging = true;
}

void TSpeedBar::DragTo(Integer X, Integer Y)
{
    const TRect r = GetDragRect(X, Y);
    if (r == FDragRect)
        return;
    // The second inversion erases the old outline, so it must come before FDragRect is
    // overwritten.
    DrawInvertedFrame(FDragRect, OutlineWidth);
    SetCursor(crDragHand);
    FDragRect = r;
    DrawInvertedFrame(FDragRect, OutlineWidth);
}

void TSpeedBar::EndDragging(Integer X, Integer Y)
{
    DrawInvertedFrame(FDragRect, OutlineWidth);
    if (FFeedbackCursor) {
        FFeedbackCursor = false;
        SetCursor(FCursorBeforeFeedback);
    }
    FDragging = false;
    // The outline, the cursor and the drag flag are already restored here, so leaving early leaves
    // nothing behind.
    if (!EdgeAligned())
        return;
    bool apply = true;
    const auto region = DropRegion(GetAlignForPoint(X, Y, apply));
    TWinControl *parent = Parent();
    // Holds back the parent's layout until the new alignment is set. Each DisableAlign needs its
    // EnableAlign, also when SetAlign throws.
    parent->DisableAlign();
    try {
        // Released over a refused region, the bar goes to the last edge that was accepted during
        // the drag.
        SetAlign(apply ? RegionAlign(region) : FDragAlign);
    } catch (...) {
        parent->EnableAlign();
        throw;
    }
    parent->EnableAlign();
    PosChanged();
}
