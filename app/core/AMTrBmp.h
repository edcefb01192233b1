// A graphic control that paints a bitmap with one colour left transparent: the logos of the About window.
#pragma once

#include "platform/controls/Controls.h"
#include "platform/graphics/Bitmap.h"

#include <memory>

class TAMTrBmp : public TGraphicControl
{
public:
    explicit TAMTrBmp(TComponent *AOwner);
    ~TAMTrBmp() override;

    TBitmap *Picture() const { return FPicture.get(); }
    // Takes a copy of Value; the control takes its size and, as transparent colour, its lower-left pixel.
    void SetPicture(const TBitmap *Value);
    TColor TransparentColor() const { return FTransparentColor; }
    // Only while a picture is there.
    void SetTransparentColor(TColor Value);
    // The control's own visibility (the inherited one stays as it is): hidden, it paints nothing at run time
    // but keeps its place.
    bool Visible() const { return FShowPicture; }
    void SetVisible(bool Value);

protected:
    void Paint() override;

private:
    std::unique_ptr<TBitmap> FPicture;
    TColor FTransparentColor = clNone;
    bool FShowPicture = true;
};
