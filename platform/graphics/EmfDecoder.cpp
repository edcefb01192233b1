// Readable record lists of enhanced metafiles.
#include "platform/graphics/EmfDecoder.h"

#include <QCryptographicHash>

using namespace emf;

namespace {

// Prints a parsed metafile as text: a header line first, then one line for each record from index
// 1 on. DecodeEmf collects the lines and DecodeEmfRecord builds each one from a switch over the
// record type. Simple records are read directly by byte offset, while pens, fonts, texts, regions
// and bitmaps go through the Read functions of the emf namespace. The helpers in the anonymous
// namespace each format one kind of value and keep no state, so a record's text depends on that
// record alone.
QString Hex(Cardinal v)
{
    // Upper case applies to the digits only, and the padding fills eight places: 0xFF prints as
    // $000000FF.
    return QLatin1Char('$') + QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper();
}

QString Pt(const TPoint &p)
{
    return QStringLiteral("(%1,%2)").arg(p.X).arg(p.Y);
}

QString Box(const TRect &r)
{
    // The corners print as stored, without sorting, so a rectangle recorded right to left stays
    // visible as such.
    return Pt(r.TopLeft()) + QLatin1Char('-') + Pt(r.BottomRight());
}

QString Quoted(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        // Escaping the quote and the backslash keeps the end of the text unambiguous and tells a
        // real backslash from an escape.
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + QString(c);
        else if (c.unicode() < 0x20 || c.unicode() >= 0x7F)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

QString Points(const std::vector<TPoint> &points)
{
    QStringList parts;
    for (const TPoint &p : points)
        parts << Pt(p);
    return parts.join(QLatin1Char(' '));
}

QString Handle(Cardinal h)
{
    // The flag splits stock objects from entries of the file's own handle table, which print as #
    // and their number.
    if (h & StockObjectFlag) {
        // The position in the table is the stock object's number. The "?" holds the unused number
        // 9, so that OEM_FIXED_FONT stays at 10 and DEFAULT_GUI_FONT at 17. Numbers from 18 on
        // print as digits.
        static const char *const names[] = {
            "WHITE_BRUSH",     "LTGRAY_BRUSH",      "GRAY_BRUSH",      "DKGRAY_BRUSH", "BLACK_BRUSH",
            "NULL_BRUSH",      "WHITE_PEN",         "BLACK_PEN",       "NULL_PEN",     "?",
            "OEM_FIXED_FONT",  "ANSI_FIXED_FONT",   "ANSI_VAR_FONT",   "SYSTEM_FONT",  "DEVICE_DEFAULT_FONT",
            "DEFAULT_PALETTE", "SYSTEM_FIXED_FONT", "DEFAULT_GUI_FONT"};
        const Cardinal index = h & ~StockObjectFlag;
        return index < std::size(names) ? QStringLiteral("stock ") + QLatin1String(names[index])
                                        : QStringLiteral("stock %1").arg(index);
    }
    return QStringLiteral("#%1").arg(h);
}

QString Bitmap(const TEmfBitmapRecord &b)
{
    // A record without an image is a pure brush or destination operation and prints only its
    // rectangle and raster operation.
    QString s = QStringLiteral("%1 rop=%2").arg(Box(b.Dest), Hex(b.Rop));
    if (b.Image.isNull())
        return s;
    // A checksum of the pixels keeps the line short and still catches changed bits.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Each row adds width times four bytes, which needs an image of 32 bits per pixel. The fourth
    // byte of a pixel takes part in the checksum too.
    for (int y = 0; y < b.Image.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(b.Image.constScanLine(y)), b.Image.width() * 4));
    // Twelve hex digits are the first six bytes of the SHA-1 value.
    return s + QStringLiteral(" src=%1 bitmap=%2x%3 sha1=%4")
                   .arg(Box(b.Source))
                   .arg(b.Image.width())
                   .arg(b.Image.height())
                   .arg(QString::fromLatin1(hash.result().toHex().left(12)));
}

} // namespace

QString DecodeEmfRecord(const RecordView &r)
{
    // Offsets count from the start of the record. Type and size fill the first eight bytes, so the
    // parameters of the simple records begin at 8.
    const QString name = QLatin1String(RecordName(r.Type()));
    switch (r.Type()) {
    case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETROP2:
    case EMR_SETMAPMODE:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_SETTEXTALIGN:
        return name + QStringLiteral(" %1").arg(r.U32(8));
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
        return name + QLatin1Char(' ') + Hex(r.U32(8));
    case EMR_MOVETOEX:
    case EMR_LINETO:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SETBRUSHORGEX:
    case EMR_SETWINDOWEXTEX:
    case EMR_SETVIEWPORTEXTEX:
        return name + QLatin1Char(' ') + Pt(r.Point(8));
    case EMR_SETPIXELV:
        // The point takes eight bytes from offset 8, which puts the colour at 16.
        return name + QLatin1Char(' ') + Pt(r.Point(8)) + QLatin1Char(' ') + Hex(r.U32(16));
    case EMR_SAVEDC:
        return name;
    case EMR_RESTOREDC:
        // The value is read as signed because a restore counts backwards: -1 means the most recent
        // save.
        return name + QStringLiteral(" %1").arg(r.I32(8));
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
        return name + QLatin1Char(' ') + Handle(ObjectHandle(r));
    case EMR_CREATEPEN:
    case EMR_EXTCREATEPEN: {
        // Both pen records go through ReadPen and print in the same form, so only the name tells
        // them apart.
        const TEmfPen p = ReadPen(r);
        return name + QStringLiteral(" #%1 style=%2 width=%3 color=%4")
                          .arg(ObjectHandle(r))
                          .arg(QLatin1Char('$') + QString::number(p.Style, 16).toUpper())
                          .arg(p.Width)
                          .arg(Hex(p.Color));
    }
    case EMR_CREATEBRUSHINDIRECT: {
        const TEmfBrush b = ReadBrush(r);
        return name + QStringLiteral(" #%1 style=%2 color=%3 hatch=%4")
                          .arg(ObjectHandle(r))
                          .arg(b.Style)
                          .arg(Hex(b.Color))
                          .arg(b.Hatch);
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
        const TEmfLogFont f = ReadFont(r);
        // Each flag brings its own leading space, because the format has none between weight and
        // flags: an italic bold font gives "weight=700 italic escapement=0", an upright one
        // "weight=700 escapement=0".
        QString flags;
        if (f.Italic)
            flags += QStringLiteral(" italic");
        if (f.Underline)
            flags += QStringLiteral(" underline");
        if (f.StrikeOut)
            flags += QStringLiteral(" strikeout");
        return name + QStringLiteral(" #%1 %2 height=%3 weight=%4%5 escapement=%6 charset=%7 pitch=%8")
                          .arg(ObjectHandle(r))
                          .arg(Quoted(f.FaceName))
                          .arg(f.Height)
                          .arg(f.Weight)
                          .arg(flags)
                          .arg(f.Escapement)
                          .arg(f.CharSet)
                          .arg(f.PitchAndFamily);
    }
    case EMR_RECTANGLE:
    case EMR_ELLIPSE:
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT:
        return name + QLatin1Char(' ') + Box(r.Rect(8));
    case EMR_ROUNDRECT: {
        // The corner size follows the 16-byte rectangle and so starts at 24.
        const TSize c = r.Size2(24);
        return name + QLatin1Char(' ') + Box(r.Rect(8)) + QStringLiteral(" corner=%1x%2").arg(c.cx).arg(c.cy);
    }
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
        // Arc, chord and pie share one layout: the box at 8, the start point at 24 and the end
        // point at 32.
        return name + QLatin1Char(' ') + Box(r.Rect(8)) + QStringLiteral(" start=") + Pt(r.Point(24)) +
               QStringLiteral(" end=") + Pt(r.Point(32));
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
        // ReadPoints serves the 16-bit and the 32-bit forms, so the coordinates print alike for
        // both.
        return name + QLatin1Char(' ') + Points(ReadPoints(r));
    case EMR_EXTTEXTOUTW: {
        const TEmfTextOut t = ReadText(r);
        QString s = name + QLatin1Char(' ') + Pt(t.Reference) + QStringLiteral(" opt=%1").arg(t.Options);
        // The rectangle is printed only when an option makes use of it; otherwise it has no effect
        // on the drawing.
        if (t.Options & (emf::ETO_OPAQUE | emf::ETO_CLIPPED))
            s += QStringLiteral(" rect=") + Box(t.Rect);
        s += QLatin1Char(' ') + Quoted(t.Text);
        // The advances print in text order, and the whole dx part is left out when there are none.
        if (!t.Dx.empty()) {
            QStringList dx;
            for (Integer d : t.Dx)
                dx << QString::number(d);
            s += QStringLiteral(" dx=[") + dx.join(QLatin1Char(',')) + QLatin1Char(']');
        }
        return s;
    }
    case EMR_EXTSELECTCLIPRGN: {
        // ReadRegion fills this in through its second argument; it holds no value before the call.
        Cardinal mode;
        const std::vector<TRect> rects = ReadRegion(r, mode);
        QStringList parts;
        for (const TRect &rc : rects)
            parts << Box(rc);
        // An empty region prints the mode alone, with no trailing space.
        return name + QStringLiteral(" mode=%1").arg(mode) +
               (parts.isEmpty() ? QString() : QLatin1Char(' ') + parts.join(QLatin1Char(' ')));
    }
    case EMR_STRETCHDIBITS:
    case EMR_BITBLT:
        return name + QLatin1Char(' ') + Bitmap(ReadBitmap(r));
    case EMR_EOF:
        return name;
    default: {
        // A type without a case still gets a line, so no record drops out of the list. Its size is
        // shown in place of its contents, and a type without a name appears as RECORD and its
        // number.
        const QString known = name.isEmpty() ? QStringLiteral("RECORD %1").arg(r.Type()) : name;
        return known + QStringLiteral(" size=%1").arg(r.Size());
    }
    }
}

QStringList DecodeEmf(const TEmfDocument &document)
{
    const TEmfHeader &h = document.Header();
    QStringList lines;
    // The two-argument arg fills the first two places in one step; the numbers then fill %3 to %8
    // in order.
    lines << QStringLiteral("HEADER bounds=%1 frame=%2 device=%3x%4px %5x%6mm records=%7 handles=%8")
                 .arg(Box(h.Bounds), Box(h.Frame))
                 .arg(h.Reference.Pixels.cx)
                 .arg(h.Reference.Pixels.cy)
                 .arg(h.Reference.Millimeters.cx)
                 .arg(h.Reference.Millimeters.cy)
                 .arg(h.Records)
                 .arg(h.Handles);
    if (!h.Description.isEmpty())
        lines.last() += QStringLiteral(" description=") + Quoted(h.Description);
    // Record 0 is the header, which the line above has already covered.
    for (size_t i = 1; i < document.Records().size(); ++i)
        lines << DecodeEmfRecord(document.Record(i));
    return lines;
}

QStringList DecodeEmf(const QByteArray &bytes)
{
    return DecodeEmf(TEmfDocument::Parse(bytes));
}
