// The 3D canvas: projection tables, the drawing pass through the bitmap, and the calls its shapes make (on a
// recorder, buffering off). Expected point lists come from the formulas worked out separately.
#include "chart/ChartCanvas.h"
#include "chart/ChartCanvas3D.h"
#include "chart/View3DOptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/FontEngine.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using charttest::RecordedCanvas;

namespace {

// Sets every view value the projection tests vary, so a case does not depend on the defaults. The
// five numbers share one type, so a swapped pair still compiles: the order is rotation, elevation,
// zoom, perspective, tilt.
void SetView(TView3DOptions &options, bool orthogonal, Integer rotation, Integer elevation, Integer zoom,
             Integer perspective, Integer tilt = 0)
{
    options.SetOrthogonal(orthogonal);
    options.SetRotation(rotation);
    options.SetElevation(elevation);
    options.SetZoom(zoom);
    options.SetPerspective(perspective);
    options.SetTilt(tilt);
}

} // namespace

// Chart rectangle (0, 0, 400, 250), depth 100: the centre is (200, 125, 50).
TEST(Canvas3DProjection, Tables)
{
    // One view with the chart points to project in it; each point carries its chart position and
    // the pixel expected for it.
    struct View
    {
        const char *name;
        bool orthogonal;
        Integer rotation, elevation, zoom, perspective, tilt;
        struct Point
        {
            Integer X, Y, Z;
            TPoint out;
        };
        std::vector<Point> points;
    };
    // The orthogonal view adds the depth to x and subtracts it from y: (100, 200, 30) gives (130,
    // 170). Zoom then scales the distance from the centre: at 50 the y distance of 45 becomes
    // 22.5, rounds to the even 22 and gives 147. For a turned view, rotation 345 takes the x
    // distance -200 and depth distance -50 to -193.2 - 12.9 = -206.1, so x is -6. Without
    // perspective opposite corners mirror each other about the centre, (-6, 3) against (406, 247);
    // perspective breaks that symmetry.
    const View views[] = {
        {"default view: the depth as a 45-degree shift",
         true,
         345,
         345,
         100,
         15,
         0,
         {{100, 200, 30, {130, 170}}, {0, 0, 0, {0, 0}}, {400, 250, 100, {500, 150}}}},
        {"orthogonal at zoom 50: halves to even",
         true,
         345,
         345,
         50,
         15,
         0,
         {{100, 200, 30, {165, 147}}, {200, 125, 0, {200, 125}}, {0, 0, 0, {100, 63}}}},
        {"rotation and elevation 345, no perspective",
         false,
         345,
         345,
         100,
         0,
         0,
         {{200, 125, 50, {200, 125}},
          {0, 0, 0, {-6, 3}},
          {400, 250, 100, {406, 247}},
          {100, 200, 0, {90, 203}},
          {300, 50, 100, {310, 47}}}},
        {"rotation and elevation 345 with perspective 15",
         false,
         345,
         345,
         100,
         15,
         0,
         {{0, 0, 0, {-9, 2}}, {400, 250, 100, {404, 245}}, {300, 50, 100, {309, 47}}}},
        {"rotation 15", false, 15, 345, 100, 0, 0, {{0, 0, 0, {20, 30}}, {400, 250, 100, {380, 220}}}},
        {"rotation 30, elevation 20, tilt 10",
         false,
         30,
         20,
         100,
         0,
         10,
         {{0, 0, 0, {25, -13}}, {100, 200, 0, {146, 174}}, {300, 50, 100, {254, 76}}}},
    };
    for (const View &v : views) {
        SCOPED_TRACE(v.name);
        RecordedCanvas c;
        SetView(c.options, v.orthogonal, v.rotation, v.elevation, v.zoom, v.perspective, v.tilt);
        // The options come first and Begin after them; the other tests keep this order too
        // whenever they change the view.
        c.Begin();
        for (const auto &p : v.points)
            EXPECT_EQ(c.canvas3D.ProjectPoint(p.X, p.Y, p.Z), p.out) << p.X << "," << p.Y << "," << p.Z;
    }
}

TEST(Canvas3DProjection, FlatPassesLeavePointsAlone)
{
    RecordedCanvas c(false);
    // In a flat pass the depth of 40 has no effect.
    EXPECT_EQ(c.canvas3D.ProjectPoint(17, 23, 40), (TPoint{17, 23}));
    // Suspend3D brackets flat drawing inside a rotated pass; the orthogonal shift is not a projection it stops.
    c.options.SetOrthogonal(false);
    c.Begin(true);
    c.canvas3D.Suspend3D();
    EXPECT_EQ(c.canvas3D.ProjectPoint(17, 23, 40), (TPoint{17, 23}));
    c.canvas3D.Resume3D();
    EXPECT_TRUE(c.canvas3D.Is3D());
    EXPECT_NE(c.canvas3D.ProjectPoint(17, 23, 40), (TPoint{17, 23}));
    c.options.SetOrthogonal(true);
    // A new pass needs its own Suspend3D. The orthogonal shift still applies under it: 17 + 40 =
    // 57 and 23 - 40 = -17.
    c.Begin(true);
    c.canvas3D.Suspend3D();
    EXPECT_EQ(c.canvas3D.ProjectPoint(17, 23, 40), (TPoint{57, -17}));
}

TEST(Canvas3DProjection, InverseProjection)
{
    // A pixel alone stands for a whole line through the chart space, so each case also names the
    // depth at which the chart point is wanted.
    struct Case
    {
        const char *name;
        bool orthogonal;
        Integer zoom;
        TPoint screen;
        Integer Z;
        TPoint chart;
    };
    // At zoom 50 the pixel (165, 147) lies (-35, 22) from the centre, which doubles to (-70, 44).
    // Taking the depth shift of 30 back out gives (100, 199). The forward table started from y
    // 200, so the pixel lost to rounding does not come back. Zoom 0 puts all points on one pixel
    // and has no inverse.
    const Case cases[] = {
        {"orthogonal", true, 100, {130, 170}, 30, {100, 200}},
        {"orthogonal at zoom 50: a pixel on screen is two in the chart", true, 50, {165, 147}, 30, {100, 199}},
        {"rotated 345/345", false, 100, {90, 203}, 0, {100, 200}},
        {"rotated 345/345, far corner", false, 100, {406, 247}, 100, {400, 250}},
        {"zoom 0 leaves the point alone", true, 0, {90, 203}, 0, {90, 203}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordedCanvas r;
        SetView(r.options, c.orthogonal, 345, 345, c.zoom, 0);
        r.Begin();
        // UnprojectPoint overwrites the coordinates it is given, so it works on a copy and the
        // case stays constant.
        TPoint p = c.screen;
        r.canvas3D.UnprojectPoint(p.X, p.Y, c.Z);
        EXPECT_EQ(p, c.chart);
    }
}

TEST(Canvas3DPass, BufferedPassDrawsIntoTheBitmapAndShowsItAtTheEnd)
{
    // The canvas owns the recording device, so the recorder reference taken from it is valid only
    // as long as the window canvas lives.
    TCanvas window(std::make_unique<TRecordingDevice>(TSize{300, 200}));
    auto &recorder = *static_cast<TRecordingDevice *>(window.Device());
    TCanvas fallback;
    TChartCanvas3D canvas;
    TView3DOptions options(nullptr);
    EXPECT_TRUE(canvas.GetBufferedDisplay());
    // A buffered pass draws in bitmap coordinates: the target from (20, 10) to (320, 210) comes
    // back as 300 x 200 at the origin. The offset returns only when ShowBuffer copies the bitmap.
    EXPECT_EQ(canvas.InitWindow(&window, &options, clBtnFace, true, {20, 10, 320, 210}), (TRect{0, 0, 300, 200}));
    TBitmap *bitmap = canvas.Bitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(canvas.ReferenceCanvas(), bitmap->Canvas());
    canvas.Rectangle(0, 0, 10, 10);
    EXPECT_TRUE(recorder.Calls.empty()) << "nothing shows before ShowBuffer";
    canvas.ShowBuffer(&window, &fallback, {20, 10, 320, 210});
    EXPECT_EQ(recorder.Described(), QStringList({"StretchBlt(20,10,300,200,0,0,300,200,13369376)"}));
    EXPECT_FALSE(canvas.Dirty());
    // After the buffer is shown the reference canvas is no longer the bitmap's but the fallback
    // handed to ShowBuffer.
    EXPECT_EQ(canvas.ReferenceCanvas(), &fallback);

    // Same size again: the same bitmap; another size: a new one.
    canvas.InitWindow(&window, &options, clBtnFace, true, {0, 0, 300, 200});
    EXPECT_EQ(canvas.Bitmap(), bitmap);
    canvas.InitWindow(&window, &options, clBtnFace, true, {0, 0, 301, 200});
    EXPECT_EQ(canvas.Bitmap()->Width(), 301);

    // Switching buffering off frees the bitmap and draws straight onto the destination.
    canvas.SetBufferedDisplay(false);
    EXPECT_EQ(canvas.Bitmap(), nullptr);
    EXPECT_TRUE(canvas.Dirty());
    // Without a buffer the rectangle comes back unchanged, with its offset, because drawing goes
    // straight to the destination's coordinates.
    EXPECT_EQ(canvas.InitWindow(&window, &options, clBtnFace, true, {5, 5, 50, 50}), (TRect{5, 5, 50, 50}));
    EXPECT_EQ(canvas.ReferenceCanvas(), &window);
    // There is no bitmap left to show again, so the call reports false.
    EXPECT_FALSE(canvas.RedrawBuffer());
}

TEST(Canvas3DText, ZoomedFontsAndRotatedText)
{
    RecordedCanvas c;
    c.options.SetZoom(50);
    c.Begin();
    TFont *font = c.canvas3D.Font();
    font->SetSize(10);
    c.canvas3D.TextOut3D(100, 100, 0, QStringLiteral("halb"));
    font->SetSize(1);
    c.canvas3D.TextOut3D(100, 100, 0, QStringLiteral("klein"));
    // Takes a copy, because the next Begin starts the recorder with an empty list; the total of
    // four calls below depends on that.
    std::vector<TRecordedCall> calls = c.Recorder().Calls;
    c.options.SetZoomText(false);
    c.Begin();
    font->SetSize(10);
    c.canvas3D.TextOut3D(100, 100, 0, QStringLiteral("fest"));
    c.canvas3D.RotatedTextOut(10, 20, QStringLiteral("schräg"), 450);
    calls.insert(calls.end(), c.Recorder().Calls.begin(), c.Recorder().Calls.end());
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].State.Font.Height, -7) << "5 points at 96 dpi";
    // The distance from the centre is halved: 200 + (100 - 200) * 0.5 = 150.
    EXPECT_EQ(calls[0].Args.at(0), 150) << "the point is projected at zoom 50";
    EXPECT_EQ(calls[1].State.Font.Height, -1) << "never below 1 point";
    EXPECT_EQ(calls[2].State.Font.Height, -13) << "ZoomText off keeps 10 points";
    // 450 degrees wrap by one full turn to 90, and the font's orientation counts in tenths of a
    // degree.
    EXPECT_EQ(calls[3].State.Font.Orientation, 900) << "450 degrees draw at 90";
    EXPECT_EQ(calls[3].State.Brush.Style, bsClear);
    EXPECT_EQ(font->Height(), -13) << "the canvas's own font comes back";
    EXPECT_EQ(font->Orientation(), 0);
}

// ---- shapes, recorded ----

TEST(Canvas3DShapes, Box3DShowsTheFaceTheFormulaPicks)
{
    // The expected calls come in painting order: the front, the side that shows, then the top.
    struct Case
    {
        const char *name;
        Integer rotation;
        QStringList calls;
    };
    // A positive rotation turns the box so that its left face shows; 345 (-15) shows the right one.
    const Case cases[] = {
        {"rotation 15",
         15,
         {"Polygon(116,72,213,65,213,162,116,168)", "Polygon(116,72,90,47,90,143,116,168)",
          "Polygon(116,72,213,65,187,40,90,47)"}},
        {"rotation 345",
         345,
         {"Polygon(90,58,187,65,187,162,90,155)", "Polygon(187,65,213,40,213,137,187,162)",
          "Polygon(90,58,187,65,213,40,116,33)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordedCanvas r;
        SetView(r.options, false, c.rotation, 345, 100, 0);
        r.Begin();
        r.canvas3D.Brush()->SetColor(clRed);
        // Box3D takes left, right, top, bottom, while Pyramid3D and Cylinder3D below take left,
        // top, right, bottom. Swapping the two orders still compiles.
        r.canvas3D.Box3D(100, 200, 50, 150, 0, 100, true);
        EXPECT_EQ(r.Calls(), c.calls);
        const auto &calls = r.Recorder().Calls;
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].State.Brush.Color, clRed);
        EXPECT_EQ(calls[1].State.Brush.Color, 0x00007F) << "side darkened by 128";
        EXPECT_EQ(calls[2].State.Brush.Color, 0x0000BF) << "top darkened by 64 from the face, not the side";
    }
}

TEST(Canvas3DShapes, HatchedBoxDarkensTheBackgroundColour)
{
    RecordedCanvas r;
    SetView(r.options, false, 345, 345, 100, 0);
    r.Begin();
    r.canvas3D.Brush()->SetColor(clRed);
    r.canvas3D.Brush()->SetStyle(bsCross);
    // With a hatched brush the pattern lines keep the brush colour and only the background
    // darkens: 0xFF less 128 is 0x7F for the side, less 64 is 0xBF for the top.
    r.canvas3D.SetBackColor(clWhite);
    r.canvas3D.Box3D(100, 200, 50, 150, 0, 100, true);
    const auto &calls = r.Recorder().Calls;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].State.Brush.Color, clRed);
    EXPECT_EQ(calls[1].State.BkColor, 0x7F7F7F);
    EXPECT_EQ(calls[2].State.BkColor, 0xBFBFBF);
}

// A pyramid 100 pixels wide, high and deep in the middle of the chart space, drawn in red with dark sides onto a
// white bitmap: the point in the middle of each face that the view shows must carry that face's colour, and only
// those faces are drawn. The faces that a view hides lie behind the ones it shows, so a hidden face painted late
// covers the front (an upright pyramid seen from above went dark under its back face).
TEST(Canvas3DShapes, PyramidsShowTheFacesTheViewerSees)
{
    // The values index both the faces table and shapeNames, so all three must keep the same order.
    enum Shape { upright, inverted, lying, lyingInverted };
    // A sample point and the colour expected there. The point is the mean of the face's corners:
    // the upright front has y 175, 175, 75 and depth 0, 0, 50, which gives y 142 and depth 17
    // after rounding.
    struct Face
    {
        const char *name;
        Integer x, y, z; // the middle of the face in chart space
        TColor colour;
    };
    // Colours hold red in the lowest byte, so darkening red by 64 and by 128 leaves 0xBF and 0x7F
    // there.
    const TColor face = 0x0000FF, dark64 = 0x0000BF, dark128 = 0x00007F;
    // Base corners at x 150 / 250, y 175 (upright), 75 (inverted); or at y 75 / 175, x 150 (lying), 250 (lying
    // inverted); depth 0 / 100.
    const std::map<QString, Face> faces[] = {
        {{"front", {"front", 200, 142, 17, face}},
         {"left", {"left", 167, 142, 50, face}},
         {"right", {"right", 233, 142, 50, dark128}},
         {"back", {"back", 200, 142, 83, dark128}},
         {"base", {"base", 200, 175, 50, dark64}}},
        {{"front", {"front", 200, 108, 17, face}},
         {"left", {"left", 167, 108, 50, face}},
         {"right", {"right", 233, 108, 50, dark128}},
         {"back", {"back", 200, 108, 83, dark128}},
         {"base", {"base", 200, 75, 50, dark64}}},
        {{"front", {"front", 183, 125, 17, face}},
         {"top", {"top", 183, 92, 50, dark64}},
         {"bottom", {"bottom", 183, 158, 50, dark64}},
         {"back", {"back", 183, 125, 83, dark128}},
         {"base", {"base", 150, 125, 50, dark128}}},
        {{"front", {"front", 217, 125, 17, face}},
         {"top", {"top", 217, 92, 50, dark64}},
         {"bottom", {"bottom", 217, 158, 50, dark64}},
         {"back", {"back", 217, 125, 83, dark128}},
         {"base", {"base", 250, 125, 50, dark128}}},
    };
    // The shown faces are keys into the table above, and their number is also the number of
    // polygons the view may draw.
    struct Case
    {
        Shape shape;
        bool orthogonal;
        Integer rotation, elevation;
        QStringList shows;
    };
    // Rotation 345 turns the right side towards the viewer, 15 the left; elevation 345 looks from above, 15 from
    // below.
    const Case cases[] = {
        {upright, false, 345, 345, {"front", "right"}},
        {upright, false, 15, 345, {"front", "left"}},
        {upright, false, 345, 15, {"front", "right", "base"}},
        {upright, false, 15, 15, {"front", "left", "base"}},
        {upright, true, 345, 345, {"front", "right"}},
        {inverted, false, 345, 345, {"front", "right", "base"}},
        {inverted, false, 15, 345, {"front", "left", "base"}},
        {inverted, false, 345, 15, {"front", "right"}},
        {inverted, false, 15, 15, {"front", "left"}},
        {inverted, true, 345, 345, {"front", "right", "base"}},
        {lying, false, 345, 345, {"front", "top"}},
        {lying, false, 15, 345, {"front", "top", "base"}},
        {lying, false, 345, 15, {"front", "bottom"}},
        {lying, false, 15, 15, {"front", "bottom", "base"}},
        {lying, true, 345, 345, {"front", "top"}},
        {lyingInverted, false, 345, 345, {"front", "top", "base"}},
        {lyingInverted, false, 15, 15, {"front", "bottom"}},
    };
    const char *shapeNames[] = {"upright", "inverted", "lying", "lying_inverted"};
    for (const Case &c : cases) {
        const QString name = QStringLiteral("pyramid_%1_%2_%3_%4.png")
                                 .arg(shapeNames[c.shape])
                                 .arg(c.orthogonal ? QStringLiteral("orthogonal") : QStringLiteral("turned"))
                                 .arg(c.rotation)
                                 .arg(c.elevation);
        SCOPED_TRACE(name.toStdString());
        // Both halves of the test draw through this one function, so the pixels and the recorded
        // calls belong to the same shape.
        auto draw = [&](TChartCanvas3D &canvas) {
            canvas.Brush()->SetColor(clRed);
            // For a standing pyramid the second y is the base and the first the tip; for a lying
            // one the first x is the base and the second the tip. Swapping the pair turns the
            // pyramid over.
            switch (c.shape) {
            case upright:
                canvas.Pyramid3D(true, 150, 75, 250, 175, 0, 100, true);
                break;
            case inverted:
                canvas.Pyramid3D(true, 150, 175, 250, 75, 0, 100, true);
                break;
            case lying:
                canvas.Pyramid3D(false, 150, 75, 250, 175, 0, 100, true);
                break;
            case lyingInverted:
                canvas.Pyramid3D(false, 250, 75, 150, 175, 0, 100, true);
                break;
            }
        };
        TBitmap bitmap;
        bitmap.SetSize(400, 250);
        bitmap.Canvas()->Brush().SetColor(clWhite);
        bitmap.Canvas()->FillRect({0, 0, 400, 250});
        TView3DOptions options{nullptr};
        SetView(options, c.orthogonal, c.rotation, c.elevation, 100, 0);
        TChartCanvas3D canvas;
        // Buffering is off so that the shapes land directly in the bitmap whose pixels are read
        // below.
        canvas.SetBufferedDisplay(false);
        canvas.InitWindow(bitmap.Canvas(), &options, clBtnFace, true, {0, 0, 400, 250});
        // Gives this canvas the same depth of 100 and chart rectangle as the projection tables,
        // which the sample points are worked out for.
        canvas.SetProjection(100, {0, 0, 400, 250});
        draw(canvas);
        const QImage &image = bitmap.Image();
        image.save(kbtest::ScreenshotPath(name));
        for (const QString &shown : c.shows) {
            const Face &f = faces[c.shape].at(shown);
            // The canvas that drew the shape also projects the sample point, so the pixel read
            // belongs to the same view.
            const TPoint p = canvas.ProjectPoint(f.x, f.y, f.z);
            // The image and the colour constants store red and blue in opposite order, hence the
            // conversion; comparing names makes a failure readable.
            EXPECT_EQ(image.pixelColor(p.X, p.Y).name().toStdString(), ColorToQColor(f.colour).name().toStdString())
                << f.name;
        }

        // Pixels cannot reveal a hidden face that was painted and then covered. Counting the
        // recorded polygons does, so the shape is drawn a second time onto a recorder.
        RecordedCanvas r;
        SetView(r.options, c.orthogonal, c.rotation, c.elevation, 100, 0);
        r.Begin();
        draw(r.canvas3D);
        const QStringList calls = r.Calls();
        EXPECT_EQ(calls.size(), c.shows.size()) << "only the faces the view shows";
        if (c.shows.contains(QStringLiteral("base")) && !calls.isEmpty()) {
            // The list of the pyramid's calls is already a copy, so the recorder can be emptied to
            // hold just the reference plane.
            r.Recorder().Clear();
            if (c.shape == upright || c.shape == inverted)
                r.canvas3D.HorizontalPlane3D(150, c.shape == upright ? 175 : 75, 250, 0, 100);
            else
                r.canvas3D.VerticalPlane3D(c.shape == lying ? 150 : 250, 75, 175, 0, 100);
            // The base must have the same corners in the same order as the plane drawn on its own.
            // If the plane drew nothing, value(0) yields an empty string and the check fails
            // without an invalid access.
            EXPECT_EQ(calls.back(), r.Calls().value(0)) << "the base last, as the plane";
        }
    }
}

TEST(Canvas3DShapes, CylinderSidesDarkenStepByStepAndTheCoverLast)
{
    RecordedCanvas r;
    SetView(r.options, false, 345, 345, 100, 0);
    r.Begin();
    r.canvas3D.Brush()->SetColor(clRed);
    // The outline has 16 points, and the view shows eight of the sides between them. Neighbouring
    // sides share an edge, and the cover lists all 16 points.
    r.canvas3D.Cylinder3D(true, 100, 50, 200, 150, 0, 100, true);
    EXPECT_EQ(r.Calls(), QStringList({
                             "Polygon(102,51,102,147,109,152,109,56)",
                             "Polygon(109,56,109,152,121,156,121,59)",
                             "Polygon(121,59,121,156,139,158,139,62)",
                             "Polygon(139,62,139,158,158,159,158,62)",
                             "Polygon(158,62,158,159,176,157,176,60)",
                             "Polygon(176,60,176,157,191,154,191,57)",
                             "Polygon(191,57,191,154,200,149,200,53)",
                             "Polygon(200,53,200,149,201,144,201,48)",
                             "Polygon(102,51,109,56,121,59,139,62,158,62,176,60,191,57,200,53,201,48,195,43,182,39,"
                             "165,37,145,36,127,38,112,41,103,46)",
                         }));
    // Each side is 16 darker than the one before, from 0xFF down to 255 - 7 * 16 = 0x8F. The cover
    // is the face colour less 64, 0xBF, and does not continue the steps.
    const std::vector<TColor> colours = {0x0000FF, 0x0000EF, 0x0000DF, 0x0000CF, 0x0000BF,
                                         0x0000AF, 0x00009F, 0x00008F, 0x0000BF};
    const auto &calls = r.Recorder().Calls;
    ASSERT_EQ(calls.size(), colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(calls[i].State.Brush.Color, colours[i]) << "call " << i;
}

TEST(Canvas3DShapes, PieSlicePointLists)
{
    struct Case
    {
        const char *name;
        double start, end;
        QStringList calls;
    };
    // Angles run anticlockwise from the right, so pi to 2 pi is the lower half. An arc has 32
    // points, thus 31 steps: from 0.5 to 3.5 a step is about 0.097, and only the points at 3.21,
    // 3.31, 3.40 and 3.5 lie beyond pi. Those four, front and back, make the rim of eight points.
    const Case cases[] = {
        {"lower half: no sides, one rim from the first point to the last",
         M_PI,
         2 * M_PI,
         {"Polygon(197,127,101,121,102,126,103,131,106,136,109,141,113,145,118,150,124,154,131,158,138,162,146,165,155,"
          "168,164,171,173,172,183,174,193,175,202,176,212,176,222,176,231,175,240,174,249,172,256,170,264,167,271,164,"
          "277,161,281,157,286,153,289,148,292,144,293,139,294,134)",
          "Polygon(101,121,102,126,103,131,106,136,109,141,113,145,118,150,124,154,131,158,138,162,146,165,155,168,164,"
          "171,173,172,183,174,193,175,202,176,212,176,222,176,231,175,240,174,249,172,256,170,264,167,271,164,277,161,"
          "281,157,286,153,289,148,292,144,293,139,294,134,284,144,283,149,282,154,279,158,276,163,271,167,266,171,260,"
          "174,254,177,246,180,238,182,230,184,221,185,211,186,202,186,192,186,182,185,173,184,163,182,153,181,145,178,"
          "136,175,128,172,120,168,114,164,108,160,103,155,98,151,95,146,92,141,91,136,90,131)"}},
        {"from 0.5 to 3.5 radians: both sides, then the rim of the last four points",
         0.5,
         3.5,
         {"Polygon(197,127,107,139,96,149,187,137)", "Polygon(197,127,282,110,272,120,187,137)",
          "Polygon(197,127,282,110,278,106,272,102,265,97,258,94,251,91,243,88,234,86,225,83,217,82,207,80,198,79,189,"
          "79,179,79,170,79,162,81,153,82,145,83,138,86,131,88,124,91,118,94,113,98,110,102,106,106,103,110,102,115,"
          "101,120,101,124,102,129,104,134,107,139)",
          "Polygon(101,124,102,129,104,134,107,139,96,149,93,144,91,139,90,134)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordedCanvas r;
        SetView(r.options, false, 345, 345, 100, 0);
        r.Begin();
        r.canvas3D.Brush()->SetColor(clRed);
        r.canvas3D.PieSlice3D(200, 125, 100, 50, 0, 40, c.start, c.end, true, true);
        EXPECT_EQ(r.Calls(), c.calls);
        const auto &calls = r.Recorder().Calls;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            // The face is the centre and 32 arc points, 33 pairs or 66 numbers. Sides have 8
            // numbers and the rims here 128 or 16, so the size alone identifies it.
            const bool face = calls[i].Args.size() == 66;
            // Sides and rim are 32 darker than the face, 0xFF to 0xDF.
            EXPECT_EQ(calls[i].State.Brush.Color, face ? 0x0000FF : 0x0000DF) << "call " << i;
        }
    }
}

TEST(Canvas3DShapes, Arrows)
{
    RecordedCanvas r(false);
    // The arrow is 50 long with direction (0.6, 0.8). The head, 10 long, starts at (24, 32), and
    // half its width of 8 across the direction gives the corners (27, 30) and (21, 34). The shaft
    // is half as wide as the head, so its edges lie 2 from the axis and start at (-2, 1) and (2,
    // -1).
    r.canvas3D.Arrow(true, {0, 0}, {30, 40}, 8, 10, 0);
    EXPECT_EQ(r.Calls(), QStringList({"Polygon(-2,1,2,-1,26,31,27,30,30,40,21,34,22,33)"}));
    r.Recorder().Clear();
    // Unfilled, the arrow is three strokes: the shaft, then one from the tip to each of the same
    // two head corners.
    r.canvas3D.Arrow(false, {0, 0}, {30, 40}, 8, 10, 0);
    EXPECT_EQ(r.Calls(),
              QStringList({"MoveTo(0,0)", "LineTo(30,40)", "LineTo(21,34)", "MoveTo(30,40)", "LineTo(27,30)"}));
    r.Recorder().Clear();
    // A short arrow's head is only as long as the arrow; an arrow of no length draws nothing.
    r.canvas3D.Arrow(true, {100, 100}, {120, 100}, 20, 30, 0);
    // The arrow is 20 long, so the head of 30 shrinks to 20 and starts at the tail. The shaft
    // keeps its width of 10 but has no length, which is why (100, 95) comes twice.
    EXPECT_EQ(r.Calls(), QStringList({"Polygon(100,105,100,95,100,95,100,90,120,100,100,110,100,105)"}));
    r.Recorder().Clear();
    r.canvas3D.Arrow(true, {5, 5}, {5, 5}, 20, 30, 0);
    EXPECT_TRUE(r.Calls().isEmpty());
}

TEST(Canvas3DShapes, GradientBands)
{
    RecordedCanvas r(false);
    r.canvas3D.Brush()->SetColor(clAqua);
    r.canvas3D.GradientFill({0, 0, 10, 1}, clRed, clBlue, gdTopBottom);
    ASSERT_EQ(r.Recorder().Calls.size(), 1u);
    EXPECT_EQ(r.Calls().at(0), QStringLiteral("StretchBlt(0,0,10,1,15728673)"));
    EXPECT_EQ(r.Recorder().Calls[0].State.Brush.Color, clRed) << "one band in the start colour";

    r.Recorder().Clear();
    // Top and bottom are given in reverse, and the bands still fill the area from 0 to 1000.
    r.canvas3D.GradientFill({0, 1000, 20, 0}, clBlack, clWhite, gdBottomTop);
    const auto &calls = r.Recorder().Calls;
    // Black to white has 256 levels, one band each. Bands of 4 pixels throughout would need 1024,
    // so some must be thinner for the heights to add up to 1000.
    ASSERT_EQ(calls.size(), 256u);
    EXPECT_EQ(r.Calls().front(), QStringLiteral("StretchBlt(0,996,20,4,15728673)")) << "the first band at the bottom";
    EXPECT_EQ(calls.front().State.Brush.Color, clBlack);
    EXPECT_EQ(r.Calls().back(), QStringLiteral("StretchBlt(0,0,20,4,15728673)"));
    EXPECT_EQ(calls.back().State.Brush.Color, clWhite);
    Integer covered = 0;
    for (const auto &call : calls)
        covered += call.Args.at(3);
    EXPECT_EQ(covered, 1000) << "bands cover the rectangle without gaps";
    EXPECT_EQ(r.canvas3D.Brush()->Color(), clAqua) << "the canvas's own brush comes back";

    // Emptying the recorder also empties what the calls reference above sees, so the checks on the
    // vertical gradient have to come before this.
    r.Recorder().Clear();
    r.canvas3D.GradientFill({0, 0, 300, 5}, clBlack, clWhite, gdLeftRight);
    // The width of 300 leaves room for all 256 levels. The first band's left edge plus its width
    // is 300, so it touches the right edge.
    ASSERT_EQ(r.Recorder().Calls.size(), 256u);
    EXPECT_EQ(r.Recorder().Calls.front().Args.at(0) + r.Recorder().Calls.front().Args.at(2), 300)
        << "the start colour at the right";
}

TEST(Canvas3DShapes, ClipBox3DSelectsTheProjectedOutline)
{
    RecordedCanvas r;
    // The back face is shifted by the depth of 40 to (140, 10, 240, 110). The box around both
    // faces is (100, 10, 240, 150), which is what the clip rectangle reports.
    r.canvas3D.ClipBox3D({100, 50, 200, 150}, 0, 40);
    // Orthogonal: the front rectangle joined to the back one up and to the right.
    EXPECT_EQ(r.canvas.ClipRect(), (TRect{100, 10, 240, 150}));
    RecordedCanvas flat(false);
    flat.canvas3D.ClipBox3D({100, 50, 200, 150}, 0, 40);
    // A flat pass ignores the depth and moves the left, top and bottom edges in by one pixel,
    // while the right edge stays at 200.
    EXPECT_EQ(flat.canvas.ClipRect(), (TRect{101, 51, 200, 149}));
}
