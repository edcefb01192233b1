// Forms: top-level windows, showing and closing, modal loops, activation and the focus bookkeeping of the form.
#include "platform/controls/Forms.h"

#include "platform/controls/ControlBridge.h"
#include "platform/controls/InputState.h"
#include "platform/controls/Menus.h"
#include "platform/controls/Screen.h"
#include "platform/graphics/Screen.h"
#include "platform/rtl/ErrorTexts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Runs top-level windows on Qt: form properties become window flags and geometry, activation and
// focus changes become messages, and a modal form pumps the application's messages until it has a
// result. VisibleChanged makes and shows the window, ActivateWindow makes it the active one and
// passes the focus on, and SetFocusedControl works out the exit and enter messages. Geometry
// travels both ways, through ApplyWidgetGeometry to Qt and QtGeometryChanged back, with
// FSettingGeometry breaking the echo. These paths share gActiveWindow, the form last made active
// or null, which the destructor clears.
TCustomForm *gActiveWindow = nullptr;
// Raised by each SetFocusedControl call. SendFocusMessage compares it around a handler: 7 before
// and 8 after means that the handler moved the focus itself, so the outer call must stop.
Integer gFocusCount = 0;
// The newest entry stands at the front: ShowModal puts the focused form there and takes the front
// entry back at its end, so nested modal forms unwind in reverse order. An entry is null when no
// form was focused.
std::vector<TCustomForm *> gSavedFocusedForms;

// The body follows the globals at the end of this unit. The unnamed namespace blocks of one unit
// are the same namespace, so this declaration and that definition match.
void EnsureApplicationInstalled();

// Turns the stay-on-top flag of a shown window on or off in place (setWindowFlags would hide the window and make
// it anew). False when the flag already was so.
bool SetStaysOnTop(QWidget *Widget, bool Value)
{
    // A null widget also gives False. TNormalizedTopMosts records just the windows for which this
    // returns True, so a nested instance leaves those already lowered to the outer one.
    if (!Widget || Widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == Value)
        return false;
    Qt::WindowFlags flags = Widget->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, Value);
    // This changes only the flags the widget records; the native window, if it has been made
    // already, has to be told separately below.
    Widget->overrideWindowFlags(flags);
    if (QWindow *window = Widget->windowHandle())
        window->setFlags(flags);
    return true;
}

} // namespace

TCustomForm::TCustomForm(TComponent *AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this))
{
    EnsureApplicationInstalled();
    // The fields are written directly, so no setter's side effects run on a form that is still
    // being built.
    FVisible = false;
    FParentColor = false;
    FParentFont = false;
    FParentShowHint = false;
    FColor = clBtnFace;
    FBrush.SetColor(FColor);
    FWidth = 320;
    FHeight = 240;
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    // Screen is defined after Application in this unit and is still null for a form made before
    // that point.
    if (Screen)
        Screen->AddForm(this);
}

// The globals cleaned up here hold plain pointers to forms. A new global of that kind needs its
// own cleanup here, or it would dangle once the form is gone.
TCustomForm::~TCustomForm()
{
    // The menu's items go with the form's components after this: the form no longer hears of them.
    if (FMenu)
        FMenu->SetChangeListener(nullptr);
    if (Screen)
        Screen->RemoveForm(this);
    if (gActiveWindow == this)
        gActiveWindow = nullptr;
    auto &tops = TopLevelWindows();
    tops.erase(std::remove(tops.begin(), tops.end(), this), tops.end());
    gSavedFocusedForms.erase(std::remove(gSavedFocusedForms.begin(), gSavedFocusedForms.end(), this),
                             gSavedFocusedForms.end());
    if (Application && Application->MainForm() == this)
        Application->SetMainForm(nullptr);
}

// OnDestroy fires here, while the form and its components are still whole; the destructor does not
// fire it, so a plain delete skips the event. The flag is set before the call, so the handler runs
// at most once, and an exception from it is reported without stopping the destruction.
void TCustomForm::Free()
{
    if (!FDestroyFired) {
        FDestroyFired = true;
        if (OnDestroy) {
            try {
                OnDestroy(this);
            } catch (...) {
                Application->HandleException(this);
            }
        }
    }
    TWinControl::Free();
}

// However often this is called, OnCreate fires once. An exception in the handler is reported, and
// the form stays constructed.
void TCustomForm::AfterConstruction()
{
    if (FCreateFired)
        return;
    FCreateFired = true;
    if (OnCreate) {
        try {
            OnCreate(this);
        } catch (...) {
            Application->HandleException(this);
        }
    }
}

void TCustomForm::Notification(TComponent *AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // SetMenu asked for this notice through FreeNotification. FMenu is cleared first, so that
    // MenuBarHeight gives 0 and UpdateMenuBar removes the bar without touching the dying menu.
    if (AComponent == FMenu) {
        FMenu = nullptr;
        UpdateMenuBar();
    }
}

// ---- Window ----

void TCustomForm::CreateParams(TCreateParams &Params)
{
    TWinControl::CreateParams(Params);
    // A form is a top-level window, so the child and tab-stop bits of the base class go before the
    // border style adds its own.
    Params.Style &= ~(WS_CHILD | WS_TABSTOP);
    switch (FBorderStyle) {
    case bsNone:
        Params.Style |= WS_POPUP;
        break;
    case bsSingle:
    case bsToolWindow:
        Params.Style |= WS_CAPTION | WS_BORDER;
        break;
    case bsSizeable:
    case bsSizeToolWin:
        Params.Style |= WS_CAPTION | WS_THICKFRAME;
        break;
    case bsDialog:
        Params.Style |= WS_POPUP | WS_CAPTION;
        Params.ExStyle |= WS_EX_DLGMODALFRAME;
        break;
    }
    // The tool windows took the same style bits as their ordinary counterparts above; only this
    // extended bit tells them apart.
    if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin)
        Params.ExStyle |= WS_EX_TOOLWINDOW;
    if (FBorderIcons.Contains(biSystemMenu))
        Params.Style |= WS_SYSMENU;
    if (FBorderIcons.Contains(biMinimize))
        Params.Style |= WS_MINIMIZEBOX;
    if (FBorderIcons.Contains(biMaximize))
        Params.Style |= WS_MAXIMIZEBOX;
}

// Both parameters are ignored: the Qt window has no parent and is built from the form's fields. A
// style bit changed in CreateParams alone therefore does not alter the real window; the matching
// choice has to be made here too.
QWidget *TCustomForm::CreateWidget(QWidget *, const TCreateParams &)
{
    Qt::WindowFlags flags = Qt::Window;
    switch (FBorderStyle) {
    case bsNone:
        flags |= Qt::FramelessWindowHint;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        // Assigned rather than added, since Qt::Tool already contains the bit of Qt::Window.
        flags = Qt::Tool;
        break;
    default:
        break;
    }
    if (FBorderStyle != bsNone) {
        // CustomizeWindowHint switches off Qt's default title bar buttons, so just those added
        // below appear. A dialog gets no minimize or maximize button even when its border icons
        // name them.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (FBorderIcons.Contains(biSystemMenu))
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (FBorderIcons.Contains(biMinimize) && FBorderStyle != bsDialog)
            flags |= Qt::WindowMinimizeButtonHint;
        if (FBorderIcons.Contains(biMaximize) && FBorderStyle != bsDialog)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    if (FFormStyle == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    auto *w = new TControlWidget(this, nullptr, flags);
    // Activation is the layer's business: showing does not make Qt activate on its own schedule.
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    return w;
}

void TCustomForm::UpdateWidget()
{
    if (!FWidget)
        return;
    // Works on a copy: the title loses its accelerator marks ("&Datei" shows as "Datei"), while
    // FText keeps them.
    FWidget->setWindowTitle(QString(FText).remove(QLatin1Char('&')));
    UpdateTrackingLimits();
    if (!FMenuBar)
        UpdateMenuBar();
}

// Use this for anything about the client area, and WindowFrame for placing the Qt window, which
// contains the menu bar. With a classic sizeable frame and a bar 20 high, Top is 23 + 20 = 43 here
// but 23 there.
TRect TCustomForm::FrameWidths() const
{
    // The client area lies below the menu bar, as the window system counts a menu to the frame.
    TRect frame = WindowFrame();
    frame.Top += MenuBarHeight();
    return frame;
}

// The rectangle holds four side widths, not a position. Once the real frame is known it wins over
// the classic values, until SetBorderStyle clears FFrameKnown.
TRect TCustomForm::WindowFrame() const
{
    if (FFrameKnown)
        return FFrame;
    // The frame of the classic window look until the window system tells the real one.
    switch (FBorderStyle) {
    case bsNone:
        return {};
    case bsSizeable:
        return Rect(4, 23, 4, 4);
    case bsSizeToolWin:
        return Rect(4, 20, 4, 4);
    case bsToolWindow:
        return Rect(3, 19, 3, 3);
    default:
        return Rect(3, 22, 3, 3);
    }
}

void TCustomForm::SetFrameWidths(const TRect &Value)
{
    // The outer rectangle stays: what the placement stored is what the window occupies.
    FFrame = Value;
    FFrameKnown = true;
    ApplyWidgetGeometry();
    Realign();
}

// A new 320 by 240 sizeable form without a menu has a client area of 312 by 213 under the classic
// frame. A form smaller than its frame gets an empty rectangle, never a negative size.
TRect TCustomForm::GetClientRect() const
{
    TRect f = FrameWidths();
    return Rect(0, 0, std::max(0, FWidth - f.Left - f.Right), std::max(0, FHeight - f.Top - f.Bottom));
}

TPoint TCustomForm::ClientOrigin() const
{
    TRect f = FrameWidths();
    return {FLeft + f.Left, FTop + f.Top};
}

void TCustomForm::ApplyWidgetGeometry()
{
    if (!FWidget)
        return;
    // The widget covers the client area and the menu bar, so the bar's height, taken off by
    // GetClientRect, is added again. At an outer height of 240, a frame of 23 + 4 and a bar of 20,
    // the client is 193 high and the widget 213, starting at FTop + 23.
    TRect f = WindowFrame();
    TRect client = GetClientRect();
    const Integer menu = MenuBarHeight();
    // Qt reports geometry changes back while they are being made; the flag makes QtGeometryChanged
    // ignore those the form caused itself.
    FSettingGeometry = true;
    bool fixed =
        FBorderStyle == bsSingle || FBorderStyle == bsDialog || FBorderStyle == bsToolWindow || FBorderStyle == bsNone;
    // The fixed size has to move before setGeometry, which would otherwise be held to the old
    // limits.
    if (fixed)
        FWidget->setFixedSize(client.Width(), client.Height() + menu);
    if (FWindowState == wsNormal)
        FWidget->setGeometry(FLeft + f.Left, FTop + f.Top, client.Width(), client.Height() + menu);
    if (FMenuBar)
        static_cast<QWidget *>(FMenuBar.data())->setGeometry(0, 0, client.Width(), menu);
    FSettingGeometry = false;
}

// The form is asked through its own window procedure, so a WM_GETMINMAXINFO handler can change the
// defaults filled in first. The answer is in outer sizes and Qt wants the widget's, so the frame
// comes off: with the classic sizeable frame, the default minimum of 112 by 27 becomes 104 by 0.
void TCustomForm::UpdateTrackingLimits()
{
    if (!FWidget)
        return;
    bool sizeable = FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin;
    if (!sizeable)
        return;
    TMinMaxInfo info;
    info.ptMaxSize = {Screen->Width(), Screen->Height()};
    info.ptMaxTrackSize = {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    info.ptMinTrackSize = {112, 27};
    TMessage m;
    m.Msg = WM_GETMINMAXINFO;
    m.LParam = LPARAM(&info);
    WindowProcMessage(m);
    TRect f = WindowFrame();
    Integer fw = f.Left + f.Right;
    Integer fh = f.Top + f.Bottom;
    FWidget->setMinimumSize(std::max(0, info.ptMinTrackSize.X - fw), std::max(0, info.ptMinTrackSize.Y - fh));
    FWidget->setMaximumSize(std::min(QWIDGETSIZE_MAX, std::max(0, info.ptMaxTrackSize.X - fw)),
                            std::min(QWIDGETSIZE_MAX, std::max(0, info.ptMaxTrackSize.Y - fh)));
}

// Takes and returns outer sizes. The size passes unchanged before the window exists, while loading
// and for styles that cannot be sized; otherwise the defaults are wide, so that in practice a
// handler's answer sets the limits.
TSize TCustomForm::ClampToTracking(Integer AWidth, Integer AHeight)
{
    bool sizeable = FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin;
    if (!FHandle || !sizeable || ComponentState().Contains(csLoading))
        return {AWidth, AHeight};
    // Like the window system, a size outside the tracking limits that the window procedure reports is corrected.
    TMinMaxInfo info;
    info.ptMaxSize = {Screen->Width(), Screen->Height()};
    info.ptMaxTrackSize = {1 << 20, 1 << 20};
    info.ptMinTrackSize = {0, 0};
    TMessage m;
    m.Msg = WM_GETMINMAXINFO;
    m.LParam = LPARAM(&info);
    WindowProcMessage(m);
    // std::clamp needs an upper bound no lower than the lower one. If a handler answers with a
    // minimum of 300 and a maximum of 200, the minimum wins and the result is 300.
    return {std::clamp(AWidth, info.ptMinTrackSize.X, std::max(info.ptMinTrackSize.X, info.ptMaxTrackSize.X)),
            std::clamp(AHeight, info.ptMinTrackSize.Y, std::max(info.ptMinTrackSize.Y, info.ptMaxTrackSize.Y))};
}

void TCustomForm::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    TSize size = ClampToTracking(AWidth, AHeight);
    TWinControl::SetBounds(ALeft, ATop, size.cx, size.cy);
    // Only bounds of the normal state are remembered, as they are what a minimized or maximized
    // form returns to.
    if (FWindowState == wsNormal)
        FNormalBounds = BoundsRect();
}

void TCustomForm::QtGeometryChanged()
{
    if (FSettingGeometry || !FWidget || !FWidget->isVisible())
        return;
    QRect g = FWidget->geometry();
    QRect outer = FWidget->frameGeometry();
    // Equal rectangles mean that the window has no frame or that none has been reported yet, so
    // there is nothing to learn from them.
    if (outer != g) {
        // QRect's right() and bottom() lie one pixel inside the true edge, but on both rectangles,
        // so the differences are exact.
        TRect real = Rect(g.left() - outer.left(), g.top() - outer.top(), outer.right() - g.right(),
                          outer.bottom() - g.bottom());
        if (!FFrameKnown || !(real == FFrame)) {
            // The window system tells the frame only now. A placement put the outer rectangle where it was
            // stored: that stays, and the client area takes what the frame leaves (else every run would move
            // and size a restored window by the frame's difference).
            if (FPlacedOuter && FWindowState == wsNormal) {
                FPlacedOuter = false;
                SetFrameWidths(real);
                return;
            }
            FFrame = real;
            FFrameKnown = true;
        }
    }
    // From here the way back: the widget's geometry plus the frame gives the outer bounds.
    // WindowFrame is the right one, because the widget's height already includes the menu bar.
    TRect f = WindowFrame();
    Integer left = g.left() - f.Left;
    Integer top = g.top() - f.Top;
    Integer width = g.width() + f.Left + f.Right;
    Integer height = g.height() + f.Top + f.Bottom;
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight)
        return;
    FSettingGeometry = true;
    // Calls the base class directly, past ClampToTracking: a size the window system has already
    // given is taken as it is.
    TWinControl::SetBounds(left, top, width, height);
    FSettingGeometry = false;
    if (FWindowState == wsNormal)
        FNormalBounds = BoundsRect();
}

TWindowPlacement TCustomForm::GetWindowPlacement() const
{
    TWindowPlacement p;
    // A minimized or maximized form answers with the bounds it returns to; if none were recorded,
    // the current ones have to serve.
    p.rcNormalPosition = FWindowState == wsNormal || IsRectEmpty(FNormalBounds) ? BoundsRect() : FNormalBounds;
    p.ptMaxPosition = FMaxPosition;
    p.ptMinPosition = FMinPosition;
    if (!FVisible)
        p.showCmd = SW_HIDE;
    else if (FWindowState == wsMinimized)
        p.showCmd = SW_SHOWMINIMIZED;
    else if (FWindowState == wsMaximized)
        p.showCmd = SW_SHOWMAXIMIZED;
    else
        p.showCmd = SW_SHOWNORMAL;
    return p;
}

void TCustomForm::SetWindowPlacement(const TWindowPlacement &Placement)
{
    FMaxPosition = Placement.ptMaxPosition;
    FMinPosition = Placement.ptMinPosition;
    const TRect &r = Placement.rcNormalPosition;
    // A rectangle without width, as in a placement never filled in, leaves the bounds alone.
    if (r.Right > r.Left) {
        const TRect before = BoundsRect();
        SetBounds(r.Left, r.Top, r.Width(), r.Height());
        // The real frame is not known yet. The mark tells QtGeometryChanged to keep this outer
        // rectangle when the frame arrives, and to fit the client area to it.
        if (!FFrameKnown && !(BoundsRect() == before))
            FPlacedOuter = true;
    }
    // Set outright, because SetBounds records the bounds only in the normal state and the form may
    // be maximized now.
    FNormalBounds = BoundsRect();
    switch (Placement.showCmd) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        SetWindowState(wsMinimized);
        break;
    case SW_SHOWMAXIMIZED:
        SetWindowState(wsMaximized);
        break;
    case SW_HIDE:
        break;
    default:
        SetWindowState(wsNormal);
    }
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    // Measured under the old style, before anything changes. The old real frame is dropped with
    // the style, so the classic values count again: a sizeable form 320 wide, with the classic
    // frame, has a client width of 312 and becomes 318 wide as a dialog.
    TRect client = GetClientRect();
    FBorderStyle = Value;
    FFrameKnown = false;
    // The client area keeps its size, as a form designed for its client size expects.
    FWidth = client.Width() + FrameWidths().Left + FrameWidths().Right;
    FHeight = client.Height() + FrameWidths().Top + FrameWidths().Bottom;
    RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value)
{
    if (FBorderIcons == Value)
        return;
    FBorderIcons = Value;
    RecreateWnd();
}

void TCustomForm::SetMenu(TMainMenu *Value)
{
    if (FMenu == Value)
        return;
    // The listener captures this form, so the old menu must be released before it is replaced, or
    // its later changes would still rebuild this form's bar.
    if (FMenu)
        FMenu->SetChangeListener(nullptr);
    FMenu = Value;
    if (Value) {
        Value->FreeNotification(this);
        Value->SetChangeListener([this] { MenuChanged(); });
    }
    UpdateMenuBar();
}

void TCustomForm::SetWindowState(TWindowState Value)
{
    if (FWindowState == Value)
        return;
    if (FWindowState == wsNormal)
        FNormalBounds = BoundsRect();
    FWindowState = Value;
    // A hidden form only records the state; VisibleChanged chooses the matching show call later.
    if (!FWidget || !FWidget->isVisible())
        return;
    FSettingGeometry = true;
    switch (Value) {
    case wsNormal:
        FWidget->showNormal();
        FSettingGeometry = false;
        SetBoundsRect(FNormalBounds);
        break;
    case wsMinimized:
        FWidget->showMinimized();
        break;
    case wsMaximized:
        FWidget->showMaximized();
        break;
    }
    FSettingGeometry = false;
}

// ---- Showing and hiding ----

void TCustomForm::PlaceOnShow()
{
    if (FPosition == poScreenCenter || FPosition == poDesktopCenter) {
        // A form larger than the screen keeps its caption on the screen.
        TRect work = Screen->WorkAreaRect();
        // In a work area 1920 wide starting at 0, a form of 320 lands at 800. One of 2000 would
        // land at -40 and is held at 0.
        SetBounds(std::max(work.Left, work.Left + (work.Width() - FWidth) / 2),
                  std::max(work.Top, work.Top + (work.Height() - FHeight) / 2), FWidth, FHeight);
    }
}

void TCustomForm::Show()
{
    // An OnShow handler may hide the form again, so visibility is tested afresh before activating.
    // A form that is already visible is still brought to the front.
    SetVisible(true);
    if (FVisible && Showing())
        ActivateWindow();
}

void TCustomForm::VisibleChanged()
{
    if (FVisible) {
        // The window is made before OnShow runs, so the handler can already use the handle.
        HandleNeeded();
        UpdateShowing();
        try {
            DoShow();
        } catch (...) {
            Application->HandleException(this);
        }
        // The handler hid the form: the nested call has done the hiding, and going on would show
        // the window after all.
        if (!FVisible)
            return;
        // The hide branch leaves fsVisible set, so a form the user has moved is not centred again
        // when it is next shown.
        if (!FFormState.Contains(fsVisible))
            PlaceOnShow();
        FFormState.Include(fsVisible);
        ApplyWidgetGeometry();
        BringTopLevelToFront(this);
        switch (FWindowState) {
        case wsMinimized:
            FWidget->showMinimized();
            break;
        case wsMaximized:
            FWidget->showMaximized();
            break;
        default:
            FWidget->show();
        }
        // Reports that came while the window was hidden were ignored, so the geometry and the real
        // frame are read once now.
        QtGeometryChanged();
    } else {
        try {
            DoHide();
        } catch (...) {
            Application->HandleException(this);
        }
        if (FWidget)
            FWidget->hide();
        UpdateShowing();
        auto &tops = TopLevelWindows();
        tops.erase(std::remove(tops.begin(), tops.end(), this), tops.end());
        if (FActive)
            LoseActivation();
    }
}

void TCustomForm::LoseActivation()
{
    // Cleared before the event, so the handler already finds the form inactive.
    FActive = false;
    Deactivate();
    if (gActiveWindow == this)
        gActiveWindow = nullptr;
    if (LayerFocus::Focused() && GetParentForm(LayerFocus::Focused()) == this)
        LayerKillFocus();
    // Like the window system: the next enabled window in z-order becomes active.
    auto &tops = TopLevelWindows();
    // Walks from the back of the list, where the topmost window stands. Without a suitable window
    // no form is active, and gActiveWindow stays null.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        auto *form = dynamic_cast<TCustomForm *>(*it);
        if (form && form != this && form->Showing() && IsWindowEnabled(form)) {
            form->ActivateWindow();
            return;
        }
    }
}

void TCustomForm::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide)
        OnHide(this);
}

void TCustomForm::Activate()
{
    if (OnActivate)
        OnActivate(this);
}

void TCustomForm::Deactivate()
{
    if (OnDeactivate)
        OnDeactivate(this);
}

void TCustomForm::BecomeActiveWindow()
{
    if (gActiveWindow == this && FActive)
        return;
    TCustomForm *old = gActiveWindow;
    // Switched before the old form is told, so its deactivation handler already sees the new
    // active window.
    gActiveWindow = this;
    if (old && old != this && old->FActive) {
        old->FActive = false;
        TMessage m;
        m.Msg = WM_ACTIVATE;
        m.WParam = WA_INACTIVE;
        old->WindowProcMessage(m);
    }
    FActive = true;
    // The first activation picks a control in tab order. While loading, the controls may not all
    // be there yet, so the choice waits.
    if (!FActiveControl && !ComponentState().Contains(csLoading))
        FActiveControl = FindNextControl(nullptr, true, true, false);
    BringTopLevelToFront(this);
    if (FWidget && FWidget->isVisible()) {
        // The offscreen platform used by the tests has no stacking order to change.
        if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
            FWidget->raise();
        // The window system answers a request with a report of its own, later: asking again for the window it
        // already reports active would answer each report with a new request (see QtActivated).
        if (QApplication::activeWindow() != FWidget)
            FWidget->activateWindow();
    }
    // Sent last, with gActiveWindow and FActive already set: a handler that activates this form
    // again meets the early return at the top instead of recursing.
    TMessage m;
    m.Msg = WM_ACTIVATE;
    m.WParam = WA_ACTIVE;
    WindowProcMessage(m);
    Application->ActivateApplication();
}

// The focus is set even when the form was active already and BecomeActiveWindow returned at once.
void TCustomForm::ActivateWindow()
{
    BecomeActiveWindow();
    SetWindowFocus();
}

void TCustomForm::QtActivated()
{
    if (FActive || !FVisible || !IsWindowEnabled(this))
        return;
    // The system reports activations after the fact, those the program asked for too: when a second window was
    // shown before the report of the first came, that report is stale and the report of the second follows it.
    // Following each at once would activate the first window again and then the second (OnActivate and
    // OnDeactivate run twice); the layer looks once the pending reports are through and follows the window the
    // system holds active then.
    const HWND handle = Handle();
    QMetaObject::invokeMethod(
        qApp,
        [handle] {
            // The handle is captured rather than the form, which may be destroyed before the
            // queued call runs; looking it up again shows whether it still exists.
            auto *form = dynamic_cast<TCustomForm *>(FindControl(handle));
            if (form && !form->FActive && form->FVisible && form->FWidget &&
                QApplication::activeWindow() == form->FWidget && IsWindowEnabled(form))
                GuardedCall([form] { form->ActivateWindow(); });
        },
        Qt::QueuedConnection);
}

void TCustomForm::SetWindowFocus()
{
    TWinControl *target = FActiveControl ? FActiveControl : this;
    if (!target->HandleAllocated())
        target->HandleNeeded();
    // When the target already holds the focus there is no change to make, so it gets WM_SETFOCUS
    // directly and still learns that its form became active.
    if (LayerFocus::Focused() == target) {
        TMessage m;
        m.Msg = WM_SETFOCUS;
        target->WindowProcMessage(m);
    } else {
        LayerSetFocus(target);
    }
}

// ---- Focus bookkeeping ----

void TCustomForm::SetActiveControl(TWinControl *Control)
{
    if (FActiveControl == Control)
        return;
    // Null is allowed and leaves the focus to the form itself. While loading, a control that
    // cannot take the focus yet is accepted, since its parents may not be shown so far.
    if (Control && (Control == this || GetParentForm(Control) != this ||
                    (!ComponentState().Contains(csLoading) && !Control->CanFocus())))
        throw EInvalidOperation(SCannotFocus);
    FActiveControl = Control;
    if (!ComponentState().Contains(csLoading) && FActive)
        SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl *Control)
{
    // Read first, because SetActiveControl can run handlers. On an active form it has moved the
    // focus already; on an inactive one it only records the control, and ActivateWindow does the
    // rest.
    bool wasActive = FActive;
    SetActiveControl(Control);
    if (!wasActive) {
        if (!FVisible || !FEnabled)
            throw EInvalidOperation(SCannotFocus);
        ActivateWindow();
    }
}

void TCustomForm::DefocusControl(TWinControl *Control, bool Removing)
{
    // The bookkeeping moves up to the parent without a CM_EXIT, so the next focus change does not
    // start its walk from a control that is going away.
    if (Removing && FFocusedControl && Control->ContainsControl(FFocusedControl))
        FFocusedControl = Control->Parent();
    if (FActiveControl && Control->ContainsControl(FActiveControl)) {
        FActiveControl = nullptr;
        if (!ComponentState().Contains(csDestroying) && FActive && Removing == false)
            SetWindowFocus();
    }
    // The pointer is simply cleared: a control being removed gets no further focus message.
    if (LayerFocus::Focused() && Control->ContainsControl(LayerFocus::Focused()) && Removing)
        LayerFocus::Focused() = nullptr;
}

namespace {

// Sends a focus message and tells whether the focus stayed put meanwhile (an exit handler may move it).
bool SendFocusMessage(TWinControl *Window, Cardinal Msg)
{
    Integer count = gFocusCount;
    TMessage m;
    m.Msg = Msg;
    Window->WindowProcMessage(m);
    return gFocusCount == count;
}

} // namespace

// False means that this call was overtaken: a handler moved the focus, or Control is already in
// the middle of receiving it. The order is fixed: the old form is deactivated, this one activated,
// controls are left from the inside out and entered from the outside in, and CM_FOCUSCHANGED comes
// last.
bool TCustomForm::SetFocusedControl(TWinControl *Control)
{
    ++gFocusCount;
    FActiveControl = Control != this ? Control : nullptr;
    Screen->SetActive(this, Control);
    if (Control->ControlState().Contains(csFocusing))
        return false;
    // Clears csFocusing on every early return below. The state is read again at that point, so
    // other flags changed by handlers survive.
    struct FocusingGuard
    {
        TWinControl *c;
        ~FocusingGuard()
        {
            TControlState s = c->ControlState();
            s.Exclude(csFocusing);
            c->SetControlState(s);
        }
    } guard{Control};
    TControlState s = Control->ControlState();
    s.Include(csFocusing);
    Control->SetControlState(s);

    if (Screen->FocusedForm() != this) {
        if (TCustomForm *old = Screen->FocusedForm()) {
            // Emptied before the message, so a handler that moves the focus does not deactivate
            // the old form a second time.
            Screen->SetFocusedForm(nullptr);
            if (!SendFocusMessage(old, CM_DEACTIVATE))
                return false;
        }
        Screen->SetFocusedForm(this);
        if (!SendFocusMessage(this, CM_ACTIVATE))
            return false;
    }
    if (!FFocusedControl)
        FFocusedControl = this;
    if (FFocusedControl != Control) {
        // From an edit in one panel to a button in another, the edit and then its panel get
        // CM_EXIT, and the walk stops at the form, which contains the button. The second loop then
        // enters the other panel and the button.
        while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
            TWinControl *leaving = FFocusedControl;
            // Moved up before the message, so a focus change made by the exit handler starts at
            // the parent and does not leave the same control twice.
            FFocusedControl = FFocusedControl->Parent();
            if (!SendFocusMessage(leaving, CM_EXIT))
                return false;
        }
        while (FFocusedControl != Control) {
            // Climbs from the target to the direct child of the level reached so far, so each pass
            // enters exactly one level.
            TWinControl *next = Control;
            while (next->Parent() != FFocusedControl)
                next = next->Parent();
            FFocusedControl = next;
            if (!SendFocusMessage(next, CM_ENTER))
                return false;
        }
        Perform(CM_FOCUSCHANGED, 0, LPARAM(Control));
    }
    Screen->UpdateLastActive();
    return true;
}

void TCustomForm::SendCancelMode(TControl *Sender)
{
    if (FActive && FActiveControl)
        FActiveControl->Perform(CM_CANCELMODE, 0, LPARAM(Sender));
}

// ---- Closing ----

bool TCustomForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::DoClose(TCloseAction &Action)
{
    if (OnClose)
        OnClose(this, Action);
}

void TCustomForm::Close()
{
    // Setting the result is enough: the loop in ShowModal sees it and asks the close questions
    // through CloseModal, so they are not asked twice.
    if (FFormState.Contains(fsModal)) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone)
        return;
    // For the main form any action but caNone ends the program, whatever the handler chose.
    if (Application->MainForm() == this)
        Application->Terminate();
    else if (action == caHide)
        Hide();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

// Posted, so the form outlives the handler that is running; Dispatch frees it when CM_RELEASE
// arrives.
void TCustomForm::Release()
{
    PostMessage(Handle(), CM_RELEASE);
}

// A refusal, caNone or an exception sets the result back to 0, which keeps the modal loop running.
// Hiding is left to ShowModal, and caFree only posts the release.
void TCustomForm::CloseModal()
{
    try {
        TCloseAction action = caNone;
        if (CloseQuery()) {
            action = caHide;
            DoClose(action);
        }
        if (action == caNone)
            FModalResult = 0;
        else if (action == caFree)
            Release();
    } catch (...) {
        FModalResult = 0;
        Application->HandleException(this);
    }
}

Integer TCustomForm::ShowModal()
{
    if (FVisible || !FEnabled || FFormState.Contains(fsModal))
        throw EInvalidOperation(SCannotShowModal);
    if (HWND capture = GetCapture())
        SendMessage(capture, WM_CANCELMODE);
    ReleaseCapture();
    // A hint still waiting would stand over the modal window, about a control of a window that takes no input.
    Application->CancelHint();
    FFormState.Include(fsModal);
    TCustomForm *activeWindow = gActiveWindow;
    Integer saveFocusCount = gFocusCount;
    gSavedFocusedForms.insert(gSavedFocusedForms.begin(), Screen->FocusedForm());
    Screen->SetFocusedForm(this);
    // The other windows take no input while the modal form runs.
    std::vector<HWND> disabled;
    // Only windows disabled here are noted, so one that was disabled before stays so afterwards.
    // Handles are kept instead of pointers because a window may be destroyed while the loop runs.
    for (TWinControl *w : TopLevelWindows())
        if (w != this && w->Showing() && IsWindowEnabled(w)) {
            EnableWindow(w, false);
            disabled.push_back(w->Handle());
        }
    // Declared before the restorer and so destroyed after it: the stay-on-top flags return once
    // the other windows are enabled and the former one is active again.
    const TNormalizedTopMosts normalized(this);
    Application->ModalStarted();
    struct Restore
    {
        TCustomForm *form;
        std::vector<HWND> &disabled;
        TCustomForm *activeWindow;
        Integer saveFocusCount;
        ~Restore()
        {
            Application->ModalFinished();
            // Has to come before the activation below, as the window to be activated may be among
            // those disabled.
            for (HWND h : disabled)
                if (TWinControl *w = FindControl(h))
                    EnableWindow(w, true);
            if (!gSavedFocusedForms.empty()) {
                Screen->SetFocusedForm(gSavedFocusedForms.front());
                gSavedFocusedForms.erase(gSavedFocusedForms.begin());
            } else {
                Screen->SetFocusedForm(nullptr);
            }
            auto &forms = Screen;
            (void)forms;
            if (activeWindow &&
                std::find(TopLevelWindows().begin(), TopLevelWindows().end(), activeWindow) != TopLevelWindows().end())
                activeWindow->ActivateWindow();
            gFocusCount = saveFocusCount;
            form->FFormState.Exclude(fsModal);
        }
    } restore{this, disabled, activeWindow, saveFocusCount};
    Integer result = 0;
    {
        // The inner block hides the form while the other windows are still disabled, so
        // LoseActivation passes over them and the restorer decides which window becomes active.
        struct HideAtEnd
        {
            TCustomForm *form;
            ~HideAtEnd() { form->Hide(); }
        } hide{this};
        Show();
        TMessage activate;
        activate.Msg = CM_ACTIVATE;
        WindowProcMessage(activate);
        // Cleared after showing and activating, so a result left from an earlier run or set by
        // those handlers does not end the loop.
        FModalResult = 0;
        // CloseModal may put the result back to 0, and then the loop goes on. When the application
        // terminates, the result is mrCancel and no close question is asked.
        do {
            Application->HandleMessage();
            if (Application->Terminated())
                FModalResult = mrCancel;
            else if (FModalResult != 0)
                CloseModal();
        } while (FModalResult == 0);
        result = FModalResult;
        TMessage deactivate;
        deactivate.Msg = CM_DEACTIVATE;
        WindowProcMessage(deactivate);
        // Another window became active in the meantime, so the former one is not forced to the
        // front.
        if (gActiveWindow != this)
            restore.activeWindow = nullptr;
    }
    return result;
}

TNormalizedTopMosts::TNormalizedTopMosts(const TCustomForm *Except)
{
    for (TWinControl *w : TopLevelWindows())
        if (auto *form = dynamic_cast<TCustomForm *>(w); form && form != Except && form->FormStyle() == fsStayOnTop &&
                                                         form->Showing() && SetStaysOnTop(form->Widget(), false))
            FNormalized.push_back(w->Handle());
}

TNormalizedTopMosts::~TNormalizedTopMosts()
{
    // Forms destroyed since then are no longer found by their handle and are skipped.
    for (HWND h : FNormalized)
        if (TWinControl *w = FindControl(h))
            SetStaysOnTop(w->Widget(), true);
}

// The window's close button goes through the window procedure as WM_CLOSE, so it takes the same
// path as a close message from the program.
void TCustomForm::QtCloseRequested()
{
    TMessage m;
    m.Msg = WM_CLOSE;
    WindowProcMessage(m);
}

// ---- Messages ----

void TCustomForm::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case CM_ACTIVATE:
        Activate();
        break;
    case CM_DEACTIVATE:
        Deactivate();
        break;
    case CM_RELEASE:
        // The form may be gone after this call, so the code returns without touching it or the
        // message again.
        Free();
        return;
    case WM_CLOSE:
        Close();
        break;
    case WM_SYSCOMMAND:
        WMSysCommand(Message);
        break;
    case WM_COMMAND:
        // A main menu item was chosen.
        if (Message.LParam == 0)
            RunMenuCommand(Integer(Message.WParam));
        break;
    case WM_GETMINMAXINFO:
        Message.Result = 0;
        break;
    case CM_TEXTCHANGED:
        TWinControl::Dispatch(Message);
        break;
    default:
        TWinControl::Dispatch(Message);
    }
}

void TCustomForm::WMSysCommand(TMessage &Message)
{
    // The low four bits are not part of the command and are masked off: 0xF023 compares as 0xF020.
    switch (Message.WParam & 0xFFF0) {
    case SC_MINIMIZE:
        // Minimizing the main form minimizes the whole application, and SC_RESTORE undoes it the
        // same way.
        if (Application->MainForm() == this)
            Application->Minimize();
        else
            SetWindowState(wsMinimized);
        break;
    case SC_MAXIMIZE:
        SetWindowState(wsMaximized);
        break;
    case SC_RESTORE:
        if (Application->MainForm() == this && Application->IsIconic())
            Application->Restore();
        else
            SetWindowState(wsNormal);
        break;
    case SC_CLOSE:
        Close();
        break;
    case SC_KEYMENU:
        // Alt with a letter no control took opens the main menu's item of that accelerator.
        if (OpenMenuByAccelerator(QChar(char16_t(Message.LParam))))
            Message.Result = 1;
        break;
    default:
        break;
    }
}

void TCustomForm::CMDialogKey(TMessage &Message)
{
    // GetKeyState is negative while a key is down, so this branch runs without Alt. Ctrl+Tab
    // leaves the switch and goes to the base class, as does any key not named here.
    if (GetKeyState(VK_MENU) >= 0) {
        switch (Message.WParam) {
        case VK_TAB:
            if (GetKeyState(VK_CONTROL) >= 0) {
                SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
                Message.Result = 1;
                return;
            }
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            if (FActiveControl && FActiveControl->Parent()) {
                FActiveControl->Parent()->SelectNext(FActiveControl,
                                                     Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN, false);
                Message.Result = 1;
            }
            // Arrow keys end here even without an active control, and so never reach the base
            // class.
            return;
        }
    }
    TWinControl::CMDialogKey(Message);
}

void TCustomForm::CMDialogChar(TMessage &Message)
{
    TWinControl::CMDialogChar(Message);
}

void TCustomForm::PaintWindow(TCanvas *DC)
{
    FCanvas->PaintWith(DC, [this] { Paint(); });
}

void TCustomForm::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

// ---- Globals ----

// Made in one unit, so that the application exists before the screen, as in the class library's forms unit.
TApplication *Application = new TApplication(nullptr);
TScreen *Screen = new TScreen(nullptr);

namespace {

void EnsureApplicationInstalled()
{
    // Both the form constructor and HandleExceptionLater call this; connecting twice would handle
    // each state change twice. The flag is set whether or not a Qt application exists, so that has
    // to be created before the first call.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    SetMessageExceptionHandler([] { Application->HandleException(nullptr); });
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QObject::connect(app, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) {
                GuardedCall([] { Application->ActivateApplication(); });
                return;
            }
            // The window system passes through "no window active" while the activation moves between two of
            // our windows: only a state that lasts is the application's deactivation.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [] {
                    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
                        GuardedCall([] { Application->DeactivateApplication(); });
                },
                Qt::QueuedConnection);
        });
}

} // namespace

// Carries an exception into the event loop; the exception_ptr keeps it alive until the queued call
// runs. It is thrown again there so that HandleException is called inside a catch block, as
// elsewhere. A null pointer is ignored.
void HandleExceptionLater(std::exception_ptr Error)
{
    if (!Error)
        return;
    EnsureApplicationInstalled();
    QMetaObject::invokeMethod(
        qApp,
        [Error] {
            try {
                std::rethrow_exception(Error);
            } catch (...) {
                Application->HandleException(nullptr);
            }
        },
        Qt::QueuedConnection);
}
