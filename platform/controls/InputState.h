// The input state as the layer last saw it: the modifier keys and mouse buttons, the mouse, the mouse capture
// and the focused window, and the shift states that key and mouse messages carry.
#pragma once

#include "platform/classes/Messages.h"
#include "platform/rtl/Types.h"

class TControl;
class TWinControl;

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TEnumSet<TShiftStateItem>;
enum TMouseButton { mbLeft, mbRight, mbMiddle };

// The state of the modifier keys as the layer last saw it (from the most recent input event), as
// GetKeyState reports it: negative while the key is down.
SmallInt GetKeyState(Integer VirtualKey);
TShiftState KeyDataToShiftState(LPARAM KeyData);
TShiftState KeysToShiftState(WPARAM Keys);

// Mouse co-ordinates in LParam of mouse messages: two signed 16-bit values.
inline LPARAM PointToLParam(TPoint p)
{
    return MAKELPARAM(Word(SmallInt(p.X)), Word(SmallInt(p.Y)));
}
inline TPoint LParamToPoint(LPARAM l)
{
    return {SmallInt(LOWORD(l)), SmallInt(HIWORD(l))};
}

// The control that holds the mouse capture (a graphic control when its parent captured for it), or null.
TControl *GetCaptureControl();
void SetCaptureControl(TControl *Control);
// The windowed control that holds the focus, as Windows' GetFocus reports it, and its handle.
TWinControl *FocusedControl();
HWND GetFocus();
// The window that holds the mouse capture, or 0; ReleaseCapture ends the capture (WM_CAPTURECHANGED).
HWND GetCapture();
void ReleaseCapture();

// The mouse as the layer last saw it.
class TMouse
{
public:
    TPoint CursorPos() const { return FCursorPos; }
    void SetCursorPos(TPoint Value) { FCursorPos = Value; }
    HWND Capture() const;
    void SetCapture(HWND Value);

private:
    TPoint FCursorPos;
};
extern TMouse *Mouse;

// For the layer: the bridge records the keys and buttons of every input event, the focus bookkeeping moves the
// focused window, and a control that goes stops holding the capture.
namespace LayerInput {
void SetKeyboardState(bool shift, bool ctrl, bool alt, bool left, bool right, bool middle);
void ControlDestroyed(TControl *Control);
} // namespace LayerInput
namespace LayerFocus {
TWinControl *&Focused();
} // namespace LayerFocus
