// The recording device for tests.
#include "platform/graphics/RecordingDevice.h"

#include <QImage>

// Keeps a list of drawing calls in place of pixels and renders it as text that can be compared.
// The drawing methods turn their parameters into a flat list of integers and pass it to Record,
// which appends it to Calls together with the name, the text and the canvas state. Describe
// formats one entry, Described and Texts walk the list in call order, and the list grows until
// Clear. Coordinates are stored as passed in, without applying the state's mapping.
QString TRecordedCall::Describe() const
{
    QStringList parts;
    for (Integer a : Args)
        parts << QString::number(a);
    // Null and empty differ here: a primitive without text prints no quotes, while an empty text
    // output prints ''.
    if (!Text.isNull())
        parts << QLatin1Char('\'') + Text + QLatin1Char('\'');
    return Name + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

TRecordingDevice::TRecordingDevice(TSize size, Integer pixelsPerInch) : FSize(size), FPixelsPerInch(pixelsPerInch) {}

QStringList TRecordingDevice::Described() const
{
    QStringList out;
    for (const TRecordedCall &call : Calls)
        out << call.Describe();
    return out;
}

// Relies on ExtTextOut putting x and y first in its arguments, so changing that order would break
// the at(0) and at(1) lookups. The text is substituted last, so a percent marker inside it is not
// replaced by a later arg.
QStringList TRecordingDevice::Texts() const
{
    QStringList out;
    for (const TRecordedCall &call : Calls)
        if (call.Name == QLatin1String("ExtTextOut"))
            out << QStringLiteral("%1,%2:%3").arg(call.Args.at(0)).arg(call.Args.at(1)).arg(call.Text);
    return out;
}

// The entry holds its own copy of the state, so a pen or font changed after the call does not
// alter what was recorded.
void TRecordingDevice::Record(const TCanvasState &state, const QString &name, std::vector<Integer> args,
                              const QString &text)
{
    Calls.push_back({name, std::move(args), text, state});
}

void TRecordingDevice::MoveTo(const TCanvasState &state, TPoint p)
{
    Record(state, QStringLiteral("MoveTo"), {p.X, p.Y});
}

void TRecordingDevice::LineTo(const TCanvasState &state, TPoint p)
{
    Record(state, QStringLiteral("LineTo"), {p.X, p.Y});
}

// Lays the points out as x, y pairs: (1,2) and (3,4) become 1,2,3,4. The number of points is not
// stored; it is half the length of the list.
static std::vector<Integer> Flatten(const std::vector<TPoint> &points)
{
    std::vector<Integer> out;
    for (const TPoint &p : points) {
        out.push_back(p.X);
        out.push_back(p.Y);
    }
    return out;
}

void TRecordingDevice::Polyline(const TCanvasState &state, const std::vector<TPoint> &points)
{
    Record(state, QStringLiteral("Polyline"), Flatten(points));
}

void TRecordingDevice::Polygon(const TCanvasState &state, const std::vector<TPoint> &points)
{
    Record(state, QStringLiteral("Polygon"), Flatten(points));
}

void TRecordingDevice::PolyBezier(const TCanvasState &state, const std::vector<TPoint> &points)
{
    Record(state, QStringLiteral("PolyBezier"), Flatten(points));
}

void TRecordingDevice::Rectangle(const TCanvasState &state, const TRect &r)
{
    Record(state, QStringLiteral("Rectangle"), {r.Left, r.Top, r.Right, r.Bottom});
}

void TRecordingDevice::RoundRect(const TCanvasState &state, const TRect &r, TSize corner)
{
    Record(state, QStringLiteral("RoundRect"), {r.Left, r.Top, r.Right, r.Bottom, corner.cx, corner.cy});
}

void TRecordingDevice::Ellipse(const TCanvasState &state, const TRect &r)
{
    Record(state, QStringLiteral("Ellipse"), {r.Left, r.Top, r.Right, r.Bottom});
}

// Writes eight numbers: the four edges, then the start point, then the end point. Pie and Chord
// use the same layout.
void TRecordingDevice::Arc(const TCanvasState &state, const TRect &r, TPoint s, TPoint e)
{
    Record(state, QStringLiteral("Arc"), {r.Left, r.Top, r.Right, r.Bottom, s.X, s.Y, e.X, e.Y});
}

void TRecordingDevice::Pie(const TCanvasState &state, const TRect &r, TPoint s, TPoint e)
{
    Record(state, QStringLiteral("Pie"), {r.Left, r.Top, r.Right, r.Bottom, s.X, s.Y, e.X, e.Y});
}

void TRecordingDevice::Chord(const TCanvasState &state, const TRect &r, TPoint s, TPoint e)
{
    Record(state, QStringLiteral("Chord"), {r.Left, r.Top, r.Right, r.Bottom, s.X, s.Y, e.X, e.Y});
}

void TRecordingDevice::FillRect(const TCanvasState &state, const TRect &r)
{
    Record(state, QStringLiteral("FillRect"), {r.Left, r.Top, r.Right, r.Bottom});
}

void TRecordingDevice::FrameRect(const TCanvasState &state, const TRect &r)
{
    Record(state, QStringLiteral("FrameRect"), {r.Left, r.Top, r.Right, r.Bottom});
}

void TRecordingDevice::DrawFocusRect(const TCanvasState &state, const TRect &r)
{
    Record(state, QStringLiteral("DrawFocusRect"), {r.Left, r.Top, r.Right, r.Bottom});
}

// Writes three numbers without a rectangle and seven with one, so the count tells whether rect was
// given. Text "Hi" at (5,7) with options 0 and no rectangle is described as
// ExtTextOut(5,7,0,'Hi').
void TRecordingDevice::ExtTextOut(const TCanvasState &state, TPoint p, Integer options, const TRect *rect,
                                  const QString &text)
{
    std::vector<Integer> args{p.X, p.Y, options};
    if (rect) {
        args.push_back(rect->Left);
        args.push_back(rect->Top);
        args.push_back(rect->Right);
        args.push_back(rect->Bottom);
    }
    // A null text is stored as an empty one so that Describe still prints the quotes for it.
    Record(state, QStringLiteral("ExtTextOut"), std::move(args), text.isNull() ? QStringLiteral("") : text);
}

void TRecordingDevice::SetPixel(const TCanvasState &state, TPoint p, TColor color)
{
    Record(state, QStringLiteral("SetPixel"), {p.X, p.Y, color});
}

// Reads are not recorded, and there are no pixels to answer from.
TColor TRecordingDevice::GetPixel(const TCanvasState &, TPoint) const
{
    return clNone;
}

// Unlike the shapes, this stores sizes and not right and bottom edges: a destination of
// 10,20,40,60 is written as 10,20,30,40. With a source there are nine numbers, without one five;
// the raster operation comes last in both cases.
void TRecordingDevice::StretchBlt(const TCanvasState &state, const TRect &dest, const TBlitSource *source,
                                  const TRect &sourceRect, Cardinal rop)
{
    std::vector<Integer> args{dest.Left, dest.Top, dest.Width(), dest.Height()};
    if (source) {
        args.push_back(sourceRect.Left);
        args.push_back(sourceRect.Top);
        args.push_back(sourceRect.Width());
        args.push_back(sourceRect.Height());
    }
    args.push_back(Integer(rop));
    Record(state, QStringLiteral("StretchBlt"), std::move(args));
}

// Both rectangles are stored by their edges. The image's pixels are not kept, so two calls that
// differ in the picture alone record the same numbers.
void TRecordingDevice::DrawImage(const TCanvasState &state, const TRect &dest, const QImage &, const TRect &sourceRect)
{
    Record(state, QStringLiteral("DrawImage"),
           {dest.Left, dest.Top, dest.Right, dest.Bottom, sourceRect.Left, sourceRect.Top, sourceRect.Right,
            sourceRect.Bottom});
}
