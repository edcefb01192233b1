// The screen object and the system metrics.
#include "platform/controls/Screen.h"

#include "platform/controls/Controls.h"
#include "platform/controls/WindowConstants.h"
#include "platform/graphics/Screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

// Keeps the monitor rectangles, the screen-wide cursor and the forms in activation order. Width,
// Height and WorkAreaRect all read the first rectangle of MonitorRects, so an override changes
// them too. SetActive only records the active form and control; UpdateLastActive later compares
// them with the last reported pair and raises the events. Forms and controls are held as plain
// pointers, so RemoveForm and ControlDestroyed have to clear them when one goes away.
TScreen::TScreen(TComponent *AOwner) : TComponent(AOwner) {}

std::vector<TRect> TScreen::MonitorRects() const
{
    if (!FMonitorOverride.empty())
        return FMonitorOverride;
    // The list starts with one rectangle even without a QApplication, so front() in Width and
    // Height has something to read.
    std::vector<TRect> rects{PrimaryScreenRect()};
    if (!qApp)
        return rects;
    for (QScreen *s : QGuiApplication::screens()) {
        if (s == QGuiApplication::primaryScreen())
            continue;
        QRect g = s->geometry();
        rects.push_back(Bounds(g.x(), g.y(), g.width(), g.height()));
    }
    return rects;
}

Integer TScreen::Width() const
{
    return MonitorRects().front().Width();
}
Integer TScreen::Height() const
{
    return MonitorRects().front().Height();
}

TRect TScreen::WorkAreaRect() const
{
    return MonitorRects().front();
}

void TScreen::SetCursor(TCursor Value)
{
    if (FCursor == Value)
        return;
    // Qt stacks override cursors. Going from one cursor to another takes the old one off before
    // the new one goes on, so the stack does not grow.
    TCursor old = FCursor;
    FCursor = Value;
    if (!qApp)
        return;
    // The screen's cursor stands over every window while it is not crDefault.
    if (old != crDefault)
        QGuiApplication::restoreOverrideCursor();
    if (Value != crDefault)
        QGuiApplication::setOverrideCursor(CursorToQCursor(Value));
}

Integer TScreen::Cursors(TCursor Index) const
{
    auto it = FCursors.find(Index);
    return it == FCursors.end() ? 0 : it->second;
}

void TScreen::AddForm(TCustomForm *Form)
{
    FForms.push_back(Form);
}

void TScreen::RemoveForm(TCustomForm *Form)
{
    FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
    if (FActiveForm == Form)
        FActiveForm = nullptr;
    if (FFocusedForm == Form)
        FFocusedForm = nullptr;
    if (FLastActiveForm == Form)
        FLastActiveForm = nullptr;
    // The control is matched through its parent form, so this has to run while the control and its
    // parents still exist.
    if (FActiveControl && GetParentForm(FActiveControl) == Form)
        FActiveControl = nullptr;
    if (FLastActiveControl && GetParentForm(FLastActiveControl) == Form)
        FLastActiveControl = nullptr;
}

void TScreen::SetActive(TCustomForm *Form, TWinControl *Control)
{
    FActiveForm = Form;
    FActiveControl = Control;
    // Removed and put back in front, so the form is listed once: with A, B, C, activating C gives
    // C, A, B.
    FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
    FForms.insert(FForms.begin(), Form);
}

void TScreen::UpdateLastActive()
{
    if (FLastActiveForm != FActiveForm) {
        // Stored before the event, so a handler that comes back here does not raise the same
        // change again.
        FLastActiveForm = FActiveForm;
        if (OnActiveFormChange)
            OnActiveFormChange(this);
    }
    if (FLastActiveControl != FActiveControl) {
        FLastActiveControl = FActiveControl;
        if (OnActiveControlChange)
            OnActiveControlChange(this);
    }
}

void TScreen::ControlDestroyed(TControl *Control)
{
    if (FActiveControl == Control)
        FActiveControl = nullptr;
    if (FLastActiveControl == Control)
        FLastActiveControl = nullptr;
}

Integer GetSystemMetrics(Integer Index)
{
    switch (Index) {
    case SM_CXSCREEN:
        return Screen ? Screen->Width() : ScreenSize().cx;
    case SM_CYSCREEN:
        return Screen ? Screen->Height() : ScreenSize().cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 16;
    case SM_CYBORDER:
        return 1;
    default:
        return 0;
    }
}
