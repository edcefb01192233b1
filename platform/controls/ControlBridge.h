// The one place where Qt's events enter the control layer (internal to the layer). Each windowed control's
// widget carries the bridge as event filter; the bridge turns the event into the class library's messages
// and lets Qt's own handling run only where a message reached the control's default handler.
#pragma once

#include "platform/controls/Controls.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QWidget>

#include <functional>

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QDropEvent;
class QInputMethodEvent;
class TCanvas;

// Text the user brings into a window otherwise than key by key: dropped onto it, or composed in an input method.
// The bridge sends LM_TEXTINPUT with LParam pointing to a TTextInput before Qt's own handling inserts the text;
// the window leaves in Text what it takes (an edit what its length limit has room for), or refuses the way in
// altogether. A window that does not answer takes the text as it comes. The number is the layer's own, beyond the
// class library's messages.
enum : Cardinal { LM_TEXTINPUT = 0xB100 };
struct TTextInput
{
    QString Text;
    // Whether the text takes the place of the selection (a composition's does; a drop lands beside it).
    bool ReplacesSelection = false;
    // Characters beside the cursor that it takes the place of too (an input method's correction of typed text).
    Integer AlsoReplaced = 0;
    // Set by a window that takes neither the text nor a composition in progress (a read-only edit).
    bool Refused = false;
};

// The plain widget of a windowed control that the layer paints itself. It handles no event of its own.
class TControlWidget : public QWidget
{
public:
    TControlWidget(TWinControl *Control, QWidget *Parent, Qt::WindowFlags Flags = {});
    TWinControl *Control() const { return FControl; }

private:
    TWinControl *FControl;
};

class TControlBridge : public QObject
{
public:
    static TControlBridge &Instance();

    // Puts the bridge on the widget (and on the widgets Qt builds inside it) for Control.
    void Attach(TWinControl *Control, QWidget *Widget);
    // A widget of the control in a window of its own (a combo box's drop-down list): only its keys become the
    // control's key messages; its mouse and painting stay Qt's.
    void AttachKeys(TWinControl *Control, QWidget *Widget);
    void Detach(QWidget *Widget);
    // The control a widget belongs to (walking up to the nearest attached widget), or null.
    TWinControl *ControlOf(const QObject *Object) const;

    // The default handler of a control reached a message that came from a Qt event: Qt's own handling runs.
    // Returns false when the message did not come from the event being bridged (the caller acts itself).
    bool PassToQt(TWinControl *Control, const TMessage &Message);
    // The paint canvas of the window being painted now, or null outside a paint.
    TCanvas *PaintCanvas(const TWinControl *Control) const;
    // The window's surface outside a paint (its pixels kept between paints), of the client area's size; null
    // for a window without a widget.
    TCanvas *SurfaceCanvas(TWinControl *Control);
    // Shows what was drawn on the surface inside Rect (client coordinates) at once, without painting the window
    // again. Inside the window's own paint it does nothing: the paint shows it.
    void ShowSurface(TWinControl *Control, const TRect &Rect);
    // While true, focus changes of Qt come from the layer itself and are not reported back.
    bool MirroringFocus() const { return FMirroringFocus; }
    void MirrorFocus(TWinControl *Control);
    // Sends a key event to the widget past the bridge (the default handling of a key message sent by code).
    void SendKeyToQt(TWinControl *Control, const TMessage &Message);

    // Held by the application's message processing. A message loop run from inside an event the bridge hands on
    // to Qt (a push button's click that opens a modal window or processes messages) takes new events: they are
    // bridged in full, not taken for copies of the event being handed on, or the new window would get no paint
    // and no input.
    class TNestedLoop
    {
    public:
        TNestedLoop();
        ~TNestedLoop();
        TNestedLoop(const TNestedLoop &) = delete;
        TNestedLoop &operator=(const TNestedLoop &) = delete;

    private:
        bool FPassing;
        QObject *FPassTarget;
    };

    // Virtual key and characters of a Qt key event, as Windows would report them.
    static Word VirtualKey(const QKeyEvent *Event);
    static QString Characters(const QKeyEvent *Event);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TControlBridge() = default;
    bool Key(TWinControl *Control, QObject *Watched, QKeyEvent *Event);
    // Hands a copy of the event to the widget; its ancestors do not see the copy.
    void Forward(QObject *Watched, QEvent *Event);
    bool Mouse(TWinControl *Control, QWidget *Widget, QMouseEvent *Event);
    void ShowCursor(TWinControl *Control, QWidget *Widget, TPoint Client);
    bool Paint(TWinControl *Control, QWidget *Widget, QPaintEvent *Event);
    // Whether Area (widget co-ordinates) reaches past the client area into the frame the layer draws.
    static bool HasNonClientPixels(const TWinControl *Control, const QRect &Area);
    // The window's frame and scroll-bar corner: WM_NCPAINT with a device context over the whole window.
    void PaintNonClient(TWinControl *Control, QWidget *Widget, QPainter &Painter);
    bool Focus(TWinControl *Control, QEvent *Event);
    bool Geometry(TWinControl *Control, QWidget *Widget, QEvent *Event);
    // Local files dropped on a control that accepts them: the drop message; any other drop goes to DropText.
    bool Drop(TWinControl *Control, QWidget *Widget, QDropEvent *Event);
    // A text dropped or composed: the control says how much of it it takes (LM_TEXTINPUT), and Qt's handling
    // inserts that much.
    bool DropText(TWinControl *Control, QWidget *Widget, QDropEvent *Event);
    bool InputMethod(TWinControl *Control, QWidget *Widget, QInputMethodEvent *Event);
    // Sends an event to the widget past the bridge; its ancestors do not see it.
    void SendPast(QObject *Watched, QEvent *Event);

    // The Qt event being translated now, and whether its messages reached the default handler.
    struct Pending
    {
        TWinControl *Control;
        Cardinal Msg;
        WPARAM WParam;
        bool Passed;
    };
    Pending *FPending = nullptr;
    struct PaintState
    {
        const TWinControl *Control;
        TCanvas *Canvas;
        TRect Update;
    };
    PaintState *FPaint = nullptr;
    // The area of a window that ShowSurface is showing now.
    struct ShowState
    {
        const TWinControl *Control;
        TRect Area;
    };
    ShowState *FShow = nullptr;
    TBitmap &Surface(TWinControl *Control) const;
    bool FMirroringFocus = false;
    bool FPassing = false;
    QObject *FPassTarget = nullptr;
    bool FInFocusEvent = false;
    QHash<const QObject *, TWinControl *> FControls;
    QSet<const QObject *> FKeysOnly;
};

// Runs a handler started from a Qt signal or a Qt virtual: an exception is shown once the event has returned,
// instead of unwinding through Qt.
void GuardedCall(const std::function<void()> &Call);

// Layer focus (Windows' SetFocus): WM_KILLFOCUS to the old window, WM_SETFOCUS to the new one, then Qt's focus
// follows. An exception from a handler puts the focus back where it was and propagates.
void LayerSetFocus(TWinControl *Control);
// The focus leaves the layer's windows (another application or a window of Qt's took it).
void LayerKillFocus();
// The top-level windows shown, the topmost last.
std::vector<TWinControl *> &TopLevelWindows();
void BringTopLevelToFront(TWinControl *Window);
void EnableWindow(TWinControl *Control, bool Enable);
bool IsWindowEnabled(const TWinControl *Control);
