// The utilities that work on controls and windows: a parent's background behind a transparent control, and
// centring a window on the screen.
#include "controls/VCLUtils.h"

#include "platform/controls/Controls.h"
#include "platform/graphics/Screen.h"

namespace {

// Edges that merely touch do not count: with one rectangle spanning 0 to 10 and the other 10 to
// 20, the test 10 < 10 fails, since Right and Bottom lie just outside.
bool Intersects(const TRect &a, const TRect &b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// Reads the whole state set, changes the one flag and writes the set back, so the control's other
// state flags stay as they were.
void SetPaintCopy(TControl *control, bool on)
{
    TControlState state = control->ControlState();
    if (on)
        state.Include(csPaintCopy);
    else
        state.Exclude(csPaintCopy);
    control->SetControlState(state);
}

} // namespace

// Without a control, a canvas or a parent the canvas stays untouched. The parent keeps csPaintCopy
// until the siblings are done too, and both ways out clear it.
void PaintParentBackground(TControl *Control, TCanvas *Canvas)
{
    if (!Control || !Canvas || !Control->Parent())
        return;
    TWinControl *parent = Control->Parent();
    const TRect bounds = Control->BoundsRect();
    SetPaintCopy(parent, true);
    try {
        // The parent draws in its own client co-ordinates, moved so that the control's corner lands at 0, 0.
        Integer saved = Canvas->SaveDC();
        const TPoint origin = Canvas->ViewportOrg();
        // With the origin at 0, 0 and the control at 30, 20, the origin becomes -30, -20, so the
        // parent's point 30, 20 is drawn at 0, 0.
        Canvas->SetViewportOrg(origin.X - bounds.Left, origin.Y - bounds.Top);
        // The client rectangle is in the parent's co-ordinates, so the clip has to follow the
        // origin shift.
        Canvas->IntersectClipRect(parent->ClientRect());
        parent->Perform(WM_ERASEBKGND, WPARAM(Canvas));
        parent->Perform(WM_PAINT, WPARAM(Canvas));
        Canvas->RestoreDC(saved);

        // Graphic controls lying under this one (earlier in the parent's list) paint themselves over it.
        for (Integer i = 0; i < parent->ControlCount(); ++i) {
            TControl *sibling = parent->Controls(i);
            // Siblings later in the list lie above the control and are no part of its background.
            if (sibling == Control)
                break;
            // Windowed siblings paint in windows of their own.
            if (!sibling || !sibling->Visible() || dynamic_cast<TWinControl *>(sibling))
                continue;
            const TRect siblingBounds = sibling->BoundsRect();
            if (!Intersects(siblingBounds, bounds))
                continue;
            SetPaintCopy(sibling, true);
            saved = Canvas->SaveDC();
            const TPoint o = Canvas->ViewportOrg();
            // A sibling at 40, 25 under a control at 30, 20 gets its corner at 10, 5.
            Canvas->SetViewportOrg(o.X + siblingBounds.Left - bounds.Left, o.Y + siblingBounds.Top - bounds.Top);
            Canvas->IntersectClipRect({0, 0, siblingBounds.Width(), siblingBounds.Height()});
            // A failing sibling must not leave its clip, origin or flag behind; the rethrow then
            // lets the outer handler clear the parent's flag.
            try {
                sibling->Perform(WM_PAINT, WPARAM(Canvas));
            } catch (...) {
                Canvas->RestoreDC(saved);
                SetPaintCopy(sibling, false);
                throw;
            }
            Canvas->RestoreDC(saved);
            SetPaintCopy(sibling, false);
        }
    } catch (...) {
        SetPaintCopy(parent, false);
        throw;
    }
    SetPaintCopy(parent, false);
}

// A handle that FindControl does not know is ignored.
void CenterWindowOnScreen(HWND Wnd)
{
    TWinControl *window = FindControl(Wnd);
    if (!window)
        return;
    const TSize screen = ScreenSize();
    const Integer width = window->Width(), height = window->Height();
    TRect r = Bounds((screen.cx - width) / 2, (screen.cy - height) / 2, width, height);
    // A window 1200 wide on a screen 1024 wide starts at -88, so the rectangle is fitted before
    // use. Only its corner is taken over; the window keeps its size.
    FitRectToScreen(r, screen);
    window->SetBounds(r.Left, r.Top, width, height);
}
