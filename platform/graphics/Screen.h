// The screen as a drawing surface: its size and a canvas for rubber-band feedback drawn over all windows.
#pragma once

#include "platform/graphics/Canvas.h"

#include <functional>

// The primary screen's size in pixels (640 x 480 when there is no screen).
TSize ScreenSize();

// A canvas covering the whole screen for inverted feedback frames. Its pixels start black; XOR drawing on it
// is undone by drawing the same again. OnScreenFeedback tells a presenter (an overlay window) to show it.
TCanvas *ScreenCanvas();
extern std::function<void()> OnScreenFeedback;
