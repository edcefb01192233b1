// Window timers: WM_TIMER for a window handle, on the timer service (so tests drive them with their clock).
#include "platform/controls/Controls.h"

#include "platform/rtl/Services.h"

#include <map>
#include <utility>

namespace {

// Timer service ids by window and timer number.
std::map<std::pair<HWND, Cardinal>, int> &WindowTimers()
{
    static std::map<std::pair<HWND, Cardinal>, int> timers;
    return timers;
}

} // namespace

Cardinal SetTimer(HWND Wnd, Cardinal IDEvent, Cardinal Elapse)
{
    if (!IsWindow(Wnd))
        return 0;
    KillTimer(Wnd, IDEvent);
    // The timer service raises 0 and other short intervals to the shortest one. Each tick is one WM_TIMER; a
    // window that went meanwhile ends its timer.
    const int id = ::StartTimer(int(Elapse), [Wnd, IDEvent] {
        if (!IsWindow(Wnd)) {
            KillTimer(Wnd, IDEvent);
            return;
        }
        SendMessage(Wnd, WM_TIMER, WPARAM(IDEvent), 0);
    });
    WindowTimers()[{Wnd, IDEvent}] = id;
    return IDEvent;
}

bool KillTimer(HWND Wnd, Cardinal IDEvent)
{
    auto &timers = WindowTimers();
    auto it = timers.find({Wnd, IDEvent});
    if (it == timers.end())
        return false;
    ::StopTimer(it->second);
    timers.erase(it);
    return true;
}

void KillWindowTimers(HWND Wnd)
{
    auto &timers = WindowTimers();
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->first.first == Wnd) {
            ::StopTimer(it->second);
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}
