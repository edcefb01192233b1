// The transparent-bitmap control.
#include "app/core/AMTrBmp.h"

#include "platform/graphics/Canvas.h"

// Keeps its own copy of a bitmap and paints it through a one-image list that masks out
// FTransparentColor, so the parent shows through there. SetPicture replaces bitmap, size and
// colour together; the setters invalidate and Paint draws from what they stored.
TAMTrBmp::TAMTrBmp(TComponent *AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TBitmap>())
{
    if (!ComponentState().Contains(csDesigning))
        FControlStyle.Include(csOpaque);
    SetBounds(0, 0, 105, 105);
    FShowPicture = true;
}

TAMTrBmp::~TAMTrBmp() = default;

void TAMTrBmp::SetPicture(const TBitmap *Value)
{
    // Handing the control its own Picture() skips the self-copy but still renews size and colour.
    // Null empties the bitmap and leaves bounds and colour as they were.
    if (Value != FPicture.get()) {
        if (Value)
            FPicture->Assign(*Value);
        else
            FPicture->Assign(TBitmap());
    }
    if (Value && !FPicture->Empty()) {
        SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
        FTransparentColor = FPicture->Canvas()->Pixel(0, FPicture->Height() - 1);
    }
    Invalidate();
}

void TAMTrBmp::SetTransparentColor(TColor Value)
{
    if (FPicture->Empty() || Value == FTransparentColor)
        return;
    FTransparentColor = Value;
    Invalidate();
}

void TAMTrBmp::SetVisible(bool Value)
{
    if (Value == FShowPicture)
        return;
    FShowPicture = Value;
    Invalidate();
}

void TAMTrBmp::Paint()
{
    Canvas()->Brush().SetStyle(bsClear);
    if (FPicture->Empty() || !(FShowPicture || ComponentState().Contains(csDesigning)))
        return;
    TImageList list(nullptr, FPicture->Width(), FPicture->Height());
    list.AddMasked(FPicture.get(), FTransparentColor);
    list.Draw(Canvas(), 0, 0, 0);
}
