// Forms and the application object: top-level windows, modal loops, activation, showing hints and the global
// exception display.
#pragma once

#include "platform/controls/Controls.h"
#include "platform/controls/HintWindow.h"
#include "platform/rtl/Services.h"

#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TMainMenu;

enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TEnumSet<TBorderIcon>;
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = TEnumSet<TFormStateItem>;

// The record of WM_GETMINMAXINFO (LParam points to it): sizes of the outer window.
struct TMinMaxInfo
{
    TPoint ptReserved;
    TPoint ptMaxSize;
    TPoint ptMaxPosition;
    TPoint ptMinTrackSize;
    TPoint ptMaxTrackSize;
};

// A window's placement as Windows keeps it: the normal (restored) rectangle and the show command.
struct TWindowPlacement
{
    Cardinal flags = 0;
    Cardinal showCmd = 1;
    TPoint ptMinPosition{-1, -1};
    TPoint ptMaxPosition{-1, -1};
    TRect rcNormalPosition;
};
constexpr Cardinal WPF_SETMINPOSITION = 1;
constexpr Cardinal WPF_RESTORETOMAXIMIZED = 2;
constexpr Cardinal WA_INACTIVE = 0;
constexpr Cardinal WA_ACTIVE = 1;

using TCloseEvent = std::function<void(TObject *Sender, TCloseAction &Action)>;
using TCloseQueryEvent = std::function<void(TObject *Sender, bool &CanClose)>;

class TCustomForm : public TWinControl
{
public:
    explicit TCustomForm(TComponent *AOwner);
    ~TCustomForm() override;
    // Runs OnDestroy while the form is still whole, then frees it.
    void Free() override;
    // Fires OnCreate. Forms built in code call it at the end of their constructor (CreateForm does it).
    void AfterConstruction();

    void Show() override;
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    void Close();
    bool CloseQuery();
    // Runs a local event loop until ModalResult is set or the form closes; returns ModalResult.
    virtual Integer ShowModal();
    // Frees the form once the messages being handled now have returned.
    void Release();
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }

    TWinControl *ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl *Control);
    // Makes Control the focused control of the form: CM_EXIT up from the old one, CM_ENTER down to the new one,
    // then CM_FOCUSCHANGED. False when an exit handler moved the focus elsewhere.
    bool SetFocusedControl(TWinControl *Control);
    void FocusControl(TWinControl *Control);
    void DefocusControl(TWinControl *Control, bool Removing);
    bool Active() const { return FActive; }
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool Value) { FKeyPreview = Value; }
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons Value);
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState Value);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle Value) { FFormStyle = Value; }
    TFormState FormState() const { return FFormState; }
    TMainMenu *Menu() const { return FMenu; }
    void SetMenu(TMainMenu *Value);
    Integer PixelsPerInch() const { return ScreenPixelsPerInch; }
    void SetPixelsPerInch(Integer) {}
    TCanvas *Canvas() { return FCanvas.get(); }
    QString HelpFile() const { return FHelpFile; }
    void SetHelpFile(const QString &Value) { FHelpFile = Value; }

    // The window's placement (normal rectangle in outer window co-ordinates, show command), as Windows'
    // GetWindowPlacement and SetWindowPlacement handle it.
    TWindowPlacement GetWindowPlacement() const;
    void SetWindowPlacement(const TWindowPlacement &Placement);
    // The size of the window frame around the client area (known exactly once the window has been shown).
    TRect FrameWidths() const override;
    void SetFrameWidths(const TRect &Value);

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseQueryEvent OnCloseQuery;
    TCloseEvent OnClose;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnPaint;

    // The form's window becomes the active one (as Windows' activation does), without moving the focus;
    // ActivateWindow also gives the focus to the active control.
    void BecomeActiveWindow();
    void ActivateWindow();
    void SendCancelMode(TControl *Sender);
    // Applies the tracking limits the window procedure answers to WM_GETMINMAXINFO.
    void UpdateTrackingLimits();

protected:
    void Dispatch(TMessage &Message) override;
    void CreateParams(TCreateParams &Params) override;
    QWidget *CreateWidget(QWidget *ParentWidget, const TCreateParams &Params) override;
    void UpdateWidget() override;
    void ApplyWidgetGeometry() override;
    void VisibleChanged() override;
    bool IsTopLevelWindow() const override { return true; }
    TPoint ClientOrigin() const override;
    TRect GetClientRect() const override;
    void PaintWindow(TCanvas *DC) override;
    virtual void Activate();
    virtual void Deactivate();
    virtual void DoShow();
    virtual void DoHide();
    void QtCloseRequested() override;
    void QtGeometryChanged() override;
    void QtActivated() override;
    // The form's widget holds the menu bar above the client area.
    TPoint WidgetClientOffset() const override { return {0, MenuBarHeight()}; }
    virtual void DoClose(TCloseAction &Action);
    virtual void Paint();
    void CMDialogKey(TMessage &Message) override;
    void CMDialogChar(TMessage &Message) override;
    void WMSysCommand(TMessage &Message);
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    // The frame the window system draws around the form's widget (without the menu bar).
    TRect WindowFrame() const;
    // The main menu's bar: its height (0 without a menu), building it and opening a menu by its accelerator.
    Integer MenuBarHeight() const;
    void UpdateMenuBar();
    void MenuChanged();
    bool OpenMenuByAccelerator(QChar Key);
    void RunMenuCommand(Integer Command);
    // The bar goes with the form's widget; the pointer knows when.
    QPointer<QObject> FMenuBar;
    bool FMenuBarPending = false;
    void SetWindowFocus();
    void PlaceOnShow();
    void CloseModal();
    void LoseActivation();
    TSize ClampToTracking(Integer AWidth, Integer AHeight);
    bool FSettingGeometry = false;

    TWinControl *FActiveControl = nullptr;
    TWinControl *FFocusedControl = nullptr;
    TModalResult FModalResult = 0;
    bool FActive = false;
    bool FKeyPreview = false;
    bool FDestroyFired = false;
    bool FCreateFired = false;
    TPosition FPosition = poDesigned;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    TWindowState FWindowState = wsNormal;
    TFormStyle FFormStyle = fsNormal;
    TFormState FFormState;
    TMainMenu *FMenu = nullptr;
    std::unique_ptr<TControlCanvas> FCanvas;
    QString FHelpFile;
    TRect FFrame;
    bool FFrameKnown = false;
    // The outer rectangle came from SetWindowPlacement before the real frame was known.
    bool FPlacedOuter = false;
    TRect FNormalBounds;
    TPoint FMaxPosition{-1, -1};
    TPoint FMinPosition{-1, -1};

    friend class TApplication;
    friend class TScreen;
};

class TForm : public TCustomForm
{
public:
    explicit TForm(TComponent *AOwner) : TCustomForm(AOwner) {}
};

// While it lives, the shown windows that stay on top (the splash, a report's progress window) but Except are
// ordinary ones, so that the modal window or system dialog opened now, which has the keyboard, is not covered by
// them; they stay on top again when it ends. Modal forms and the file, folder and print dialogs hold one.
class TNormalizedTopMosts
{
public:
    explicit TNormalizedTopMosts(const TCustomForm *Except = nullptr);
    ~TNormalizedTopMosts();
    TNormalizedTopMosts(const TNormalizedTopMosts &) = delete;
    TNormalizedTopMosts &operator=(const TNormalizedTopMosts &) = delete;

private:
    std::vector<HWND> FNormalized;
};

// ---- Application ----

using TExceptionEvent = std::function<void(TObject *Sender, const std::exception &E)>;
using TIdleEvent = std::function<void(TObject *Sender, bool &Done)>;
using THelpEvent = std::function<bool(Word Command, Integer Data, bool &CallHelp)>;
using TMessageEvent = std::function<void(TMsg &Msg, bool &Handled)>;
using TShowHintEvent = std::function<void(QString &HintStr, bool &CanShow, THintInfo &HintInfo)>;
// A hook on the application's main window: true when it handled the message.
using TWindowHook = std::function<bool(TMessage &Message)>;

// Help commands of OnHelp.
enum : Word {
    HELP_CONTEXT = 0x0001,
    HELP_QUIT = 0x0002,
    HELP_CONTENTS = 0x0003,
    HELP_HELPONHELP = 0x0004,
    HELP_FINDER = 0x000B
};

class TApplication : public TComponent
{
public:
    explicit TApplication(TComponent *AOwner);
    ~TApplication() override;

    QString Title() const { return FTitle; }
    void SetTitle(const QString &Value) { FTitle = Value; }
    QString ExeName() const;
    TCustomForm *MainForm() const { return FMainForm; }
    void SetMainForm(TCustomForm *Form) { FMainForm = Form; }
    // Creates a form owned by the application; the first one made becomes the main form.
    template <class T> T *CreateForm()
    {
        T *form = new T(this);
        if (!FMainForm)
            FMainForm = form;
        form->AfterConstruction();
        return form;
    }
    void Initialize() {}
    // Shows the main form and runs the message loop until Terminate or the main form closes.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminate; }
    void ProcessMessages();
    // Waits for and handles one event; runs the idle handling when nothing else was there.
    void HandleMessage();
    // Shows the current exception (called inside a catch block) through OnException or the standard display.
    void HandleException(TObject *Sender);
    void ShowException(const std::exception &E);
    int MessageBox(const QString &Text, const QString &Caption, int Flags);

    QString HelpFile() const { return FHelpFile; }
    void SetHelpFile(const QString &Value) { FHelpFile = Value; }
    bool HelpContext(Integer Context);
    bool HelpCommand(Word Command, Integer Data);
    bool HelpJump(const QString &) { return false; }

    QString Hint() const { return FHint; }
    void SetHint(const QString &Value);
    TColor HintColor() const { return FHintColor; }
    void SetHintColor(TColor Value) { FHintColor = Value; }
    Integer HintPause() const { return FHintPause; }
    void SetHintPause(Integer Value) { FHintPause = Value; }
    Integer HintShortPause() const { return FHintShortPause; }
    void SetHintShortPause(Integer Value) { FHintShortPause = Value; }
    Integer HintHidePause() const { return FHintHidePause; }
    void SetHintHidePause(Integer Value) { FHintHidePause = Value; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    bool ShowMainForm() const { return FShowMainForm; }
    void SetShowMainForm(bool Value) { FShowMainForm = Value; }
    bool UpdateFormatSettings() const { return FUpdateFormatSettings; }
    void SetUpdateFormatSettings(bool Value) { FUpdateFormatSettings = Value; }
    bool UpdateMetricSettings() const { return FUpdateMetricSettings; }
    void SetUpdateMetricSettings(bool Value) { FUpdateMetricSettings = Value; }
    void CancelHint();
    void HideHint();
    void ActivateHint(TPoint CursorPos);
    THintWindow *HintWindow() const { return FHintWindow; }

    // The hidden application window: minimize state and the main-window hooks.
    HWND Handle();
    bool Active() const { return FActive; }
    void Minimize();
    void Restore();
    bool IsIconic() const { return FIconic; }
    void HookMainWindow(const TWindowHook &Hook, const void *Id);
    void UnhookMainWindow(const void *Id);
    void BringToFront();

    // For the layer: the mouse moved or left a window, a control went away, idle time came.
    void UpdateMouseControl(TPoint ScreenPos);
    void MouseLeftWindow(TWinControl *Window);
    void HintMouseMessage(TControl *Control, const TMessage &Message);
    void ControlDestroyed(TControl *Control);
    void Idle();
    // The application became active (one of its windows was activated) or inactive (none of its windows is
    // active any more); OnActivate and OnDeactivate fire on each change.
    void ActivateApplication();
    void DeactivateApplication();
    void ModalStarted() { ++FModalLevel; }
    void ModalFinished() { --FModalLevel; }
    Integer ModalLevel() const { return FModalLevel; }

    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TExceptionEvent OnException;
    TIdleEvent OnIdle;
    THelpEvent OnHelp;
    TNotifyEvent OnHint;
    TMessageEvent OnMessage;
    TNotifyEvent OnMinimize;
    TNotifyEvent OnRestore;
    TShowHintEvent OnShowHint;

private:
    void WndProc(TMessage &Message);
    void HintTimerExpired();
    void StartHintTimer(Integer Value);
    void StopHintTimer();

    QString FTitle;
    TCustomForm *FMainForm = nullptr;
    bool FTerminate = false;
    bool FRunning = false;
    QString FHelpFile;
    QString FHint;
    TColor FHintColor = clInfoBk;
    Integer FHintPause = 500;
    Integer FHintShortPause = 50;
    Integer FHintHidePause = 2500;
    bool FShowHint = true;
    bool FShowMainForm = true;
    bool FUpdateFormatSettings = true;
    bool FUpdateMetricSettings = true;
    THintWindow *FHintWindow = nullptr;
    TControl *FMouseControl = nullptr;
    TControl *FHintControl = nullptr;
    bool FHintActive = false;
    int FHintTimer = 0;
    bool FHintTimerIsHide = false;
    TRect FHintCursorRect;
    HWND FHandle = 0;
    bool FActive = false;
    bool FIconic = false;
    Integer FModalLevel = 0;
    struct HookEntry
    {
        TWindowHook Hook;
        const void *Id;
    };
    std::vector<HookEntry> FWindowHooks;
    bool ProcessQueuedMessage();
};

extern TApplication *Application;

// An exception from an event handler run by the layer: hand it to the application after the event returned.
void HandleExceptionLater(std::exception_ptr Error);
