// The utilities that work on controls and windows: a parent's background behind a transparent control, and
// centring a window on the screen.
#include "controls/CtlUtils.h"

#include "platform/controls/Controls.h"
#include "platform/graphics/Screen.h"

namespace {

bool Intersects(const TRect &a, const TRect &b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// The parent paints only its own window here: its WM_PAINT would also paint its graphic controls, among
// them the control asking for the background, which would ask again from inside its own paint.
struct TParentPainter : TWinControl
{
    static void PaintWindowOf(TWinControl *window, TCanvas *dc) { (window->*&TParentPainter::PaintWindow)(dc); }
};

// Marks a control as painting a copy and keeps the context's state, both undone however the paint ends.
// Either may be null.
class TPaintCopyScope
{
public:
    TPaintCopyScope(TControl *control, TCanvas *canvas) : FControl(control), FCanvas(canvas)
    {
        SetPaintCopy(true);
        if (FCanvas)
            FSaved = FCanvas->SaveDC();
    }
    ~TPaintCopyScope()
    {
        if (FCanvas)
            FCanvas->RestoreDC(FSaved);
        SetPaintCopy(false);
    }
    TPaintCopyScope(const TPaintCopyScope &) = delete;
    TPaintCopyScope &operator=(const TPaintCopyScope &) = delete;

private:
    void SetPaintCopy(bool on)
    {
        if (!FControl)
            return;
        TControlState state = FControl->ControlState();
        if (on)
            state.Include(csPaintCopy);
        else
            state.Exclude(csPaintCopy);
        FControl->SetControlState(state);
    }

    TControl *FControl;
    TCanvas *FCanvas;
    Integer FSaved = 0;
};

} // namespace

void PaintParentBackground(TControl *Control, TCanvas *Canvas)
{
    if (!Control || !Canvas || !Control->Parent())
        return;
    TWinControl *parent = Control->Parent();
    const TRect bounds = Control->BoundsRect();
    TPaintCopyScope parentCopy(parent, nullptr);
    {
        // The parent draws in its own client co-ordinates, moved so that the control's corner lands at 0, 0.
        TPaintCopyScope context(nullptr, Canvas);
        const TPoint origin = Canvas->ViewportOrg();
        Canvas->SetViewportOrg(origin.X - bounds.Left, origin.Y - bounds.Top);
        Canvas->IntersectClipRect(parent->ClientRect());
        parent->Perform(WM_ERASEBKGND, WPARAM(Canvas));
        TParentPainter::PaintWindowOf(parent, Canvas);
    }

    // Graphic controls lying under this one (earlier in the parent's list) paint themselves over it.
    for (Integer i = 0; i < parent->ControlCount(); ++i) {
        TControl *sibling = parent->Controls(i);
        if (sibling == Control)
            break;
        if (!sibling || !sibling->Visible() || dynamic_cast<TWinControl *>(sibling))
            continue;
        const TRect siblingBounds = sibling->BoundsRect();
        if (!Intersects(siblingBounds, bounds))
            continue;
        TPaintCopyScope siblingCopy(sibling, Canvas);
        const TPoint origin = Canvas->ViewportOrg();
        Canvas->SetViewportOrg(origin.X + siblingBounds.Left - bounds.Left, origin.Y + siblingBounds.Top - bounds.Top);
        Canvas->IntersectClipRect({0, 0, siblingBounds.Width(), siblingBounds.Height()});
        sibling->Perform(WM_PAINT, WPARAM(Canvas));
    }
}

void CenterWindowOnScreen(HWND Wnd)
{
    TWinControl *window = FindControl(Wnd);
    if (!window)
        return;
    const TSize screen = ScreenSize();
    const Integer width = window->Width(), height = window->Height();
    TRect r = Bounds((screen.cx - width) / 2, (screen.cy - height) / 2, width, height);
    FitRectToScreen(r, screen);
    window->SetBounds(r.Left, r.Top, width, height);
}
