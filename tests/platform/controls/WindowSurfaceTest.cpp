// Drawing on a window outside its paint: a control's canvas draws on the window's surface and the touched area
// shows at once, without the window painting itself again.
#include "platform/controls/ExtCtrls.h"
#include "tests/platform/controls/ControlTestSupport.h"

using controltest::FormTest;
using controltest::OnScreen;

namespace {

// Fills itself white on every paint, so a pixel of another colour can only come from drawing
// outside Paint, and a repaint would wipe that out.
class TCountingControl : public TCustomControl
{
public:
    explicit TCountingControl(TComponent *AOwner) : TCustomControl(AOwner) {}
    int Paints = 0;

protected:
    void Paint() override
    {
        ++Paints;
        Canvas()->Brush().SetColor(clWhite);
        Canvas()->FillRect(GetClientRect());
    }
};

class WindowSurface : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        control = new TCountingControl(form);
        control->SetParent(form);
        control->SetBounds(10, 10, 60, 40);
        Show();
        // Reset after Show, because showing the window may already have painted it; the tests
        // count only what follows.
        control->Paints = 0;
    }
    TCountingControl *control = nullptr;
};

} // namespace

TEST_F(WindowSurface, DrawingOutsidePaintShowsWithoutAnotherPaint)
{
    TCanvas *canvas = control->Canvas();
    canvas->Pen().SetColor(clRed);
    canvas->Brush().SetStyle(bsClear);
    canvas->Rectangle(5, 5, 20, 15);
    EXPECT_EQ(control->Paints, 0);
    const QImage shown = OnScreen(control);
    EXPECT_EQ(shown.pixel(5, 5), qRgb(255, 0, 0));
    // The right and bottom bounds are exclusive: Rectangle(5, 5, 20, 15) has its last outline
    // pixel at (19, 14). The clear brush leaves the inside white.
    EXPECT_EQ(shown.pixel(19, 14), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(10, 10), qRgb(255, 255, 255));
}

TEST_F(WindowSurface, NotXorRectangleTwiceRestoresEveryPixel)
{
    TCanvas *canvas = control->Canvas();
    canvas->Brush().SetColor(clNavy);
    // Navy covers x 0 to 29, so the outline drawn from x 4 to 49 crosses both colours.
    canvas->FillRect({0, 0, 30, 40});
    const QImage before = OnScreen(control);
    // The mode stores NOT (pen XOR pixel). With a black pen that inverts the pixel: white turns
    // black, and a second pass turns it white again.
    canvas->Pen().SetMode(pmNotXor);
    canvas->Pen().SetColor(clBlack);
    canvas->Brush().SetStyle(bsClear);
    canvas->Rectangle(4, 6, 50, 30);
    const QImage during = OnScreen(control);
    EXPECT_NE(during, before);
    EXPECT_NE(during.pixel(4, 6), before.pixel(4, 6)) << "on the navy part";
    EXPECT_NE(during.pixel(49, 29), before.pixel(49, 29)) << "on the white part";
    canvas->Rectangle(4, 6, 50, 30);
    EXPECT_EQ(OnScreen(control), before);
    EXPECT_EQ(control->Paints, 0);
}

TEST_F(WindowSurface, AskedForPaintStillPaintsAfterDrawingOutsideIt)
{
    // The paint is still pending while the red is drawn and runs in ProcessMessages, so white ends
    // up on top.
    control->Invalidate();
    control->Canvas()->Brush().SetColor(clRed);
    control->Canvas()->FillRect({0, 0, 60, 40});
    Application->ProcessMessages();
    EXPECT_EQ(control->Paints, 1);
    EXPECT_EQ(OnScreen(control).pixel(30, 20), qRgb(255, 255, 255)) << "the paint asked for covered the drawing";
}
