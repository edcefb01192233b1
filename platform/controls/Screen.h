// The screen object: the monitors, the screen's cursor and cursor table, the forms in activation order and the
// active form and control; and the system metrics the program asks for.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/controls/Cursors.h"
#include "platform/graphics/Graphics.h"

#include <map>
#include <vector>

class TControl;
class TCustomForm;
class TWinControl;

class TScreen : public TComponent
{
public:
    explicit TScreen(TComponent *AOwner);

    // The primary screen's size in pixels (640 x 480 when Qt knows no screen).
    Integer Width() const;
    Integer Height() const;
    Integer PixelsPerInch() const { return ScreenPixelsPerInch; }
    // The rectangles of all screens of the machine, the primary one first.
    std::vector<TRect> MonitorRects() const;
    TRect WorkAreaRect() const;

    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    // The cursors table: library cursors are added under positive numbers; the value is an opaque handle.
    void SetCursors(TCursor Index, Integer Handle) { FCursors[Index] = Handle; }
    Integer Cursors(TCursor Index) const;

    TCustomForm *ActiveForm() const { return FActiveForm; }
    TWinControl *ActiveControl() const { return FActiveControl; }
    Integer FormCount() const { return Integer(FForms.size()); }
    TCustomForm *Forms(Integer Index) const { return FForms.at(size_t(Index)); }

    TNotifyEvent OnActiveControlChange;
    TNotifyEvent OnActiveFormChange;

    // For the layer.
    void AddForm(TCustomForm *Form);
    void RemoveForm(TCustomForm *Form);
    void UpdateLastActive();
    void ControlDestroyed(TControl *Control);
    // The form that holds the focus as the class library tracks it (a modal form while it runs).
    TCustomForm *FocusedForm() const { return FFocusedForm; }
    void SetFocusedForm(TCustomForm *Form) { FFocusedForm = Form; }
    void SetActive(TCustomForm *Form, TWinControl *Control);
    // Tests stand in other monitor layouts; an empty list returns to Qt's screens.
    void OverrideMonitorRects(const std::vector<TRect> &Rects) { FMonitorOverride = Rects; }

private:
    TCursor FCursor = crDefault;
    std::map<TCursor, Integer> FCursors;
    TCustomForm *FActiveForm = nullptr;
    TWinControl *FActiveControl = nullptr;
    TCustomForm *FLastActiveForm = nullptr;
    TWinControl *FLastActiveControl = nullptr;
    TCustomForm *FFocusedForm = nullptr;
    std::vector<TCustomForm *> FForms;
    std::vector<TRect> FMonitorOverride;
};

extern TScreen *Screen;

// The system metric of an SM_ index (0 for one the layer does not know).
Integer GetSystemMetrics(Integer Index);
