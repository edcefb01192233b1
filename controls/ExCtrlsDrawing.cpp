// Bitmap and text helpers of the speed button and label.
#include "controls/ExCtrlsDrawing.h"

namespace exdraw {

// Builds small pictures and shortened captions for button faces. The two embossing routines work
// alike: the highlight copy goes down first, shifted by (1, 1), and the shadow copy second, so the
// shadow wins where they overlap. Both passes read the source or the mask rather than the canvas
// being painted, so the first cannot disturb the second. No state is kept between calls: results
// come back as owned bitmaps or text, or go straight onto the caller's canvas.
std::unique_ptr<TBitmap> CreateDisabledGlyph(TBitmap *source, TColor outlineColor)
{
    const Integer width = source->Width();
    const Integer height = source->Height();
    auto result = std::make_unique<TBitmap>(width, height);
    TCanvas *canvas = result->Canvas();
    canvas->Brush().SetColor(clBtnFace);
    canvas->FillRect(Rect(0, 0, width, height));
    const TColor outline = ColorToRGB(outlineColor);
    TCanvas *from = source->Canvas();
    const auto paint = [&](Integer dx, Integer dy, TColor color) {
        for (Integer y = 0; y < height; ++y)
            for (Integer x = 0; x < width; ++x)
                if ((from->Pixel(x, y) & 0xFFFFFF) == outline && x + dx < width && y + dy < height)
                    canvas->SetPixel(x + dx, y + dy, color);
    };
    paint(1, 1, ColorToRGB(clBtnHighlight));
    paint(0, 0, ColorToRGB(clBtnShadow));
    return result;
}

void DrawImageListDisabled(TImageList *images, TCanvas *canvas, Integer x, Integer y, Integer index,
                           TColor highlightColor, TColor shadowColor, bool drawHighlight)
{
    if (images == nullptr || index < 0 || index >= images->Count())
        return;
    TBitmap mask;
    images->GetMask(index, &mask);
    TCanvas *maskCanvas = mask.Canvas();
    // A black mask pixel marks an opaque part of the entry; the others are skipped, so the canvas
    // shows through there.
    const auto paint = [&](Integer dx, Integer dy, TColor color) {
        const TColor rgb = ColorToRGB(color);
        for (Integer my = 0; my < mask.Height(); ++my)
            for (Integer mx = 0; mx < mask.Width(); ++mx)
                if ((maskCanvas->Pixel(mx, my) & 0xFFFFFF) == 0)
                    canvas->SetPixel(x + mx + dx, y + my + dy, rgb);
    };
    if (drawHighlight)
        paint(1, 1, highlightColor);
    paint(0, 0, shadowColor);
}

std::unique_ptr<TBitmap> CreateCheckerBitmap(TColor color1, TColor color2)
{
    auto result = std::make_unique<TBitmap>(8, 8);
    TCanvas *canvas = result->Canvas();
    canvas->Brush().SetColor(color1);
    canvas->FillRect(Rect(0, 0, 8, 8));
    const TColor second = ColorToRGB(color2);
    // (0, 0) gets color2, (1, 0) keeps color1 and (1, 1) gets color2; the even size lets tiles
    // join without a seam.
    for (Integer y = 0; y < 8; ++y)
        for (Integer x = 0; x < 8; ++x)
            if (x % 2 == y % 2)
                canvas->SetPixel(x, y, second);
    return result;
}

QString EllipsizeText(const QString &text, TCanvas *canvas, Integer maxWidth)
{
    QString result = text;
    const qsizetype length = text.size();
    // Each round cuts from the full text: "abcdef" becomes "abcd...", then "abc...", down to "..."
    // alone, where max keeps the length from going negative.
    for (qsizetype n = 1; n <= length && canvas->TextWidth(result) > maxWidth;) {
        ++n;
        result = text.left(std::max<qsizetype>(0, length - n)) + QStringLiteral("...");
    }
    return result;
}

void PaintParentBackground(TControl *control, TCanvas *canvas)
{
    if (control == nullptr || control->Parent() == nullptr)
        return;
    // The bars this serves have a plain background: the parent's colour is what lies behind the button.
    canvas->Brush().SetBitmap(nullptr);
    canvas->Brush().SetStyle(bsSolid);
    canvas->Brush().SetColor(control->Parent()->Color());
    // The canvas origin has to be the control's own top left corner.
    canvas->FillRect(Rect(0, 0, control->Width(), control->Height()));
}

} // namespace exdraw
