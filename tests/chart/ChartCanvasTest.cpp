// Chart pens, the 3D view options and the small numeric routines.
#include "chart/ChartCanvas.h"
#include "chart/ChartCanvasRoutines.h"
#include "chart/ChartPen.h"
#include "chart/View3DOptions.h"

#include "platform/controls/Controls.h"

#include <QStringList>

#include <gtest/gtest.h>

// Pins down the starting values of the pen kinds, the callbacks and repaints set off by the pen
// and 3D option writers, and the results of the colour, rectangle and angle routines at edge
// values. The tests share no objects and can run in any order. Only the options test depends on
// sequence: its stub control and its handlers write into one log, so repaint and notification
// order can be compared.
TEST(ChartPens, KindsDifferOnlyInTheirDefaults)
{
    struct Case
    {
        const char *name;
        std::unique_ptr<TChartPen> pen;
        bool visible;
        TColor color;
        Integer width;
        TPenStyle style;
    };
    Case cases[] = {
        {"chart pen", std::make_unique<TChartPen>(), true, clBlack, 1, psSolid},
        {"hidden pen", std::make_unique<TChartHiddenPen>(), false, clBlack, 1, psSolid},
        {"dotted grey pen", std::make_unique<TDottedGrayPen>(), true, 0x808080, 1, psDot},
        {"dark grey pen", std::make_unique<TDarkGrayPen>(), true, 0x808080, 1, psSolid},
        {"axis pen", std::make_unique<TChartAxisPen>(), true, clBlack, 2, psSolid},
        {"arrow pen", std::make_unique<TChartArrowPen>(), true, 0xFFFFFF, 1, psSolid},
    };
    // Taken by reference because a case owns its pen through a unique_ptr and cannot be copied.
    // Small dots and mode have no column, since the loop expects the same for every kind.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.pen->Visible(), c.visible);
        EXPECT_FALSE(c.pen->SmallDots());
        EXPECT_EQ(c.pen->Color(), c.color);
        EXPECT_EQ(c.pen->Width(), c.width);
        EXPECT_EQ(c.pen->Style(), c.style);
        EXPECT_EQ(c.pen->Mode(), pmCopy);
    }
}

TEST(ChartPens, ChangesNotifyTheOwnerAndAssignCopiesTheSwitchesFirst)
{
    int changes = 0;
    TChartPen pen([&](TObject *) { ++changes; });
    pen.SetVisible(true);
    EXPECT_EQ(changes, 0) << "an unchanged value notifies nothing";
    pen.SetSmallDots(true);
    pen.SetVisible(false);
    EXPECT_EQ(changes, 2);

    TChartPen target;
    TChartHiddenPen hidden;
    hidden.SetColor(clRed);
    target.Assign(&hidden);
    EXPECT_FALSE(target.Visible());
    EXPECT_EQ(target.Color(), clRed);

    // A plain platform pen leaves the switches alone.
    TChartPen dotted;
    dotted.SetSmallDots(true);
    // Both switches now differ from their starting values, so an Assign that reset them would
    // show.
    dotted.SetVisible(false);
    TPen plain;
    plain.SetWidth(3);
    dotted.Assign(plain);
    EXPECT_TRUE(dotted.SmallDots());
    EXPECT_FALSE(dotted.Visible());
    EXPECT_EQ(dotted.Width(), 3);
}

namespace {

class TRepaintCounter : public TControl
{
public:
    TRepaintCounter() : TControl(nullptr) {}
    void Invalidate() override { Log << QStringLiteral("repaint"); }
    QStringList Log;
};

} // namespace

TEST(View3DOptions, DefaultsAndWritersRepaintOnlyOnChange)
{
    TRepaintCounter parent;
    TView3DOptions options(&parent);
    EXPECT_EQ(options.Elevation(), 345);
    EXPECT_EQ(options.HorizOffset(), 0);
    EXPECT_TRUE(options.Orthogonal());
    EXPECT_EQ(options.Perspective(), 15);
    EXPECT_EQ(options.Rotation(), 345);
    EXPECT_EQ(options.Tilt(), 0);
    EXPECT_EQ(options.VertOffset(), 0);
    EXPECT_EQ(options.Zoom(), 100);
    EXPECT_TRUE(options.ZoomText());

    // The handler reads the stored zoom while it runs: "zoom 120, stored 100" proves that it is
    // called before the new value is written.
    options.OnChangedZoom = [&](Integer zoom) {
        parent.Log << QStringLiteral("zoom %1, stored %2").arg(zoom).arg(options.Zoom());
    };
    options.OnScrolled = [&](bool horizontal) {
        parent.Log << (horizontal ? QStringLiteral("scrolled across") : QStringLiteral("scrolled up or down"));
    };
    options.SetZoom(100);
    EXPECT_TRUE(parent.Log.isEmpty());
    options.SetZoom(120);
    options.SetHorizOffset(5);
    options.SetVertOffset(-3);
    options.SetVertOffset(-3);
    options.SetRotation(10);
    // SetZoom reports first and then repaints, the offset writers repaint first and then report,
    // and rotation only repaints. The repeated SetVertOffset(-3) adds no entry.
    EXPECT_EQ(parent.Log, QStringList({"zoom 120, stored 100", "repaint", "repaint", "scrolled across", "repaint",
                                       "scrolled up or down", "repaint"}));

    TView3DOptions copy(nullptr);
    copy.Assign(&options);
    EXPECT_EQ(copy.Zoom(), 120);
    EXPECT_EQ(copy.HorizOffset(), 5);
    EXPECT_EQ(copy.VertOffset(), -3);
    EXPECT_EQ(copy.Rotation(), 10);
}

TEST(ChartRoutines, NumbersAndRectangles)
{
    EXPECT_EQ(ApplyDark(0x808080, 128), clBlack);
    // The amount is taken from each channel and stops at 0: FF - 40 = BF, 80 - 40 = 40, and 00
    // stays 00.
    EXPECT_EQ(ApplyDark(0xFF8000, 64), 0xBF4000);
    EXPECT_EQ(ApplyDark(clBtnFace, 16), 0xB0B0B0) << "a system colour is resolved first";

    Integer w = 0, h = 0, x = 0, y = 0;
    // Plain differences: 15 - 10 = 5 and 12 - 20 = -8, so a flipped rectangle keeps its negative
    // height.
    RectSize({10, 20, 15, 12}, w, h);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, -8);
    // The halves are -2.5 and -1.5; a right shift would round them down to -3 and -2.
    RectCenter({-5, -3, 0, 0}, x, y);
    EXPECT_EQ(x, -2) << "division towards zero";
    EXPECT_EQ(y, -1);

    EXPECT_EQ(MaxLong(-3, 2), 2);
    EXPECT_EQ(MinLong(-3, 2), -3);
    EXPECT_EQ(MaxDouble(0.5, -1.0), 0.5);
    TPoint a{1, 2}, b{3, 4};
    SwapPoint(a, b);
    EXPECT_EQ(a, (TPoint{3, 4}));
    double s = 0, c = 0;
    SinCos(M_PI / 2, s, c);
    EXPECT_DOUBLE_EQ(s, 1.0);
    EXPECT_NEAR(c, 0.0, 1e-15);
    // Both arguments are needed for the quadrant: the arctangent of the quotient 1 alone would be
    // M_PI / 4.
    EXPECT_DOUBLE_EQ(ArcTan2(-1, -1), -3 * M_PI / 4);
}
