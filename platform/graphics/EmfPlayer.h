// Plays an enhanced metafile onto any canvas, its frame stretched over a target rectangle.
#pragma once

#include "platform/graphics/EmfReader.h"

class TCanvas;

// Draws the records of a validated document through the canvas's operations; the canvas's own pen, brush,
// font, colours and clipping are the same afterwards. Clipping inside the picture stays within the
// canvas's clipping.
void PlayEmf(const TEmfDocument &document, TCanvas &canvas, const TRect &target);
