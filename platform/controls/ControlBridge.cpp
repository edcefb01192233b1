// Qt events into messages. The bridge consumes every input event of a control's widget and hands Qt a copy
// only when the message reached the control's default handler, so Qt's own handling (typing into a line edit,
// pressing a push button) runs once, after the class library's handlers, and never for a key they used up.
#include "platform/controls/ControlBridge.h"

#include "platform/controls/Forms.h"
#include "platform/controls/InputState.h"
#include "platform/controls/Screen.h"
#include "platform/controls/WindowSystem.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/FontEngine.h"
#include "platform/graphics/RasterDevice.h"

#include <QApplication>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <memory>

TControlWidget::TControlWidget(TWinControl *Control, QWidget *Parent, Qt::WindowFlags Flags)
    : QWidget(Parent, Flags), FControl(Control)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

TControlBridge &TControlBridge::Instance()
{
    static TControlBridge *bridge = new TControlBridge;
    return *bridge;
}

void TControlBridge::Attach(TWinControl *Control, QWidget *Widget)
{
    FControls.insert(Widget, Control);
    Widget->installEventFilter(this);
    Widget->setMouseTracking(true);
    for (QWidget *child : Widget->findChildren<QWidget *>()) {
        if (child->isWindow() || FControls.contains(child))
            continue;
        FControls.insert(child, Control);
        child->installEventFilter(this);
        child->setMouseTracking(true);
    }
}

void TControlBridge::AttachKeys(TWinControl *Control, QWidget *Widget)
{
    FControls.insert(Widget, Control);
    FKeysOnly.insert(Widget);
    Widget->installEventFilter(this);
}

void TControlBridge::Detach(QWidget *Widget)
{
    if (!Widget)
        return;
    TWinControl *control = FControls.value(Widget);
    for (auto it = FControls.begin(); it != FControls.end();) {
        if (it.value() == control) {
            FKeysOnly.remove(it.key());
            it = FControls.erase(it);
        } else {
            ++it;
        }
    }
}

TWinControl *TControlBridge::ControlOf(const QObject *Object) const
{
    while (Object) {
        if (TWinControl *c = FControls.value(Object))
            return c;
        Object = Object->parent();
    }
    return nullptr;
}

bool TControlBridge::PassToQt(TWinControl *Control, const TMessage &Message)
{
    if (FPending && FPending->Control == Control && FPending->Msg == Message.Msg &&
        FPending->WParam == Message.WParam) {
        FPending->Passed = true;
        return true;
    }
    return false;
}

// ---- Keys ----

Word TControlBridge::VirtualKey(const QKeyEvent *Event)
{
    int key = Event->key();
    bool keypad = Event->modifiers() & Qt::KeypadModifier;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return Word('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? Word(VK_NUMPAD0 + (key - Qt::Key_0)) : Word('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return Word(VK_F1 + (key - Qt::Key_F1));
    if (keypad) {
        switch (key) {
        case Qt::Key_Plus:
            return VK_ADD;
        case Qt::Key_Minus:
            return VK_SUBTRACT;
        case Qt::Key_Asterisk:
            return VK_MULTIPLY;
        case Qt::Key_Slash:
            return VK_DIVIDE;
        case Qt::Key_Comma:
        case Qt::Key_Period:
            return VK_DECIMAL;
        }
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Help:
        return VK_HELP;
    case Qt::Key_Menu:
        return VK_APPS;
    case Qt::Key_Clear:
        return VK_CLEAR;
    case Qt::Key_Plus:
        return VK_OEM_PLUS;
    case Qt::Key_Minus:
        return VK_OEM_MINUS;
    case Qt::Key_Comma:
        return VK_OEM_COMMA;
    case Qt::Key_Period:
        return VK_OEM_PERIOD;
    // The keys of a German keyboard's letter block beyond A..Z.
    case Qt::Key_Udiaeresis:
        return VK_OEM_1;
    case Qt::Key_NumberSign:
        return VK_OEM_2;
    case Qt::Key_Odiaeresis:
        return VK_OEM_3;
    case Qt::Key_ssharp:
        return VK_OEM_4;
    case Qt::Key_AsciiCircum:
        return VK_OEM_5;
    case Qt::Key_acute:
        return VK_OEM_6;
    case Qt::Key_Adiaeresis:
        return VK_OEM_7;
    case Qt::Key_Less:
        return VK_OEM_102;
    }
    return 0;
}

QString TControlBridge::Characters(const QKeyEvent *Event)
{
    int key = Event->key();
    Qt::KeyboardModifiers mods = Event->modifiers();
    bool ctrl = mods & Qt::ControlModifier;
    bool alt = mods & Qt::AltModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QStringLiteral("\t");
    case Qt::Key_Delete:
        return QString();
    }
    // Ctrl with a letter types the control character, as Windows does (Ctrl+V is 22).
    if (ctrl && !alt) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QString(QChar(1 + key - Qt::Key_A));
        return QString();
    }
    QString text;
    for (QChar c : Event->text())
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            text += c;
    return text;
}

namespace {

int QtKeyForChar(QChar c, Qt::KeyboardModifiers &mods)
{
    ushort u = c.unicode();
    switch (u) {
    case '\r':
        return Qt::Key_Return;
    case 27:
        return Qt::Key_Escape;
    case '\b':
        return Qt::Key_Backspace;
    case '\t':
        return Qt::Key_Tab;
    }
    if (u >= 1 && u <= 26) {
        mods |= Qt::ControlModifier;
        return Qt::Key_A + (u - 1);
    }
    if (c.isLetter() && u < 128)
        return Qt::Key_A + (c.toUpper().unicode() - 'A');
    if (u >= '0' && u <= '9')
        return Qt::Key_0 + (u - '0');
    return c.toUpper().unicode();
}

int QtKeyForVirtualKey(Word vk)
{
    switch (vk) {
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_SPACE:
        return Qt::Key_Space;
    case VK_PRIOR:
        return Qt::Key_PageUp;
    case VK_NEXT:
        return Qt::Key_PageDown;
    case VK_END:
        return Qt::Key_End;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_UP:
        return Qt::Key_Up;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_INSERT:
        return Qt::Key_Insert;
    case VK_DELETE:
        return Qt::Key_Delete;
    }
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + (vk - '0');
    if (vk >= VK_F1 && vk <= VK_F12)
        return Qt::Key_F1 + (vk - VK_F1);
    return 0;
}

Qt::KeyboardModifiers CurrentModifiers()
{
    Qt::KeyboardModifiers mods;
    if (GetKeyState(VK_SHIFT) < 0)
        mods |= Qt::ShiftModifier;
    if (GetKeyState(VK_CONTROL) < 0)
        mods |= Qt::ControlModifier;
    if (GetKeyState(VK_MENU) < 0)
        mods |= Qt::AltModifier;
    return mods;
}

// Runs a handler started by a Qt event; an exception is shown once the event has returned.
template <class F> bool Guarded(F &&f)
{
    try {
        return f();
    } catch (...) {
        HandleExceptionLater(std::current_exception());
        return true;
    }
}

} // namespace

void TControlBridge::SendKeyToQt(TWinControl *Control, const TMessage &Message)
{
    QWidget *w = Control->Widget();
    if (!w)
        return;
    Qt::KeyboardModifiers mods = CurrentModifiers();
    std::unique_ptr<QKeyEvent> event;
    switch (Message.Msg) {
    case WM_CHAR: {
        QChar c(char16_t(Message.WParam));
        int key = QtKeyForChar(c, mods);
        QString text = c.unicode() >= 0x20 || c == QLatin1Char('\r') || c == QLatin1Char('\t') ||
                               c == QLatin1Char('\b') || c.unicode() == 27
                           ? QString(c)
                           : QString();
        event = std::make_unique<QKeyEvent>(QEvent::KeyPress, key, mods, text);
        break;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        int key = QtKeyForVirtualKey(Word(Message.WParam));
        // A key that types a character does its work with WM_CHAR.
        if (!key || (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9) ||
            key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Escape || key == Qt::Key_Backspace ||
            key == Qt::Key_Tab)
            return;
        bool down = Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN;
        event = std::make_unique<QKeyEvent>(down ? QEvent::KeyPress : QEvent::KeyRelease, key, mods);
        break;
    }
    default:
        return;
    }
    QWidget *target = w->focusProxy() ? w->focusProxy() : w;
    bool wasPassing = FPassing;
    QObject *wasTarget = FPassTarget;
    FPassing = true;
    FPassTarget = target;
    QCoreApplication::sendEvent(target, event.get());
    FPassing = wasPassing;
    FPassTarget = wasTarget;
}

TControlBridge::TNestedLoop::TNestedLoop() : FPassing(Instance().FPassing), FPassTarget(Instance().FPassTarget)
{
    Instance().FPassing = false;
    Instance().FPassTarget = nullptr;
}

TControlBridge::TNestedLoop::~TNestedLoop()
{
    Instance().FPassing = FPassing;
    Instance().FPassTarget = FPassTarget;
}

void TControlBridge::Forward(QObject *Watched, QEvent *Event)
{
    std::unique_ptr<QEvent> copy(Event->clone());
    SendPast(Watched, copy.get());
}

void TControlBridge::SendPast(QObject *Watched, QEvent *Event)
{
    bool wasPassing = FPassing;
    QObject *wasTarget = FPassTarget;
    FPassing = true;
    FPassTarget = Watched;
    QCoreApplication::sendEvent(Watched, Event);
    FPassing = wasPassing;
    FPassTarget = wasTarget;
}

namespace {

// A key or a mouse button takes a hint that is showing away, as the class library's message loop does.
void CancelShownHint()
{
    if (Application && Application->HintWindow() && Application->HintWindow()->Visible())
        Application->CancelHint();
}

// False while the control's window is disabled: the owner of a modal window, the main window in the splash time.
bool WindowTakesInput(const TWinControl *Control)
{
    return !Control->Widget() || Control->Widget()->window()->isEnabled();
}

// The modal window in front, as Windows answers a click on its disabled owner.
void ShowInputWindow()
{
    TCustomForm *form = Screen ? Screen->FocusedForm() : nullptr;
    if (!form || !form->Widget() || !form->Widget()->isVisible() || !form->Widget()->isEnabled())
        return;
    // The offscreen platform used by the tests has no stacking order and no activation to change.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
        return;
    form->Widget()->raise();
    form->Widget()->activateWindow();
}

} // namespace

bool TControlBridge::Key(TWinControl *Control, QObject *Watched, QKeyEvent *Event)
{
    // A window manager may leave the keyboard with a window that takes no input (the owner of a modal window).
    if (!WindowTakesInput(Control))
        return true;
    CancelShownHint();
    Qt::KeyboardModifiers mods = Event->modifiers();
    LayerInput::SetKeyboardState(mods & Qt::ShiftModifier, mods & Qt::ControlModifier, mods & Qt::AltModifier,
                                 QApplication::mouseButtons() & Qt::LeftButton,
                                 QApplication::mouseButtons() & Qt::RightButton,
                                 QApplication::mouseButtons() & Qt::MiddleButton);
    Word vk = VirtualKey(Event);
    bool alt = (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier);
    LPARAM keyData = 1 | (alt ? AltMask : 0) | (Event->isAutoRepeat() ? (LPARAM(1) << 30) : 0);
    HWND handle = Control->Handle();

    if (Event->type() == QEvent::KeyRelease) {
        // Auto-repeat sends release and press pairs; the key goes up once, when it is really released.
        if (Event->isAutoRepeat())
            return true;
        if (!vk)
            return true;
        Pending pending{Control, alt ? WM_SYSKEYUP : WM_KEYUP, vk, false};
        Pending *outer = FPending;
        FPending = &pending;
        TMessage m;
        m.Msg = pending.Msg;
        m.WParam = vk;
        m.LParam = keyData | (LPARAM(3) << 30);
        Guarded([&] {
            Control->WindowProcMessage(m);
            return true;
        });
        FPending = outer;
        if (pending.Passed && IsWindow(handle))
            Forward(Watched, Event);
        return true;
    }

    QString chars = Characters(Event);
    if (!vk && chars.isEmpty())
        return true;
    bool tab = vk == VK_TAB;

    Pending *outer = FPending;
    bool forward = false;
    Guarded([&] {
        if (vk) {
            TMessage cn;
            cn.Msg = alt ? CN_SYSKEYDOWN : CN_KEYDOWN;
            cn.WParam = vk;
            cn.LParam = keyData;
            Control->WindowProcMessage(cn);
            if (!IsWindow(handle) || cn.Result != 0)
                return true;
            Pending pending{Control, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, false};
            FPending = &pending;
            TMessage m;
            m.Msg = pending.Msg;
            m.WParam = vk;
            m.LParam = keyData;
            Control->WindowProcMessage(m);
            FPending = outer;
            if (!IsWindow(handle))
                return true;
            if (chars.isEmpty())
                forward = pending.Passed;
        }
        // The characters follow even when KeyDown cleared the key, as the class library delivers them.
        bool allPassed = !chars.isEmpty();
        for (QChar c : chars) {
            TMessage cn;
            cn.Msg = alt ? CN_SYSCHAR : CN_CHAR;
            cn.WParam = c.unicode();
            cn.LParam = keyData;
            Control->WindowProcMessage(cn);
            if (!IsWindow(handle))
                return true;
            if (cn.Result != 0) {
                allPassed = false;
                continue;
            }
            if (alt) {
                // No accelerator of a control took it: the character goes on as WM_SYSCHAR (the menu's turn).
                TMessage sys;
                sys.Msg = WM_SYSCHAR;
                sys.WParam = c.unicode();
                sys.LParam = keyData;
                Control->WindowProcMessage(sys);
                allPassed = false;
                if (!IsWindow(handle))
                    return true;
                continue;
            }
            Pending pending{Control, WM_CHAR, c.unicode(), false};
            FPending = &pending;
            TMessage m;
            m.Msg = WM_CHAR;
            m.WParam = c.unicode();
            m.LParam = keyData;
            Control->WindowProcMessage(m);
            FPending = outer;
            if (!IsWindow(handle))
                return true;
            if (!pending.Passed)
                allPassed = false;
        }
        if (!chars.isEmpty())
            forward = allPassed;
        return true;
    });
    FPending = outer;
    // Qt would move the focus on a Tab that the control does not take itself; the layer did that already.
    if (forward && tab && IsWindow(handle) && (Control->Perform(WM_GETDLGCODE) & DLGC_WANTTAB) == 0)
        forward = false;
    if (forward && IsWindow(handle))
        Forward(Watched, Event);
    return true;
}

// ---- Mouse ----

bool TControlBridge::Mouse(TWinControl *Control, QWidget *Widget, QMouseEvent *Event)
{
    Qt::KeyboardModifiers mods = Event->modifiers();
    Qt::MouseButtons buttons = Event->buttons();
    LayerInput::SetKeyboardState(mods & Qt::ShiftModifier, mods & Qt::ControlModifier, mods & Qt::AltModifier,
                                 buttons & Qt::LeftButton, buttons & Qt::RightButton, buttons & Qt::MiddleButton);
    if (Control->Widget() && Widget->window() != Control->Widget()->window()) {
        // The dropped-down list of a combo box is a window of its own: the mouse over it is no message of the
        // control (its coordinates are not the control's) and stands over none of the layer's controls, so no
        // hint is armed for whatever lies beneath it. Its keys still go through the control.
        ::Mouse->SetCursorPos({qRound(Event->globalPosition().x()), qRound(Event->globalPosition().y())});
        if (Application)
            Application->CancelHint();
        return false;
    }
    if (!WindowTakesInput(Control)) {
        // As on Windows, a disabled window gets no mouse messages (Qt still shows its events to the filter); a
        // press brings the window that takes the input to the front.
        if (Event->type() == QEvent::MouseButtonPress)
            ShowInputWindow();
        return true;
    }
    QPoint local = Event->position().toPoint();
    if (Control->Widget() && Widget != Control->Widget())
        local = Widget->mapTo(Control->Widget(), local);
    TPoint client = Control->WidgetToClient(local);
    TPoint screen = Control->ClientToScreen(client);
    ::Mouse->SetCursorPos(screen);

    TWinControl *target = Control;
    HWND capture = GetCapture();
    if (capture) {
        TWinControl *c = FindControl(capture);
        if (c && c != Control) {
            target = c;
            client = c->ScreenToClient(screen);
        }
    }

    Cardinal msg = 0;
    Qt::MouseButton button = Event->button();
    int index = button == Qt::LeftButton ? 0 : button == Qt::RightButton ? 1 : button == Qt::MiddleButton ? 2 : -1;
    switch (Event->type()) {
    case QEvent::MouseMove:
        msg = WM_MOUSEMOVE;
        break;
    case QEvent::MouseButtonPress:
        CancelShownHint();
        if (index >= 0)
            msg = WM_LBUTTONDOWN + Cardinal(index) * 3;
        break;
    case QEvent::MouseButtonDblClick:
        if (index >= 0)
            msg = WM_LBUTTONDBLCLK + Cardinal(index) * 3;
        break;
    case QEvent::MouseButtonRelease:
        if (index >= 0)
            msg = WM_LBUTTONUP + Cardinal(index) * 3;
        break;
    default:
        break;
    }
    if (!msg)
        return true;
    WPARAM keys = 0;
    if (buttons & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        keys |= MK_CONTROL;

    HWND handle = target->Handle();
    Pending pending{target, msg, keys, false};
    Pending *outer = FPending;
    FPending = &pending;
    Guarded([&] {
        TMessage m;
        m.Msg = msg;
        m.WParam = keys;
        m.LParam = PointToLParam(client);
        target->WindowProcMessage(m);
        return true;
    });
    FPending = outer;
    if (msg == WM_MOUSEMOVE && Application)
        Guarded([&] {
            Application->UpdateMouseControl(screen);
            return true;
        });
    if (msg == WM_MOUSEMOVE && IsWindow(handle) && Widget == target->Widget())
        ShowCursor(target, Widget, client);
    if (pending.Passed && IsWindow(handle) && target == Control)
        Forward(Widget, Event);
    return true;
}

void TControlBridge::ShowCursor(TWinControl *Control, QWidget *Widget, TPoint Client)
{
    // The graphic control under the mouse, else the window itself, names the cursor; crDefault leaves the
    // widget's own (an edit's I-beam). The screen's cursor is an override that stands above both.
    TCursor cursor = crDefault;
    if (TControl *child = Control->ControlAtPos(Client, false))
        cursor = child->Cursor();
    if (cursor == crDefault)
        cursor = Control->Cursor();
    const QVariant shown = Widget->property("kbCursor");
    if (shown.isValid() && shown.toInt() == cursor)
        return;
    Widget->setProperty("kbCursor", int(cursor));
    if (cursor == crDefault)
        Widget->unsetCursor();
    else
        Widget->setCursor(CursorToQCursor(cursor));
}

// ---- Painting ----

TCanvas *TControlBridge::PaintCanvas(const TWinControl *Control) const
{
    if (!FPaint || FPaint->Control != Control)
        return nullptr;
    if (!FPaint->Canvas) {
        FPaint->Canvas = Surface(const_cast<TWinControl *>(Control)).Canvas();
        FPaint->Canvas->SelectClipRect(FPaint->Update);
    }
    return FPaint->Canvas;
}

TBitmap &TControlBridge::Surface(TWinControl *Control) const
{
    const TRect client = Control->GetClientRect();
    if (!Control->FPaintBuffer)
        Control->FPaintBuffer = std::make_unique<TBitmap>();
    TBitmap &buffer = *Control->FPaintBuffer;
    if (buffer.Width() != client.Width() || buffer.Height() != client.Height())
        buffer.SetSize(std::max(0, client.Width()), std::max(0, client.Height()));
    return buffer;
}

TCanvas *TControlBridge::SurfaceCanvas(TWinControl *Control)
{
    if (TCanvas *painting = PaintCanvas(Control))
        return painting;
    if (!Control->Widget())
        return nullptr;
    TCanvas *canvas = Surface(Control).Canvas();
    canvas->RemoveClip();
    return canvas;
}

void TControlBridge::ShowSurface(TWinControl *Control, const TRect &Rect)
{
    QWidget *widget = Control->Widget();
    if ((FPaint && FPaint->Control == Control) || !widget || !widget->isVisible() || IsRectEmpty(Rect))
        return;
    // The repaint comes back through Paint at once; there it only copies the surface to the screen, unless a
    // paint of the window was asked for meanwhile and Qt merged the two.
    ShowState show{Control, Rect};
    ShowState *outer = FShow;
    FShow = &show;
    widget->repaint(Control->ClientToWidget(Rect));
    FShow = outer;
}

bool TControlBridge::HasNonClientPixels(const TWinControl *Control, const QRect &Area)
{
    // A form's frame lies outside its widget: the window system draws it.
    if (dynamic_cast<const TCustomForm *>(Control))
        return false;
    return !Control->ClientToWidget(Control->GetClientRect()).contains(Area);
}

void TControlBridge::PaintNonClient(TWinControl *Control, QWidget *Widget, QPainter &Painter)
{
    // The window's device context, as the window system hands it with WM_NCPAINT: its origin at the window's
    // top-left corner and the client area clipped out, so the frame never paints over what the window drew.
    const TRect frame = Control->FrameWidths();
    const TRect client = Control->GetClientRect();
    const QPoint origin = Control->ClientToWidget(TPoint{});
    TCanvas dc(std::make_unique<TRasterDevice>(&Painter, TSize{Widget->width(), Widget->height()}));
    dc.SetViewportOrg(origin.x() - frame.Left, origin.y() - frame.Top);
    dc.ExcludeClipRect(Bounds(frame.Left, frame.Top, client.Width(), client.Height()));
    Guarded([&] {
        TMessage m;
        m.Msg = WM_NCPAINT;
        m.WParam = WPARAM(&dc);
        Control->WindowProcMessage(m);
        return true;
    });
}

bool TControlBridge::Paint(TWinControl *Control, QWidget *Widget, QPaintEvent *Event)
{
    if (Widget != Control->Widget())
        return false;
    const TRect r = Control->WidgetToClient(Event->rect());
    const TRect client = Control->GetClientRect();
    const TRect update = RectIntersection(r, Rect(0, 0, client.Right, client.Bottom));
    if (FShow && FShow->Control == Control && !Control->FPaintPending && Control->FPaintBuffer) {
        const TRect &area = FShow->Area;
        if (update.Left >= area.Left && update.Top >= area.Top && update.Right <= area.Right &&
            update.Bottom <= area.Bottom) {
            QPainter painter(Widget);
            const QRect source(update.Left, update.Top, update.Width(), update.Height());
            painter.drawImage(Control->ClientToWidget(update), Control->FPaintBuffer->Image(), source);
            return true;
        }
    }
    Control->FPaintPending = false;
    PaintState paint{Control, nullptr, update};
    PaintState *outerPaint = FPaint;
    FPaint = &paint;
    Pending pending{Control, WM_PAINT, 0, false};
    Pending *outer = FPending;
    FPending = &pending;
    bool layerPainted = dynamic_cast<TControlWidget *>(Widget) != nullptr;
    Guarded([&] {
        if (layerPainted) {
            TMessage erase;
            erase.Msg = WM_ERASEBKGND;
            erase.WParam = WPARAM(PaintCanvas(Control));
            Control->WindowProcMessage(erase);
        }
        TMessage m;
        m.Msg = WM_PAINT;
        Control->WindowProcMessage(m);
        return true;
    });
    FPending = outer;
    FPaint = outerPaint;
    if (pending.Passed && !paint.Canvas) {
        // A standard Qt widget paints itself inside the room its frame keeps; the frame is the layer's.
        if (!HasNonClientPixels(Control, Event->rect()))
            return false;
        Forward(Widget, Event);
        QPainter painter(Widget);
        PaintNonClient(Control, Widget, painter);
        return true;
    }
    QPainter painter(Widget);
    if (paint.Canvas) {
        paint.Canvas->RemoveClip();
        const QImage &image = Control->FPaintBuffer->Image();
        const QRect source(paint.Update.Left, paint.Update.Top, paint.Update.Width(), paint.Update.Height());
        painter.drawImage(Control->ClientToWidget(paint.Update), image, source);
    }
    if (HasNonClientPixels(Control, Event->rect()))
        PaintNonClient(Control, Widget, painter);
    return true;
}

// ---- Focus ----

void TControlBridge::MirrorFocus(TWinControl *Control)
{
    if (!Control || !Control->Widget())
        return;
    if (FInFocusEvent) {
        // Qt is in the middle of moving the focus: follow once it has finished.
        HWND handle = Control->Handle();
        QTimer::singleShot(0, [this, handle] {
            TWinControl *c = FindControl(handle);
            if (c && LayerFocus::Focused() == c)
                MirrorFocus(c);
        });
        return;
    }
    QWidget *w = Control->Widget();
    if (QApplication::focusWidget() == w || (w->focusProxy() && QApplication::focusWidget() == w->focusProxy()))
        return;
    FMirroringFocus = true;
    w->setFocus(Qt::OtherFocusReason);
    FMirroringFocus = false;
}

bool TControlBridge::Focus(TWinControl *Control, QEvent *Event)
{
    if (FMirroringFocus)
        return false;
    if (Event->type() == QEvent::FocusIn) {
        // Focus that comes with the system's activation of a window the layer does not hold active waits for
        // the activation to be followed (TCustomForm::QtActivated), which focuses the form's active control.
        if (static_cast<QFocusEvent *>(Event)->reason() == Qt::ActiveWindowFocusReason)
            if (TCustomForm *form = GetParentForm(Control); form && !form->Active())
                return false;
        if (LayerFocus::Focused() != Control) {
            FInFocusEvent = true;
            Guarded([&] {
                LayerSetFocus(Control);
                return true;
            });
            FInFocusEvent = false;
        }
        return false;
    }
    // Focus leaving for a widget outside the layer (or none): the control loses the focus now.
    TWinControl *next = ControlOf(QApplication::focusWidget());
    if (!next && LayerFocus::Focused() == Control) {
        FInFocusEvent = true;
        Guarded([&] {
            LayerKillFocus();
            return true;
        });
        FInFocusEvent = false;
    }
    return false;
}

// ---- Dropped files and text ----

namespace {

// The local files a drag carries, whole; other items (web addresses, text) are no files to a drop target.
QStringList droppedFiles(const QMimeData *Data)
{
    QStringList names;
    if (!Data)
        return names;
    for (const QUrl &url : Data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            names << url.toLocalFile();
    return names;
}

} // namespace

bool TControlBridge::Drop(TWinControl *Control, QWidget *Widget, QDropEvent *Event)
{
    const QStringList names = AcceptsDroppedFiles(Control) ? droppedFiles(Event->mimeData()) : QStringList();
    if (names.isEmpty())
        return DropText(Control, Widget, Event);
    Event->setDropAction(Qt::CopyAction);
    Event->accept();
    if (Event->type() != QEvent::Drop)
        return true;
    const HDROP drop = CreateFileDrop(names);
    Guarded([&] {
        Control->Perform(WM_DROPFILES, drop, 0);
        return true;
    });
    // A receiver that did not release the drop must not keep it for ever.
    DragFinish(drop);
    return true;
}

namespace {

// Asks the control how much of a text it takes; false when the control went away meanwhile.
bool AskTextInput(TWinControl *Control, TTextInput &Input)
{
    const HWND handle = Control->Handle();
    Guarded([&] {
        Control->Perform(LM_TEXTINPUT, 0, reinterpret_cast<LPARAM>(&Input));
        return true;
    });
    return IsWindow(handle);
}

} // namespace

bool TControlBridge::DropText(TWinControl *Control, QWidget *Widget, QDropEvent *Event)
{
    const QMimeData *data = Event->mimeData();
    if (!data || !data->hasText())
        return false;
    // Qt's edits insert a drop at the place it lands on, beside the selection, which they drop.
    TTextInput input{data->text()};
    if (!AskTextInput(Control, input))
        return true;
    if (input.Refused || input.Text.isEmpty()) {
        // No room: the drag shows that nothing can be dropped here, and a drop changes nothing.
        Event->ignore();
        return true;
    }
    if (Event->type() != QEvent::Drop || input.Text == data->text())
        return false;
    QMimeData taken;
    taken.setText(input.Text);
    QDropEvent copy(Event->position(), Event->possibleActions(), &taken, Event->buttons(), Event->modifiers());
    copy.setDropAction(Event->dropAction());
    SendPast(Widget, &copy);
    Event->setDropAction(copy.dropAction());
    Event->setAccepted(copy.isAccepted());
    return true;
}

// ---- Input methods ----

bool TControlBridge::InputMethod(TWinControl *Control, QWidget *Widget, QInputMethodEvent *Event)
{
    // A committed text takes the place of the selection, as a typed character does.
    TTextInput input{Event->commitString(), true, Event->replacementLength()};
    if (!AskTextInput(Control, input))
        return true;
    if (input.Refused) {
        // Not even a composition in progress shows: starting one would already remove the selected text.
        Event->accept();
        return true;
    }
    if (input.Text == Event->commitString())
        return false;
    QInputMethodEvent copy(Event->preeditString(), Event->attributes());
    // Nothing taken: nothing is replaced either.
    if (!input.Text.isEmpty())
        copy.setCommitString(input.Text, Event->replacementStart(), Event->replacementLength());
    SendPast(Widget, &copy);
    Event->setAccepted(copy.isAccepted());
    return true;
}

// ---- The filter ----

bool TControlBridge::eventFilter(QObject *Watched, QEvent *Event)
{
    QEvent::Type type = Event->type();
    if (FPassing) {
        // A copy handed to Qt: the widget it was meant for handles it; ancestors do not see it again.
        bool input = type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::MouseButtonPress ||
                     type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick ||
                     type == QEvent::MouseMove;
        return input && Watched != FPassTarget;
    }
    TWinControl *control = FControls.value(Watched);
    if (!control)
        return false;
    if (FKeysOnly.contains(Watched) && type != QEvent::KeyPress && type != QEvent::KeyRelease &&
        type != QEvent::ShortcutOverride)
        return false;
    auto *widget = static_cast<QWidget *>(Watched);
    switch (type) {
    case QEvent::ShortcutOverride:
        // No Qt shortcut may take a key from the layer; menus run their shortcuts through the key messages.
        Event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return Key(control, Watched, static_cast<QKeyEvent *>(Event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return Mouse(control, widget, static_cast<QMouseEvent *>(Event));
    case QEvent::Leave:
        if (Application && widget == control->Widget())
            Guarded([&] {
                Application->MouseLeftWindow(control);
                return true;
            });
        return false;
    case QEvent::Paint:
        return Paint(control, widget, static_cast<QPaintEvent *>(Event));
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        return Focus(control, Event);
    case QEvent::Close:
        if (widget == control->Widget() && control->IsTopLevelWindow()) {
            Guarded([&] {
                control->QtCloseRequested();
                return true;
            });
            Event->ignore();
            return true;
        }
        return false;
    case QEvent::Resize:
    case QEvent::Move:
        if (widget == control->Widget() && control->IsTopLevelWindow())
            Guarded([&] {
                control->QtGeometryChanged();
                return true;
            });
        return false;
    case QEvent::WindowActivate:
        if (widget == control->Widget())
            Guarded([&] {
                control->QtActivated();
                return true;
            });
        return false;
    case QEvent::Wheel:
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return Drop(control, widget, static_cast<QDropEvent *>(Event));
    case QEvent::InputMethod:
        return InputMethod(control, widget, static_cast<QInputMethodEvent *>(Event));
    default:
        return false;
    }
}

void GuardedCall(const std::function<void()> &Call)
{
    if (!Call)
        return;
    try {
        Call();
    } catch (...) {
        HandleExceptionLater(std::current_exception());
    }
}

// ---- Layer focus and windows ----

void LayerSetFocus(TWinControl *Control)
{
    TWinControl *&focused = LayerFocus::Focused();
    if (Control && !Control->HandleAllocated())
        Control->HandleNeeded();
    TWinControl *old = focused;
    if (old == Control)
        return;
    if (Control)
        if (TCustomForm *form = GetParentForm(Control))
            form->BecomeActiveWindow();
    focused = Control;
    HWND newHandle = Control ? Control->Handle() : 0;
    HWND oldHandle = old ? old->FHandle : 0;
    struct MirrorAtEnd
    {
        ~MirrorAtEnd()
        {
            if (LayerFocus::Focused())
                TControlBridge::Instance().MirrorFocus(LayerFocus::Focused());
        }
    } mirror;
    if (old && IsWindow(oldHandle)) {
        TMessage kill;
        kill.Msg = WM_KILLFOCUS;
        kill.WParam = newHandle;
        old->WindowProcMessage(kill);
    }
    if (focused != Control || !Control || !IsWindow(newHandle))
        return;
    try {
        TMessage set;
        set.Msg = WM_SETFOCUS;
        set.WParam = oldHandle;
        Control->WindowProcMessage(set);
    } catch (...) {
        // An exit check refused to let the focus go: it stays (goes back) where it was.
        TWinControl *back = FindControl(oldHandle);
        if (back && back == old && LayerFocus::Focused() == Control && back->CanFocus())
            LayerSetFocus(back);
        throw;
    }
}

void LayerKillFocus()
{
    TWinControl *&focused = LayerFocus::Focused();
    TWinControl *old = focused;
    if (!old)
        return;
    focused = nullptr;
    TMessage kill;
    kill.Msg = WM_KILLFOCUS;
    old->WindowProcMessage(kill);
}

std::vector<TWinControl *> &TopLevelWindows()
{
    static std::vector<TWinControl *> windows;
    return windows;
}

void BringTopLevelToFront(TWinControl *Window)
{
    auto &list = TopLevelWindows();
    list.erase(std::remove(list.begin(), list.end(), Window), list.end());
    list.push_back(Window);
}

void EnableWindow(TWinControl *Control, bool Enable)
{
    if (Control->Widget())
        Control->Widget()->setEnabled(Enable);
}

bool IsWindowEnabled(const TWinControl *Control)
{
    return Control->Widget() ? Control->Widget()->isEnabled() : Control->Enabled();
}
