// The screen as a drawing surface: its size and a canvas for rubber-band feedback drawn over all windows.
#pragma once

#include "platform/graphics/Canvas.h"

#include <functional>

// The primary screen's rectangle in pixels (0, 0, 640, 480 when there is no screen): the one place that asks
// the window system for it.
TRect PrimaryScreenRect();
// Its size.
TSize ScreenSize();

// A canvas covering the whole screen for inverted feedback frames. Its pixels start black; XOR drawing on it
// is undone by drawing the same again. OnScreenFeedback tells a presenter (an overlay window) to show it.
TCanvas *ScreenCanvas();
extern std::function<void()> OnScreenFeedback;
