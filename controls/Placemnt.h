// Where and how a window's position, size and state persist between runs: storage names, the placement keys,
// the placement component a form drops in, and the link through which other components store their own
// settings at the same moments.
#pragma once

#include "controls/ExHook.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/IniFiles.h"

#include <QString>

#include <memory>
#include <vector>

// The registry profile of this platform, which has no registry: a settings file of its own per key, kept in the
// profile directory beside the settings files named without a directory ("Software\Tresoria" is
// "registry/Software/Tresoria.ini" there).
class TRegIniFile : public TIniFile
{
public:
    explicit TRegIniFile(const QString &Key);
    const QString &Key() const { return FKey; }
    // The file that holds the key.
    static QString KeyFileName(const QString &Key);

private:
    QString FKey;
};

// Names.
QString DefaultSectionName(TComponent *Component);
QString DefaultIniFileName();
QString DefaultRegistryKey();
QString ScreenSuffix();

// The storage routines accept either kind of profile and do nothing (reading: return the default) without one.
QString StorageReadString(TIniFile *Storage, const QString &Section, const QString &Ident, const QString &Default);
QString StorageReadString(TRegIniFile *Storage, const QString &Section, const QString &Ident, const QString &Default);
void StorageWriteString(TIniFile *Storage, const QString &Section, const QString &Ident, const QString &Value);
void StorageWriteString(TRegIniFile *Storage, const QString &Section, const QString &Ident, const QString &Value);
Integer StorageReadInteger(TIniFile *Storage, const QString &Section, const QString &Ident, Integer Default);
Integer StorageReadInteger(TRegIniFile *Storage, const QString &Section, const QString &Ident, Integer Default);
void StorageWriteInteger(TIniFile *Storage, const QString &Section, const QString &Ident, Integer Value);
void StorageWriteInteger(TRegIniFile *Storage, const QString &Section, const QString &Ident, Integer Value);
void StorageEraseSection(TIniFile *Storage, const QString &Section);
void StorageEraseSection(TRegIniFile *Storage, const QString &Section);

// The key with the screen suffix first, the plain key when that gives nothing.
void ReadScreenString(TIniFile *Storage, const QString &Section, const QString &Key, QString &Value);
void ReadScreenString(TRegIniFile *Storage, const QString &Section, const QString &Key, QString &Value);
// Both keys.
void WriteScreenString(TIniFile *Storage, const QString &Section, const QString &Key, const QString &Value);
void WriteScreenString(TRegIniFile *Storage, const QString &Section, const QString &Key, const QString &Value);

void WriteWindowPlacement(TCustomForm *Form, TIniFile *Storage, const QString &Section);
void WriteWindowPlacement(TCustomForm *Form, TRegIniFile *Storage, const QString &Section);
void ReadWindowPlacement(TCustomForm *Form, TIniFile *Storage, const QString &Section, bool LoadPosition,
                         bool LoadState);
void ReadWindowPlacement(TCustomForm *Form, TRegIniFile *Storage, const QString &Section, bool LoadPosition,
                         bool LoadState);

// Whether the form's window is on the screen.
bool FormWindowVisible(TCustomForm *Form);

// A stored rectangle that lies outside every screen (saved on a larger or another screen) moved onto the
// nearest one, shrunk only where it does not fit; a rectangle that shows on some screen is returned as it is.
TRect MoveOntoNearestScreen(const TRect &R, const std::vector<TRect> &Screens);

class TFormPlacement;

// Tracking limits for WM_GETMINMAXINFO; 0 leaves the window system's value.
class TWinMinMaxInfo : public TPersistent
{
public:
    explicit TWinMinMaxInfo(TFormPlacement *AOwner) : FOwner(AOwner) {}
    void Assign(TPersistent *Source) override;

    Integer MaxPosLeft() const { return FMinMaxInfo.ptMaxPosition.X; }
    Integer MaxPosTop() const { return FMinMaxInfo.ptMaxPosition.Y; }
    Integer MaxSizeHeight() const { return FMinMaxInfo.ptMaxSize.Y; }
    Integer MaxSizeWidth() const { return FMinMaxInfo.ptMaxSize.X; }
    Integer MaxTrackHeight() const { return FMinMaxInfo.ptMaxTrackSize.Y; }
    Integer MaxTrackWidth() const { return FMinMaxInfo.ptMaxTrackSize.X; }
    Integer MinTrackHeight() const { return FMinMaxInfo.ptMinTrackSize.Y; }
    Integer MinTrackWidth() const { return FMinMaxInfo.ptMinTrackSize.X; }
    void SetMaxPosLeft(Integer Value) { SetValue(FMinMaxInfo.ptMaxPosition.X, Value); }
    void SetMaxPosTop(Integer Value) { SetValue(FMinMaxInfo.ptMaxPosition.Y, Value); }
    void SetMaxSizeHeight(Integer Value) { SetValue(FMinMaxInfo.ptMaxSize.Y, Value); }
    void SetMaxSizeWidth(Integer Value) { SetValue(FMinMaxInfo.ptMaxSize.X, Value); }
    void SetMaxTrackHeight(Integer Value) { SetValue(FMinMaxInfo.ptMaxTrackSize.Y, Value); }
    void SetMaxTrackWidth(Integer Value) { SetValue(FMinMaxInfo.ptMaxTrackSize.X, Value); }
    void SetMinTrackHeight(Integer Value) { SetValue(FMinMaxInfo.ptMinTrackSize.Y, Value); }
    void SetMinTrackWidth(Integer Value) { SetValue(FMinMaxInfo.ptMinTrackSize.X, Value); }

    const TMinMaxInfo &MinMaxInfo() const { return FMinMaxInfo; }
    // All eight values 0.
    bool DefaultMinMaxInfo() const;

private:
    void SetValue(Integer &Field, Integer Value);
    TFormPlacement *FOwner;
    TMinMaxInfo FMinMaxInfo{};
};

// Another component's settings in the placement's storage, saved and loaded at the placement's moments.
class TIniLink : public TPersistent
{
public:
    TIniLink() = default;
    ~TIniLink() override;

    TFormPlacement *Storage() const { return FStorage; }
    void SetStorage(TFormPlacement *Value);
    // The placement's open storage, or null while it is closed.
    TIniFile *IniObject() const;
    // The placement's IniSection as set (not its default) followed by "\", or empty.
    QString RootSection() const;

    virtual void SaveToIni();
    virtual void LoadFromIni();

    TNotifyEvent OnSave;
    TNotifyEvent OnLoad;

private:
    TFormPlacement *FStorage = nullptr;

    friend class TFormPlacement;
};

enum TPlacementOption { fpState, fpPosition, fpActiveControl };
using TPlacementOptions = TEnumSet<TPlacementOption>;

class TFormPlacement : public TComponent
{
public:
    explicit TFormPlacement(TComponent *AOwner);
    ~TFormPlacement() override;

    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    QString IniFileName() const;
    void SetIniFileName(const QString &Value) { FIniFileName = Value; }
    QString IniSection() const;
    void SetIniSection(const QString &Value) { FIniSection = Value; }
    TWinMinMaxInfo *MinMaxInfo() { return FMinMaxInfo.get(); }
    void SetMinMaxInfo(TWinMinMaxInfo *Value) { FMinMaxInfo->Assign(Value); }
    TPlacementOptions Options() const { return FOptions; }
    void SetOptions(TPlacementOptions Value) { FOptions = Value; }
    bool PreventResize() const { return FPreventResize; }
    void SetPreventResize(bool Value);
    bool UseRegistry() const { return FUseRegistry; }
    void SetUseRegistry(bool Value) { FUseRegistry = Value; }

    void SaveFormPlacement();
    void RestoreFormPlacement();
    // Open the storage for the call when it is closed, and close it again afterwards.
    virtual QString PlacementReadString(const QString &Section, const QString &Ident, const QString &Default);
    virtual void PlacementWriteString(const QString &Section, const QString &Ident, const QString &Value);

    // The open storage (either kind), or null.
    TIniFile *Storage() const;
    bool Restored() const { return FRestored; }
    bool Saved() const { return FSaved; }

    TNotifyEvent OnSavePlacement;
    TNotifyEvent OnRestorePlacement;

protected:
    void Loaded() override;
    virtual void SavePlacement();
    virtual void RestorePlacement();
    virtual void SavePlacementEvent();
    virtual void RestorePlacementEvent();

private:
    // The storage stays open for the scope; it opens only when it was closed, and closes only what it opened.
    class TStorageScope
    {
    public:
        explicit TStorageScope(TFormPlacement *Placement);
        ~TStorageScope();
        TStorageScope(const TStorageScope &) = delete;
        TStorageScope &operator=(const TStorageScope &) = delete;

    private:
        TFormPlacement *FPlacement;
        bool FOpened;
    };

    void OpenStorage();
    void CloseStorage();
    bool Loading() const { return ComponentState().Contains(csLoading); }
    bool Designing() const { return ComponentState().Contains(csDesigning); }
    bool OwnerGoing() const;
    void FormShow(TObject *Sender);
    void FormCloseQuery(TObject *Sender, bool &CanClose);
    void FormDestroy(TObject *Sender);
    void UpdatePlacement();
    void UpdatePreventResize();
    void CheckToggleHook();
    void MinMaxInfoModified();
    void WndMessage(TObject *Sender, TMessage &Msg, bool &Handled);
    void AddLink(TIniLink *Link);
    void RemoveLink(TIniLink *Link);

    bool FActive = true;
    QString FIniFileName;
    QString FIniSection;
    std::unique_ptr<TIniFile> FIniFile;
    bool FUseRegistry = false;
    std::unique_ptr<TRegIniFile> FRegIniFile;
    std::vector<TIniLink *> FLinks;
    TPlacementOptions FOptions;
    bool FSaved = false;
    bool FRestored = false;
    bool FDestroying = false;
    bool FPreventResize = false;
    std::unique_ptr<TWinMinMaxInfo> FMinMaxInfo;
    bool FDefMaximize = false;
    TExWindowHook *FWinHook = nullptr;
    TNotifyEvent FSaveFormShow;
    TNotifyEvent FSaveFormDestroy;
    TCloseQueryEvent FSaveFormCloseQuery;
    // The owner when it is a form; remembered at creation, since the owner may be half destroyed later.
    TCustomForm *FForm = nullptr;
    // The same form as a component: while it is going, only its component part is still alive to be asked.
    TComponent *FFormComponent = nullptr;
    bool FChained = false;

    friend class TWinMinMaxInfo;
    friend class TIniLink;
};
