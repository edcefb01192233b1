// What the window system offers beside windows: the message beep and whether this thread owns the active
// window.
#pragma once

#include <functional>

// The platform's default message beep; tests replace the handler to count beeps.
void MessageBeep();
void SetBeepHandler(std::function<void()> handler);

// True when a window is active and the calling thread is the one that owns the windows.
bool IsGuiThreadActive();
