// The pixel device. On an image it follows GDI's rules itself where Qt's differ: thin lines by Bresenham
// without their last pixel, rectangles without their right and bottom edge, raster operations bit by bit,
// monochrome conversions in block copies. Curved shapes and wide pens are rasterised by QPainter into a
// coverage mask and then painted with the pen or brush and the mix mode.
#include "platform/graphics/RasterDevice.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/FontEngine.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

constexpr QRgb kOpaque = 0xFF000000u;

Integer Rgb24(TColor color)
{
    return ColorToRGB(color) & 0xFFFFFF;
}

// TColor ($BBGGRR) to the image's $RRGGBB and back.
QRgb ToPixel(Integer rgb)
{
    return kOpaque | (QRgb(GetRValue(rgb)) << 16) | (QRgb(GetGValue(rgb)) << 8) | QRgb(GetBValue(rgb));
}
Integer FromPixel(QRgb p)
{
    return RGB(Byte(qRed(p)), Byte(qGreen(p)), Byte(qBlue(p)));
}

QRgb ToMono(QRgb p)
{
    const int luminance = (qRed(p) * 30 + qGreen(p) * 59 + qBlue(p) * 11) / 100;
    return luminance >= 128 ? 0xFFFFFFFFu : kOpaque;
}

// Binary raster operation (R2_ code) of pen colour and destination, bit by bit.
QRgb Rop2(Integer code, QRgb pen, QRgb dest)
{
    const unsigned table = unsigned(code - 1) & 0xF;
    const QRgb p = pen & 0xFFFFFF, d = dest & 0xFFFFFF;
    QRgb r = 0;
    for (unsigned i = 0; i < 4; ++i)
        if (table & (1u << i))
            r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
    return kOpaque | (r & 0xFFFFFF);
}

// Ternary raster operation: the ROP code's second byte is the truth table over pattern, source, destination.
QRgb Rop3(Cardinal rop, QRgb pattern, QRgb source, QRgb dest)
{
    const unsigned table = (rop >> 16) & 0xFF;
    const QRgb p = pattern & 0xFFFFFF, s = source & 0xFFFFFF, d = dest & 0xFFFFFF;
    QRgb r = 0;
    for (unsigned i = 0; i < 8; ++i)
        if (table & (1u << i))
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return kOpaque | (r & 0xFFFFFF);
}

bool HatchHit(TBrushStyle style, int x, int y)
{
    const int px = ((x % 8) + 8) % 8, py = ((y % 8) + 8) % 8;
    switch (style) {
    case bsHorizontal:
        return py == 0;
    case bsVertical:
        return px == 0;
    case bsFDiagonal:
        return px == py;
    case bsBDiagonal:
        return px + py == 7;
    case bsCross:
        return px == 0 || py == 0;
    case bsDiagCross:
        return px == py || px + py == 7;
    default:
        return true;
    }
}

// Cosmetic dash patterns in pixels, alternating on and off.
std::vector<int> DashPattern(TPenStyle style)
{
    switch (style) {
    case psDash:
        return {18, 6};
    case psDot:
        return {3, 3};
    case psDashDot:
        return {9, 6, 3, 6};
    case psDashDotDot:
        return {9, 3, 3, 3, 3, 3};
    case psAlternate:
        return {1, 1};
    default:
        return {};
    }
}

QRect ToQRect(const TRect &r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// Drops the corners of a closed outline that lie within tolerance of the line through their neighbours kept: the
// staircase a region makes of a slanted edge becomes that edge again.
void SimplifyOutline(const QPolygonF &points, qsizetype first, qsizetype last, double tolerance,
                     std::vector<bool> &keep)
{
    if (last <= first + 1)
        return;
    const QPointF a = points[first], b = points[last];
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double length = std::hypot(dx, dy);
    double farthest = -1;
    qsizetype index = first;
    for (qsizetype i = first + 1; i < last; ++i) {
        const QPointF q = points[i];
        const double distance = length > 0 ? std::abs(dy * (q.x() - a.x()) - dx * (q.y() - a.y())) / length
                                           : std::hypot(q.x() - a.x(), q.y() - a.y());
        if (distance > farthest) {
            farthest = distance;
            index = i;
        }
    }
    if (farthest <= tolerance)
        return;
    keep[std::size_t(index)] = true;
    SimplifyOutline(points, first, index, tolerance, keep);
    SimplifyOutline(points, index, last, tolerance, keep);
}

// The region as a path of few corners, for a page: a clip polygon at a printer's resolution is thousands of
// rectangles, one per row along each slanted edge, and a page writes its clip again for every shape drawn.
QPainterPath OutlineOf(const QRegion &region, double tolerance)
{
    QPainterPath exact;
    exact.addRegion(region);
    QPainterPath outline;
    outline.setFillRule(Qt::OddEvenFill);
    for (QPolygonF polygon : exact.simplified().toSubpathPolygons()) {
        if (polygon.size() > 1 && polygon.front() == polygon.back())
            polygon.removeLast();
        if (polygon.size() < 3)
            continue;
        // Split at the corner farthest from the first, so that both halves are open runs.
        qsizetype far = 0;
        double farDistance = -1;
        for (qsizetype i = 1; i < polygon.size(); ++i) {
            const double distance = std::hypot(polygon[i].x() - polygon[0].x(), polygon[i].y() - polygon[0].y());
            if (distance > farDistance) {
                farDistance = distance;
                far = i;
            }
        }
        QPolygonF closed = polygon;
        closed << polygon.front();
        std::vector<bool> keep(std::size_t(closed.size()), false);
        keep.front() = keep.back() = keep[std::size_t(far)] = true;
        SimplifyOutline(closed, 0, far, tolerance, keep);
        SimplifyOutline(closed, far, closed.size() - 1, tolerance, keep);
        QPolygonF kept;
        for (qsizetype i = 0; i + 1 < closed.size(); ++i)
            if (keep[std::size_t(i)])
                kept << closed[i];
        outline.addPolygon(kept);
        outline.closeSubpath();
    }
    return outline;
}

} // namespace

struct TRasterDevice::Private
{
    QImage *image = nullptr;
    QPainter *external = nullptr;
    mutable std::unique_ptr<QPainter> own;
    TSize size;
    Integer pixelsPerInch = ScreenPixelsPerInch;
    bool monochrome = false;
    struct ClipCache
    {
        // Written out: clang cannot use the member initializers for optional::emplace inside the enclosing class.
        ClipCache() {}
        bool has = false;
        std::vector<TRect> rects;
        TSize size;
        QRegion region;
        // The region's rectangles in its banded order: tops ascending, bands apart.
        std::vector<QRect> parts;
        // The region's outline for a page, made when first asked for.
        std::optional<QPainterPath> outline;
    };
    mutable std::optional<ClipCache> clipCache;

    bool HasPixels() const { return image != nullptr; }

    void Flush() const
    {
        if (own) {
            own->end();
            own.reset();
        }
    }

    QImage &Pixels()
    {
        Flush();
        return *image;
    }

    QPainter &Painter()
    {
        if (external)
            return *external;
        if (!own) {
            own = std::make_unique<QPainter>(image);
        }
        return *own;
    }

    // Rectangles are plain integers: one block comparison is much cheaper than comparing them one by one.
    static bool SameRects(const std::vector<TRect> &a, const std::vector<TRect> &b)
    {
        static_assert(sizeof(TRect) == 4 * sizeof(Integer));
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(TRect)) == 0);
    }

    // The clip as a region, built again only when the clip or the surface changed: a clip of a few hundred
    // rectangles (the outline of a rotated chart) costs more to build than most primitives cost to draw.
    const QRegion &Clip(const TCanvasState &state) const
    {
        if (clipCache && clipCache->has == state.HasClip && clipCache->size == size &&
            SameRects(clipCache->rects, state.ClipRects))
            return clipCache->region;
        clipCache.emplace();
        clipCache->has = state.HasClip;
        clipCache->rects = state.ClipRects;
        clipCache->size = size;
        const QRegion bounds(0, 0, size.cx, size.cy);
        if (!state.HasClip) {
            clipCache->region = bounds;
        } else {
            QRegion region;
            for (const TRect &r : state.ClipRects)
                region += ToQRect(r);
            clipCache->region = region & bounds;
        }
        clipCache->parts.assign(clipCache->region.begin(), clipCache->region.end());
        return clipCache->region;
    }

    // A page of a printer or a PDF: drawn in vector form at a resolution where single pixels do not show.
    bool OnPage() const { return !image && pixelsPerInch >= 300; }

    // Clips a painter to region. On a page a region of many rectangles goes as its outline, true to a pixel and a
    // half of the device; on a screen the pixels stay exact.

    void ClipPainter(QPainter &p, const QRegion &region, bool isStateClip) const
    {
        constexpr int kManyRects = 16;
        if (!OnPage() || region.rectCount() <= kManyRects) {
            p.setClipRegion(region);
            return;
        }
        const double tolerance = 1.5;
        if (!isStateClip) {
            p.setClipPath(OutlineOf(region, tolerance));
            return;
        }
        if (!clipCache->outline)
            clipCache->outline = OutlineOf(region, tolerance);
        p.setClipPath(*clipCache->outline);
    }

    void ClipPainter(QPainter &p, const TCanvasState &state) const { ClipPainter(p, Clip(state), true); }

    // The parts of the clip inside box, found by a binary search over the bands instead of a walk over all of
    // them, so that a small shape pays for the few rectangles it meets.
    std::vector<QRect> ClipParts(const TCanvasState &state, const QRect &box) const
    {
        Clip(state);
        const std::vector<QRect> &parts = clipCache->parts;
        std::vector<QRect> inside;
        auto it =
            std::partition_point(parts.begin(), parts.end(), [&](const QRect &r) { return r.bottom() < box.top(); });
        for (; it != parts.end() && it->top() <= box.bottom(); ++it)
            if (it->intersects(box))
                inside.push_back(*it & box);
        return inside;
    }

    QRgb Mapped(QRgb p) const { return monochrome ? ToMono(p) : p; }

    QRgb ColorPixel(TColor color) const { return Mapped(ToPixel(Rgb24(color))); }

    // The brush's colour at a device pixel, or nothing where it leaves the destination alone.
    std::optional<QRgb> BrushPixel(const TCanvasState &state, const TBrushData &brush, int x, int y) const
    {
        if (brush.Bitmap && !brush.Bitmap->Empty()) {
            const QImage &pattern = brush.Bitmap->Image();
            const int w = pattern.width(), h = pattern.height();
            QRgb p = pattern.pixel(((x % w) + w) % w, ((y % h) + h) % h);
            if (brush.Bitmap->Monochrome())
                p = (p & 0xFFFFFF) == 0 ? ToPixel(state.TextColor) : ToPixel(state.BkColor);
            return Mapped(p | kOpaque);
        }
        if (brush.Style == bsClear)
            return std::nullopt;
        if (brush.Style == bsSolid || HatchHit(brush.Style, x, y))
            return ColorPixel(brush.Color);
        if (state.BkMode == OPAQUE)
            return ColorPixel(state.BkColor);
        return std::nullopt;
    }

    void Plot(QImage &img, int x, int y, QRgb color, Integer rop2)
    {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        line[x] = rop2 == 13 ? color : Mapped(Rop2(rop2, color, line[x]));
    }

    // Fills device rectangle r with the brush, through the clip.
    void FillBrush(const TCanvasState &state, const TBrushData &brush, const TRect &r, Integer rop2)
    {
        if (IsRectEmpty(r))
            return;
        if (!HasPixels()) {
            PaintFillRect(state, brush, r);
            return;
        }
        QImage &img = Pixels();
        // A solid brush has one colour for every pixel: it is looked up once, and a plain copy fills whole runs.
        const bool solid = brush.Style == bsSolid && !(brush.Bitmap && !brush.Bitmap->Empty());
        const QRgb solidColor = solid ? ColorPixel(brush.Color) : 0;
        for (const QRect &part : Clip(state) & ToQRect(r)) {
            for (int y = part.top(); y <= part.bottom(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
                if (solid && rop2 == 13) {
                    std::fill(line + part.left(), line + part.right() + 1, solidColor);
                    continue;
                }
                for (int x = part.left(); x <= part.right(); ++x) {
                    const std::optional<QRgb> c = solid ? solidColor : BrushPixel(state, brush, x, y);
                    if (c)
                        line[x] = rop2 == 13 ? *c : Mapped(Rop2(rop2, *c, line[x]));
                }
            }
        }
    }

    void PaintFillRect(const TCanvasState &state, const TBrushData &brush, const TRect &r)
    {
        QPainter &p = Painter();
        p.save();
        ClipPainter(p, state);
        p.fillRect(ToQRect(r), QtBrush(state, brush));
        p.restore();
    }

    QBrush QtBrush(const TCanvasState &, const TBrushData &brush) const
    {
        const QColor color = ColorToQColor(brush.Color);
        if (brush.Bitmap && !brush.Bitmap->Empty())
            return QBrush(brush.Bitmap->Image());
        switch (brush.Style) {
        case bsClear:
            return Qt::NoBrush;
        case bsHorizontal:
            return QBrush(color, Qt::HorPattern);
        case bsVertical:
            return QBrush(color, Qt::VerPattern);
        case bsFDiagonal:
            return QBrush(color, Qt::FDiagPattern);
        case bsBDiagonal:
            return QBrush(color, Qt::BDiagPattern);
        case bsCross:
            return QBrush(color, Qt::CrossPattern);
        case bsDiagCross:
            return QBrush(color, Qt::DiagCrossPattern);
        default:
            return QBrush(color);
        }
    }

    // A thin pen's line from a to b without b, continuing the dash pattern at phase.
    void ThinLine(const TCanvasState &state, TPoint a, TPoint b, int &phase)
    {
        const std::vector<int> dashes = DashPattern(state.Pen.Style);
        int period = 0;
        for (int d : dashes)
            period += d;
        const bool gapsOpaque = state.BkMode == OPAQUE;
        if (!HasPixels() && OnPage()) {
            PainterThinLine(state, a, b, dashes, period, gapsOpaque, phase);
            return;
        }
        const QRgb penColor = ColorPixel(state.Pen.Color);
        const QRgb gapColor = ColorPixel(state.BkColor);
        const Integer rop2 = PenModeToRop2(state.Pen.Mode);

        // A window's painter gets the pixels the rule picks, as an image would.
        QImage *img = HasPixels() ? &Pixels() : nullptr;
        std::vector<QPoint> painterPoints;
        // Only the few clip rectangles that the line's box meets are tested for each pixel.
        const QRect box =
            QRect(QPoint(std::min(a.X, b.X), std::min(a.Y, b.Y)), QPoint(std::max(a.X, b.X), std::max(a.Y, b.Y)));
        const std::vector<QRect> parts = ClipParts(state, box);
        auto plotDashed = [&](int x, int y) {
            bool on = true;
            if (period > 0) {
                int pos = phase % period, acc = 0;
                for (std::size_t i = 0; i < dashes.size(); ++i) {
                    acc += dashes[i];
                    if (pos < acc) {
                        on = (i % 2) == 0;
                        break;
                    }
                }
            }
            ++phase;
            if (!on && !gapsOpaque)
                return;
            if (!InParts(parts, x, y))
                return;
            if (img)
                Plot(*img, x, y, on ? penColor : gapColor, on ? rop2 : 13);
            else
                painterPoints.push_back(QPoint(x, y));
        };

        int x0 = a.X, y0 = a.Y;
        const int x1 = b.X, y1 = b.Y;
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        while (!(x0 == x1 && y0 == y1)) {
            plotDashed(x0, y0);
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
        if (!img && !painterPoints.empty()) {
            QPainter &p = Painter();
            p.save();
            p.setPen(QPen(ColorToQColor(state.Pen.Color), 0));
            p.drawPoints(painterPoints.data(), int(painterPoints.size()));
            p.restore();
        }
    }

    // A thin line on a page stays one vector line with a hairline pen and its dash pattern in device pixels;
    // plotted pixel by pixel, a grid of dotted lines at 1200 dpi made a page of hundreds of thousands of tiny
    // shapes. Raster operations other than copy have no meaning there.
    void PainterThinLine(const TCanvasState &state, TPoint a, TPoint b, const std::vector<int> &dashes, int period,
                         bool gapsOpaque, int &phase)
    {
        const int steps = std::max(std::abs(b.X - a.X), std::abs(b.Y - a.Y));
        if (steps == 0)
            return;
        // Through the pixels' centres, ending at the last pixel the pixel rule draws.
        const double last = double(steps - 1) / steps;
        const QLineF line(a.X + 0.5, a.Y + 0.5, a.X + 0.5 + (b.X - a.X) * last, a.Y + 0.5 + (b.Y - a.Y) * last);
        QPainter &p = Painter();
        p.save();
        ClipPainter(p, state);
        p.setBrush(Qt::NoBrush);
        if (period > 0 && gapsOpaque) {
            p.setPen(QPen(ColorToQColor(state.BkColor), 0));
            p.drawLine(line);
        }
        QPen pen(ColorToQColor(state.Pen.Color), 0);
        pen.setCapStyle(Qt::FlatCap);
        if (period > 0) {
            QList<qreal> pattern;
            for (int d : dashes)
                pattern << qreal(d);
            pen.setDashPattern(pattern);
            pen.setDashOffset(phase % period);
        }
        p.setPen(pen);
        if (steps == 1)
            p.drawPoint(line.p1());
        else
            p.drawLine(line);
        p.restore();
        phase += steps;
    }

    static bool InParts(const std::vector<QRect> &parts, int x, int y)
    {
        for (const QRect &r : parts)
            if (r.contains(x, y))
                return true;
        return false;
    }

    // Rasterises a shape with QPainter into a mask over the device rectangle box and applies the colour
    // function to every covered pixel.
    template <class Paint, class ColorAt>
    void Covered(const TCanvasState &state, const QRect &box, Paint paint, ColorAt colorAt, Integer rop2)
    {
        const QRect area = box & QRect(0, 0, size.cx, size.cy);
        if (area.isEmpty())
            return;
        QImage mask(area.size(), QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        {
            QPainter p(&mask);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.translate(-area.topLeft());
            const std::vector<QRect> parts = ClipParts(state, area);
            QRegion local;
            local.setRects(parts.data(), int(parts.size()));
            p.setClipRegion(local);
            paint(p);
        }
        QImage &img = Pixels();
        for (int y = 0; y < area.height(); ++y) {
            const auto *m = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
            for (int x = 0; x < area.width(); ++x)
                if (qAlpha(m[x]) >= 128)
                    if (auto c = colorAt(area.left() + x, area.top() + y))
                        Plot(img, area.left() + x, area.top() + y, *c, rop2);
        }
    }

    Integer PenWidth(const TCanvasState &state) const
    {
        // Only width 0 (and the alternate pen) is cosmetic; a width of 1 grows with the mapping like any other.
        if (state.Pen.Width <= 0 || state.Pen.Style == psAlternate)
            return 1;
        if (state.IsIdentityMapping() || state.MapMode == MM_TEXT)
            return state.Pen.Width;
        const double scale = std::abs(double(state.ViewportExt.cx) / state.WindowExt.cx);
        return std::max<Integer>(1, Integer(std::lround(state.Pen.Width * scale)));
    }

    bool ThinPen(const TCanvasState &state) const { return PenWidth(state) <= 1; }

    // Fill a path with the brush, then stroke it with a wide pen (thin outlines are drawn by the caller).
    void FillPath(const TCanvasState &state, const QPainterPath &path)
    {
        if (state.Brush.Style == bsClear && !state.Brush.Bitmap)
            return;
        const QRect box = path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
        const Integer rop2 = PenModeToRop2(state.Pen.Mode);
        if (!HasPixels()) {
            QPainter &p = Painter();
            p.save();
            ClipPainter(p, state);
            p.setPen(Qt::NoPen);
            p.setBrush(QtBrush(state, state.Brush));
            p.drawPath(path);
            p.restore();
            return;
        }
        Covered(
            state, box, [&](QPainter &p) { p.fillPath(path, Qt::black); },
            [&](int x, int y) { return BrushPixel(state, state.Brush, x, y); }, rop2);
    }

    void StrokePath(const TCanvasState &state, const QPainterPath &path)
    {
        if (state.Pen.Style == psClear)
            return;
        const Integer width = PenWidth(state);
        QPen pen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        const QRect box = path.boundingRect().toAlignedRect().adjusted(-width, -width, width, width);
        if (!HasPixels()) {
            QPainter &p = Painter();
            p.save();
            ClipPainter(p, state);
            pen.setColor(ColorToQColor(state.Pen.Color));
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
            p.restore();
            return;
        }
        const QRgb color = ColorPixel(state.Pen.Color);
        Covered(
            state, box,
            [&](QPainter &p) {
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawPath(path);
            },
            [&](int, int) { return std::optional<QRgb>(color); }, PenModeToRop2(state.Pen.Mode));
    }

    // Outline through device points: thin pens by the pixel rule, wide ones by the path.
    void Outline(const TCanvasState &state, const std::vector<TPoint> &points, bool closed)
    {
        if (state.Pen.Style == psClear || points.empty())
            return;
        if (ThinPen(state)) {
            int phase = 0;
            for (std::size_t i = 1; i < points.size(); ++i)
                ThinLine(state, points[i - 1], points[i], phase);
            if (closed && points.size() > 1)
                ThinLine(state, points.back(), points.front(), phase);
            return;
        }
        QPainterPath path;
        path.moveTo(points[0].X + 0.5, points[0].Y + 0.5);
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(points[i].X + 0.5, points[i].Y + 0.5);
        if (closed)
            path.closeSubpath();
        StrokePath(state, path);
    }

    std::vector<TPoint> ToDevice(const TCanvasState &state, const std::vector<TPoint> &points) const
    {
        std::vector<TPoint> out;
        out.reserve(points.size());
        for (const TPoint &p : points)
            out.push_back(state.LPtoDP(p));
        return out;
    }

    // Path of an ellipse-based shape inside the device rectangle r (right and bottom excluded), with the
    // outline through the centres of the border pixels.
    static QRectF ShapeRect(const TRect &r) { return QRectF(r.Left + 0.5, r.Top + 0.5, r.Width() - 1, r.Height() - 1); }

    // GDI ends an arc where the line from the centre through the radial point meets the ellipse; Qt's arc
    // angles are the ellipse's parametric angles, so the radial's direction is scaled by the axes first.
    static double AngleOf(const TRect &r, TPoint p)
    {
        const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
        const double a = std::max(r.Width() / 2.0, 0.5), b = std::max(r.Height() / 2.0, 0.5);
        return std::atan2(-(p.Y - cy) / b, (p.X - cx) / a) * 180.0 / M_PI;
    }

    void ArcShape(const TCanvasState &state, const TRect &logical, TPoint start, TPoint end, int kind)
    {
        const TRect r = NormalizedRect(state.LPtoDP(logical));
        if (r.Width() < 1 || r.Height() < 1)
            return;
        const TPoint s = state.LPtoDP(start), e = state.LPtoDP(end);
        const double a0 = AngleOf(r, s);
        double span = AngleOf(r, e) - a0;
        while (span <= 0)
            span += 360;
        const QRectF rect = ShapeRect(r);
        QPainterPath outline;
        if (kind == 0) {
            outline.arcMoveTo(rect, a0);
            outline.arcTo(rect, a0, span);
            StrokeOrThin(state, outline, false);
            return;
        }
        if (kind == 1) {
            outline.moveTo(rect.center());
            outline.arcTo(rect, a0, span);
        } else {
            outline.arcMoveTo(rect, a0);
            outline.arcTo(rect, a0, span);
        }
        outline.closeSubpath();
        FillPath(state, outline);
        StrokeOrThin(state, outline, true);
    }

    // Thin outlines of curves: the path flattened into pixel-rule lines.
    void StrokeOrThin(const TCanvasState &state, const QPainterPath &path, bool closed)
    {
        if (state.Pen.Style == psClear)
            return;
        if (!ThinPen(state)) {
            StrokePath(state, path);
            return;
        }
        const QList<QPolygonF> polygons = path.toSubpathPolygons();
        for (const QPolygonF &poly : polygons) {
            std::vector<TPoint> points;
            for (const QPointF &q : poly) {
                const TPoint t{int(std::floor(q.x())), int(std::floor(q.y()))};
                if (points.empty() || !(points.back() == t))
                    points.push_back(t);
            }
            if (points.size() == 1)
                points.push_back({points[0].X + 1, points[0].Y});
            else if (!closed && !points.empty()) {
                // An open curve includes its end point, unlike a straight line.
                const TPoint last = points.back();
                points.push_back({last.X + 1, last.Y});
            }
            Outline(state, points, closed);
        }
    }
};

TRasterDevice::TRasterDevice(QImage *image) : d(std::make_unique<Private>())
{
    d->image = image;
    d->size = {image->width(), image->height()};
}

TRasterDevice::TRasterDevice(QPainter *painter, TSize size, Integer pixelsPerInch)
    : d(std::make_unique<Private>()), FPixelsPerInch(pixelsPerInch)
{
    d->external = painter;
    d->size = size;
    d->pixelsPerInch = pixelsPerInch;
}

TRasterDevice::~TRasterDevice()
{
    d->Flush();
}

void TRasterDevice::Flush() const
{
    d->Flush();
}

void TRasterDevice::ImageChanged()
{
    d->Flush();
    if (d->image)
        d->size = {d->image->width(), d->image->height()};
}

TSize TRasterDevice::Size() const
{
    return d->size;
}

const QImage *TRasterDevice::Image() const
{
    d->Flush();
    return d->image;
}

void TRasterDevice::LineTo(const TCanvasState &state, TPoint p)
{
    d->monochrome = FMonochrome;
    d->Outline(state, {state.LPtoDP(state.PenPos), state.LPtoDP(p)}, false);
}

void TRasterDevice::Polyline(const TCanvasState &state, const std::vector<TPoint> &points)
{
    d->monochrome = FMonochrome;
    d->Outline(state, d->ToDevice(state, points), false);
}

void TRasterDevice::Polygon(const TCanvasState &state, const std::vector<TPoint> &points)
{
    d->monochrome = FMonochrome;
    const std::vector<TPoint> dev = d->ToDevice(state, points);
    QPainterPath path;
    path.setFillRule(state.PolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    path.moveTo(dev[0].X, dev[0].Y);
    for (std::size_t i = 1; i < dev.size(); ++i)
        path.lineTo(dev[i].X, dev[i].Y);
    path.closeSubpath();
    d->FillPath(state, path);
    d->Outline(state, dev, true);
}

void TRasterDevice::PolyBezier(const TCanvasState &state, const std::vector<TPoint> &points)
{
    d->monochrome = FMonochrome;
    const std::vector<TPoint> dev = d->ToDevice(state, points);
    QPainterPath path;
    path.moveTo(dev[0].X + 0.5, dev[0].Y + 0.5);
    for (std::size_t i = 1; i + 2 < dev.size(); i += 3)
        path.cubicTo(dev[i].X + 0.5, dev[i].Y + 0.5, dev[i + 1].X + 0.5, dev[i + 1].Y + 0.5, dev[i + 2].X + 0.5,
                     dev[i + 2].Y + 0.5);
    d->StrokeOrThin(state, path, false);
}

void TRasterDevice::Rectangle(const TCanvasState &state, const TRect &logical)
{
    d->monochrome = FMonochrome;
    const TRect r = NormalizedRect(state.LPtoDP(logical));
    const Integer rop2 = PenModeToRop2(state.Pen.Mode);
    if (state.Pen.Style == psClear) {
        // Without a pen the fill covers one pixel less to the right and bottom, as the outline would have.
        d->FillBrush(state, state.Brush, {r.Left, r.Top, r.Right - 1, r.Bottom - 1}, rop2);
        return;
    }
    const Integer w = d->PenWidth(state);
    TRect outer = r, inner = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    if (w > 1) {
        if (state.Pen.Style == psInsideFrame) {
            inner = {r.Left + w, r.Top + w, r.Right - w, r.Bottom - w};
        } else {
            const Integer h = w / 2;
            outer = {r.Left - h, r.Top - h, r.Right - 1 - h + w, r.Bottom - 1 - h + w};
            inner = {outer.Left + w, outer.Top + w, outer.Right - w, outer.Bottom - w};
        }
    }
    d->FillBrush(state, state.Brush, inner, rop2);
    if (w <= 1) {
        d->Outline(state, {{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1}},
                   true);
        return;
    }
    TBrushData penBrush{state.Pen.Color, bsSolid, nullptr};
    d->FillBrush(state, penBrush, {outer.Left, outer.Top, outer.Right, inner.Top}, rop2);
    d->FillBrush(state, penBrush, {outer.Left, inner.Bottom, outer.Right, outer.Bottom}, rop2);
    d->FillBrush(state, penBrush, {outer.Left, inner.Top, inner.Left, inner.Bottom}, rop2);
    d->FillBrush(state, penBrush, {inner.Right, inner.Top, outer.Right, inner.Bottom}, rop2);
}

void TRasterDevice::RoundRect(const TCanvasState &state, const TRect &logical, TSize corner)
{
    d->monochrome = FMonochrome;
    const TRect r = NormalizedRect(state.LPtoDP(logical));
    if (r.Width() < 1 || r.Height() < 1)
        return;
    QPainterPath path;
    const QRectF rect = Private::ShapeRect(r);
    path.addRoundedRect(rect, corner.cx / 2.0, corner.cy / 2.0);
    d->FillPath(state, path);
    d->StrokeOrThin(state, path, true);
}

void TRasterDevice::Ellipse(const TCanvasState &state, const TRect &logical)
{
    d->monochrome = FMonochrome;
    const TRect r = NormalizedRect(state.LPtoDP(logical));
    if (r.Width() < 1 || r.Height() < 1)
        return;
    QPainterPath path;
    path.addEllipse(Private::ShapeRect(r));
    d->FillPath(state, path);
    d->StrokeOrThin(state, path, true);
}

void TRasterDevice::Arc(const TCanvasState &state, const TRect &r, TPoint start, TPoint end)
{
    d->monochrome = FMonochrome;
    d->ArcShape(state, r, start, end, 0);
}

void TRasterDevice::Pie(const TCanvasState &state, const TRect &r, TPoint start, TPoint end)
{
    d->monochrome = FMonochrome;
    d->ArcShape(state, r, start, end, 1);
}

void TRasterDevice::Chord(const TCanvasState &state, const TRect &r, TPoint start, TPoint end)
{
    d->monochrome = FMonochrome;
    d->ArcShape(state, r, start, end, 2);
}

void TRasterDevice::FillRect(const TCanvasState &state, const TRect &r)
{
    d->monochrome = FMonochrome;
    d->FillBrush(state, state.Brush, NormalizedRect(state.LPtoDP(r)), 13);
}

void TRasterDevice::FrameRect(const TCanvasState &state, const TRect &logical)
{
    d->monochrome = FMonochrome;
    const TRect r = NormalizedRect(state.LPtoDP(logical));
    d->FillBrush(state, state.Brush, {r.Left, r.Top, r.Right, r.Top + 1}, 13);
    d->FillBrush(state, state.Brush, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, 13);
    d->FillBrush(state, state.Brush, {r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1}, 13);
    d->FillBrush(state, state.Brush, {r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1}, 13);
}

void TRasterDevice::DrawFocusRect(const TCanvasState &state, const TRect &logical)
{
    d->monochrome = FMonochrome;
    const TRect r = NormalizedRect(state.LPtoDP(logical));
    if (!d->HasPixels()) {
        QPainter &p = d->Painter();
        p.save();
        d->ClipPainter(p, state);
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(Qt::white, 0, Qt::DotLine));
        p.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
        p.restore();
        return;
    }
    // A checkerboard of inverted pixels on the border, fixed to the device grid so that a second call
    // inverts exactly the same pixels back.
    const QRegion clip = d->Clip(state);
    QImage &img = d->Pixels();
    auto invert = [&](int x, int y) {
        if ((x + y) % 2 == 0 && clip.contains(QPoint(x, y))) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            line[x] = kOpaque | (~line[x] & 0xFFFFFF);
        }
    };
    for (int x = r.Left; x < r.Right; ++x) {
        invert(x, r.Top);
        if (r.Bottom - 1 > r.Top)
            invert(x, r.Bottom - 1);
    }
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        invert(r.Left, y);
        if (r.Right - 1 > r.Left)
            invert(r.Right - 1, y);
    }
}

void TRasterDevice::ExtTextOut(const TCanvasState &state, TPoint logical, Integer options, const TRect *rect,
                               const QString &text)
{
    d->monochrome = FMonochrome;
    const TPoint p = state.LPtoDP(logical);
    TFontData font = state.Font;
    // A stretched mapping (a chart of a wide window on a page of another shape) scales the font by the smaller of
    // its two scales: callers lay text out in logical units, and scaled by the height alone a text comes out wider
    // than the room they measured for it, over its neighbours.
    double scale = 1.0;
    if (state.MapMode != MM_TEXT)
        scale = std::min(std::abs(double(state.ViewportExt.cy) / state.WindowExt.cy),
                         std::abs(double(state.ViewportExt.cx) / state.WindowExt.cx));
    if (scale != 1.0)
        font.Height = Integer(std::lround(font.Height * scale));
    const QFont qfont = MakeQFont(font);
    const TTextMetric tm = FontTextMetrics(font);
    const TSize extent = FontTextExtent(font, text);

    QRegion clip = d->Clip(state);
    TRect deviceRect;
    if (rect) {
        deviceRect = NormalizedRect(state.LPtoDP(*rect));
        if (options & ETO_OPAQUE) {
            TBrushData bk{state.BkColor, bsSolid, nullptr};
            d->FillBrush(state, bk, deviceRect, 13);
        }
        if (options & ETO_CLIPPED)
            clip &= ToQRect(deviceRect);
    }
    if (text.isEmpty())
        return;

    // Offsets of the text's top-left corner from the reference point, in the text's own direction.
    double dx = 0, dy = 0;
    switch (state.TextAlign & TA_CENTER) {
    case TA_CENTER:
        dx = -extent.cx / 2;
        break;
    case TA_RIGHT:
        dx = -extent.cx;
        break;
    default:
        break;
    }
    switch (state.TextAlign & TA_BASELINE) {
    case TA_BASELINE:
        dy = -tm.Ascent;
        break;
    case TA_BOTTOM:
        dy = -tm.Height;
        break;
    default:
        break;
    }
    const double angle = state.Font.Orientation / 10.0;
    const QColor color =
        d->monochrome ? QColor::fromRgb(ToMono(ToPixel(state.TextColor))) : ColorToQColor(state.TextColor);

    QPainter &painter = d->HasPixels() ? d->Painter() : d->Painter();
    painter.save();
    d->ClipPainter(painter, clip, clip == d->Clip(state));
    painter.translate(p.X, p.Y);
    if (angle != 0)
        painter.rotate(-angle);
    if (state.BkMode == OPAQUE)
        painter.fillRect(QRectF(dx, dy, extent.cx, tm.Height), ColorToQColor(state.BkColor));
    painter.setFont(qfont);
    painter.setPen(color);
    // Each character at its measured advance, so the output matches the measured width exactly.
    const std::vector<Integer> advances = FontCharAdvances(font, text);
    double x = dx;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()) {
            painter.drawText(QPointF(x, dy + tm.Ascent), text.mid(i, 2));
            x += advances[std::size_t(i)];
            ++i;
            continue;
        }
        painter.drawText(QPointF(x, dy + tm.Ascent), QString(text.at(i)));
        x += advances[std::size_t(i)];
    }
    painter.restore();
}

void TRasterDevice::SetPixel(const TCanvasState &state, TPoint logical, TColor color)
{
    d->monochrome = FMonochrome;
    const TPoint p = state.LPtoDP(logical);
    if (!d->Clip(state).contains(QPoint(p.X, p.Y)))
        return;
    if (!d->HasPixels()) {
        QPainter &painter = d->Painter();
        painter.fillRect(QRect(p.X, p.Y, 1, 1), ColorToQColor(color));
        return;
    }
    d->Pixels().setPixel(p.X, p.Y, d->ColorPixel(color));
}

TColor TRasterDevice::GetPixel(const TCanvasState &state, TPoint logical) const
{
    const TPoint p = state.LPtoDP(logical);
    if (!d->image || p.X < 0 || p.Y < 0 || p.X >= d->size.cx || p.Y >= d->size.cy)
        return clNone;
    d->Flush();
    return FromPixel(d->image->pixel(p.X, p.Y));
}

void TRasterDevice::StretchBlt(const TCanvasState &state, const TRect &logicalDest, const TBlitSource *source,
                               const TRect &sourceRect, Cardinal rop)
{
    d->monochrome = FMonochrome;
    const TRect dest = state.LPtoDP(logicalDest);
    if (dest.Width() == 0 || dest.Height() == 0)
        return;
    if (source && (!source->Image || sourceRect.Width() == 0 || sourceRect.Height() == 0))
        return;

    // The source may be this very image: read from a copy.
    QImage sourceCopy;
    const QImage *src = nullptr;
    if (source) {
        src = source->Image;
        if (d->image && src == d->image)
            sourceCopy = d->Pixels().copy(), src = &sourceCopy;
    }

    // A negative extent mirrors: the first column (row) lands on dest.Left (Top) and the copy runs back from it.
    TRect target = dest;
    if (dest.Width() < 0)
        target.Left = dest.Right + 1, target.Right = dest.Left + 1;
    if (dest.Height() < 0)
        target.Top = dest.Bottom + 1, target.Bottom = dest.Top + 1;
    if (!d->HasPixels()) {
        QPainter &p = d->Painter();
        p.save();
        d->ClipPainter(p, state);
        const QRect targetRect = ToQRect(target);
        switch (rop) {
        case SRCAND:
            p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            break;
        case SRCPAINT:
            p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
            break;
        case SRCINVERT:
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            break;
        case NOTSRCCOPY:
            p.setCompositionMode(QPainter::RasterOp_NotSource);
            break;
        default:
            break;
        }
        if (src) {
            QImage part = src->copy(ToQRect(NormalizedRect(sourceRect)))
                              .mirrored(sourceRect.Width() * dest.Width() < 0, sourceRect.Height() * dest.Height() < 0);
            p.drawImage(targetRect, part);
        } else if (rop == BLACKNESS) {
            p.fillRect(targetRect, Qt::black);
        } else if (rop == WHITENESS) {
            p.fillRect(targetRect, Qt::white);
        } else if (rop == DSTINVERT) {
            p.setCompositionMode(QPainter::RasterOp_NotDestination);
            p.fillRect(targetRect, Qt::black);
        } else {
            p.fillRect(targetRect, d->QtBrush(state, state.Brush));
        }
        p.restore();
        return;
    }

    QImage &img = d->Pixels();
    const QRegion clip = d->Clip(state) & ToQRect(target);
    const bool destMono = FMonochrome;
    const QRgb destText = ToPixel(state.TextColor), destBk = ToPixel(state.BkColor);
    const QRgb sourceBk = source ? ToPixel(source->BkColor) : 0;
    const bool flipX = dest.Width() < 0, flipY = dest.Height() < 0;
    const int dw = std::abs(dest.Width()), dh = std::abs(dest.Height());
    // A plain copy of colour pixels at their size (an off-screen buffer shown again) goes row by row.
    const bool plainCopy = rop == SRCCOPY && src && !flipX && !flipY && !destMono && !source->Monochrome &&
                           sourceRect.Width() == dw && sourceRect.Height() == dh &&
                           (src->format() == QImage::Format_RGB32 || src->format() == QImage::Format_ARGB32);
    if (plainCopy) {
        const QRect inSource = QRect(0, 0, src->width(), src->height())
                                   .translated(target.Left - sourceRect.Left, target.Top - sourceRect.Top);
        for (const QRect &part : clip) {
            const QRect rows = part & inSource;
            for (int y = rows.top(); y <= rows.bottom(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
                const auto *from = reinterpret_cast<const QRgb *>(src->constScanLine(y - inSource.top()));
                for (int x = rows.left(); x <= rows.right(); ++x)
                    line[x] = from[x - inSource.left()] | kOpaque;
            }
        }
        return;
    }
    for (const QRect &part : clip) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            int ry = y - target.Top;
            if (flipY)
                ry = dh - 1 - ry;
            for (int x = part.left(); x <= part.right(); ++x) {
                QRgb s = 0;
                if (src) {
                    int rx = x - target.Left;
                    if (flipX)
                        rx = dw - 1 - rx;
                    const int sx = sourceRect.Left + int((long long)rx * sourceRect.Width() / dw);
                    const int sy = sourceRect.Top + int((long long)ry * sourceRect.Height() / dh);
                    if (sx < 0 || sy < 0 || sx >= src->width() || sy >= src->height())
                        continue;
                    s = src->pixel(sx, sy) | kOpaque;
                    if (source->Monochrome && !destMono)
                        s = (s & 0xFFFFFF) == 0 ? destText : destBk;
                    else if (!source->Monochrome && destMono)
                        s = (s & 0xFFFFFF) == (sourceBk & 0xFFFFFF) ? 0xFFFFFFFFu : kOpaque;
                }
                QRgb pattern = 0;
                if (auto b = d->BrushPixel(state, state.Brush, x, y))
                    pattern = *b;
                else
                    pattern = ToPixel(state.BkColor);
                QRgb r = Rop3(rop, pattern, s, line[x]);
                line[x] = destMono ? ToMono(r) : r;
            }
        }
    }
}

void TRasterDevice::DrawImage(const TCanvasState &state, const TRect &logicalDest, const QImage &image,
                              const TRect &sourceRect)
{
    d->monochrome = FMonochrome;
    const TRect dest = NormalizedRect(state.LPtoDP(logicalDest));
    QPainter &p = d->Painter();
    p.save();
    d->ClipPainter(p, state);
    p.drawImage(ToQRect(dest), image, ToQRect(NormalizedRect(sourceRect)));
    p.restore();
}
