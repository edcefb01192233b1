// The solid and curved shapes of the 3D canvas (boxes, pyramids, cylinders, pie slices, ellipses, arrows), the
// projected clip and the gradient fill.
#include "chart/ChartCanvas3D.h"

#include "chart/ChartCanvas.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

namespace {

// Brings long double results back to whole coordinates through Round, where a bare cast would cut
// the fraction off.
Integer Rounded(long double value)
{
    return Integer(Round(value));
}

// A corner in chart space, kept beside its projected point because FacesViewer needs the depth
// that projection drops.
struct TPoint3
{
    Integer X, Y, Z;
};

// Whether the viewer sees a flat face of a convex solid given by its corners: seen from the solid's inside (the
// mean of all its corners) the face's corners turn one way round, and the other way on the screen when the face
// turns towards the viewer. Faces seen edge-on count as seen; they add no more than the outline they share.
bool FacesViewer(const std::vector<TPoint3> &Face, const std::vector<TPoint> &Projected,
                 std::span<const TPoint3> Corners)
{
    // Summed and divided as doubles, so the mean keeps its fraction. Corners must not be empty,
    // and Face and Projected need three points each, in the same order.
    double cx = 0, cy = 0, cz = 0;
    for (const TPoint3 &c : Corners) {
        cx += c.X;
        cy += c.Y;
        cz += c.Z;
    }
    const double n = double(Corners.size());
    const TPoint3 &p0 = Face[0], &p1 = Face[1], &p2 = Face[2];
    const double ax = p1.X - p0.X, ay = p1.Y - p0.Y, az = p1.Z - p0.Z;
    const double bx = p2.X - p0.X, by = p2.Y - p0.Y, bz = p2.Z - p0.Z;
    // The cross product of two face edges, taken against the direction from the mean to the face:
    // positive when the corner order makes that product point out of the solid. The order of a
    // face's corners is therefore free, as the last line allows for both.
    const double outward = (ay * bz - az * by) * (p0.X - cx / n) + (az * bx - ax * bz) * (p0.Y - cy / n) +
                           (ax * by - ay * bx) * (p0.Z - cz / n);
    const TPoint &q0 = Projected[0], &q1 = Projected[1], &q2 = Projected[2];
    // Widened before multiplying, so that large coordinates cannot overflow the products. With Y
    // growing downwards, (0,0), (10,0), (10,10) gives +100.
    const long long screen = (long long)(q1.X - q0.X) * (q2.Y - q0.Y) - (long long)(q1.Y - q0.Y) * (q2.X - q0.X);
    // Example: an upright pyramid, 10 on each side, starting at 0. Its front face (0,10,0),
    // (5,0,5), (10,10,0) has outward -400; unrotated it projects to (0,10), (5,0), (10,10) with
    // screen +100, so it shows.
    return outward > 0 ? screen <= 0 : screen >= 0;
}

} // namespace

void TChartCanvas3D::Box3D(Integer Left, Integer Right, Integer Top, Integer Bottom, Integer Z0, Integer Z1,
                           bool DarkSides)
{
    if (!FCanvas)
        return;
    // Read before the first SetFace, so that 128 and 64 are both taken off the same colour and not
    // off one another.
    const TColor face = FaceColor();
    PolygonOf({ProjectPoint(Left, Top, Z0), ProjectPoint(Right, Top, Z0), ProjectPoint(Right, Bottom, Z0),
               ProjectPoint(Left, Bottom, Z0)});
    if (DarkSides)
        SetFace(face, 128);
    // The right face shows while the depth runs to the right on the screen, else the left one.
    if (ProjectPoint(Right, Bottom, Z1).X > ProjectPoint(Right, Bottom, Z0).X)
        PolygonOf({ProjectPoint(Right, Top, Z0), ProjectPoint(Right, Top, Z1), ProjectPoint(Right, Bottom, Z1),
                   ProjectPoint(Right, Bottom, Z0)});
    else
        PolygonOf({ProjectPoint(Left, Top, Z0), ProjectPoint(Left, Top, Z1), ProjectPoint(Left, Bottom, Z1),
                   ProjectPoint(Left, Bottom, Z0)});
    // The top shows when the right end of its front edge lies lower on the screen than the left
    // end of its back edge: 100 against 80 draws it, 80 against 100 leaves it out.
    if (ProjectPoint(Right, Top, Z0).Y > ProjectPoint(Left, Top, Z1).Y) {
        if (DarkSides)
            SetFace(face, 64);
        PolygonOf({ProjectPoint(Left, Top, Z0), ProjectPoint(Right, Top, Z0), ProjectPoint(Right, Top, Z1),
                   ProjectPoint(Left, Top, Z1)});
    }
}

void TChartCanvas3D::Pyramid3D(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer Z0,
                               Integer Z1, bool DarkSides)
{
    if (!FCanvas)
        return;
    const TColor face = FaceColor();
    // The base lies at Bottom (upright) or Left (lying); its corners are named by their side and depth.
    const TPoint3 apex =
        Vertical ? TPoint3{(Left + Right) / 2, Top, (Z0 + Z1) / 2} : TPoint3{Right, (Top + Bottom) / 2, (Z0 + Z1) / 2};
    // Gives a base corner: far picks Right on an upright pyramid and Bottom on a lying one, while
    // z passes through unchanged.
    auto corner = [&](bool far, Integer z) {
        return Vertical ? TPoint3{far ? Right : Left, Bottom, z} : TPoint3{Left, far ? Bottom : Top, z};
    };
    // near and far name the side of the base, Front and Back the depth: nearBack is on the Left
    // (or Top) side at Z1, not the corner closest to the viewer.
    const TPoint3 nearFront = corner(false, Z0), farFront = corner(true, Z0), nearBack = corner(false, Z1),
                  farBack = corner(true, Z1);
    // Without height the apex falls into the base plane. The slanted faces are then left out and
    // only the base goes into the list.
    const bool pointed = Vertical ? Top != Bottom : Left != Right;
    // Equality counts as inverted, so a pyramid of no height still draws its base through
    // flatShows.
    const bool inverted = Vertical ? Bottom <= Top : Left >= Right;
    const bool backShows =
        Vertical && Bottom > Top && ProjectPoint(Left, Bottom, Z1).Y < ProjectPoint(Left, Bottom, Z0).Y;
    struct Face
    {
        std::vector<TPoint3> corners;
        // The amount SetFace takes off the face colour, used only when DarkSides is set.
        Integer darken;
        bool flatShows; // drawn on a pyramid without volume
    };
    std::vector<Face> faces;
    if (pointed && Vertical)
        faces = {{{nearFront, apex, farFront}, 0, true},
                 {{nearFront, apex, nearBack}, 0, backShows},
                 {{farFront, apex, farBack}, 128, true},
                 {{apex, nearBack, farBack}, 128, backShows}};
    else if (pointed)
        faces = {{{nearFront, apex, farFront}, 0, true},
                 {{nearFront, apex, nearBack}, 64, true},
                 {{farFront, apex, farBack}, 64, false},
                 {{apex, nearBack, farBack}, 128, false}};
    if (Vertical)
        faces.push_back({{nearFront, farFront, farBack, nearBack}, 64, inverted});
    else
        faces.push_back({{nearFront, nearBack, farBack, farFront}, 128, inverted});
    // Each face is drawn only when it turns towards the viewer: a hidden face lies behind shown ones and, drawn
    // after them, would cover them. Without volume there is no inside to tell the sides apart.
    const bool solid = pointed && Z0 != Z1 && (Vertical ? Left != Right : Top != Bottom);
    // All five corners, so that their mean lies strictly inside whenever the pyramid has volume;
    // FacesViewer relies on that.
    const TPoint3 solidCorners[] = {apex, nearFront, farFront, nearBack, farBack};
    for (const Face &f : faces) {
        std::vector<TPoint> projected;
        for (const TPoint3 &p : f.corners)
            projected.push_back(ProjectPoint(p.X, p.Y, p.Z));
        // With volume the geometry decides; otherwise the mean would lie in the plane of the faces
        // and give no sign, so the fixed flag is taken.
        if (!(solid ? FacesViewer(f.corners, projected, solidCorners) : f.flatShows))
            continue;
        if (DarkSides)
            SetFace(face, f.darken);
        PolygonOf(projected);
    }
}

void TChartCanvas3D::Cylinder3D(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer Z0,
                                Integer Z1, bool DarkCover)
{
    if (!FCanvas)
        return;
    const TColor face = FaceColor();
    // Integer division drops a half: depths 0 to 15 give a radius of 7 and a centre of 7.
    const Integer rz = (Z1 - Z0) / 2, zc = (Z0 + Z1) / 2;
    std::array<TPoint, 17> shifted{}; // index 1..16: the far end of each side
    // Filled from index 1 like shifted, so cover[k] and shifted[k] are the two ends of one line
    // along the side.
    std::array<TPoint, 17> cover{};
    Integer length, lastSide;
    if (Vertical) {
        // The smaller Y is taken, so the cover sits at the upper end even when Top and Bottom come
        // swapped, and the other end lies length below.
        const Integer rx = (Right - Left) / 2, xc = (Left + Right) / 2, y = std::min(Top, Bottom);
        length = std::abs(Bottom - Top);
        lastSide = 16;
        for (int k = 1; k <= 16; ++k) {
            // Steps of 22.5 degrees. k = 4 is angle 0, the point at the centre X and the Z0 side;
            // k = 8 is the rightmost point and k = 12 the one at the Z1 side.
            const long double a = (k - 4) * M_PIl / 8;
            const Integer x = xc + Rounded(rx * std::sin(a)), z = zc - Rounded(rz * std::cos(a));
            cover[k] = ProjectPoint(x, y, z);
            shifted[k] = ProjectPoint(x, y + length, z);
        }
    } else {
        const Integer ry = (Bottom - Top) / 2, yc = (Top + Bottom) / 2, x = std::max(Left, Right);
        // The cover goes to the right end, whichever of Left and Right is larger, and the other
        // end lies length to its left.
        length = std::abs(Right - Left);
        lastSide = 14;
        for (int k = 1; k <= 16; ++k) {
            // The same steps with another start: k = 7 is the topmost point and k = 11 the middle
            // of the Z0 side, so Y grows from 7 to 11.
            const long double a = (k + 5) * M_PIl / 8;
            const Integer y = yc + Rounded(ry * std::sin(a)), z = zc - Rounded(rz * std::cos(a));
            cover[k] = ProjectPoint(x, y, z);
            shifted[k] = ProjectPoint(x - length, y, z);
        }
    }
    // Counts drawn sides, not k, so the first visible side keeps the plain colour and each later
    // one is 16 darker. At most 15 sides are drawn, so the amount ends at 224 or below.
    Integer drawn = 0;
    for (int k = 2; k <= lastSide; ++k) {
        // The points run round in a fixed sense, so the screen direction of a cover edge tells the
        // visible half from the hidden one. An edge that does not advance, being seen edge-on, is
        // skipped.
        const bool shows = Vertical ? cover[k].X > cover[k - 1].X : cover[k].Y > cover[k - 1].Y;
        if (!shows)
            continue;
        if (DarkCover)
            SetFace(face, 16 * drawn);
        // Goes down one line and back up the next; listing both cover points first and then the
        // shifted ones in the same order would cross the outline.
        PolygonOf({cover[k - 1], shifted[k - 1], shifted[k], cover[k]});
        ++drawn;
    }
    if (DarkCover)
        SetFace(face, 64);
    // Index 0 is skipped: it was never filled and would drag the outline to the origin. The cover
    // comes after the sides so that it lies on top.
    PolygonOf(std::vector<TPoint>(cover.begin() + 1, cover.end()));
}

void TChartCanvas3D::PieSlice3D(Integer XCenter, Integer YCenter, Integer XRadius, Integer YRadius, Integer Z0,
                                Integer Z1, double StartAngle, double EndAngle, bool DarkSides, bool DrawSides)
{
    if (!FCanvas)
        return;
    constexpr int N = 32;
    // c1 is the centre of the slice that is drawn, c0 the centre at the other depth, where the cut
    // faces end.
    const TPoint c1 = ProjectPoint(XCenter, YCenter, Z1), c0 = ProjectPoint(XCenter, YCenter, Z0);
    std::array<TPoint, N + 1> front{}, back{}; // 1-based
    // 32 points leave 31 steps, so the first and last points fall on the two angles: 0 to 3.1
    // gives steps of 0.1.
    const long double step = ((long double)EndAngle - StartAngle) / (N - 1);
    for (int i = 1; i <= N; ++i) {
        const long double a = StartAngle + (i - 1) * step;
        // Y is subtracted because it grows downwards, which makes positive angles turn
        // anticlockwise.
        const Integer x = XCenter + Rounded(XRadius * std::cos(a)), y = YCenter - Rounded(YRadius * std::sin(a));
        front[i] = ProjectPoint(x, y, Z1);
        back[i] = ProjectPoint(x, y, Z0);
    }
    const TColor face = FaceColor();
    if (DrawSides) {
        // The side faces turn towards the viewer on the projected picture, so they are judged against the
        // projected centre (the plane's centre would show the wrong side once the pie is rotated).
        if (front[N].X < c1.X) {
            if (DarkSides)
                SetFace(face, 32);
            PolygonOf({c1, front[N], back[N], c0});
        }
        // The mirror of the test above: the cut at the first angle shows when its arc point lies
        // to the right of the centre.
        if (front[1].X > c1.X) {
            if (DarkSides)
                SetFace(face, 32);
            PolygonOf({c1, front[1], back[1], c0});
        }
    }
    // A cut face may have left the darker shade in place, and the slice itself needs the plain
    // colour.
    SetFace(face, 0);
    std::vector<TPoint> slice{c1};
    slice.insert(slice.end(), front.begin() + 1, front.end());
    PolygonOf(slice);

    // The rim shows where the arc runs to the right on the screen.
    auto run = [&](int from, int to) {
        // Front points forwards, then back points in reverse, closing a ring: from 2 to 4 gives
        // front 2, 3, 4 and back 4, 3, 2.
        std::vector<TPoint> rim;
        for (int i = from; i <= to; ++i)
            rim.push_back(front[i]);
        for (int i = to; i >= from; --i)
            rim.push_back(back[i]);
        PolygonOf(rim);
    };
    if (DarkSides)
        SetFace(face, 32);
    // 0 stands for not found, which works because the points count from 1. The search keeps the
    // point before the first step to the right, as the rim begins there.
    int start = 0;
    for (int i = 2; i <= N && start == 0; ++i)
        if (front[i].X > front[i - 1].X)
            start = i - 1;
    if (start == 0)
        return;
    int end = 0;
    for (int k = start + 2; k < N && end == 0; ++k)
        if (front[k + 1].X < front[k].X)
            end = k;
    // No turn to the left was found and the last step does not go left either, so the run reaches
    // the last point.
    if (end == 0 && front[N].X >= front[N - 1].X)
        end = N;
    if (end != 0)
        run(start, end);
    // A wide slice can run to the right twice. From 200 to 560 degrees, unrotated, the arc goes
    // right up to 360, left up to 540 and right again, so the second stretch is traced backwards
    // from the last point.
    if (end != N && front[N].X > front[N - 1].X) {
        int k = N;
        while (k > 1 && front[k].X > front[k - 1].X)
            --k;
        if (k > 1)
            run(k, N);
    }
}

void TChartCanvas3D::Ellipse3D(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Z)
{
    if (!FCanvas)
        return;
    // Two projected corners are enough here, as the canvas ellipse can be drawn between them; the
    // general view below needs a polygon.
    if (FIsOrthogonal) {
        const TPoint a = ProjectPoint(X1, Y1, Z), b = ProjectPoint(X2, Y2, Z);
        Ellipse(a.X, a.Y, b.X, b.Y);
        return;
    }
    if (!FIs3D) {
        Ellipse(X1, Y1, X2 + 1, Y2 + 1);
        return;
    }
    const Integer xc = (X1 + X2) / 2, yc = (Y1 + Y2) / 2, rx = (X2 - X1) / 2, ry = (Y2 - Y1) / 2;
    std::vector<TPoint> points{ProjectPoint(xc, Y2, Z)};
    // Steps of 18 degrees starting from the bottom point; i = 20 has gone once round, so the
    // outline closes without an extra point.
    for (int i = 1; i <= 31; ++i) {
        const long double a = i * M_PIl / 10;
        points.push_back(
            ProjectPoint(xc + Integer(std::trunc(rx * std::sin(a))), yc + Integer(std::trunc(ry * std::cos(a))), Z));
    }
    const TPoint centre = ProjectPoint(xc, yc, Z);
    // The fill is a fan of triangles round the projected centre. The pen is cleared meanwhile, or
    // each triangle would show its spokes, and its style returns before the outline is drawn.
    if (FBrush->Style() != bsClear) {
        const TPenStyle style = FPen->Style();
        FPen->SetStyle(psClear);
        for (int k = 0; k <= 30; ++k)
            PolygonOf({centre, points[k], points[k + 1]});
        FPen->SetStyle(style);
    }
    if (FPen->Style() != psClear)
        FCanvas->Polyline(points);
}

void TChartCanvas3D::ClipBox3D(const TRect &Rect, Integer MinZ, Integer MaxZ)
{
    if (!FCanvas)
        return;
    // Without depth a plain rectangle will do, drawn in by one at the left, top and bottom: (10,
    // 10, 110, 60) clips to (11, 11, 110, 59).
    if (!FIs3D) {
        ClipRectangle({Rect.Left + 1, Rect.Top + 1, Rect.Right, Rect.Bottom - 1});
        return;
    }
    // The clip is a six-cornered outline of the projected box. These points settle two of its
    // corners: the higher of back left and front right at the top, and whichever of the two
    // right-hand points reaches further right below.
    const TPoint leftTopBack = ProjectPoint(Rect.Left, Rect.Top, MaxZ);
    const TPoint rightTopFront = ProjectPoint(Rect.Right, Rect.Top, MinZ);
    const TPoint rightBottomBack = ProjectPoint(Rect.Right, Rect.Bottom, MaxZ);
    // The canvas turns the logical outline into device units itself.
    FCanvas->SelectClipPolygon({ProjectPoint(Rect.Left, Rect.Bottom, MinZ), ProjectPoint(Rect.Left, Rect.Top, MinZ),
                                leftTopBack.Y < rightTopFront.Y ? leftTopBack : rightTopFront,
                                ProjectPoint(Rect.Right, Rect.Top, MaxZ),
                                rightBottomBack.X > rightTopFront.X ? rightBottomBack : rightTopFront,
                                ProjectPoint(Rect.Right, Rect.Bottom, MinZ)},
                               ALTERNATE);
}

void TChartCanvas3D::Arrow(bool Filled, TPoint FromPoint, TPoint ToPoint, Integer HeadWidth, Integer HeadHeight,
                           Integer Z)
{
    if (!FCanvas)
        return;
    // dy is turned round so that upwards is positive; the formulas for u, v and screen all count
    // on that sign.
    const long double dx = ToPoint.X - FromPoint.X, dy = FromPoint.Y - ToPoint.Y;
    const long double length = std::sqrt(dx * dx + dy * dy);
    // Equal ends have no direction, and the division below would be by zero.
    if (length == 0)
        return;
    const long double sine = dy / length, cosine = dx / length;
    // A head longer than the arrow would start behind its tail, so it is held to the rounded
    // length.
    const long double head = std::min<long double>(Rounded(length), HeadHeight);
    // The arrow's own frame: u along the shaft, v across it.
    const long double u = ToPoint.X * cosine - ToPoint.Y * sine, v = ToPoint.X * sine + ToPoint.Y * cosine;
    const long double uFrom = FromPoint.X * cosine - FromPoint.Y * sine;
    // Turns the frame back into chart coordinates. From (0,0) to (30,-40): sine 0.8, cosine 0.6, u
    // = 50, v = 0, and screen(50, 0) gives (30,-40) again.
    auto screen = [&](long double pu, long double pv) {
        return TPoint{Rounded(pu * cosine + pv * sine), Rounded(-pu * sine + pv * cosine)};
    };
    // Half the head width lies on each side of the axis, but only a quarter for the shaft, which
    // is thus half as wide as the head. The long double divisors keep the fraction of odd widths.
    const long double half = HeadWidth / 2.0L, quarter = HeadWidth / 4.0L;
    const TPoint headPlus = screen(u - head, v + half), headMinus = screen(u - head, v - half);
    if (Filled) {
        std::vector<TPoint> points{screen(uFrom, v + quarter),
                                   screen(uFrom, v - quarter),
                                   screen(u - head, v - quarter),
                                   headMinus,
                                   screen(u, v),
                                   headPlus,
                                   screen(u - head, v + quarter)};
        // The outline is built in chart space and projected only now, so the arrow tilts with the
        // plane at Z.
        for (TPoint &p : points)
            Calc3DPoint(p.X, p.Y, Z);
        PolygonOf(points);
        return;
    }
    // The shaft ends at the tip, so the first barb goes on from there; the pen must return to the
    // tip before the second.
    MoveTo3D(FromPoint.X, FromPoint.Y, Z);
    LineTo3D(ToPoint.X, ToPoint.Y, Z);
    LineTo3D(headPlus.X, headPlus.Y, Z);
    MoveTo3D(ToPoint.X, ToPoint.Y, Z);
    LineTo3D(headMinus.X, headMinus.Y, Z);
}

void TChartCanvas3D::GradientFill(const TRect &Rect, TColor StartColor, TColor EndColor, TGradientDirection Direction)
{
    if (!FCanvas)
        return;
    const TRect r = NormalizedRect(Rect);
    const Integer width = r.Right - r.Left, height = r.Bottom - r.Top;
    const Integer start = ColorToRGB(StartColor), end = ColorToRGB(EndColor);
    auto colorOf = [&](Integer step, Integer divisor) {
        // A single band, or a rectangle too small for rings, leaves no steps to divide by and
        // takes the start colour.
        if (divisor == 0)
            return start;
        // The difference is a signed integer, so falling channels work too: 200 to 100 at step 1
        // of 4 gives 175.
        auto channel = [&](Byte s, Byte e) { return Byte(s + MulDiv(step, e - s, divisor)); };
        return RGB(channel(GetRValue(start), GetRValue(end)), channel(GetGValue(start), GetGValue(end)),
                   channel(GetBValue(start), GetBValue(end)));
    };
    // Bands go out as pattern copies; the brush changes only with the colour, and the canvas's own brush comes
    // back at the end.
    const TBrushData saved = FBrush->Data();
    FBrush->SetStyle(bsSolid);
    // Needed beside current, whose initial 0 is also a real colour: without the flag a first black
    // band would never set the brush.
    bool haveColor = false;
    TColor current = 0;
    auto band = [&](TColor color, Integer x, Integer y, Integer w, Integer h) {
        if (!haveColor || color != current) {
            FBrush->SetColor(color);
            current = color;
            haveColor = true;
        }
        // Empty and negative sizes are dropped here, so the loops may overshoot, as the rings do
        // near the centre.
        if (w > 0 && h > 0)
            FCanvas->PatBlt(x, y, w, h, PATCOPY);
    };
    switch (Direction) {
    case gdTopBottom:
    case gdBottomTop: {
        const Integer n = std::min<Integer>(height, 256);
        for (Integer i = 0; i < n; ++i) {
            // Both edges come from the same formula, so each band starts where the last one ended,
            // without gaps. For height 1000 in 256 bands the edges lie 0, 4 and 8 above the
            // bottom.
            const Integer lower = r.Bottom - MulDiv(i, height, n), upper = r.Bottom - MulDiv(i + 1, height, n);
            band(colorOf(i, n - 1), r.Left, upper, width, lower - upper);
        }
        break;
    }
    case gdLeftRight:
    case gdRightLeft: {
        // An empty width gives n = 0 and no rounds, so the divisor n - 1 is never used as -1.
        const Integer n = std::min<Integer>(width, 256);
        for (Integer i = 0; i < n; ++i) {
            const Integer right = r.Right - MulDiv(i, width, n), left = r.Right - MulDiv(i + 1, width, n);
            band(colorOf(i, n - 1), left, r.Top, right - left, height);
        }
        break;
    }
    case gdFromCenter: {
        // Frames two pixels thick go from the edge inwards. While a round runs, one counter is
        // below its half and the other at most one above, so i + j never passes hw + hh and the
        // colour stays between the two ends.
        const Integer hw = width / 2, hh = height / 2;
        Integer i = 0, j = 0;
        do {
            const TColor color = colorOf(i + j, hw + hh);
            band(color, r.Left + j, r.Top + i, 2, height - 2 * i);
            band(color, r.Right - j - 2, r.Top + i, 2, height - 2 * i);
            band(color, r.Left + j, r.Top + i, width - 2 * j, 2);
            band(color, r.Left + j, r.Bottom - i - 2, width - 2 * j, 2);
            if (i < hh)
                i += 2;
            if (j < hw)
                j += 2;
        } while (i < hh || j < hw);
        break;
    }
    case gdFromTopLeft:
    case gdFromBottomLeft: {
        const Integer n = Rounded(std::sqrt((long double)width * width + (long double)height * height));
        // Rounds go on while either counter can still grow; both stay inside the rectangle.
        Integer i = 0, j = 0;
        // The condition only keeps out an empty rectangle, as its operands never change; the break
        // ends the loop.
        while (width > 0 && height > 0) {
            const TColor color = colorOf(j, n);
            if (Direction == gdFromTopLeft) {
                band(color, r.Left, r.Top + i, j + 1, 1);
                band(color, r.Left + j, r.Top, 1, i + 1);
            } else {
                band(color, r.Left, r.Bottom - 1 - i, j + 1, 1);
                band(color, r.Left + j, r.Bottom - 1 - i, 1, i + 1);
            }
            // Tested before either counter moves, so i stops at height - 1 and j at width - 1, and
            // the shorter side waits while the longer goes on.
            const bool rowLeft = i + 1 < height, columnLeft = j + 1 < width;
            if (!rowLeft && !columnLeft)
                break;
            if (rowLeft)
                ++i;
            if (columnLeft)
                ++j;
        }
        break;
    }
    }
    // No path returns between saving the brush and this point, so the canvas gets it back for
    // every direction.
    FBrush->SetColor(saved.Color);
    FBrush->SetStyle(saved.Style);
    FBrush->SetBitmap(saved.Bitmap);
}
