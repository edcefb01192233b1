// Window messages of the class library on Qt: message records and numbers, the handle registry, sending,
// posting into our own queue (drained from Qt's event loop, so that posted messages can be peeked and removed),
// broadcasting and the quit request.
//
// How an object receives messages: it implements TMessageTarget and registers itself for a handle.
//
//     class TMyWindow : public TMessageTarget {
//         HWND FHandle = RegisterMessageTarget(this);
//         ~TMyWindow() { UnregisterMessageTarget(FHandle); }
//         void WindowProcMessage(TMessage &Message) override { ... }
//     };
//
// Handles are fresh integers, never 0 and never reused, so a stale handle can never reach a newer object.
// Registering and unregistering happen on the GUI thread (the thread of the QCoreApplication). Posting,
// sending and IsWindow are safe from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "platform/rtl/Types.h"

using HWND = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

struct TMessage
{
    Cardinal Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;

    Word WParamLo() const { return static_cast<Word>(WParam & 0xFFFF); }
    Word WParamHi() const { return static_cast<Word>((WParam >> 16) & 0xFFFF); }
    Word LParamLo() const { return static_cast<Word>(LParam & 0xFFFF); }
    Word LParamHi() const { return static_cast<Word>((static_cast<std::uintptr_t>(LParam) >> 16) & 0xFFFF); }
};

// A queued message as PeekMessage returns it.
struct TMsg
{
    HWND hwnd = 0;
    Cardinal message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

inline Word LOWORD(std::uintptr_t Value)
{
    return static_cast<Word>(Value & 0xFFFF);
}
inline Word HIWORD(std::uintptr_t Value)
{
    return static_cast<Word>((Value >> 16) & 0xFFFF);
}
inline LongInt MAKELONG(Word Low, Word High)
{
    return static_cast<LongInt>(Cardinal(Low) | (Cardinal(High) << 16));
}
inline WPARAM MAKEWPARAM(Word Low, Word High)
{
    return static_cast<Cardinal>(MAKELONG(Low, High));
}
inline LPARAM MAKELPARAM(Word Low, Word High)
{
    return MAKELONG(Low, High);
}

// Window messages with their Windows numbers.
enum : Cardinal {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_ENABLE = 0x000A,
    WM_SETREDRAW = 0x000B,
    WM_SETTEXT = 0x000C,
    WM_GETTEXT = 0x000D,
    WM_GETTEXTLENGTH = 0x000E,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUERYENDSESSION = 0x0011,
    WM_QUIT = 0x0012,
    WM_QUERYOPEN = 0x0013,
    WM_ERASEBKGND = 0x0014,
    WM_SYSCOLORCHANGE = 0x0015,
    WM_ENDSESSION = 0x0016,
    WM_SHOWWINDOW = 0x0018,
    WM_WININICHANGE = 0x001A,
    WM_SETTINGCHANGE = WM_WININICHANGE,
    WM_ACTIVATEAPP = 0x001C,
    WM_FONTCHANGE = 0x001D,
    WM_TIMECHANGE = 0x001E,
    WM_CANCELMODE = 0x001F,
    WM_SETCURSOR = 0x0020,
    WM_MOUSEACTIVATE = 0x0021,
    WM_CHILDACTIVATE = 0x0022,
    WM_GETMINMAXINFO = 0x0024,
    WM_NEXTDLGCTL = 0x0028,
    WM_DRAWITEM = 0x002B,
    WM_MEASUREITEM = 0x002C,
    WM_SETFONT = 0x0030,
    WM_GETFONT = 0x0031,
    WM_WINDOWPOSCHANGING = 0x0046,
    WM_WINDOWPOSCHANGED = 0x0047,
    WM_NOTIFY = 0x004E,
    WM_HELP = 0x0053,
    WM_CONTEXTMENU = 0x007B,
    WM_GETICON = 0x007F,
    WM_SETICON = 0x0080,
    WM_NCCREATE = 0x0081,
    WM_NCDESTROY = 0x0082,
    WM_NCCALCSIZE = 0x0083,
    WM_NCHITTEST = 0x0084,
    WM_NCPAINT = 0x0085,
    WM_NCACTIVATE = 0x0086,
    WM_GETDLGCODE = 0x0087,
    WM_NCMOUSEMOVE = 0x00A0,
    WM_NCLBUTTONDOWN = 0x00A1,
    WM_NCLBUTTONUP = 0x00A2,
    WM_NCLBUTTONDBLCLK = 0x00A3,
    WM_KEYFIRST = 0x0100,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_DEADCHAR = 0x0103,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_KEYLAST = 0x0108,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112,
    WM_TIMER = 0x0113,
    WM_HSCROLL = 0x0114,
    WM_VSCROLL = 0x0115,
    WM_INITMENU = 0x0116,
    WM_INITMENUPOPUP = 0x0117,
    WM_MENUSELECT = 0x011F,
    WM_ENTERIDLE = 0x0121,
    WM_CTLCOLOREDIT = 0x0133,
    WM_CTLCOLORLISTBOX = 0x0134,
    WM_CTLCOLORBTN = 0x0135,
    WM_CTLCOLORSTATIC = 0x0138,
    WM_MOUSEFIRST = 0x0200,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MBUTTONDBLCLK = 0x0209,
    WM_MOUSEWHEEL = 0x020A,
    WM_MOUSELAST = 0x020A,
    WM_PARENTNOTIFY = 0x0210,
    WM_ENTERMENULOOP = 0x0211,
    WM_EXITMENULOOP = 0x0212,
    WM_SIZING = 0x0214,
    WM_CAPTURECHANGED = 0x0215,
    WM_MOVING = 0x0216,
    WM_ENTERSIZEMOVE = 0x0231,
    WM_EXITSIZEMOVE = 0x0232,
    WM_DROPFILES = 0x0233,
    WM_MOUSELEAVE = 0x02A3,
    WM_CUT = 0x0300,
    WM_COPY = 0x0301,
    WM_PASTE = 0x0302,
    WM_CLEAR = 0x0303,
    WM_UNDO = 0x0304,
    WM_PRINT = 0x0317,
    WM_PRINTCLIENT = 0x0318,
    WM_USER = 0x0400,
    WM_APP = 0x8000,
};

// Control messages of the class library.
enum : Cardinal {
    CM_BASE = 0xB000,
    CM_ACTIVATE = CM_BASE + 0,
    CM_DEACTIVATE = CM_BASE + 1,
    CM_GOTFOCUS = CM_BASE + 2,
    CM_LOSTFOCUS = CM_BASE + 3,
    CM_CANCELMODE = CM_BASE + 4,
    CM_DIALOGKEY = CM_BASE + 5,
    CM_DIALOGCHAR = CM_BASE + 6,
    CM_FOCUSCHANGED = CM_BASE + 7,
    CM_PARENTFONTCHANGED = CM_BASE + 8,
    CM_PARENTCOLORCHANGED = CM_BASE + 9,
    CM_HITTEST = CM_BASE + 10,
    CM_VISIBLECHANGED = CM_BASE + 11,
    CM_ENABLEDCHANGED = CM_BASE + 12,
    CM_COLORCHANGED = CM_BASE + 13,
    CM_FONTCHANGED = CM_BASE + 14,
    CM_CURSORCHANGED = CM_BASE + 15,
    CM_CTL3DCHANGED = CM_BASE + 16,
    CM_PARENTCTL3DCHANGED = CM_BASE + 17,
    CM_TEXTCHANGED = CM_BASE + 18,
    CM_MOUSEENTER = CM_BASE + 19,
    CM_MOUSELEAVE = CM_BASE + 20,
    CM_MENUCHANGED = CM_BASE + 21,
    CM_APPKEYDOWN = CM_BASE + 22,
    CM_APPSYSCOMMAND = CM_BASE + 23,
    CM_BUTTONPRESSED = CM_BASE + 24,
    CM_SHOWINGCHANGED = CM_BASE + 25,
    CM_ENTER = CM_BASE + 26,
    CM_EXIT = CM_BASE + 27,
    CM_DESIGNHITTEST = CM_BASE + 28,
    CM_ICONCHANGED = CM_BASE + 29,
    CM_WANTSPECIALKEY = CM_BASE + 30,
    CM_INVOKEHELP = CM_BASE + 31,
    CM_WINDOWHOOK = CM_BASE + 32,
    CM_RELEASE = CM_BASE + 33,
    CM_SHOWHINTCHANGED = CM_BASE + 34,
    CM_PARENTSHOWHINTCHANGED = CM_BASE + 35,
    CM_SYSCOLORCHANGE = CM_BASE + 36,
    CM_WININICHANGE = CM_BASE + 37,
    CM_FONTCHANGE = CM_BASE + 38,
    CM_TIMECHANGE = CM_BASE + 39,
    CM_TABSTOPCHANGED = CM_BASE + 40,
    CM_UIACTIVATE = CM_BASE + 41,
    CM_UIDEACTIVATE = CM_BASE + 42,
    CM_DOCWINDOWACTIVATE = CM_BASE + 43,
    CM_CONTROLLISTCHANGE = CM_BASE + 44,
    CM_GETDATALINK = CM_BASE + 45,
    CM_CHILDKEY = CM_BASE + 46,
    CM_DRAG = CM_BASE + 47,
    CM_HINTSHOW = CM_BASE + 48,
    CM_DIALOGHANDLE = CM_BASE + 49,
    CM_ISTOOLCONTROL = CM_BASE + 50,
    CM_RECREATEWND = CM_BASE + 51,
    CM_INVALIDATE = CM_BASE + 52,
    CM_SYSFONTCHANGED = CM_BASE + 53,
    CM_CONTROLCHANGE = CM_BASE + 54,
    CM_CHANGED = CM_BASE + 55,
};

// The library's own messages $B050..$B053 live just above the control messages.
static_assert(CM_CHANGED < 0xB050);

// Notifications reflected back to the control that caused them.
enum : Cardinal {
    CN_BASE = 0xBC00,
    CN_CHARTOITEM = CN_BASE + 0x002F,
    CN_COMMAND = CN_BASE + WM_COMMAND,
    CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT,
    CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX,
    CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN,
    CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC,
    CN_DRAWITEM = CN_BASE + WM_DRAWITEM,
    CN_HSCROLL = CN_BASE + WM_HSCROLL,
    CN_VSCROLL = CN_BASE + WM_VSCROLL,
    CN_KEYDOWN = CN_BASE + WM_KEYDOWN,
    CN_KEYUP = CN_BASE + WM_KEYUP,
    CN_CHAR = CN_BASE + WM_CHAR,
    CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN,
    CN_SYSCHAR = CN_BASE + WM_SYSCHAR,
    CN_NOTIFY = CN_BASE + WM_NOTIFY,
};

// PeekMessage options.
enum : Cardinal { PM_NOREMOVE = 0x0000, PM_REMOVE = 0x0001 };

// Something that receives messages. Controls route WindowProcMessage to their replaceable WindowProc.
class TMessageTarget
{
public:
    virtual ~TMessageTarget() = default;
    virtual void WindowProcMessage(TMessage &Message) = 0;
};

// Handle registry (GUI thread). Unregistering drops the messages still queued for the handle and releases any
// thread waiting in SendMessage on it (with result 0).
HWND RegisterMessageTarget(TMessageTarget *Target);
void UnregisterMessageTarget(HWND Wnd);
bool IsWindow(HWND Wnd);
// The target registered for Wnd, or null (GUI thread).
TMessageTarget *FindMessageTarget(HWND Wnd);

// Builds the record and hands it straight to the target, returning Result.
LRESULT Perform(TMessageTarget *Target, Cardinal Msg, WPARAM WParam = 0, LPARAM LParam = 0);

// On the GUI thread the target handles the message at once. From another thread the message waits for the GUI
// thread (its event loop, ProcessPostedMessages or ProcessSentMessages) and the caller blocks until it has been
// handled. A dead handle gives 0.
LRESULT SendMessage(HWND Wnd, Cardinal Msg, WPARAM WParam = 0, LPARAM LParam = 0);

// Queues the message for the GUI thread; false (and nothing queued) for a dead handle. A message whose handle
// dies before it is delivered is dropped.
bool PostMessage(HWND Wnd, Cardinal Msg, WPARAM WParam = 0, LPARAM LParam = 0);

// The thread that runs the application's event loop (every thread while there is no application object).
bool IsGuiThread();

// Looks for the first queued message for Wnd (0: any handle) with a number in MsgFilterMin..MsgFilterMax (both
// 0: any number). PM_REMOVE takes it out of the queue. A pending quit request is reported as WM_QUIT (wParam the
// exit code) once nothing else matches; removing it clears the request. Off the GUI thread nothing is found.
bool PeekMessage(TMsg &Msg, HWND Wnd, Cardinal MsgFilterMin, Cardinal MsgFilterMax, Cardinal RemoveMsg);

// Delivers the messages queued so far (and messages sent from other threads); returns how many were delivered.
// Messages posted while draining wait for the next round. The Qt event loop calls this by itself; tests and
// modal loops may call it directly (GUI thread).
int ProcessPostedMessages();
// Handles only the messages other threads are blocked sending (GUI thread). A GUI thread that waits for a worker
// must keep handling them (WaitProcessingSentMessages, TThread::WaitFor), or the two wait for each other.
int ProcessSentMessages();

// Waits until Done() holds; on the GUI thread the messages other threads send meanwhile are handled (posted ones
// stay queued). Whoever makes Done() true calls WakeMessageWaiters() afterwards. Done() is called with the
// message system locked: it only reads flags.
void WaitProcessingSentMessages(const std::function<bool()> &Done);
void WakeMessageWaiters();

// Performs the message on each target in turn and stops at the first that sets a non-zero Result.
void BroadcastMessage(std::span<TMessageTarget *const> Targets, TMessage &Message);

// The quit request: PostQuitMessage sets the flag and wakes the event loop; the application loop checks
// QuitRequested() (also before it starts, so a request made earlier is not lost).
void PostQuitMessage(Integer ExitCode);
bool QuitRequested();
Integer QuitExitCode();
void ClearQuitRequest();

// Utility windows: a handle whose messages go to a function. The function's Result is the message result.
HWND AllocateHWnd(std::function<void(TMessage &)> Method);
void DeallocateHWnd(HWND Wnd);

// An exception escaping a message handler reached through the queue or SendMessage (not Perform, which lets it
// through to its caller, as the class library does) is handed to this handler inside the catch block
// (std::current_exception() is valid there); the application installs its HandleException. Without one the message is
// written to the Qt log.
void SetMessageExceptionHandler(std::function<void()> Handler);
