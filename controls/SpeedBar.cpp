// The speed bar: sections, items and their buttons, grid, orientation, painting and the stored layout.
#include "controls/SpeedBar.h"

#include "controls/Placemnt.h"
#include "platform/controls/Forms.h"
#include "platform/controls/HintWindow.h"
#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>

using namespace speedbar;

namespace {

// Thrown by SetAlign, and also by RestoreLayout for a stored position out of range, where it only
// leads into the catch beside it.
const QString AlignWhileAuto = QStringLiteral("Cannot set this property value while Position is bpAuto");

// An item or section may be past its own loading while its owner is still being read. Both are
// asked, so that values set then do not trigger the checks and hint changes meant for later edits.
bool OwnerLoading(const TComponent *component)
{
    const TComponent *owner = component->Owner();
    return component->ComponentState().Contains(csLoading) ||
           (owner != nullptr && owner->ComponentState().Contains(csLoading));
}

void RegisterSpeedBarClasses()
{
    // The constructor of each bar calls this, and the flag keeps the registration to the first
    // one.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterClass<TSpeedItem>(QStringLiteral("TSpeedItem"));
    RegisterClass<TSpeedbarSection>(QStringLiteral("TSpeedbarSection"));
    RegisterClass(QStringLiteral("TSpeedbarButton"), [](TComponent *AOwner) -> TComponent * {
        // A button cannot exist without its item, so the factory returns null for another kind of
        // owner.
        auto *item = dynamic_cast<TSpeedItem *>(AOwner);
        return item != nullptr ? new TSpeedbarButton(item) : nullptr;
    });
}

} // namespace

// ---- TSpeedbarButton ----

TSpeedbarButton::TSpeedbarButton(TSpeedItem *AOwner) : TExSpeedButton(AOwner), FItem(AOwner)
{
    SetVisible(false);
    SetStyle(bsNew);
    SetParentShowHint(true);
    SetParentFont(true);
}

void TSpeedbarButton::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // Only the position across the bar is held to the offset: on a horizontal bar with a vertical
    // offset of 3, a top of 1 becomes 3 while the left is taken as given. Code that changes the
    // bar's offset or orientation must therefore do so before it moves the buttons.
    if (FItem != nullptr && FItem->SpeedBar() != nullptr) {
        const TSpeedBar *bar = FItem->SpeedBar();
        if (bar->Orientation() == boHorizontal)
            ATop = std::max(bar->BtnOffsetVert(), ATop);
        else
            ALeft = std::max(bar->BtnOffsetHorz(), ALeft);
    }
    TExSpeedButton::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TSpeedbarButton::Dispatch(TMessage &Message)
{
    // A hidden button must not count as opaque, or the bar would leave out the area behind it. The
    // style is changed before the base class acts on the message.
    if (Message.Msg == CM_VISIBLECHANGED) {
        TControlStyle style = ControlStyle();
        if (Visible())
            style.Include(csOpaque);
        else
            style.Exclude(csOpaque);
        SetControlStyle(style);
    }
    TExSpeedButton::Dispatch(Message);
}

void TSpeedbarButton::Paint()
{
    if (!Visible())
        return;
    TExSpeedButton::Paint();
}

void TSpeedbarButton::PaintGlyph(TCanvas *ACanvas, const TRect &ARect, bool DrawMark, TButtonState PaintState)
{
    // In a bar the picture comes from the bar's shared image list by the item's index; a button
    // outside one draws its own glyph.
    if (FItem == nullptr || FItem->SpeedBar() == nullptr) {
        TExSpeedButton::PaintGlyph(ACanvas, ARect, DrawMark, PaintState);
        return;
    }
    ButtonGlyph()->DrawEx(ACanvas, ARect, FItem->ImageIndex(), FItem->SpeedBar()->Images(), Caption(), Margin(),
                          Spacing(), DrawMark, Layout(), PaintState, 0);
}

// ---- TSpeedbarSection ----

TSpeedbarSection::TSpeedbarSection(TComponent *AOwner) : TComponent(AOwner) {}

TSpeedbarSection::~TSpeedbarSection()
{
    if (FToolbar != nullptr) {
        const Integer index = Index();
        if (index >= 0)
            FToolbar->RemoveSection(index);
    }
    // The items go with their section.
    while (!FItems.empty()) {
        TSpeedItem *item = FItems.back();
        // Taken off the list before it is freed, so the list does not hold a dead pointer at any
        // point.
        FItems.pop_back();
        item->FSectionIndex = -1;
        item->Free();
    }
}

void TSpeedbarSection::SetCaption(const QString &Value)
{
    if (FCaption == Value)
        return;
    // Items look up their section by caption, so a caption may occur once per bar. While loading
    // or outside a bar it is not checked here; AddSection makes it unique when the section joins.
    if (FToolbar != nullptr && !OwnerLoading(this)) {
        const Integer found = FToolbar->SearchSection(Value);
        if (found >= 0 && FToolbar->Sections(found) != this)
            throw ESpeedbarError(SDuplicateString);
    }
    FCaption = Value;
}

Integer TSpeedbarSection::Index() const
{
    // The position is not stored but searched for in the bar's list, so it needs no upkeep when
    // sections move.
    if (FToolbar == nullptr)
        return -1;
    const auto &list = FToolbar->FSections;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : Integer(it - list.begin());
}

void TSpeedbarSection::SetIndex(Integer Value)
{
    const Integer current = Index();
    if (current < 0)
        return;
    auto &list = FToolbar->FSections;
    // Out-of-range positions go to the nearest end: with three sections, 7 becomes 2.
    Value = std::clamp<Integer>(Value, 0, Integer(list.size()) - 1);
    if (Value == current)
        return;
    // Value is the place in the finished list, so it needs no correction after the erase: moving A
    // from 0 to 2 in A, B, C leaves B, C and then gives B, C, A.
    list.erase(list.begin() + current);
    list.insert(list.begin() + Value, this);
    // The items keep their section's number, which the move has made stale.
    FToolbar->ReindexSections();
}

void TSpeedbarSection::SetParentComponent(TSpeedBar *Value)
{
    if (FToolbar == Value)
        return;
    if (FToolbar != nullptr)
        FToolbar->RemoveSection(Index());
    if (Value != nullptr)
        Value->AddSection(this);
}

// ---- TSpeedItem ----

TSpeedItem::TSpeedItem(TComponent *AOwner) : TComponent(AOwner)
{
    FButton = new TSpeedbarButton(this);
    FButton->SetVisible(false);
    // A size for an item outside a bar; SetItemParams or the bar's Loaded later imposes the bar's
    // own button size.
    FButton->SetBounds(0, 0, 24, 23);
    FButton->SetShowHint(true);
    FButton->SetParentShowHint(true);
}

TSpeedItem::~TSpeedItem()
{
    // The item leaves its bar while its button still exists, because RemoveItem takes the button
    // out of the bar's window.
    FVisible = false;
    if (FParent != nullptr)
        FParent->RemoveItem(this);
}

void TSpeedItem::SetName(const QString &NewName)
{
    // The old name is needed after the change: a caption that still equals it follows the new
    // name, while a caption set by hand stays.
    const QString oldName = Name();
    TComponent::SetName(NewName);
    if (!OwnerLoading(this) && FCaption == oldName)
        SetCaption(NewName);
}

void TSpeedItem::SetCaption(const QString &Value)
{
    const QString oldHint = Hint();
    const bool ownerIsControl = dynamic_cast<TControl *>(Owner()) != nullptr;
    // The short part of the hint follows the caption as long as the two agreed before. FCaption
    // still holds the old text here, which is why it is assigned last. When the owner is not a
    // control, the hint follows regardless of that agreement.
    const bool inStep = !OwnerLoading(this) && (!ownerIsControl || FCaption == GetShortHint(oldHint));
    if (inStep) {
        const QString bar = QStringLiteral("|");
        // A caption that brings a long part of its own replaces the whole hint; with nothing after
        // the bar, the old long part is kept.
        if (Value.contains(bar)) {
            if (!GetLongHint(Value).isEmpty())
                SetHint(Value);
            else
                SetHint(GetShortHint(Value) + bar + GetLongHint(oldHint));
        } else if (oldHint.contains(bar)) {
            // With the caption "Open" and the hint "Open|Opens a file", the new caption "Load"
            // makes the hint "Load|Opens a file".
            SetHint(Value + bar + GetLongHint(oldHint));
        } else {
            SetHint(Value + bar);
        }
    }
    FCaption = Value;
}

void TSpeedItem::SetEnabled(bool Value)
{
    // Both values are compared because they may differ: in a disabled bar the item can be enabled
    // while its button is not.
    if (FButton->Enabled() == Value && FEnabled == Value)
        return;
    FEnabled = Value;
    // A button being edited stays enabled so that it can be handled; FEnabled keeps the wish, and
    // SetEditing(false) applies it again.
    if (FEditing)
        FButton->SetEnabled(true);
    else
        FButton->SetEnabled(Value && (FParent == nullptr || FParent->Enabled()));
}

void TSpeedItem::SetVisible(bool Value)
{
    // The last condition lets a repeated SetVisible(true) through when the button has no parent
    // yet, since it could not show without one.
    if (FButton->Visible() == Value && FVisible == Value && (!Value || FButton->Parent() != nullptr))
        return;
    FVisible = Value;
    ButtonVisibleFromItem();
}

void TSpeedItem::ButtonVisibleFromItem()
{
    // The item's wish and the bar's state together decide whether the button shows; FVisible
    // itself is left alone, so the item reappears with its bar.
    if (FVisible && FParent != nullptr)
        FButton->SetVisible(FParent->Visible());
    else
        FButton->SetVisible(FVisible);
    if (FVisible && FParent != nullptr)
        FButton->SetParent(FParent);
}

void TSpeedItem::SetImageIndex(Integer Value)
{
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    // The button keeps state images made from the old entry.
    FButton->Perform(CM_SYSCOLORCHANGE);
}

QString TSpeedItem::SectionName() const
{
    // Inside a bar the section's present caption is given, so a renamed section is followed.
    // Otherwise the name held by the item itself is used.
    if (FParent != nullptr && FSectionIndex >= 0 && FSectionIndex < FParent->SectionCount())
        return FParent->Sections(FSectionIndex)->Caption();
    return FSectionName;
}

void TSpeedItem::SetEditing(bool Value)
{
    // Leaving the editing state recomputes the button from the item's own wish and the bar,
    // undoing the forced enabling.
    FEditing = Value;
    if (FEditing)
        FButton->SetEnabled(true);
    else
        FButton->SetEnabled(FEnabled && (FParent == nullptr || FParent->Enabled()));
}

void TSpeedItem::SetParentComponent(TSpeedBar *Value)
{
    // While loading, the section is found by the name read with the item. If no section has that
    // name, the search gives -1 and the item goes into the first one.
    if (ComponentState().Contains(csLoading)) {
        if (Value == nullptr)
            return;
        if (!FSectionName.isEmpty())
            FSectionIndex = Value->SearchSection(FSectionName);
        Value->AddItem(std::max(FSectionIndex, 0), this);
        return;
    }
    // Both are read before RemoveItem, which clears the item's bar and sets its section number to
    // -1.
    const Integer oldIndex = FSectionIndex;
    const QString sectionName = SectionName();
    if (FParent != nullptr)
        FParent->RemoveItem(this);
    if (Value != nullptr) {
        // The item looks for a section of the same caption in the new bar and falls back on its
        // old number, which AddItem limits: number 4 in a bar of two sections becomes 1.
        Integer index = Value->SearchSection(sectionName);
        if (index < 0)
            index = oldIndex;
        Value->AddItem(index, this);
    }
}

// ---- TSpeedBar ----

TSpeedBar::TSpeedBar(TComponent *AOwner)
    : TCustomPanel(AOwner), FWallpaper(std::make_unique<TPicture>()), FIniLink(std::make_unique<TIniLink>())
{
    RegisterSpeedBarClasses();
    // The placement reaches the bar through these two handlers, so the layout is saved and loaded
    // together with the form.
    FIniLink->OnSave = [this](TObject *) { IniSave(); };
    FIniLink->OnLoad = [this](TObject *) { IniLoad(); };
    TControlStyle style = ControlStyle();
    style.Exclude(csSetCaption);
    SetControlStyle(style);
    SetCaption(QString());
    FWallpaper->OnChange = [this](TObject *) { Invalidate(); };
    // The offset comes first because the height is made of it: one button and an offset above and
    // below.
    const Integer offset = MinButtonsOffset();
    FOffset = {offset, offset};
    SetHeight(2 * FOffset.Y + FButtonSize.Y);
    SetParentColor(false);
    SetColor(clBtnFace);
    SetParentShowHint(false);
    SetShowHint(true);
    ApplyDefaultFont();
    // The base class is called directly to avoid the orientation handling in SetAlign. FAlign has
    // to be set by hand then, as the two must agree.
    TCustomPanel::SetAlign(alTop);
    FAlign = alTop;
    UpdateGridSize();
}

TSpeedBar::~TSpeedBar()
{
    // The handlers are dropped first, so the steps below do not call into code that may use a bar
    // half taken apart.
    OnApplyAlign = nullptr;
    OnCustomize = nullptr;
    OnPosChanged = nullptr;
    OnVisibleChanged = nullptr;
    // Freeing the link takes it off the placement's list before the sections go, so a later save
    // cannot ask this bar for its layout.
    FIniLink.reset();
    FWallpaper->OnChange = nullptr;
    Notify(sbnBarDestroyed, 0);
    // Sections and items that others own stay alive, detached from the bar.
    while (!FSections.empty())
        RemoveSection(Integer(FSections.size()) - 1);
}

void TSpeedBar::ApplyDefaultFont()
{
    // This platform has no menu-font metrics to read, so the bar takes the font meant for that case.
    SetParentFont(false);
    TFont font;
    font.SetName(QStringLiteral("MS Sans Serif"));
    font.SetSize(8);
    font.SetStyle({});
    font.SetColor(clBtnText);
    font.SetCharSet(DEFAULT_CHARSET);
    SetFont(font);
}

Integer TSpeedBar::MinButtonsOffset() const
{
    // The minimum depends on the flat option, the border and the bevels, so it can rise after the
    // offset was set; AlignControls checks it again.
    return MinimumOffset(FOptions.Contains(sbFlatBtns), BorderWidth(), BevelWidth(), BevelOuter() != bvNone,
                         BevelInner() != bvNone);
}

TBarOrientation TSpeedBar::Orientation() const
{
    // With an automatic position the edge the bar is docked to decides. For an alignment without
    // an edge, and for the other positions, the stored orientation holds.
    if (FPosition == bpAuto) {
        switch (FAlign) {
        case alTop:
        case alBottom:
            return boHorizontal;
        case alLeft:
        case alRight:
            return boVertical;
        default:
            break;
        }
    }
    return FOrientation;
}

void TSpeedBar::SetAlign(TAlign Value)
{
    // A loaded bar without alignment gets the top edge in Loaded. The flag is set ahead of the
    // early return so that it is not missed when the value is unchanged.
    if (Loading() && Value == alNone && FPosition == bpAuto)
        FOldStreamAlign = true;
    if (Value == TCustomPanel::Align())
        return;
    // An automatic position takes its orientation from an edge, which these two alignments do not
    // name. Loading may still set them.
    if (FPosition == bpAuto && (Value == alNone || Value == alClient) && !Loading())
        throw ESpeedbarError(AlignWhileAuto);
    // Docking to another edge can stretch the bar, so while loading the size from before is put
    // back afterwards.
    const Integer width = Width();
    const Integer height = Height();
    TCustomPanel::SetAlign(Value);
    if (Loading())
        SetBounds(Left(), Top(), width, height);
    // The own copy first: the buttons placed while the orientation switches ask the bar for the new one.
    FAlign = Value;
    if (FPosition == bpAuto) {
        if (Value == alTop || Value == alBottom)
            SetOrientation(boHorizontal);
        else if (Value == alLeft || Value == alRight)
            SetOrientation(boVertical);
    }
}

void TSpeedBar::SetOrientation(TBarOrientation Value)
{
    // Outside loading, a switch mirrors the whole layout along the diagonal: button size, grid and
    // offset swap their two parts, and so does each button's position.
    if (Value == FOrientation)
        return;
    // A bar being built already has its sizes in the new orientation.
    if (Reading()) {
        FOrientation = Value;
        UpdateGridSize();
        return;
    }
    // Keeps Paint from drawing the bar while some buttons are moved and others are not.
    FLockPaint = true;
    FOrientation = Value;
    std::swap(FButtonSize.X, FButtonSize.Y);
    std::swap(FGridSize.X, FGridSize.Y);
    std::swap(FOffset.X, FOffset.Y);
    ForEachItem([this](TSpeedItem *item) {
        const TSpeedbarButton *button = item->Button();
        // Left and top are both read before the call changes them: a button at left 40, top 5 goes
        // to left 5, top 40.
        item->Button()->SetBounds(button->Top(), button->Left(), FButtonSize.X, FButtonSize.Y);
    });
    FLockPaint = false;
    // The swapped grid is computed anew, because the step along the bar follows the other side of
    // the button now.
    UpdateGridSize();
    Invalidate();
    Notify(sbnSizeChanged, LPARAM(this));
}

void TSpeedBar::SetBoundLines(TBoundLines Value)
{
    if (FBoundLines == Value)
        return;
    FBoundLines = Value;
    // Bound lines take room from the client area, which AlignControls subtracts.
    Realign();
    Invalidate();
}

void TSpeedBar::SetOptions(TSpeedbarOptions Value)
{
    if (FOptions == Value)
        return;
    // Compared before FOptions is overwritten. Flat buttons have another minimum offset, so a
    // change needs a realignment, which raises the offset if required.
    const bool flatChanged = FOptions.Contains(sbFlatBtns) != Value.Contains(sbFlatBtns);
    FOptions = Value;
    ForEachItem([this](TSpeedItem *item) {
        item->Button()->SetFlat(FOptions.Contains(sbFlatBtns));
        item->Button()->SetTransparent(FOptions.Contains(sbTransparentBtns));
        item->Button()->SetGrayedInactive(FOptions.Contains(sbGrayedBtns));
    });
    UpdateGridSize();
    if (flatChanged)
        Realign();
    Invalidate();
}

void TSpeedBar::MoveButtons(Integer DeltaX, Integer DeltaY)
{
    if (DeltaX == 0 && DeltaY == 0)
        return;
    // Hidden items move too, so they keep their place relative to the others when they are shown
    // again.
    ForEachItem([&](TSpeedItem *item) {
        TSpeedbarButton *button = item->Button();
        button->SetBounds(button->Left() + DeltaX, button->Top() + DeltaY, FButtonSize.X, FButtonSize.Y);
    });
}

void TSpeedBar::SetOffset(Integer Horz, Integer Vert)
{
    const Integer minimum = MinButtonsOffset();
    Horz = std::max(Horz, minimum);
    Vert = std::max(Vert, minimum);
    // The distance is taken from the limited values: with an old offset of 5, a minimum of 3 and a
    // request for 1, the buttons move by -2.
    const Integer dx = Horz - FOffset.X;
    const Integer dy = Vert - FOffset.Y;
    // Stored before the buttons move, since their SetBounds holds them to the bar's offset and the
    // old, larger one would stop them from moving back.
    FOffset = {Horz, Vert};
    MoveButtons(dx, dy);
}

void TSpeedBar::SetButtonSize(Integer Width, Integer Height, Byte ScaleFlag)
{
    FButtonSize = {Width, Height};
    // Notes which sizes were set, so that ChangeScale scales just those while the bar is loading.
    FScaleFlags |= ScaleFlag;
    UpdateGridSize();
    // The bar grows to fit but does not shrink: with an offset of 3 and buttons 30 high it needs
    // 36, so 30 becomes 36 while 40 stays. A bar being read takes its size from the stored
    // properties.
    if (!Reading()) {
        if (Orientation() == boHorizontal)
            SetClientHeight(std::max(ClientHeight(), 2 * FOffset.Y + FButtonSize.Y));
        else
            SetClientWidth(std::max(ClientWidth(), 2 * FOffset.X + FButtonSize.X));
    }
    ForEachItem([this](TSpeedItem *item) {
        TSpeedbarButton *button = item->Button();
        button->SetBounds(button->Left(), button->Top(), FButtonSize.X, FButtonSize.Y);
    });
    Notify(sbnSizeChanged, LPARAM(this));
}

void TSpeedBar::UpdateGridSize()
{
    // The step along the bar is derived by GridStep; across the bar it is the full button.
    if (Orientation() == boHorizontal)
        FGridSize = {GridStep(FButtonSize.X), FButtonSize.Y};
    else
        FGridSize = {FButtonSize.X, GridStep(FButtonSize.Y)};
}

void TSpeedBar::SnapItem(TSpeedItem *Item)
{
    TSpeedbarButton *button = Item->Button();
    Integer x;
    Integer y;
    // The two axes use different rules, so they change places with the orientation; both are
    // measured from the offset.
    if (Orientation() == boHorizontal) {
        x = SnapAlong(button->Left(), FOffset.X, FGridSize.X);
        y = SnapAcross(button->Top(), FOffset.Y, FGridSize.Y);
    } else {
        x = SnapAcross(button->Left(), FOffset.X, FGridSize.X);
        y = SnapAlong(button->Top(), FOffset.Y, FGridSize.Y);
    }
    button->SetBounds(x, y, FButtonSize.X, FButtonSize.Y);
}

void TSpeedBar::SetWallpaper(const TPicture &Value)
{
    FWallpaper->Assign(Value);
}

void TSpeedBar::SetImages(TImageList *Value)
{
    if (FImages == Value)
        return;
    FImages = Value;
    // Asks the list to announce its end, so that Notification can clear the pointer before it goes
    // stale.
    if (Value != nullptr)
        Value->FreeNotification(this);
    ForEachItem([](TSpeedItem *item) {
        // Drops the state images made from the old list; the button repaints when it shows an entry.
        item->Button()->Perform(CM_SYSCOLORCHANGE);
    });
}

void TSpeedBar::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomPanel::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages)
        SetImages(nullptr);
}

// ---- sections ----

void TSpeedBar::ReindexSections()
{
    // FSectionIndex is a copy of the section's position, so this has to run after a section is
    // removed from the list or moved within it.
    for (std::size_t s = 0; s < FSections.size(); ++s)
        for (TSpeedItem *item : FSections[s]->FItems)
            item->FSectionIndex = Integer(s);
}

Integer TSpeedBar::AddSection(TSpeedbarSection *Section)
{
    if (Section == nullptr)
        return -1;
    // Adding a section twice changes nothing and returns the place it already has.
    const auto present = std::find(FSections.begin(), FSections.end(), Section);
    if (present != FSections.end())
        return Integer(present - FSections.begin());
    // The caption is settled before the section enters the list, or it would be found as its own
    // duplicate.
    Section->FCaption =
        UniqueSectionCaption(Section->FCaption, [this](const QString &caption) { return SearchSection(caption) >= 0; });
    FSections.push_back(Section);
    const Integer index = Integer(FSections.size()) - 1;
    Section->FToolbar = this;
    // Items that came with the section join the bar too. While loading they keep the positions
    // that were read.
    for (TSpeedItem *item : Section->FItems) {
        item->FSectionIndex = index;
        SetItemParams(item, !Loading());
    }
    return index;
}

Integer TSpeedBar::SearchSection(const QString &Caption) const
{
    // The comparison respects case, unlike the one for item names in FindItem. The first match
    // counts.
    for (std::size_t i = 0; i < FSections.size(); ++i)
        if (FSections[i]->FCaption == Caption)
            return Integer(i);
    return -1;
}

Integer TSpeedBar::NewSection(const QString &Caption)
{
    // The section belongs to the bar's owner where there is one, and so can outlive the bar. Its
    // caption is set directly because AddSection makes it unique.
    auto *section = new TSpeedbarSection(Owner() != nullptr ? Owner() : this);
    section->FCaption = Caption;
    return AddSection(section);
}

void TSpeedBar::RemoveSection(Integer Index)
{
    if (Index < 0 || Index >= SectionCount())
        return;
    TSpeedbarSection *section = FSections[std::size_t(Index)];
    // The items are detached, not freed. RemoveItem takes the item off this very list, which is
    // what ends the loop.
    while (!section->FItems.empty())
        RemoveItem(section->FItems.back());
    section->FToolbar = nullptr;
    FSections.erase(FSections.begin() + Index);
    ReindexSections();
}

void TSpeedBar::DeleteSection(Integer Index)
{
    if (Index < 0 || Index >= SectionCount())
        return;
    TSpeedbarSection *section = FSections[std::size_t(Index)];
    // Freeing an item removes it from the section's list through its destructor, so the loop needs
    // a copy.
    const std::vector<TSpeedItem *> items = section->FItems;
    for (TSpeedItem *item : items)
        item->Free();
    // The items had to be freed before this call, which would only detach them. Removal also
    // clears the section's link to the bar, so its destructor does not search for it again.
    RemoveSection(Index);
    section->Free();
}

void TSpeedBar::ClearSections()
{
    while (!FSections.empty())
        DeleteSection(Integer(FSections.size()) - 1);
}

// ---- items ----

void TSpeedBar::SetItemParams(TSpeedItem *Item, bool WithBounds)
{
    // Set first, because the button asks its item for the bar when it is given its bounds.
    Item->FParent = this;
    TSpeedbarButton *button = Item->Button();
    if (WithBounds)
        button->SetBounds(0, 0, FButtonSize.X, FButtonSize.Y);
    button->SetStyle(FButtonStyle);
    button->SetFlat(FOptions.Contains(sbFlatBtns));
    button->SetTransparent(FOptions.Contains(sbTransparentBtns));
    button->SetGrayedInactive(FOptions.Contains(sbGrayedBtns));
    // Items that join while the customizing window is open become editable at once; the call also
    // works out whether the button is enabled.
    Item->SetEditing(FCustomizeWnd != 0);
}

void TSpeedBar::AddItem(Integer Section, TSpeedItem *Item)
{
    if (Item == nullptr)
        return;
    // An item of this bar is merely moved to the end of the wanted section; its button keeps its
    // position, visibility and parent.
    if (Item->FParent == this) {
        const TPoint pos = FindItemPos(Item);
        if (pos.X >= 0) {
            auto &items = FSections[std::size_t(pos.X)]->FItems;
            items.erase(items.begin() + pos.Y);
        }
        Section = std::clamp<Integer>(Section, 0, SectionCount() - 1);
        FSections[std::size_t(Section)]->FItems.push_back(Item);
        Item->FSectionIndex = Section;
        return;
    }
    if (Section < 0)
        return;
    // An empty bar gets a first section for the item. A number that is too high means the last
    // one: 5 in a bar of three sections becomes 2.
    if (FSections.empty())
        Section = NewSection(QString());
    else
        Section = std::min(Section, SectionCount() - 1);
    // An item belongs to one bar at a time, so it leaves the old one before it is listed here.
    if (Item->FParent != nullptr)
        Item->FParent->RemoveItem(Item);
    FSections[std::size_t(Section)]->FItems.push_back(Item);
    Item->FSectionIndex = Section;
    SetItemParams(Item, !Loading());
    // The button joins hidden and at a provisional place; the item's own wish is applied by
    // SetVisible or by the bar's Loaded.
    Item->Button()->SetVisible(false);
    Item->Button()->SetParent(this);
}

void TSpeedBar::RemoveItem(TSpeedItem *Item)
{
    if (Item == nullptr)
        return;
    Item->Button()->SetParent(nullptr);
    Item->FParent = nullptr;
    Item->FSectionIndex = -1;
    // The sections are searched, rather than relying on the item's number, so the call also works
    // for an item that is in none of them.
    for (TSpeedbarSection *section : FSections) {
        auto &items = section->FItems;
        items.erase(std::remove(items.begin(), items.end(), Item), items.end());
    }
}

TPoint TSpeedBar::FindItemPos(TSpeedItem *Item) const
{
    // X is the section and Y the place within it; {-1, -1} means that the item is not listed.
    for (std::size_t s = 0; s < FSections.size(); ++s) {
        const auto &items = FSections[s]->FItems;
        const auto it = std::find(items.begin(), items.end(), Item);
        if (it != items.end())
            return {Integer(s), Integer(it - items.begin())};
    }
    return {-1, -1};
}

TSpeedItem *TSpeedBar::FindItem(const QString &Name) const
{
    TSpeedItem *found = nullptr;
    ForEachItem([&](TSpeedItem *item) {
        // ForEachItem cannot be stopped early, so the first test keeps a later item from replacing
        // the first match.
        if (found == nullptr && item->Name().compare(Name, Qt::CaseInsensitive) == 0)
            found = item;
    });
    return found;
}

Integer TSpeedBar::ItemsCount() const
{
    Integer count = 0;
    for (const TSpeedbarSection *section : FSections)
        count += section->Count();
    return count;
}

void TSpeedBar::ForEachItem(const std::function<void(TSpeedItem *)> &Proc) const
{
    // A copy: the procedure may move items between sections.
    std::vector<TSpeedItem *> items;
    // Items are visited by section and then by place, which is also the order in which SaveLayout
    // numbers the buttons.
    for (const TSpeedbarSection *section : FSections)
        items.insert(items.end(), section->FItems.begin(), section->FItems.end());
    for (TSpeedItem *item : items)
        Proc(item);
}

// ---- building, alignment, scaling ----

void TSpeedBar::Loaded()
{
    TCustomPanel::Loaded();
    if (FOldStreamAlign) {
        FOldStreamAlign = false;
        SetAlign(alTop);
    }
    UpdateGridSize();
    // Positions come from the stored properties, but the size is the bar's. The buttons can take
    // their visibility now that the bar's own state is known.
    ForEachItem([this](TSpeedItem *item) {
        TSpeedbarButton *button = item->Button();
        button->SetBounds(button->Left(), button->Top(), FButtonSize.X, FButtonSize.Y);
        item->ButtonVisibleFromItem();
    });
}

void TSpeedBar::AlignControls(TControl *AControl, TRect &Rect)
{
    // A bound line is drawn as a shadow and a highlight side by side, hence two pixels per edge.
    if (FBoundLines.Contains(blTop))
        Rect.Top += 2;
    if (FBoundLines.Contains(blBottom))
        Rect.Bottom -= 2;
    if (FBoundLines.Contains(blLeft))
        Rect.Left += 2;
    if (FBoundLines.Contains(blRight))
        Rect.Right -= 2;
    TCustomPanel::AlignControls(AControl, Rect);
    // A wider border or bevel may have raised the minimum since the offset was set. The offset is
    // only ever raised here: from 2 to a minimum of 3, the buttons move by 1.
    const Integer minimum = MinButtonsOffset();
    const TPoint raised{std::max(FOffset.X, minimum), std::max(FOffset.Y, minimum)};
    if (raised == FOffset)
        return;
    const TPoint delta{raised.X - FOffset.X, raised.Y - FOffset.Y};
    FOffset = raised;
    if (!Loading())
        MoveButtons(delta.X, delta.Y);
}

void TSpeedBar::ChangeScale(Integer M, Integer D)
{
    DisableAlign();
    // The bits 1 and 2 stand for the horizontal and vertical offset, 4 and 8 for the button's
    // width and height. While loading only the values marked as set are scaled, later the whole
    // set: a width of 24 at 120 to 96 becomes 30.
    const Byte flags = Loading() ? FScaleFlags : Byte(1 | 2 | 4 | 8);
    if ((flags & 4) != 0 && !ControlStyle().Contains(csFixedWidth))
        FButtonSize.X = MulDiv(FButtonSize.X, M, D);
    if ((flags & 8) != 0 && !ControlStyle().Contains(csFixedHeight))
        FButtonSize.Y = MulDiv(FButtonSize.Y, M, D);
    if ((flags & 1) != 0)
        FOffset.X = MulDiv(FOffset.X, M, D);
    if ((flags & 2) != 0)
        FOffset.Y = MulDiv(FOffset.Y, M, D);
    UpdateGridSize();
    TCustomPanel::ChangeScale(M, D);
    // The base class has scaled the buttons on their own, so they get the bar's size back, and
    // visible ones are put on the new grid.
    ForEachItem([this](TSpeedItem *item) {
        TSpeedbarButton *button = item->Button();
        button->SetBounds(button->Left(), button->Top(), FButtonSize.X, FButtonSize.Y);
        if (item->Visible())
            SnapItem(item);
    });
    FScaleFlags = 0;
    EnableAlign();
}

void TSpeedBar::PosChanged()
{
    if (OnPosChanged)
        OnPosChanged(this);
}

void TSpeedBar::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case CM_VISIBLECHANGED:
        TCustomPanel::Dispatch(Message);
        if (!Loading()) {
            // Only the buttons follow the bar; the items keep their own wish, so showing the bar
            // again brings back just those that were visible.
            ForEachItem([this](TSpeedItem *item) {
                TSpeedbarButton *button = item->Button();
                button->SetVisible(item->Visible() && Visible());
                if (button->Visible())
                    button->SetParent(this);
            });
        }
        if (OnVisibleChanged)
            OnVisibleChanged(this);
        return;
    case CM_ENABLEDCHANGED:
        TCustomPanel::Dispatch(Message);
        if (!Loading() && !ComponentState().Contains(csDesigning)) {
            ForEachItem([this](TSpeedItem *item) {
                // Buttons being edited remain enabled even in a disabled bar.
                if (!item->Editing())
                    item->Button()->SetEnabled(item->Enabled() && Enabled());
            });
        }
        return;
    default:
        break;
    }
    TCustomPanel::Dispatch(Message);
}

// ---- painting ----

void TSpeedBar::Paint()
{
    if (FLockPaint)
        return;
    Integer border = BorderWidth();
    if (BevelOuter() != bvNone)
        border += BevelWidth();
    if (BevelInner() != bvNone)
        border += BevelWidth();
    const TRect client = ClientRect();
    const TRect r{client.Left + border, client.Top + border, client.Right - border, client.Bottom - border};
    TCustomPanel::Paint();

    TCanvas *canvas = Canvas();
    const TGraphic *graphic = FWallpaper->Graphic();
    // An empty picture is skipped; its zero width would otherwise be a divisor below.
    if (graphic != nullptr && graphic->Width() > 0 && graphic->Height() > 0) {
        const Integer saved = canvas->SaveDC();
        // The tiles run past the right and bottom edges, so drawing is limited to the area inside
        // the bevels until RestoreDC.
        canvas->IntersectClipRect(r);
        if (FOptions.Contains(sbStretchBitmap)) {
            canvas->StretchDraw(r, graphic);
        } else {
            // The loops include the last number, which adds the partly visible tile: 100 pixels
            // with a picture 30 wide give 3, so the tiles 0 to 3 cover 120.
            const Integer columns = (ClientWidth() - 2 * border) / graphic->Width();
            const Integer rows = (ClientHeight() - 2 * border) / graphic->Height();
            for (Integer row = 0; row <= rows; ++row)
                for (Integer column = 0; column <= columns; ++column)
                    canvas->Draw(r.Left + column * graphic->Width(), r.Top + row * graphic->Height(), graphic);
        }
        canvas->RestoreDC(saved);
    }

    const auto line = [canvas](Integer x1, Integer y1, Integer x2, Integer y2, TColor color) {
        canvas->Pen().SetColor(color);
        canvas->Pen().SetWidth(1);
        canvas->Pen().SetStyle(psSolid);
        canvas->MoveTo(x1, y1);
        canvas->LineTo(x2, y2);
    };
    const Integer L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    if (FBoundLines.Contains(blTop)) {
        line(L, T, R, T, clBtnShadow);
        line(L, T + 1, R, T + 1, clBtnHighlight);
    }
    if (FBoundLines.Contains(blLeft)) {
        line(L, T, L, B, clBtnShadow);
        // Below a top line the highlight starts one pixel lower, so it does not cut through the
        // shadow of that line.
        line(L + 1, FBoundLines.Contains(blTop) ? T + 1 : T, L + 1, B, clBtnHighlight);
    }
    if (FBoundLines.Contains(blBottom)) {
        line(L, B - 2, R, B - 2, clBtnShadow);
        line(L, B - 1, R, B - 1, clBtnHighlight);
    }
    if (FBoundLines.Contains(blRight)) {
        // LineTo leaves out the end point, so with a bottom line the shadow stops above that
        // line's highlight row.
        line(R - 2, T, R - 2, FBoundLines.Contains(blBottom) ? B - 1 : B, clBtnShadow);
        line(R - 1, T, R - 1, B, clBtnHighlight);
    }
}

// ---- stored layout ----

QString TSpeedBar::LayoutSection(const QString &Root) const
{
    // Root is empty or ends in a backslash, so the bar's own section name can follow directly.
    return Root + DefaultSectionName(const_cast<TSpeedBar *>(this));
}

TFormPlacement *TSpeedBar::IniStorage() const
{
    return FIniLink->Storage();
}

void TSpeedBar::SetIniStorage(TFormPlacement *Value)
{
    FIniLink->SetStorage(Value);
}

void TSpeedBar::IniSave()
{
    // The storage exists only while the placement is saving or loading, and outside of that
    // nothing is written.
    if (Owner() != nullptr && FIniLink->IniObject() != nullptr)
        SaveLayout(FIniLink->IniObject(), LayoutSection(FIniLink->RootSection()));
}

void TSpeedBar::IniLoad()
{
    if (Owner() != nullptr && FIniLink->IniObject() != nullptr)
        RestoreLayout(FIniLink->IniObject(), LayoutSection(FIniLink->RootSection()));
}

void TSpeedBar::SaveLayout(TIniFile *Storage, const QString &Section)
{
    if (Storage == nullptr)
        return;
    // Entries of an earlier, longer layout would otherwise remain behind the new ones.
    Storage->EraseSection(Section);
    Storage->WriteInteger(Section, QStringLiteral("Position"), Integer(Align()));
    // "Width" is the bar's thickness: its height at the top or bottom edge and its width at a
    // side.
    if (Align() == alTop || Align() == alBottom)
        Storage->WriteInteger(Section, QStringLiteral("Width"), Height());
    else if (Align() == alLeft || Align() == alRight)
        Storage->WriteInteger(Section, QStringLiteral("Width"), Width());
    Storage->WriteInteger(Section, QStringLiteral("Version"), FVersion);
    Storage->WriteInteger(Section, QStringLiteral("PixelsPerInch"), ScreenPixelsPerInch);
    Storage->WriteInteger(Section, QStringLiteral("BtnWidth"), BtnWidth());
    Storage->WriteInteger(Section, QStringLiteral("BtnHeight"), BtnHeight());
    Integer count = 0;
    ForEachItem([&](TSpeedItem *item) {
        // Skipped items take no number, so the entries run from 1 to count without gaps, as
        // RestoreLayout expects.
        if (!item->Visible() || !item->Stored())
            return;
        ++count;
        // An item OpenItem at 30, 3 is written as "OpenItem,30,3".
        Storage->WriteString(Section, QStringLiteral("Button%1").arg(count),
                             QStringLiteral("%1,%2,%3").arg(item->Name()).arg(item->Left()).arg(item->Top()));
    });
    Storage->WriteInteger(Section, QStringLiteral("Count"), count);
}

void TSpeedBar::RestoreLayout(TIniFile *Storage, const QString &Section)
{
    if (Storage == nullptr)
        return;
    const TAlign oldAlign = Align();
    // A layout of an older version is ignored as a whole. A missing entry reads as the current
    // version and passes.
    if (Storage->ReadInteger(Section, QStringLiteral("Version"), FVersion) < FVersion)
        return;
    if (FOptions.Contains(sbAllowDrag)) {
        const Integer stored = Storage->ReadInteger(Section, QStringLiteral("Position"), Integer(oldAlign));
        // A number outside the alignments and one that SetAlign refuses end up in the same place:
        // the bar goes to the top.
        try {
            if (stored < Integer(alNone) || stored > Integer(alClient))
                throw ESpeedbarError(AlignWhileAuto);
            SetAlign(TAlign(stored));
        } catch (const Exception &) {
            SetAlign(alTop);
        }
    }
    const TCustomForm *ownerForm = dynamic_cast<const TCustomForm *>(Owner());
    const Integer ownerPixels = ownerForm != nullptr ? ownerForm->PixelsPerInch() : 0;
    // Stored positions are pixels and fit only the density they were saved at. The alignment does
    // not depend on it and has already been applied, so a change is still announced before
    // leaving.
    if (Storage->ReadInteger(Section, QStringLiteral("PixelsPerInch"), ownerPixels) != ScreenPixelsPerInch) {
        if (Align() != oldAlign)
            PosChanged();
        return;
    }
    if (FOptions.Contains(sbAllowResize)) {
        if (Align() == alTop || Align() == alBottom)
            SetHeight(Storage->ReadInteger(Section, QStringLiteral("Width"), Height()));
        else if (Align() == alLeft || Align() == alRight)
            SetWidth(Storage->ReadInteger(Section, QStringLiteral("Width"), Width()));
    }
    if (Align() != oldAlign)
        PosChanged();
    const Integer count = Storage->ReadInteger(Section, QStringLiteral("Count"), 0);
    // Without stored buttons the present arrangement stays; hiding the items first would leave an
    // empty bar.
    if (count <= 0)
        return;
    // Items not named in the layout must end up hidden, so the bar starts from none and shows
    // those it finds.
    ForEachItem([](TSpeedItem *item) { item->SetVisible(false); });
    for (Integer n = 1; n <= count; ++n) {
        const ButtonEntry entry =
            ParseButtonEntry(Storage->ReadString(Section, QStringLiteral("Button%1").arg(n), QString()));
        TSpeedItem *item = FindItem(entry.Name);
        // The layout may name an item that no longer exists; the others are still placed.
        if (item == nullptr)
            continue;
        // A coordinate missing from the entry leaves the item where it is, and one below the
        // offset is raised: a stored left of 1 with an offset of 3 gives 3.
        item->SetLeft(std::max(FOffset.X, entry.Left.value_or(item->Left())));
        item->SetTop(std::max(FOffset.Y, entry.Top.value_or(item->Top())));
        item->SetVisible(true);
    }
    Invalidate();
}
