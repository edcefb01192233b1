// The placement component of a form: restore on show, save on close and destruction, the tracking limits and
// the fixed size through the form's window messages, and the links of other components to its storage.
#include "controls/Placemnt.h"

#include <algorithm>

namespace {

// The frame sizes of the classic window metrics, by border style (border, dialog frame, sizing frame).
TPoint FrameMetrics(TFormBorderStyle Style)
{
    // UpdatePlacement negates this pair to place a maximized window: a sizeable form gives {4, 4}
    // and so the corner {-4, -4}, which puts its frame just past the screen edge. A form without a
    // border stays at {0, 0}.
    switch (Style) {
    case bsSingle:
    case bsToolWindow:
        return {1, 1};
    case bsDialog:
        return {3, 3};
    case bsSizeable:
    case bsSizeToolWin:
        return {4, 4};
    case bsNone:
        break;
    }
    return {0, 0};
}

} // namespace

// ---- TWinMinMaxInfo ----

void TWinMinMaxInfo::Assign(TPersistent *Source)
{
    // A null or foreign source fails the cast and is left to the base class. The values are copied
    // as one block, so the owner is told once and not per field as with the setters.
    if (auto *other = dynamic_cast<TWinMinMaxInfo *>(Source)) {
        FMinMaxInfo = other->FMinMaxInfo;
        if (FOwner)
            FOwner->MinMaxInfoModified();
        return;
    }
    TPersistent::Assign(Source);
}

// Field refers to a member of FMinMaxInfo. Setting the value it already has stops here, which
// spares the owner an update of the window and its hook.
void TWinMinMaxInfo::SetValue(Integer &Field, Integer Value)
{
    if (Field == Value)
        return;
    Field = Value;
    if (FOwner)
        FOwner->MinMaxInfoModified();
}

// The answer decides whether the window hook has limits to apply. A single value is enough to turn
// it false, for instance a minimum width of 300 with the rest at 0.
bool TWinMinMaxInfo::DefaultMinMaxInfo() const
{
    const TMinMaxInfo &i = FMinMaxInfo;
    return i.ptMaxPosition.X == 0 && i.ptMaxPosition.Y == 0 && i.ptMaxSize.X == 0 && i.ptMaxSize.Y == 0 &&
           i.ptMaxTrackSize.X == 0 && i.ptMaxTrackSize.Y == 0 && i.ptMinTrackSize.X == 0 && i.ptMinTrackSize.Y == 0;
}

// ---- TIniLink ----

TIniLink::~TIniLink()
{
    // The handlers go first, so nothing can be called back while the link is taken apart; then the
    // placement forgets the link and its next save cannot reach a destroyed object.
    OnSave = nullptr;
    OnLoad = nullptr;
    SetStorage(nullptr);
}

void TIniLink::SetStorage(TFormPlacement *Value)
{
    // Setting the same placement again must stop here, or AddLink would enter the link a second
    // time and its settings would be saved twice.
    if (FStorage == Value)
        return;
    // FStorage is changed inside RemoveLink and AddLink, which keep it and the placement's list in
    // step. With a null Value the link simply ends up detached.
    if (FStorage)
        FStorage->RemoveLink(this);
    if (Value)
        Value->AddLink(this);
}

TIniFile *TIniLink::IniObject() const
{
    // The placement opens its storage for the length of a save or load, so this is null outside
    // those moments.
    return FStorage ? FStorage->Storage() : nullptr;
}

QString TIniLink::RootSection() const
{
    // The field is read directly because IniSection() would put in a default name. A section set
    // to "Main" gives "Main\", to which the link's user appends a name of its own.
    if (!FStorage || FStorage->FIniSection.isEmpty())
        return {};
    return FStorage->FIniSection + u'\\';
}

void TIniLink::SaveToIni()
{
    if (OnSave)
        OnSave(this);
}

void TIniLink::LoadFromIni()
{
    if (OnLoad)
        OnLoad(this);
}

// ---- TFormPlacement ----

TFormPlacement::TFormPlacement(TComponent *AOwner)
    : TComponent(AOwner), FMinMaxInfo(std::make_unique<TWinMinMaxInfo>(this))
{
    // With an owner that is not a form, the window steps are skipped, but the links and the save
    // and restore events still work.
    FForm = dynamic_cast<TCustomForm *>(AOwner);
    if (FForm) {
        FFormComponent = AOwner;
        FOptions = {fpState, fpPosition};
    }
    FWinHook = new TExWindowHook(this);
    // The hook stays off until CheckToggleHook has given it the form and found something for it to
    // do.
    FWinHook->SetActive(false);
    FWinHook->AfterMessage = [this](TObject *Sender, TMessage &Msg, bool &Handled) {
        WndMessage(Sender, Msg, Handled);
    };
}

TFormPlacement::~TFormPlacement()
{
    CloseStorage();
    // SetStorage takes the link out of FLinks through RemoveLink, so the list shrinks with each
    // pass; an iterator over it would be invalidated.
    while (!FLinks.empty())
        FLinks.back()->SetStorage(nullptr);
    FWinHook->AfterMessage = nullptr;
    FWinHook->SetActive(false);
    // The form gets its handlers back only if Loaded replaced them and the form is still whole;
    // they would otherwise go on calling this destroyed object.
    if (!Designing() && FChained && FForm && !OwnerGoing()) {
        FForm->OnShow = FSaveFormShow;
        FForm->OnCloseQuery = FSaveFormCloseQuery;
        FForm->OnDestroy = FSaveFormDestroy;
    }
}

bool TFormPlacement::OwnerGoing() const
{
    // A going owner takes its components out of its list before it frees them, so Owner() is no longer set
    // while the form frees us, and the form's own part is already destroyed.
    return FFormComponent && FFormComponent->ComponentState().Contains(csDestroying);
}

QString TFormPlacement::IniFileName() const
{
    if (FIniFileName.isEmpty() && !Designing())
        return FUseRegistry ? DefaultRegistryKey() : DefaultIniFileName();
    return FIniFileName;
}

QString TFormPlacement::IniSection() const
{
    if (FIniSection.isEmpty() && !Designing())
        return DefaultSectionName(Owner());
    return FIniSection;
}

void TFormPlacement::Loaded()
{
    // Read before the base call, because TComponent::Loaded clears the loading state.
    const bool wasLoading = Loading();
    TComponent::Loaded();
    if (Designing() || !FForm)
        return;
    // Chaining twice would store our own handlers as the form's, and FormShow would then call
    // itself without end.
    if (wasLoading && !FChained) {
        FChained = true;
        FSaveFormShow = FForm->OnShow;
        FSaveFormCloseQuery = FForm->OnCloseQuery;
        FSaveFormDestroy = FForm->OnDestroy;
        FForm->OnShow = [this](TObject *Sender) { FormShow(Sender); };
        FForm->OnCloseQuery = [this](TObject *Sender, bool &CanClose) { FormCloseQuery(Sender, CanClose); };
        FForm->OnDestroy = [this](TObject *Sender) { FormDestroy(Sender); };
        FDefMaximize = FForm->BorderIcons().Contains(biMaximize);
        if (FPreventResize)
            UpdatePreventResize();
    }
    // Limits read during loading could not switch the hook on, since MinMaxInfoModified skips that
    // step while loading; they take effect here.
    CheckToggleHook();
}

// ---- The form's events ----

void TFormPlacement::FormShow(TObject *Sender)
{
    // The restore comes before the form's own OnShow, so that handler sees the restored window and
    // may still change it. A failing restore is reported and does not stop the handler.
    if (FActive) {
        try {
            RestoreFormPlacement();
        } catch (...) {
            Application->HandleException(this);
        }
    }
    if (FSaveFormShow)
        FSaveFormShow(Sender);
}

void TFormPlacement::FormCloseQuery(TObject *Sender, bool &CanClose)
{
    // The form's own handler is asked first, since its refusal must prevent the save. A successful
    // save sets FSaved, and FormDestroy then leaves the storage alone.
    if (FSaveFormCloseQuery)
        FSaveFormCloseQuery(Sender, CanClose);
    if (CanClose && FActive && FForm && FForm->HandleAllocated()) {
        try {
            SaveFormPlacement();
        } catch (...) {
            Application->HandleException(this);
        }
    }
}

void TFormPlacement::FormDestroy(TObject *Sender)
{
    // This catches a form that goes away without a saving close query, or whose save there failed.
    // FDestroying marks the case for SavePlacement, which writes it as "Visible".
    if (FActive && !FSaved) {
        FDestroying = true;
        try {
            SaveFormPlacement();
        } catch (...) {
            Application->HandleException(this);
        }
        FDestroying = false;
    }
    if (FSaveFormDestroy)
        FSaveFormDestroy(Sender);
}

// ---- Storage ----

TFormPlacement::TStorageScope::TStorageScope(TFormPlacement *Placement)
    : FPlacement(Placement), FOpened(Placement->Storage() == nullptr)
{
    // Scopes may nest: PlacementReadString called from RestoreFormPlacement finds the storage
    // open, keeps FOpened false and so leaves it open for the outer scope.
    if (FOpened)
        FPlacement->OpenStorage();
}

TFormPlacement::TStorageScope::~TStorageScope()
{
    if (FOpened)
        FPlacement->CloseStorage();
}

void TFormPlacement::OpenStorage()
{
    // Closing first keeps at most one of the two pointers set. FUseRegistry is asked here, so a
    // change made while the storage is open counts from the next opening.
    CloseStorage();
    if (FUseRegistry) {
        FRegIniFile = std::make_unique<TRegIniFile>(IniFileName());
    } else {
        // A name without a directory (the default one) is kept in the profile directory.
        FIniFile = std::make_unique<TIniFile>(IniFileName());
    }
}

void TFormPlacement::CloseStorage()
{
    // Pointers handed out by Storage() and IniObject() end here and must not be kept past the save
    // or load they were fetched in.
    FIniFile.reset();
    FRegIniFile.reset();
}

TIniFile *TFormPlacement::Storage() const
{
    if (FRegIniFile)
        return FRegIniFile.get();
    return FIniFile.get();
}

QString TFormPlacement::PlacementReadString(const QString &Section, const QString &Ident, const QString &Default)
{
    TStorageScope scope(this);
    // The overload is chosen by the pointer's static type. Passing Storage() would pick the
    // TIniFile version for a registry profile too.
    return FRegIniFile ? StorageReadString(FRegIniFile.get(), Section, Ident, Default)
                       : StorageReadString(FIniFile.get(), Section, Ident, Default);
}

void TFormPlacement::PlacementWriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    TStorageScope scope(this);
    if (FRegIniFile)
        StorageWriteString(FRegIniFile.get(), Section, Ident, Value);
    else
        StorageWriteString(FIniFile.get(), Section, Ident, Value);
}

// ---- Saving and restoring ----

void TFormPlacement::SaveFormPlacement()
{
    // A form that was never shown would overwrite its stored placement with its designed one.
    if (FActive && !FRestored)
        return;
    // FSaved is set last: if a step below throws, it stays false and FormDestroy tries again.
    TStorageScope scope(this);
    SavePlacement();
    SavePlacementEvent();
    FSaved = true;
}

void TFormPlacement::SavePlacement()
{
    if (FForm) {
        const QString section = IniSection();
        if (FRegIniFile)
            WriteWindowPlacement(FForm, FRegIniFile.get(), section);
        else
            WriteWindowPlacement(FForm, FIniFile.get(), section);
        TIniFile *storage = Storage();
        if (FOptions.Contains(fpActiveControl) && FForm->ActiveControl())
            storage->WriteString(section, QStringLiteral("ActiveControl"), FForm->ActiveControl()->Name());
        storage->WriteBool(section, QStringLiteral("Visible"), FDestroying);
    }
    // A link's handler may attach or detach links, which changes FLinks, so the loop runs over a
    // copy.
    const std::vector<TIniLink *> links = FLinks;
    for (TIniLink *link : links)
        link->SaveToIni();
}

void TFormPlacement::RestoreFormPlacement()
{
    // A new showing starts a new cycle: a form that was closed, saved and shown again has to be
    // saved once more.
    FSaved = false;
    {
        TStorageScope scope(this);
        RestorePlacement();
        // Set only after the placement was read: if reading throws, SaveFormPlacement of an active
        // placement refuses to overwrite what is stored. It precedes the event so that a handler
        // may save.
        FRestored = true;
        RestorePlacementEvent();
        if (FOptions.Contains(fpActiveControl) && FForm) {
            const QString name = PlacementReadString(IniSection(), QStringLiteral("ActiveControl"), QString());
            auto *control = dynamic_cast<TWinControl *>(FForm->FindComponent(name));
            // The stored name can belong to a control that now sits on another form or cannot take
            // the focus, and such a control is passed over.
            if (control && GetParentForm(control) == FForm && control->CanFocus())
                FForm->SetActiveControl(control);
        }
    }
    UpdatePlacement();
}

void TFormPlacement::RestorePlacement()
{
    if (FForm) {
        const bool position = FOptions.Contains(fpPosition);
        const bool state = FOptions.Contains(fpState);
        if (FRegIniFile)
            ReadWindowPlacement(FForm, FRegIniFile.get(), IniSection(), position, state);
        else
            ReadWindowPlacement(FForm, FIniFile.get(), IniSection(), position, state);
    }
    const std::vector<TIniLink *> links = FLinks;
    for (TIniLink *link : links)
        link->LoadFromIni();
}

void TFormPlacement::SavePlacementEvent()
{
    if (OnSavePlacement)
        OnSavePlacement(this);
}

void TFormPlacement::RestorePlacementEvent()
{
    if (OnRestorePlacement)
        OnRestorePlacement(this);
}

// ---- Tracking limits and the fixed size ----

void TFormPlacement::UpdatePlacement()
{
    // This serves the plain case, with neither a fixed size nor tracking limits. In the other
    // cases WndMessage answers for the window.
    if (!FForm || !FForm->HandleAllocated() || Loading() || FPreventResize || !FMinMaxInfo->DefaultMinMaxInfo())
        return;
    TWindowPlacement placement = FForm->GetWindowPlacement();
    const TPoint frame = FrameMetrics(FForm->BorderStyle());
    placement.ptMaxPosition = {-frame.X, -frame.Y};
    // Applying a placement also applies its show command, which could bring up a hidden window.
    if (!FormWindowVisible(FForm))
        placement.showCmd = SW_HIDE;
    FForm->SetWindowPlacement(placement);
}

void TFormPlacement::SetPreventResize(bool Value)
{
    if (!FForm || FPreventResize == Value)
        return;
    FPreventResize = Value;
    // While the form is being built, Loaded applies it once everything is read.
    if (Loading())
        return;
    // With the fixed size just switched on, this call returns at once; it matters when switching
    // it off, where the maximized corner is set again.
    UpdatePlacement();
    UpdatePreventResize();
    CheckToggleHook();
}

void TFormPlacement::UpdatePreventResize()
{
    if (Designing() || !FForm)
        return;
    // What the form had before it was fixed is what it gets back.
    if (FPreventResize)
        FDefMaximize = FForm->BorderIcons().Contains(biMaximize);
    // The window is recreated for its new border icons: no placement is saved or restored meanwhile.
    const bool wasActive = FActive;
    FActive = false;
    TBorderIcons icons = FForm->BorderIcons();
    // The maximize button returns only to a form that had it before, and not to a dialog.
    if (FPreventResize)
        icons.Exclude(biMaximize);
    else if (FDefMaximize && FForm->BorderStyle() != bsDialog)
        icons.Include(biMaximize);
    FForm->SetBorderIcons(icons);
    FActive = wasActive;
}

void TFormPlacement::CheckToggleHook()
{
    if (!FForm || Designing())
        return;
    FWinHook->SetWinControl(FForm);
    // The hook runs only while it has work: resetting the last limit to 0 on a form without a
    // fixed size switches it off again.
    FWinHook->SetActive(FPreventResize || !FMinMaxInfo->DefaultMinMaxInfo());
    // The window keeps its tracking limits until asked again.
    FForm->UpdateTrackingLimits();
}

void TFormPlacement::MinMaxInfoModified()
{
    UpdatePlacement();
    if (!Loading())
        CheckToggleHook();
}

void TFormPlacement::WndMessage(TObject *, TMessage &Msg, bool &)
{
    // The window has already handled the message, so Msg.Result holds its answer, which is
    // corrected here.
    if (FPreventResize && FForm) {
        switch (Msg.Msg) {
        case WM_GETMINMAXINFO:
            if (FormWindowVisible(FForm)) {
                auto *info = reinterpret_cast<TMinMaxInfo *>(Msg.LParam);
                // Equal minimum and maximum sizes leave no room for resizing: at 400 by 300, both
                // limits become {400, 300}.
                info->ptMinTrackSize = {FForm->Width(), FForm->Height()};
                info->ptMaxTrackSize = info->ptMinTrackSize;
                Msg.Result = 1;
            }
            break;
        case WM_NCHITTEST:
            // The hit codes from HTLEFT to HTBOTTOMRIGHT are the sizing edges and corners. The
            // caption's code lies outside that range, so the window can still be moved.
            if (Msg.Result >= HTLEFT && Msg.Result <= HTBOTTOMRIGHT)
                Msg.Result = HTNOWHERE;
            break;
        case WM_INITMENUPOPUP:
            // The windows of this platform have no system menu whose size and maximize commands could be greyed.
            if (HIWORD(Msg.LParam) != 0)
                Msg.Result = 1;
            break;
        default:
            break;
        }
        // A fixed size takes precedence, and the tracking limits below are not looked at.
        return;
    }
    if (Msg.Msg != WM_GETMINMAXINFO)
        return;
    auto *info = reinterpret_cast<TMinMaxInfo *>(Msg.LParam);
    // MinMaxInfoModified updates the placement before it switches the hook off, so a message can
    // still arrive here with the limits just reset to 0.
    if (FMinMaxInfo->DefaultMinMaxInfo()) {
        info->ptMaxPosition = {0, 0};
    } else {
        const TMinMaxInfo &limits = FMinMaxInfo->MinMaxInfo();
        // With a minimum width of 300 and zeros elsewhere, only ptMinTrackSize.X is replaced.
        auto take = [](Integer &field, Integer value) {
            if (value != 0)
                field = value;
        };
        take(info->ptMinTrackSize.X, limits.ptMinTrackSize.X);
        take(info->ptMinTrackSize.Y, limits.ptMinTrackSize.Y);
        take(info->ptMaxTrackSize.X, limits.ptMaxTrackSize.X);
        take(info->ptMaxTrackSize.Y, limits.ptMaxTrackSize.Y);
        take(info->ptMaxSize.X, limits.ptMaxSize.X);
        take(info->ptMaxSize.Y, limits.ptMaxSize.Y);
        take(info->ptMaxPosition.X, limits.ptMaxPosition.X);
        take(info->ptMaxPosition.Y, limits.ptMaxPosition.Y);
    }
    Msg.Result = 1;
}

void TFormPlacement::AddLink(TIniLink *Link)
{
    FLinks.push_back(Link);
    Link->FStorage = this;
}

void TFormPlacement::RemoveLink(TIniLink *Link)
{
    // Both sides of the tie are undone here; SetStorage relies on it when a link moves to another
    // placement.
    Link->FStorage = nullptr;
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), Link), FLinks.end());
}
