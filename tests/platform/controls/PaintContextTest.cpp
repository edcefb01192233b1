// Painting a window and its graphic controls into a device context handed in with WM_PAINT, as a copy of the
// window is made (a bitmap of a parent's background, a picture of a panel).
#include "platform/controls/Controls.h"
#include "tests/platform/graphics/PixelArt.h"

#include <gtest/gtest.h>

using namespace pixelart;

namespace {

// Both draw through their own canvas only and paint far past their bounds: the context must hold them.
class TOverflowingPanel : public TCustomControl
{
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override
    {
        Canvas()->Brush().SetColor(clRed);
        Canvas()->FillRect({1, 1, 100, 2});
    }
};

class TOverflowingShape : public TGraphicControl
{
public:
    TOverflowingShape(TWinControl *parent, TRect bounds) : TGraphicControl(nullptr)
    {
        SetParent(parent);
        SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    }

protected:
    void Paint() override
    {
        Canvas()->Brush().SetColor(clBlue);
        Canvas()->FillRect({-10, -10, 100, 100});
        Canvas()->Brush().SetColor(clLime);
        Canvas()->FillRect({0, 0, 1, 1});
    }
};

} // namespace

TEST(PaintContext, WindowAndGraphicControlsPaintIntoAHandedInContextAtItsOrigin)
{
    TOverflowingPanel panel(nullptr);
    panel.SetBounds(0, 0, 6, 4);
    panel.SetColor(clYellow);
    TOverflowingShape shape(&panel, Bounds(2, 2, 3, 1));

    // The panel lies at (1, 1) of the picture and only its first five columns are wanted.
    TBitmap picture;
    Blank(picture, 8, 6, clSilver);
    TCanvas *dc = picture.Canvas();
    dc->SetWindowOrg(-1, -1);
    dc->IntersectClipRect({0, 0, 5, 4});
    panel.Perform(WM_ERASEBKGND, WPARAM(dc));
    panel.Perform(WM_PAINT, WPARAM(dc));
    EXPECT_EQ(Art(picture), Lines({"SSSSSSSS", //
                                   "SYYYYYSS", //
                                   "SYRRRRSS", //
                                   "SYYGBBSS", // the shape's own corner is green; its fill stops at its bounds
                                   "SYYYYYSS", //
                                   "SSSSSSSS"}));
    // The context comes back as it was handed in.
    EXPECT_EQ(dc->WindowOrg(), (TPoint{-1, -1}));
    EXPECT_EQ(dc->ClipRect(), (TRect{0, 0, 5, 4}));
}
