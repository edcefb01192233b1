// The screen as a drawing surface: its size, a canvas for rubber-band feedback drawn over all windows, the
// message beep and whether this thread owns the active window.
#pragma once

#include "platform/graphics/Canvas.h"

#include <functional>

// The primary screen's size in pixels (640 x 480 when there is no screen).
TSize ScreenSize();

// A canvas covering the whole screen for inverted feedback frames. Its pixels start black; XOR drawing on it
// is undone by drawing the same again. OnScreenFeedback tells a presenter (an overlay window) to show it.
TCanvas *ScreenCanvas();
extern std::function<void()> OnScreenFeedback;

// The platform's default message beep; tests replace the handler to count beeps.
void MessageBeep();
void SetBeepHandler(std::function<void()> handler);

// True when a window is active and the calling thread is the one that owns the windows.
bool IsGuiThreadActive();
