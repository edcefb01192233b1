// Arcs and pies on ellipses, curves from the current position, a clip that changes between primitives, and the
// device capability queries.
#include "platform/graphics/Bitmap.h"
#include "tests/platform/graphics/PixelArt.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pixelart;

namespace {

bool IsRed(TBitmap &bitmap, int x, int y)
{
    return bitmap.Canvas()->Pixel(x, y) == clRed;
}

// The pixel at a share of the ellipse's radius along the ray from the centre at a geometric angle.
TPoint OnRay(double cx, double cy, double rx, double ry, double degrees, double share)
{
    const double a = degrees * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    // Where the ray meets the ellipse: t with (t·c/rx)² + (t·s/ry)² = 1.
    const double t = 1.0 / std::sqrt((c * c) / (rx * rx) + (s * s) / (ry * ry));
    return {int(std::lround(cx + share * t * c)), int(std::lround(cy - share * t * s))};
}

} // namespace

// GDI ends a slice where the line from the centre through the radial point meets the ellipse, on any ellipse.
TEST(CanvasCurves, PieSlicesOnAWideEllipseEndOnTheirRadials)
{
    struct Case
    {
        const char *name;
        double endDegrees; // the slice runs from 0 degrees counter-clockwise to here
    };
    const Case cases[] = {{"45 degrees, the radial through the box corner", 45.0},
                          {"30 degrees", 30.0},
                          {"120 degrees, past the top", 120.0},
                          {"200 degrees, past the left", 200.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bitmap;
        Blank(bitmap, 220, 120);
        TCanvas *canvas = bitmap.Canvas();
        canvas->Pen().SetStyle(psClear);
        canvas->Brush().SetColor(clRed);
        const double cx = 110, cy = 60, rx = 100, ry = 50;
        const double a = c.endDegrees * M_PI / 180.0;
        // The radial point lies far out on the ray, as a chart passes it.
        const TPoint end{int(std::lround(cx + 1000 * std::cos(a))), int(std::lround(cy - 1000 * std::sin(a)))};
        canvas->Pie(10, 10, 210, 110, 210, 60, end.X, end.Y);
        for (double share : {0.5, 0.9}) {
            const TPoint inside = OnRay(cx, cy, rx, ry, c.endDegrees - 4, share);
            const TPoint outside = OnRay(cx, cy, rx, ry, c.endDegrees + 4, share);
            EXPECT_TRUE(IsRed(bitmap, inside.X, inside.Y)) << "4 degrees before the end, at " << share;
            EXPECT_FALSE(IsRed(bitmap, outside.X, outside.Y)) << "4 degrees after the end, at " << share;
        }
    }
}

TEST(CanvasCurves, ArcOnAWideEllipseStopsAtItsRadial)
{
    TBitmap bitmap;
    Blank(bitmap, 220, 120);
    TCanvas *canvas = bitmap.Canvas();
    canvas->Pen().SetColor(clRed);
    // From 0 to 45 degrees on a 200 x 100 ellipse: the arc reaches the rim where the diagonal of the box's
    // upper right quarter meets it, (110 + 44.7, 60 - 44.7).
    canvas->Arc(10, 10, 210, 110, 210, 60, 310, -140);
    int highest = 120;
    for (int y = 0; y < 120; ++y)
        for (int x = 110; x < 220; ++x)
            if (IsRed(bitmap, x, y))
                highest = std::min(highest, y);
    EXPECT_NEAR(highest, 60 - 44.7, 1.5);
}

TEST(CanvasCurves, PolyBezierToStartsAtThePenAndMovesIt)
{
    TBitmap bitmap;
    Blank(bitmap, 7, 3);
    TCanvas *canvas = bitmap.Canvas();
    canvas->MoveTo(1, 1);
    // A straight curve: every control point on the line.
    canvas->PolyBezierTo({{2, 1}, {4, 1}, {5, 1}});
    EXPECT_EQ(canvas->PenPos(), (TPoint{5, 1}));
    canvas->LineTo(5, 2);
    EXPECT_EQ(Art(bitmap), Lines({".......", //
                                  ".#####.", //
                                  "......."}));
    // A point count that is not a multiple of three draws nothing and leaves the pen.
    canvas->PolyBezierTo({{0, 0}, {1, 1}});
    EXPECT_EQ(canvas->PenPos(), (TPoint{5, 2}));
}

// The device keeps the clip's region between primitives: a clip of the same size but another place must still
// be taken up at once.
TEST(CanvasCurves, ClipChangedBetweenPrimitivesIsTakenUp)
{
    TBitmap bitmap;
    Blank(bitmap, 6, 3);
    TCanvas *canvas = bitmap.Canvas();
    canvas->Brush().SetColor(clRed);
    canvas->Pen().SetColor(clBlue);
    canvas->SelectClipRects({{0, 0, 2, 3}, {4, 0, 5, 3}});
    canvas->FillRect({0, 0, 6, 1});
    canvas->MoveTo(0, 1);
    canvas->LineTo(6, 1);
    canvas->SelectClipRects({{1, 0, 3, 3}, {5, 0, 6, 3}});
    canvas->FillRect({0, 2, 6, 3});
    canvas->MoveTo(0, 1);
    canvas->LineTo(6, 1);
    canvas->RemoveClip();
    canvas->SetPixel(3, 0, clBlack);
    EXPECT_EQ(Art(bitmap), Lines({"RR.#R.", //
                                  "BBB.BB", //
                                  ".RR..R"}));
}

TEST(CanvasCurves, DeviceCapsAnswerSizeAndResolution)
{
    TBitmap bitmap;
    bitmap.SetSize(960, 480);
    HDC dc = bitmap.Canvas();
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 960);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 480);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 254) << "ten inches in millimetres";
    EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 127);
    EXPECT_EQ(GetDeviceCaps(dc, 9999), 0);
    // The ratio a pie uses to make itself round: square pixels here.
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE) * GetDeviceCaps(dc, VERTRES),
              GetDeviceCaps(dc, VERTSIZE) * GetDeviceCaps(dc, HORZRES));
}
