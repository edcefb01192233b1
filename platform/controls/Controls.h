// Visual controls of the class library on Qt: the control base classes, their messages, mouse and key
// handling, focus, alignment and painting. Every windowed control owns one Qt widget; Qt's events enter the
// layer at one bridge and become messages here.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/classes/Messages.h"
#include "platform/controls/AlignLayout.h"
#include "platform/controls/Cursors.h"
#include "platform/controls/InputState.h"
#include "platform/controls/WindowConstants.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphics.h"

#include <QChar>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QFrame;
class QWidget;
class TBitmap;
class TWinControl;
class TCustomForm;
class TPopupMenu;

// ---- Window making ----

struct TCreateParams
{
    QString Caption;
    Cardinal Style = 0;
    Cardinal ExStyle = 0;
    TRect Bounds;
};

// Grows a client rectangle to the window rectangle of a window of these styles by the frame the layer draws
// around the client area (client edge 2 pixels, border 1 per side); scroll bars are not counted, as with the
// platform's AdjustWindowRectEx. The frame widths of every window come from here.
void AdjustWindowRectEx(TRect &Rect, Cardinal Style, Cardinal ExStyle);

// ---- Control styles and states ----

enum TControlStyleItem {
    csAcceptsControls,
    csCaptureMouse,
    csDesignInteractive,
    csClickEvents,
    csFramed,
    csSetCaption,
    csOpaque,
    csDoubleClicks,
    csFixedWidth,
    csFixedHeight,
    csNoDesignVisible,
    csReplicatable,
    csNoStdEvents,
    csDisplayDragImage,
    csReflector,
    csActionClient,
    csMenuEvents,
};
using TControlStyle = TEnumSet<TControlStyleItem>;

enum TControlStateItem {
    csLButtonDown,
    csClicked,
    csPalette,
    csReadingState,
    csAlignmentNeeded,
    csFocusing,
    csCreating,
    csPaintCopy,
    csCustomPaint,
    csDestroyingHandle,
    csDocking,
};
using TControlState = TEnumSet<TControlStateItem>;

enum TLeftRight { lrLeft = 0, lrRight = 1 };

using TModalResult = Integer;

// ---- Events ----

using TMouseEvent = std::function<void(TObject *Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TMouseMoveEvent = std::function<void(TObject *Sender, TShiftState Shift, Integer X, Integer Y)>;
using TKeyEvent = std::function<void(TObject *Sender, Word &Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject *Sender, QChar &Key)>;

// A window procedure that can be compared with another: the class library puts procedures on top of each
// other (subclassing) and takes them off again only when it is still the one on top. Id names the object that
// installed the procedure; procedures without an Id are never equal to one with.
struct TWndMethod
{
    std::function<void(TMessage &)> Proc;
    const void *Id = nullptr;

    TWndMethod() = default;
    TWndMethod(std::function<void(TMessage &)> proc, const void *id) : Proc(std::move(proc)), Id(id) {}
    void operator()(TMessage &Message) const { Proc(Message); }
    explicit operator bool() const { return static_cast<bool>(Proc); }
    bool SameAs(const TWndMethod &other) const { return Id != nullptr && Id == other.Id; }
};

// ---- TControl ----

class TControl : public TComponent
{
public:
    explicit TControl(TComponent *AOwner);
    ~TControl() override;

    TWinControl *Parent() const { return FParent; }
    virtual void SetParent(TWinControl *AParent);

    Integer Left() const { return FLeft; }
    Integer Top() const { return FTop; }
    Integer Width() const { return FWidth; }
    Integer Height() const { return FHeight; }
    void SetLeft(Integer Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(Integer Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(Integer Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(Integer Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect &r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }

    // The client area in client co-ordinates; windowed controls with borders or frames make it smaller.
    virtual TRect GetClientRect() const;
    TRect ClientRect() const { return GetClientRect(); }
    Integer ClientWidth() const { return GetClientRect().Width(); }
    Integer ClientHeight() const { return GetClientRect().Height(); }
    void SetClientWidth(Integer Value);
    void SetClientHeight(Integer Value);
    virtual void SetClientSize(Integer AWidth, Integer AHeight);
    // Screen position of the client area's top-left corner.
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    virtual void Show();
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);

    QString Caption() const { return GetText(); }
    void SetCaption(const QString &Value) { SetText(Value); }
    QString Text() const { return GetText(); }
    void SetText(const QString &Value);

    TFont *Font() { return &FFont; }
    const TFont *Font() const { return &FFont; }
    void SetFont(const TFont &Value) { FFont.Assign(Value); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);

    QString Hint() const { return FHint; }
    void SetHint(const QString &Value) { FHint = Value; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    TPopupMenu *PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu *Value);
    Integer HelpContext() const { return FHelpContext; }
    void SetHelpContext(Integer Value) { FHelpContext = Value; }
    bool IsRightToLeft() const { return false; }

    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
    TControlState ControlState() const { return FControlState; }
    void SetControlState(TControlState Value) { FControlState = Value; }

    // Painting: Invalidate marks the control for painting, Update paints what is marked now, Repaint both.
    virtual void Invalidate();
    virtual void Update();
    virtual void Repaint();
    void Refresh() { Repaint(); }
    void BringToFront();
    void SendToBack();

    bool MouseCapture() const;
    void SetMouseCapture(bool Value);

    // Messages. WindowProc starts as WndProc and may be replaced by anyone who wants to see the messages first.
    TWndMethod WindowProc;
    virtual void WndProc(TMessage &Message);
    void Dispatch(TMessage &Message) override;
    LRESULT Perform(Cardinal Msg, WPARAM WParam = 0, LPARAM LParam = 0);

    virtual void Click();
    virtual void DblClick();
    // The text without the accelerator ampersands is what shortcuts compare against.
    TTextMetric FontMetrics() const;

    bool IsControlVisible() const { return FVisible; }
    // Whether the control itself and all its parents are visible on a showing form.
    virtual bool Showing() const;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnResize;

protected:
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

    virtual QString GetText() const { return FText; }
    virtual void SetTextValue(const QString &Value) { FText = Value; }
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual void Resize();
    // Asks the parent to lay out its aligned children again.
    virtual void RequestAlign();
    virtual void VisibleChanging() {}
    virtual void ChangeScale(Integer, Integer) {}
    // Where the control's own bounds changed: windowed controls move their widget here.
    virtual void BoundsChanged() {}
    // A graphic control paints on its parent: the rectangle in the parent's client co-ordinates.
    void InvalidateControl(bool IsVisible, bool IsOpaque);

    // Handlers of the base's messages; overrides call the inherited one for the default behaviour.
    virtual void WMMouseButton(TMessage &Message);
    virtual void WMMouseMove(TMessage &Message);
    virtual void CMParentFontChanged(TMessage &Message);
    virtual void CMParentColorChanged(TMessage &Message);
    virtual void CMParentShowHintChanged(TMessage &Message);
    virtual void CMHitTest(TMessage &Message) { Message.Result = HTCLIENT; }

    void SendCancelMode(TControl *Sender);
    // Transparent controls leave csOpaque out, so that what lies below shows through; repaints on a change.
    void SetOpaque(bool Value);

    TWinControl *FParent = nullptr;
    Integer FLeft = 0;
    Integer FTop = 0;
    Integer FWidth = 0;
    Integer FHeight = 0;
    TAlign FAlign = alNone;
    bool FVisible = true;
    bool FEnabled = true;
    QString FText;
    TFont FFont;
    bool FParentFont = true;
    TColor FColor = clWindow;
    bool FParentColor = true;
    QString FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TCursor FCursor = crDefault;
    TPopupMenu *FPopupMenu = nullptr;
    Integer FHelpContext = 0;
    TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    TControlState FControlState;
    bool FInFontChange = false;

    friend class TWinControl;
    friend class TControlBridge;
};

// The form that (in)directly holds the control, or null.
TCustomForm *GetParentForm(const TControl *Control);
// The control of a handle, or null.
TWinControl *FindControl(HWND Handle);
// The windowed control under a screen point, or null.
TWinControl *FindControlAtPos(TPoint Pos);
// The deepest control (graphic controls included) under a screen point; disabled ones only with AllowDisabled.
TControl *FindDragTarget(TPoint Pos, bool AllowDisabled);

// ---- TWinControl ----

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

class TWinControl : public TControl, public TMessageTarget
{
public:
    explicit TWinControl(TComponent *AOwner);
    ~TWinControl() override;

    // Children: the graphic controls first, then the windowed ones, each in insertion (z) order.
    Integer ControlCount() const { return Integer(FControls.size() + FWinControls.size()); }
    TControl *Controls(Integer Index) const;
    void InsertControl(TControl *AControl);
    void RemoveControl(TControl *AControl);
    bool ContainsControl(const TControl *Control) const;
    TControl *ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false) const;
    // Sends the message to every child until one answers with a non-zero result.
    void Broadcast(TMessage &Message);
    void NotifyControls(Cardinal Msg);

    HWND Handle();
    bool HandleAllocated() const { return FHandle != 0; }
    void HandleNeeded() { Handle(); }
    void RecreateWnd();
    // For the layer: the Qt widget of the window (created with the handle), or null.
    QWidget *Widget() const { return FWidget; }
    // The one mapping between the client area and the widget: the client area lies inside the frame, and a
    // form's below its menu bar. Every position or rectangle exchanged with Qt goes through it.
    QPoint ClientToWidget(const TPoint &Point) const;
    QRect ClientToWidget(const TRect &Rect) const;
    TPoint WidgetToClient(const QPoint &Point) const;
    TRect WidgetToClient(const QRect &Rect) const;
    // Marks a rectangle of the client area to be painted (no window yet: nothing to do); RepaintClientRect
    // paints it before returning.
    void InvalidateClientRect(const TRect &Rect);
    void RepaintClientRect(const TRect &Rect);
    void WindowProcMessage(TMessage &Message) override { WindowProc(Message); }

    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    Integer TabOrder() const;
    void SetTabOrder(Integer Value);
    virtual bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();
    void GetTabOrderList(std::vector<TWinControl *> &List) const;
    // The next control in tab order after CurControl (wrapping), only tab stops when CheckTabStop.
    TWinControl *FindNextControl(TWinControl *CurControl, bool GoForward, bool CheckTabStop, bool CheckParent) const;
    void SelectNext(TWinControl *CurControl, bool GoForward, bool CheckTabStop);
    bool Showing() const override;

    void DisableAlign();
    void EnableAlign();
    void Realign();
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    TRect GetClientRect() const override;
    TPoint ClientOrigin() const override;
    void Invalidate() override;
    void Update() override;
    void Repaint() override;
    void PaintTo(TCanvas *Canvas, Integer X, Integer Y);

    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value) { FCtl3D = Value; }
    bool ParentCtl3D() const { return FParentCtl3D; }
    void SetParentCtl3D(bool Value) { FParentCtl3D = Value; }
    TBrush *Brush() { return &FBrush; }

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;

    // Handlers of the class library's key protocol; true when the key was used up (the bridge stops).
    bool DoKeyDown(TMessage &Message);
    bool DoKeyPress(TMessage &Message);
    bool DoKeyUp(TMessage &Message);

protected:
    void Dispatch(TMessage &Message) override;
    void DefaultHandler(TMessage &Message) override;
    void WndProc(TMessage &Message) override;
    void Loaded() override;
    void BoundsChanged() override;

    virtual void CreateParams(TCreateParams &Params);
    // Makes the Qt widget of the window. The base makes a plain widget that the layer paints; standard
    // controls make the fitting Qt widget. Called with the parent's widget (null for a top-level window).
    virtual QWidget *CreateWidget(QWidget *ParentWidget, const TCreateParams &Params);
    virtual void CreateHandle();
    virtual void CreateWnd();
    virtual void DestroyWnd();
    void DestroyHandle();
    // Called after the widget exists: bring the widget's state up to the control's properties.
    virtual void UpdateWidget();
    // A standard Qt widget shows the control's font and font colour; with wcBase its background (the input
    // area of edits and lists) takes the control's colour.
    enum TWidgetColorRole { wcNone, wcBase };
    void ApplyWidgetStyle(TWidgetColorRole ColorRole);
    // A standard Qt widget with a frame of its own (a scroll area) keeps the room of the window's frame around its
    // contents, so that its contents are the client area; the frame itself is the layer's (WM_NCPAINT).
    void KeepFrameRoom(QFrame *Frame) const;
    virtual void AlignControls(TControl *AControl, TRect &Rect);
    virtual void AdjustClientRect(TRect &Rect) { Rect = GetClientRect(); }
    virtual void AdjustSize() {}
    // The size of the frame that the client area lies inside (left, top, right, bottom).
    virtual TRect FrameWidths() const;
    // Where the client area lies inside the control's widget (forms: Qt draws their frame outside the widget).
    virtual TPoint WidgetClientOffset() const;
    virtual void KeyDown(Word &Key, TShiftState Shift);
    virtual void KeyUp(Word &Key, TShiftState Shift);
    virtual void KeyPress(QChar &Key);
    virtual void DoEnter();
    virtual void DoExit();
    virtual void PaintWindow(TCanvas *DC);
    void PaintHandler(TMessage &Message);
    // The default WM_NCPAINT: frame and scroll-bar corner on DC, a context over the whole window whose origin is
    // the window's top-left corner.
    void PaintNonClient(TCanvas *DC);
    void PaintControls(TCanvas *DC, TControl *First);
    // The rectangle of the window in its parent's client co-ordinates (the whole screen for top-level ones).
    virtual void ApplyWidgetGeometry();
    void UpdateShowing();
    virtual void VisibleChanged();
    virtual void EnabledChanged();
    // Popup windows (WS_POPUP) and forms are top-level: their position is in screen co-ordinates.
    virtual bool IsTopLevelWindow() const;

    // Qt reports what the user did to a top-level window: closed it, moved or sized it, activated it.
    virtual void QtCloseRequested() {}
    virtual void QtGeometryChanged() {}
    virtual void QtActivated() {}
    virtual void CMEnter(TMessage &Message) { (void)Message, DoEnter(); }
    virtual void CMExit(TMessage &Message) { (void)Message, DoExit(); }
    virtual void CMDialogKey(TMessage &Message) { Broadcast(Message); }
    virtual void CMDialogChar(TMessage &Message) { Broadcast(Message); }
    virtual void CMChildKey(TMessage &Message);
    virtual void WMEraseBkgnd(TMessage &Message);
    virtual void CNKeyDown(TMessage &Message);
    virtual void CNChar(TMessage &Message);
    virtual void CMFocusChanged(TMessage &Message) { Broadcast(Message); }

    std::vector<TControl *> FControls;
    std::vector<TWinControl *> FWinControls;
    // Tab order of the windowed children.
    std::vector<TWinControl *> FTabList;
    HWND FHandle = 0;
    QWidget *FWidget = nullptr;
    bool FTabStop = false;
    bool FCtl3D = true;
    bool FParentCtl3D = true;
    bool FShowing = false;
    Integer FAlignLevel = 0;
    Cardinal FStyle = 0;
    Cardinal FExStyle = 0;
    TBrush FBrush;
    // Keeps the pixels of a painted window between paints, as the screen does for a window.
    std::unique_ptr<TBitmap> FPaintBuffer;
    // A paint was asked for and has not run yet: the surface may not simply be shown.
    bool FPaintPending = false;
    // The window's own scroll bars (WS_HSCROLL, WS_VSCROLL), beside the client area while shown.
    struct TScrollBarState
    {
        Integer Min = 0;
        Integer Max = 0;
        Integer Pos = 0;
        bool Visible = false;
    };
    TScrollBarState FScrollBars[2];
    QWidget *FScrollWidgets[2] = {nullptr, nullptr};
    // Puts the scroll bar widgets beside the client area (made on first need, after the bridge is on the window).
    void LayoutScrollBars();
    // A scroll bar appeared or went: the client area changed size.
    void ScrollBarsChanged();
    // The client area changed size: the aligned children follow and the window hears WM_SIZE.
    void ClientAreaChanged();

    friend class TControl;
    friend class TControlBridge;
    friend class TCustomForm;
    friend class TControlCanvas;
    friend void LayerSetFocus(TWinControl *Control);
    friend void SetScrollRange(TWinControl *Control, Integer Bar, Integer Min, Integer Max);
    friend void SetScrollPos(TWinControl *Control, Integer Bar, Integer Pos);
    friend Integer GetScrollPos(const TWinControl *Control, Integer Bar);
    friend void ShowScrollBar(TWinControl *Control, Integer Bar, bool Show);

private:
    void InsertWinTab(TWinControl *Control);
    void DoAlignControls(TControl *AControl);
};

// The scroll bars of a window made with WS_HSCROLL or WS_VSCROLL. A bar shows while its range is not empty (or
// as ShowScrollBar says) and then takes its room from the client area. The window does not move its thumb by
// itself: the user's scrolling arrives as WM_HSCROLL / WM_VSCROLL and the window sets the position.
void SetScrollRange(TWinControl *Control, Integer Bar, Integer Min, Integer Max);
void SetScrollPos(TWinControl *Control, Integer Bar, Integer Pos);
Integer GetScrollPos(const TWinControl *Control, Integer Bar);
void ShowScrollBar(TWinControl *Control, Integer Bar, bool Show);

// Window timers: every Elapse milliseconds (0 counts as the shortest interval) the window gets WM_TIMER with the
// timer's number in WParam, until KillTimer or until the window goes. SetTimer with a number in use starts it
// anew. SetTimer returns the number, 0 for a dead window.
Cardinal SetTimer(HWND Wnd, Cardinal IDEvent, Cardinal Elapse);
bool KillTimer(HWND Wnd, Cardinal IDEvent);
void KillWindowTimers(HWND Wnd);

// ---- Graphic and custom controls ----

// A drawing surface on the window of a control: a graphic control draws on its parent's window at its own
// position, clipped to its bounds.
class TControlCanvas : public TCanvas
{
public:
    explicit TControlCanvas(TControl *Control);
    TControl *Control() const { return FControl; }
    // Binds the canvas to the surface of the window being painted; false when there is none.
    bool Bind();
    // Runs Paint with the canvas on DC, a device context handed in with WM_PAINT: its logical origin is the
    // control's top-left corner and its clip is kept; afterwards the canvas draws where it did before. Without
    // a context the canvas binds as Bind does and Paint runs only when there is a surface.
    void PaintWith(TCanvas *DC, const std::function<void()> &Paint);

private:
    void BindTo(TCanvas *DC);

    TControl *FControl;
};

class TGraphicControl : public TControl
{
public:
    explicit TGraphicControl(TComponent *AOwner);
    ~TGraphicControl() override;
    TCanvas *Canvas() { return FCanvas.get(); }

protected:
    void Dispatch(TMessage &Message) override;
    virtual void Paint() {}

private:
    std::unique_ptr<TControlCanvas> FCanvas;
};

class TCustomControl : public TWinControl
{
public:
    explicit TCustomControl(TComponent *AOwner);
    ~TCustomControl() override;
    TCanvas *Canvas() { return FCanvas.get(); }

protected:
    void PaintWindow(TCanvas *DC) override;
    virtual void Paint() {}

private:
    std::unique_ptr<TControlCanvas> FCanvas;
};
