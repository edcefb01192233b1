// Plays enhanced-metafile records through a canvas's operations.
#include "platform/graphics/EmfPlayer.h"

#include "platform/graphics/Bitmap.h"

#include <QRegion>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Coordinates far outside any surface are pinned so that later arithmetic cannot overflow.
constexpr double CoordinateLimit = double(1 << 22);

// Replays a parsed metafile on a canvas, scaled from the picture's frame to a target rectangle.
// PlayEmf builds a Player, whose constructor works out the mapping; Play then saves the canvas,
// sets the defaults of a fresh device context, runs the records in order and restores the canvas.
// Create records only fill the handle table, and a select record carries the stored values over to
// the canvas's pen, brush or font. Text and background colours are held separately in FColours and
// applied again after each selection, and a stack of them moves in step with the canvas's own
// saved states.
TColor FromColorRef(Cardinal c)
{
    // Only the three colour bytes are kept, so whatever a record carries in the top byte does not
    // reach the canvas.
    return TColor(c & 0xFFFFFF);
}

TPenMode PenModeOfRop2(Cardinal rop2)
{
    // Searching through PenModeToRop2 keeps both directions on one table. The loop relies on
    // pmBlack and pmNotXor being the ends of the enumeration, and a value without a match draws as
    // a plain copy.
    for (int m = pmBlack; m <= pmNotXor; ++m)
        if (Cardinal(PenModeToRop2(TPenMode(m))) == rop2)
            return TPenMode(m);
    return pmCopy;
}

QRegion RegionOf(const std::vector<TRect> &rects)
{
    QRegion region;
    std::vector<QRect> list;
    list.reserve(rects.size());
    // Empty rectangles are left out; a list with nothing else gives an empty region.
    for (const TRect &r : rects)
        if (!IsRectEmpty(r))
            list.emplace_back(r.Left, r.Top, r.Width(), r.Height());
    region.setRects(list.data(), int(list.size()));
    return region;
}

std::vector<TRect> RectsOf(const QRegion &region)
{
    std::vector<TRect> rects;
    // Position and size are used because the right and bottom of a QRect name the last pixel
    // inside, whereas a TRect ends one past it.
    for (const QRect &q : region)
        rects.push_back(Bounds(q.x(), q.y(), q.width(), q.height()));
    return rects;
}

// One entry of the handle table. Kind tells which of the three values is filled in; the other two
// keep their defaults.
struct PlayerObject
{
    enum Kind { Pen, Brush, Font } Kind;
    TEmfPen PenValue;
    TEmfBrush BrushValue;
    TEmfLogFont FontValue;
};

// The parts of the metafile's device context that the canvas would overwrite when it realises objects.
struct ContextColours
{
    // These are the values of a fresh GDI device context: black text on an opaque white
    // background.
    TColor TextColor = clBlack;
    TColor BkColor = clWhite;
    Integer BkMode = OPAQUE;
};

// Made for a single run over one document. It keeps references to the document and the canvas, so
// both must outlive it.
class Player
{
public:
    Player(const TEmfDocument &document, TCanvas &canvas, const TRect &target)
        : FDocument(document), FCanvas(canvas), FTarget(target)
    {
        const TEmfHeader &h = document.Header();
        const TRect &f = h.Frame;
        // The frame is measured in units of 0.01 mm, hence the factor 100. With 1920 pixels on 508
        // mm, a frame 2646 units wide is 2646 * 1920 / 50800 = 100.006 pixels, which the rounding
        // below turns into 100.
        const double pxPerUnitX = h.Reference.Pixels.cx / (h.Reference.Millimeters.cx * 100.0);
        const double pxPerUnitY = h.Reference.Pixels.cy / (h.Reference.Millimeters.cy * 100.0);
        // Widening to double before the subtraction keeps extreme frame edges from overflowing.
        double width = (double(f.Right) - f.Left) * pxPerUnitX;
        double height = (double(f.Bottom) - f.Top) * pxPerUnitY;
        // Pictures are drawn in whole pixels; rounding undoes the blur of the frame's 0.01 mm units, so that a
        // picture played at its own size lands on the same pixels.
        FOriginX = std::round(f.Left * pxPerUnitX);
        FOriginY = std::round(f.Top * pxPerUnitY);
        width = std::round(width);
        height = std::round(height);
        if (width <= 0 || height <= 0) {
            // No frame: the drawn bounds (inclusive) are the picture.
            FOriginX = h.Bounds.Left;
            FOriginY = h.Bounds.Top;
            // Both edges belong to the picture, so bounds from 0 to 99 are 100 pixels wide.
            width = double(h.Bounds.Right) - h.Bounds.Left + 1;
            height = double(h.Bounds.Bottom) - h.Bounds.Top + 1;
        }
        // The lower limit covers empty bounds, where the width may come out as zero or less. A
        // target of negative width gives a negative scale and mirrors the picture.
        FScaleX = target.Width() / std::max(1.0, width);
        FScaleY = target.Height() / std::max(1.0, height);
        // Handles index this table directly, so it gets as many slots as the header announces;
        // selecting, storing and deleting check against its size.
        FObjects.resize(h.Handles);
    }

    void Play()
    {
        // The number returned here names the state to go back to at the end, however many states
        // the picture itself has saved by then.
        const Integer outer = FCanvas.SaveDC();
        const TCanvasState &state = FCanvas.State();
        // The caller's clipping has to be noted before the first record runs, since state refers
        // to the live canvas and changes with it. It is the outer limit for the clipping regions
        // the picture selects.
        FBaseHasClip = state.HasClip;
        FBaseClip = RegionOf(state.ClipRects);
        SetDefaults();
        try {
            // Record 0 is the header, which the constructor has used already.
            for (size_t i = 1; i < FDocument.Records().size(); ++i)
                PlayRecord(FDocument.Record(i));
        } catch (...) {
            // A record that fails midway must not leave the caller with the picture's pen, font or
            // clipping, so the canvas is restored before the exception goes on.
            FCanvas.RestoreDC(outer);
            throw;
        }
        FCanvas.RestoreDC(outer);
    }

private:
    Integer MapX(double x) const
    {
        // The limit is applied while the value is still a double, because converting one that does
        // not fit an Integer is undefined. Adding 0.5 and taking the floor rounds halves upwards
        // on both sides of zero, so -0.5 becomes 0 and 0.5 becomes 1, and spacing stays even
        // across the origin. With origin 10, scale 0.5 and target left 100, an x of 30 lands on
        // 110.
        return Integer(
            std::floor(std::clamp(FTarget.Left + (x - FOriginX) * FScaleX, -CoordinateLimit, CoordinateLimit) + 0.5));
    }
    Integer MapY(double y) const
    {
        return Integer(
            std::floor(std::clamp(FTarget.Top + (y - FOriginY) * FScaleY, -CoordinateLimit, CoordinateLimit) + 0.5));
    }
    TPoint Map(const TPoint &p) const { return {MapX(p.X), MapY(p.Y)}; }
    // The edges are mapped and not the size, so rectangles that touch in the picture still touch
    // after scaling.
    TRect Map(const TRect &r) const { return {MapX(r.Left), MapY(r.Top), MapX(r.Right), MapY(r.Bottom)}; }
    // Scales an extent without moving it; the sign is kept, which font heights depend on.
    Integer Length(Integer v, double scale) const
    {
        return Integer(std::lround(std::clamp(v * scale, -CoordinateLimit, CoordinateLimit)));
    }

    void SetDefaults()
    {
        // Nothing of the caller's pen, brush or font may show in the picture, because a metafile
        // states only what differs from a fresh context.
        TPen &pen = FCanvas.Pen();
        pen.SetColor(clBlack);
        pen.SetWidth(1);
        pen.SetStyle(psSolid);
        pen.SetMode(pmCopy);
        TBrush &brush = FCanvas.Brush();
        brush.SetColor(clWhite);
        brush.SetStyle(bsSolid);
        brush.SetBitmap(nullptr);
        FCanvas.Font().SetData(TFontData{});
        FColours = ContextColours{};
        // Comes after the brush and the font, since setting those may change the canvas's text and
        // background colours.
        ApplyColours();
        FCanvas.SetTextAlign(TA_LEFT | TA_TOP);
        FCanvas.SetPolyFillMode(ALTERNATE);
        FCanvas.SetStretchBltMode(BLACKONWHITE);
    }

    // Selecting a font or brush on the canvas sets text and background colours the way the class library's
    // canvas does; a metafile keeps them as recorded.
    void ApplyColours()
    {
        // The font's own colour is set along with the text colour, so that the two agree when the
        // canvas realises the font.
        FCanvas.Font().SetColor(FColours.TextColor);
        FCanvas.SetTextColor(FColours.TextColor);
        FCanvas.SetBkColor(FColours.BkColor);
        FCanvas.SetBkMode(FColours.BkMode);
    }

    void SelectPen(const TEmfPen &p)
    {
        TPen &pen = FCanvas.Pen();
        pen.SetColor(FromColorRef(p.Color));
        // A pen has one width but the picture two scales, so the mean of both is used: width 3 at
        // scales 0.5 and 0.25 gives 1.125, rounded to 1. A pen with a positive width never gets
        // thinner than one pixel, and zero stays zero.
        const Integer width =
            p.Width <= 0 ? 0 : std::max(1, Length(p.Width, (std::abs(FScaleX) + std::abs(FScaleY)) / 2));
        // The style word of an extended pen also carries its type, caps and joins, which the mask
        // removes.
        const Cardinal style = p.Style & emf::PS_STYLE_MASK;
        // The alternating pattern exists only for cosmetic pens, which are one pixel wide.
        pen.SetWidth(style == emf::PS_ALTERNATE ? 1 : width);
        // The cast relies on TPenStyle using the numbers of the metafile styles. A style outside
        // the accepted ones, such as a user-defined dash pattern, is drawn solid.
        pen.SetStyle(style <= emf::PS_INSIDEFRAME || style == emf::PS_ALTERNATE ? TPenStyle(style) : psSolid);
    }

    void SelectBrush(const TEmfBrush &b)
    {
        TBrush &brush = FCanvas.Brush();
        // A bitmap left over from before would take the place of the recorded colour and style.
        brush.SetBitmap(nullptr);
        brush.SetColor(FromColorRef(b.Color));
        // The hatch becomes a brush style by its distance from bsHorizontal, after a check that it
        // lies within the known hatches. Any other brush is drawn as a solid one in its colour.
        if (b.Style == emf::BS_NULL)
            brush.SetStyle(bsClear);
        else if (b.Style == emf::BS_HATCHED && b.Hatch <= emf::HS_DIAGCROSS)
            brush.SetStyle(TBrushStyle(bsHorizontal + Integer(b.Hatch)));
        else
            brush.SetStyle(bsSolid);
    }

    void SelectFont(const TEmfLogFont &f)
    {
        TFontData data;
        data.Name = f.FaceName.isEmpty() ? TFontData{}.Name : f.FaceName;
        // A height of zero asks for the default size in GDI and takes the default font's height
        // without scaling.
        data.Height = f.Height == 0 ? TFontData{}.Height : Length(f.Height, FScaleY);
        // A small font can round down to zero, which would no longer mean a tiny one: -3 at scale
        // 0.1 gives -0.3 and then 0. It is held at one unit, and the sign stays because it tells
        // character height from cell height.
        if (data.Height == 0)
            data.Height = f.Height < 0 ? -1 : 1;
        TFontStyles style;
        // GDI weights run from 0 to 1000 and the canvas knows only bold or not, so semibold (600)
        // and above count as bold.
        if (f.Weight >= 600)
            style.Include(fsBold);
        if (f.Italic)
            style.Include(fsItalic);
        if (f.Underline)
            style.Include(fsUnderline);
        if (f.StrikeOut)
            style.Include(fsStrikeOut);
        data.Style = style;
        // SetData replaces the whole font, colour included, so the recorded text colour has to go
        // in with it.
        data.Color = FColours.TextColor;
        data.CharSet = f.CharSet;
        // The two lowest bits hold the pitch; the bits above them name the font family and are
        // ignored.
        data.Pitch = (f.PitchAndFamily & 3) == 1 ? fpFixed : (f.PitchAndFamily & 3) == 2 ? fpVariable : fpDefault;
        data.Orientation = f.Escapement;
        FCanvas.Font().SetData(data);
    }

    void SelectStock(Cardinal index)
    {
        // Indexed by the stock numbers from WHITE_BRUSH to BLACK_BRUSH. The greys have three equal
        // bytes, so the order of the channels does not matter.
        static const TColor brushColours[] = {clWhite, 0xC0C0C0, 0x808080, 0x404040, clBlack};
        if (index <= emf::BLACK_BRUSH)
            SelectBrush({emf::BS_SOLID, Cardinal(brushColours[index]), 0});
        else if (index == emf::NULL_BRUSH)
            SelectBrush({emf::BS_NULL, 0, 0});
        else if (index == emf::WHITE_PEN || index == emf::BLACK_PEN)
            SelectPen({emf::PS_SOLID, 1, index == emf::WHITE_PEN ? 0xFFFFFFu : 0u});
        else if (index == emf::NULL_PEN)
            SelectPen({emf::PS_NULL, 1, 0});
        else if (index >= emf::OEM_FIXED_FONT && index != emf::DEFAULT_PALETTE) {
            // Stock fonts have no recorded description, so one is made up from the default font,
            // with a fixed-pitch face for the three fixed fonts. Its height is scaled with the
            // picture like any other. The palette entry and the unused number 9 match no branch
            // and leave the canvas alone.
            TEmfLogFont font;
            const bool fixed =
                index == emf::OEM_FIXED_FONT || index == emf::ANSI_FIXED_FONT || index == emf::SYSTEM_FIXED_FONT;
            font.FaceName = fixed ? QStringLiteral("Courier New") : TFontData{}.Name;
            font.Height = TFontData{}.Height;
            SelectFont(font);
        }
    }

    void SelectObject(Cardinal handle)
    {
        // The flag must be tested first, because a stock number is no index into the table. A
        // handle out of range or with an empty slot selects nothing.
        if (handle & emf::StockObjectFlag) {
            SelectStock(handle & ~emf::StockObjectFlag);
        } else if (handle < FObjects.size() && FObjects[handle]) {
            // The values are carried over to the canvas, so it needs the table entry only during
            // the selection.
            const PlayerObject &o = *FObjects[handle];
            switch (o.Kind) {
            case PlayerObject::Pen:
                SelectPen(o.PenValue);
                break;
            case PlayerObject::Brush:
                SelectBrush(o.BrushValue);
                break;
            case PlayerObject::Font:
                SelectFont(o.FontValue);
                break;
            }
        }
        // Runs whichever kind was selected, since a new brush or font may have replaced the
        // recorded colours on the canvas.
        ApplyColours();
    }

    void Store(Cardinal handle, PlayerObject object)
    {
        // A second create record for the same handle replaces the first; a handle beyond the table
        // is ignored.
        if (handle < FObjects.size())
            FObjects[handle] = std::move(object);
    }

    void SelectClip(const QRegion &deviceRegion)
    {
        // Cutting with the caller's clipping keeps the picture from drawing where the caller had
        // ruled it out.
        FCanvas.SelectClipRects(RectsOf(FBaseHasClip ? deviceRegion & FBaseClip : deviceRegion));
    }

    void ClipRegion(const emf::RecordView &r)
    {
        Cardinal mode;
        const std::vector<TRect> rects = emf::ReadRegion(r, mode);
        // A region record without rectangles removes the picture's own clipping, whatever its
        // mode.
        if (rects.empty()) {
            // Back to the clipping the picture started with.
            if (FBaseHasClip)
                FCanvas.SelectClipRects(RectsOf(FBaseClip));
            else
                FCanvas.RemoveClip();
            return;
        }
        std::vector<TRect> mapped;
        mapped.reserve(rects.size());
        // Clipping rectangles are held in device units, so each goes through the picture's mapping
        // and then the canvas's own. Either mapping may flip an axis, and taking the smaller and
        // larger values puts the edges back in order.
        for (const TRect &rc : rects) {
            const TRect logical = Map(rc);
            const TPoint a = FCanvas.LPtoDP(logical.TopLeft());
            const TPoint b = FCanvas.LPtoDP(logical.BottomRight());
            mapped.push_back({std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)});
        }
        const QRegion region = RegionOf(mapped);
        const TCanvasState &state = FCanvas.State();
        // Without clipping the whole plane is drawable.
        const QRegion current =
            state.HasClip ? RegionOf(state.ClipRects) : QRegion(-0x3FFFFFF, -0x3FFFFFF, 0x7FFFFFE, 0x7FFFFFE);
        // A copy replaces the clipping in force, while the other modes combine with it. A mode not
        // named here is treated as a union.
        switch (mode) {
        case emf::RGN_COPY:
            SelectClip(region);
            break;
        case emf::RGN_AND:
            SelectClip(current & region);
            break;
        case emf::RGN_DIFF:
            SelectClip(current - region);
            break;
        case emf::RGN_XOR:
            SelectClip(current ^ region);
            break;
        default:
            SelectClip(current | region);
            break;
        }
    }

    void PlayBitmap(const emf::RecordView &r)
    {
        const TEmfBitmapRecord b = emf::ReadBitmap(r);
        // The edges may come out reversed on a mirrored target; the stretch below uses them as
        // they are, while a brush fill sorts them first.
        TRect dest = Map(b.Dest);
        if (b.Image.isNull()) {
            // A fill one pixel thin (a frame line of a report page) keeps one pixel when played smaller: rounding both
            // edges would drop every other line of a page shown below its size. The pixel is the one before the
            // rounded edge, where the fill that follows (the next band's background) does not cover it.
            if (b.Dest.Right > b.Dest.Left && dest.Right == dest.Left)
                dest.Left = dest.Right - 1;
            // At half size, a line from y 7 to 8 maps to 3.5 and 4, and both round to 4. The top
            // then moves to 3, so the line keeps a row of its own.
            if (b.Dest.Bottom > b.Dest.Top && dest.Bottom == dest.Top)
                dest.Top = dest.Bottom - 1;
            // A brush fill is how a filled rectangle is recorded; it plays back as one.
            if (b.Rop == emf::PATCOPY)
                FCanvas.FillRect(NormalizedRect(dest));
            else
                FCanvas.PatBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), b.Rop);
            return;
        }
        const TRect all{0, 0, b.Image.width(), b.Image.height()};
        // Only the pixels that exist can be copied; the destination is cut down to match further
        // below.
        const TRect from = RectIntersection(b.Source, all);
        // An empty or reversed source draws nothing, which also keeps the division in along from
        // meeting a zero length.
        if (IsRectEmpty(from) || b.Source.Right <= b.Source.Left || b.Source.Bottom <= b.Source.Top)
            return;
        auto along = [](Integer v, Integer a0, Integer a1, Integer b0, Integer b1) {
            // Proportional mapping of one range onto another: with a source from 0 to 20 and a
            // destination from 100 to 140, position 5 lands on 110. The differences are taken as
            // doubles so that extreme recorded values do not overflow.
            return b0 + Integer(std::lround(double(v - a0) * (double(b1) - b0) / (double(a1) - a0)));
        };
        const TRect to{along(from.Left, b.Source.Left, b.Source.Right, dest.Left, dest.Right),
                       along(from.Top, b.Source.Top, b.Source.Bottom, dest.Top, dest.Bottom),
                       along(from.Right, b.Source.Left, b.Source.Right, dest.Left, dest.Right),
                       along(from.Bottom, b.Source.Top, b.Source.Bottom, dest.Top, dest.Bottom)};
        // The canvas copies from another canvas and not from an image, so the pixels are loaded
        // into a temporary bitmap that lives until the copy is done.
        TBitmap bitmap;
        bitmap.LoadFromImage(b.Image);
        FCanvas.StretchBlt(to.Left, to.Top, to.Width(), to.Height(), bitmap.Canvas(), from.Left, from.Top, from.Width(),
                           from.Height(), b.Rop);
    }

    void PlayText(const emf::RecordView &r)
    {
        const TEmfTextOut t = emf::ReadText(r);
        const TPoint p = Map(t.Reference);
        // Other option bits of the record are dropped. When neither of these two remains, the
        // rectangle has no meaning and none is passed.
        const Integer options = Integer(t.Options & (emf::ETO_OPAQUE | emf::ETO_CLIPPED));
        if (options) {
            const TRect rect = Map(t.Rect);
            FCanvas.ExtTextOut(p.X, p.Y, options, &rect, t.Text);
        } else {
            FCanvas.ExtTextOut(p.X, p.Y, 0, nullptr, t.Text);
        }
    }

    void PlayRecord(const emf::RecordView &r)
    {
        switch (r.Type()) {
        case emf::EMR_CREATEPEN:
        case emf::EMR_EXTCREATEPEN:
            // The braces fill the members of PlayerObject in order, so the value must stand at the
            // place that belongs to its kind.
            Store(emf::ObjectHandle(r), {PlayerObject::Pen, emf::ReadPen(r), {}, {}});
            break;
        case emf::EMR_CREATEBRUSHINDIRECT:
            Store(emf::ObjectHandle(r), {PlayerObject::Brush, {}, emf::ReadBrush(r), {}});
            break;
        case emf::EMR_EXTCREATEFONTINDIRECTW:
            Store(emf::ObjectHandle(r), {PlayerObject::Font, {}, {}, emf::ReadFont(r)});
            break;
        case emf::EMR_DELETEOBJECT:
            // Only the slot is emptied. The canvas goes on drawing with the values it took over
            // when the object was selected.
            if (emf::ObjectHandle(r) < FObjects.size())
                FObjects[emf::ObjectHandle(r)].reset();
            break;
        case emf::EMR_SELECTOBJECT:
            SelectObject(emf::ObjectHandle(r));
            break;
        case emf::EMR_SETTEXTCOLOR:
            // The colour is noted before it is applied, so later selections of a brush or font can
            // bring it back.
            FColours.TextColor = FromColorRef(r.U32(8));
            ApplyColours();
            break;
        case emf::EMR_SETBKCOLOR:
            FColours.BkColor = FromColorRef(r.U32(8));
            ApplyColours();
            break;
        case emf::EMR_SETBKMODE:
            // A value that is neither of the two background modes is ignored and the current mode
            // stays.
            if (r.U32(8) == emf::TRANSPARENT || r.U32(8) == emf::OPAQUE) {
                FColours.BkMode = Integer(r.U32(8));
                ApplyColours();
            }
            break;
        case emf::EMR_SETTEXTALIGN:
            // The five bits cover the horizontal and vertical alignment and the use of the current
            // position; higher flags such as right-to-left reading are cut off.
            FCanvas.SetTextAlign(Integer(r.U32(8) & 0x1F));
            break;
        case emf::EMR_SETROP2:
            FCanvas.Pen().SetMode(PenModeOfRop2(r.U32(8)));
            break;
        case emf::EMR_SETPOLYFILLMODE:
            FCanvas.SetPolyFillMode(Integer(r.U32(8)));
            break;
        case emf::EMR_SETSTRETCHBLTMODE:
            FCanvas.SetStretchBltMode(Integer(r.U32(8)));
            break;
        case emf::EMR_SAVEDC:
            FCanvas.SaveDC();
            // The colours are saved at the same moment as the canvas state, so both stacks keep
            // the same depth above the outer save in Play.
            FSavedColours.push_back(FColours);
            break;
        case emf::EMR_RESTOREDC: {
            // The reader has checked that the picture restores only what it saved.
            const Int64 back = -Int64(r.I32(8));
            // The count is negated in 64 bits, where even the smallest 32-bit value fits. An
            // absolute level, a zero or more levels than the picture has saved are skipped, which
            // protects the caller's saved states.
            if (back <= 0 || back > Int64(FSavedColours.size()))
                break;
            FCanvas.RestoreDC(Integer(-back));
            // With three saved states and a restore of -2, the entry at index 1 becomes current
            // and one entry remains.
            FColours = FSavedColours[FSavedColours.size() - size_t(back)];
            FSavedColours.resize(FSavedColours.size() - size_t(back));
            // The restored colours are set again on the canvas, so that it and FColours agree.
            ApplyColours();
            break;
        }
        case emf::EMR_MOVETOEX: {
            const TPoint p = Map(r.Point(8));
            FCanvas.MoveTo(p.X, p.Y);
            break;
        }
        case emf::EMR_LINETO: {
            const TPoint p = Map(r.Point(8));
            FCanvas.LineTo(p.X, p.Y);
            break;
        }
        case emf::EMR_POLYLINE:
        case emf::EMR_POLYLINE16:
        case emf::EMR_POLYGON:
        case emf::EMR_POLYGON16:
        case emf::EMR_POLYBEZIER:
        case emf::EMR_POLYBEZIER16: {
            // ReadPoints handles both coordinate sizes, so the 16-bit and 32-bit records differ no
            // further from here on.
            std::vector<TPoint> points = emf::ReadPoints(r);
            for (TPoint &p : points)
                p = Map(p);
            if (r.Type() == emf::EMR_POLYLINE || r.Type() == emf::EMR_POLYLINE16)
                FCanvas.Polyline(points);
            else if (r.Type() == emf::EMR_POLYGON || r.Type() == emf::EMR_POLYGON16)
                FCanvas.Polygon(points);
            else
                FCanvas.PolyBezier(points);
            break;
        }
        case emf::EMR_RECTANGLE:
            FCanvas.Rectangle(Map(r.Rect(8)));
            break;
        case emf::EMR_ELLIPSE:
            FCanvas.Ellipse(Map(r.Rect(8)));
            break;
        case emf::EMR_ROUNDRECT: {
            const TRect box = Map(r.Rect(8));
            const TSize corner = r.Size2(24);
            // The corner is an extent, so it is scaled by Length, with the horizontal and vertical
            // scale applied separately.
            FCanvas.RoundRect(box.Left, box.Top, box.Right, box.Bottom, Length(corner.cx, FScaleX),
                              Length(corner.cy, FScaleY));
            break;
        }
        case emf::EMR_ARC:
        case emf::EMR_CHORD:
        case emf::EMR_PIE: {
            const TRect box = Map(r.Rect(8));
            // The start and end points go through the same mapping as the box, so their directions
            // from its centre follow the scaling.
            const TPoint s = Map(r.Point(24));
            const TPoint e = Map(r.Point(32));
            if (r.Type() == emf::EMR_ARC)
                FCanvas.Arc(box.Left, box.Top, box.Right, box.Bottom, s.X, s.Y, e.X, e.Y);
            else if (r.Type() == emf::EMR_CHORD)
                FCanvas.Chord(box.Left, box.Top, box.Right, box.Bottom, s.X, s.Y, e.X, e.Y);
            else
                FCanvas.Pie(box.Left, box.Top, box.Right, box.Bottom, s.X, s.Y, e.X, e.Y);
            break;
        }
        case emf::EMR_SETPIXELV: {
            const TPoint p = Map(r.Point(8));
            FCanvas.SetPixel(p.X, p.Y, FromColorRef(r.U32(16)));
            break;
        }
        case emf::EMR_EXTTEXTOUTW:
            PlayText(r);
            break;
        case emf::EMR_INTERSECTCLIPRECT: {
            const TRect box = Map(r.Rect(8));
            // Intersecting can only shrink the current clipping, so the caller's limit holds
            // without cutting again. The same is true of excluding a rectangle.
            FCanvas.IntersectClipRect(box);
            break;
        }
        case emf::EMR_EXCLUDECLIPRECT:
            FCanvas.ExcludeClipRect(Map(r.Rect(8)));
            break;
        case emf::EMR_EXTSELECTCLIPRGN:
            ClipRegion(r);
            break;
        case emf::EMR_STRETCHDIBITS:
        case emf::EMR_BITBLT:
            PlayBitmap(r);
            break;
        default:
            break; // comments, mapping and palette records: the picture is recorded in device units
        }
    }

    const TEmfDocument &FDocument;
    TCanvas &FCanvas;
    TRect FTarget;
    double FOriginX = 0;
    double FOriginY = 0;
    double FScaleX = 1;
    double FScaleY = 1;
    // An empty slot is a handle that has not been created yet or has been deleted.
    std::vector<std::optional<PlayerObject>> FObjects;
    ContextColours FColours;
    // One entry for each state the picture has saved and not yet restored, the latest at the end.
    std::vector<ContextColours> FSavedColours;
    bool FBaseHasClip = false;
    QRegion FBaseClip;
};

} // namespace

void PlayEmf(const TEmfDocument &document, TCanvas &canvas, const TRect &target)
{
    // A target with no area shows nothing, so the canvas is not touched. Negative sizes pass,
    // because they mirror the picture.
    if (target.Width() == 0 || target.Height() == 0)
        return;
    Player(document, canvas, target).Play();
}
