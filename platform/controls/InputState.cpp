// The input state as the layer last saw it: keys and buttons, the mouse capture and the focused window.
#include "platform/controls/InputState.h"

#include "platform/controls/Controls.h"
#include "platform/controls/WindowConstants.h"

namespace {

// Keeps one shared picture of keys, focus and mouse capture and answers Windows-style queries from
// it. SetKeyboardState packs the keys and buttons into gShiftKeys, which GetKeyState and the shift
// state functions read. The capture is a pair: gCaptureWnd is the window that holds it,
// gCaptureControl the windowless child it was taken for, if there is one.
TWinControl *gFocused = nullptr;
TWinControl *gCaptureWnd = nullptr;
TControl *gCaptureControl = nullptr;
Word gShiftKeys = 0;

} // namespace

TMouse *Mouse = new TMouse;

// ---- Keyboard state ----

namespace LayerInput {
// Called by the bridge for every input event: the modifier keys and mouse buttons now down.
void SetKeyboardState(bool shift, bool ctrl, bool alt, bool left, bool right, bool middle)
{
    // Shift with the left button gives 1 + 8 = 9; GetKeyState must use the same bits.
    gShiftKeys =
        Word((shift ? 1 : 0) | (ctrl ? 2 : 0) | (alt ? 4 : 0) | (left ? 8 : 0) | (right ? 16 : 0) | (middle ? 32 : 0));
}

void ControlDestroyed(TControl *Control)
{
    if (gCaptureControl == Control)
        gCaptureControl = nullptr;
}
} // namespace LayerInput

SmallInt GetKeyState(Integer VirtualKey)
{
    Word bit = 0;
    switch (VirtualKey) {
    case VK_SHIFT:
        bit = 1;
        break;
    case VK_CONTROL:
        bit = 2;
        break;
    case VK_MENU:
        bit = 4;
        break;
    case VK_LBUTTON:
        bit = 8;
        break;
    case VK_RBUTTON:
        bit = 16;
        break;
    case VK_MBUTTON:
        bit = 32;
        break;
    default:
        return 0;
    }
    // -128 makes the result negative, which is what callers test for; keys not tracked here report
    // 0, as if up.
    return (gShiftKeys & bit) ? SmallInt(-128) : SmallInt(0);
}

TShiftState KeyDataToShiftState(LPARAM KeyData)
{
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0)
        s.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0)
        s.Include(ssCtrl);
    // Alt comes from the message's own data, Shift and Ctrl from the recorded state.
    if (KeyData & AltMask)
        s.Include(ssAlt);
    return s;
}

TShiftState KeysToShiftState(WPARAM Keys)
{
    TShiftState s;
    if (Keys & MK_SHIFT)
        s.Include(ssShift);
    if (Keys & MK_CONTROL)
        s.Include(ssCtrl);
    if (Keys & MK_LBUTTON)
        s.Include(ssLeft);
    if (Keys & MK_RBUTTON)
        s.Include(ssRight);
    if (Keys & MK_MBUTTON)
        s.Include(ssMiddle);
    // The MK_ flags carry no Alt, so it is taken from the recorded state.
    if (GetKeyState(VK_MENU) < 0)
        s.Include(ssAlt);
    return s;
}

// ---- Capture and focus ----

TControl *GetCaptureControl()
{
    // The child counts only while its parent holds the capture; a child left over from an ended
    // capture is passed over.
    if (gCaptureControl && gCaptureControl->Parent() == gCaptureWnd)
        return gCaptureControl;
    return gCaptureWnd;
}

HWND GetCapture()
{
    return gCaptureWnd ? gCaptureWnd->Handle() : 0;
}

void ReleaseCapture()
{
    TWinControl *old = gCaptureWnd;
    // Cleared before the message goes out, so a handler already finds the capture ended.
    gCaptureWnd = nullptr;
    if (old && old->HandleAllocated())
        SendMessage(old->Handle(), WM_CAPTURECHANGED, 0, 0);
}

void SetCaptureControl(TControl *Control)
{
    ReleaseCapture();
    gCaptureControl = nullptr;
    if (!Control)
        return;
    auto *window = dynamic_cast<TWinControl *>(Control);
    if (!window) {
        // A windowless control without a parent has no window to capture with, so the capture
        // stays empty.
        if (!Control->Parent())
            return;
        gCaptureControl = Control;
        window = Control->Parent();
    }
    window->HandleNeeded();
    gCaptureWnd = window;
}

TWinControl *FocusedControl()
{
    return gFocused;
}
HWND GetFocus()
{
    return gFocused ? gFocused->Handle() : 0;
}

namespace LayerFocus {
// Returns a reference, so the focus bookkeeping writes gFocused through it.
TWinControl *&Focused()
{
    return gFocused;
}
} // namespace LayerFocus

HWND TMouse::Capture() const
{
    return GetCapture();
}
void TMouse::SetCapture(HWND Value)
{
    // A handle that belongs to no control ends the capture.
    TWinControl *c = FindControl(Value);
    if (c)
        SetCaptureControl(c);
    else
        ReleaseCapture();
}
