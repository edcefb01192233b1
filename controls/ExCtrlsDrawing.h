// The bitmap and text helpers the speed button and label draw with (embossing, checker pattern,
// shortening a caption with "...").
#pragma once

#include "platform/controls/Controls.h"
#include "platform/graphics/Bitmap.h"

#include <memory>

// Kept apart from the shared drawing utilities so that the button does not depend on their progress.
namespace exdraw {

// The embossed look of a disabled glyph: pixels of outlineColor become a highlight one pixel down and
// right and a shadow in place, everything else the button face.
std::unique_ptr<TBitmap> CreateDisabledGlyph(TBitmap *source, TColor outlineColor);
// An image-list entry drawn embossed straight onto the canvas.
void DrawImageListDisabled(TImageList *images, TCanvas *canvas, Integer x, Integer y, Integer index,
                           TColor highlightColor, TColor shadowColor, bool drawHighlight);
// 8 x 8, color1 with color2 where x and y have the same parity.
std::unique_ptr<TBitmap> CreateCheckerBitmap(TColor color1, TColor color2);
// text shortened with "..." until it fits maxWidth (it may not, when even "..." is wider).
QString EllipsizeText(const QString &text, TCanvas *canvas, Integer maxWidth);
// What lies behind a control, painted into canvas (a transparent button's background).
void PaintParentBackground(TControl *control, TCanvas *canvas);

} // namespace exdraw
