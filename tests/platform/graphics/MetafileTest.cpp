// Metafiles as report pages use them: drawn through a metafile canvas, stored as bytes, read back and played
// onto bitmaps at any scale with the picture the original drawing would have made.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "platform/classes/Streams.h"
#include "platform/graphics/EmfDecoder.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/RecordingDevice.h"
#include "tests/support/Golden.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The page size in pixels that Record gives its metafiles. DrawShapes and DrawTexts place their
// coordinates within it at scale 1, and the comparing tests multiply it for their targets, so
// scale 2 plays onto 128 x 96.
constexpr Integer PageWidth = 64;
constexpr Integer PageHeight = 48;

// Shapes whose picture scales: every coordinate and pen width is multiplied by s.
void DrawShapes(TCanvas &c, Integer s)
{
    c.Pen().SetColor(RGB(0, 0, 128));
    c.Pen().SetWidth(s);
    c.Brush().SetColor(RGB(255, 255, 0));
    c.Rectangle(2 * s, 2 * s, 30 * s, 16 * s);
    // With a clear brush the ellipse is an outline only, and the yellow of the rectangle stays
    // visible inside it.
    c.Brush().SetStyle(bsClear);
    c.Ellipse(4 * s, 4 * s, 26 * s, 14 * s);
    c.Brush().SetColor(RGB(200, 0, 0));
    c.FillRect(Rect(32 * s, 2 * s, 38 * s, 8 * s));
    c.Pen().SetColor(RGB(0, 128, 0));
    c.MoveTo(1 * s, 20 * s);
    c.LineTo(60 * s, 26 * s);
    c.Brush().SetColor(RGB(0, 160, 255));
    c.Polygon({{2 * s, 30 * s}, {16 * s, 46 * s}, {2 * s, 46 * s}});
    // Without a pen the round rectangle is a filled area with no outline, which gives StateOf its
    // "pen=clear" case. The solid style has to come back before the pie, or the pie would lose its
    // outline too.
    c.Pen().SetStyle(psClear);
    c.RoundRect(20 * s, 30 * s, 40 * s, 44 * s, 6 * s, 6 * s);
    c.Pen().SetStyle(psSolid);
    c.Pie(42 * s, 28 * s, 62 * s, 46 * s, 62 * s, 37 * s, 52 * s, 28 * s);
}

// Three texts that differ in what the metafile has to carry: font name, height and style, text
// colour, alignment and background. The right-aligned amount and the text in a box take other
// paths than the plain one.
void DrawTexts(TCanvas &c, Integer s)
{
    c.Font().SetName(QStringLiteral("Arial"));
    // A negative height asks for the size of the characters without the extra space above them. It
    // scales like a coordinate: -12 at scale 1, -36 at scale 3.
    c.Font().SetHeight(-12 * s);
    c.Font().SetStyle({fsBold});
    c.Font().SetColor(RGB(0, 0, 160));
    c.Brush().SetStyle(bsClear);
    c.TextOut(3 * s, 3 * s, QStringLiteral("Kassenbuch"));
    c.Font().SetStyle({});
    c.Font().SetName(QStringLiteral("Times New Roman"));
    // Here x names the right end of the text: the amount ends at 60 * s however wide the font
    // runs. The alignment stays in the canvas state, so it is set back before the next text.
    c.SetTextAlign(TA_RIGHT);
    c.TextOut(60 * s, 18 * s, QStringLiteral("1.234,56"));
    c.SetTextAlign(TA_LEFT);
    c.Brush().SetColor(RGB(220, 220, 220));
    c.TextRect(Rect(2 * s, 30 * s, 50 * s, 44 * s), 4 * s, 31 * s, QStringLiteral("Übertrag"));
}

// Makes a finished metafile of page size from a drawing function. The size is set before the
// canvas exists; a metafile without one takes its size from what was drawn, as the size test
// shows. The two texts come back as CreatedBy and Description.
void Record(TMetafile &metafile, const std::function<void(TCanvas &)> &draw)
{
    metafile.SetWidth(PageWidth);
    metafile.SetHeight(PageHeight);
    // The recording is complete once this canvas is destroyed, here on return. Tests that record
    // by hand put their canvas into a block of its own for the same reason and read the metafile
    // only after it.
    TMetafileCanvas canvas(&metafile, nullptr, QStringLiteral("Kassenbuch"), QStringLiteral("Seite 1"));
    draw(canvas);
}

// Plays the metafile onto a bitmap filled with the background first, so that pixels the picture
// leaves alone have a known colour. The target may be any part of the bitmap.
QImage Played(const TMetafile &metafile, const TRect &target, TSize size, TColor background = clWhite)
{
    TBitmap bitmap(size.cx, size.cy);
    bitmap.Canvas()->Brush().SetColor(background);
    bitmap.Canvas()->FillRect(Rect(0, 0, size.cx, size.cy));
    bitmap.Canvas()->StretchDraw(target, &metafile);
    // The bitmap ends with this function; the deep copy keeps the pixels for the caller.
    return bitmap.Image().copy();
}

// Differing pixels, listed for the failure message (the first few only).
QString Difference(const QImage &actual, const QImage &expected)
{
    // The loops below read both images at the same coordinates, which needs equal sizes.
    if (actual.size() != expected.size())
        return QStringLiteral("sizes differ");
    QStringList out;
    // The count goes on after the fifth difference, because it is raised before it is compared
    // with 5: only the list is cut short, the total is complete. The mask leaves out the alpha
    // byte, so colours alone decide.
    int count = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if ((actual.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF) && ++count <= 5)
                out << QStringLiteral("(%1,%2) %3 instead of %4")
                           .arg(x)
                           .arg(y)
                           .arg(actual.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                           .arg(expected.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    // An empty result means equal pictures; the caller compares it with "".
    if (count == 0)
        return {};
    // With this variable naming a folder, both pictures are kept there for a look. Each further
    // difference writes over the same two files, so the last one remains.
    const QString dir = qEnvironmentVariable("KB_EMF_PNG_DIR");
    if (!dir.isEmpty()) {
        actual.save(dir + QStringLiteral("/actual.png"));
        expected.save(dir + QStringLiteral("/expected.png"));
    }
    return QStringLiteral("%1 pixels differ: ").arg(count) + out.join(QStringLiteral("; "));
}

// Records draw at scale 1, sends it through its bytes, as the page stream stores a page, and plays it at
// scales 1 and 2 over the same drawing made directly at that scale: the pictures agree pixel for pixel.
void ExpectSamePictureAtTwoScales(const std::function<void(TCanvas &, Integer)> &draw, TMetafile *recorded = nullptr)
{
    TMetafile own;
    // A caller that wants to look at the records afterwards passes its own metafile; otherwise a
    // local one serves.
    TMetafile &metafile = recorded ? *recorded : own;
    Record(metafile, [&](TCanvas &c) { draw(c, 1); });
    TMetafile page;
    // From here on only the reloaded page is played, so a loss in saving or loading shows up as
    // differing pixels.
    page.LoadFromBytes(metafile.SaveToBytes());
    for (Integer scale : {1, 2}) {
        SCOPED_TRACE(scale);
        // Both scales play the same recording made at scale 1; only the direct drawing is made
        // anew with scaled numbers. At scale 2 the target is twice the page each way.
        const TSize size{PageWidth * scale, PageHeight * scale};
        TBitmap direct(size.cx, size.cy);
        direct.Canvas()->Brush().SetColor(clWhite);
        direct.Canvas()->FillRect(Rect(0, 0, size.cx, size.cy));
        draw(*direct.Canvas(), scale);
        EXPECT_EQ(Difference(Played(page, Rect(0, 0, size.cx, size.cy), size), direct.Image()).toStdString(), "");
    }
}

// The part of the canvas state that shows in this call, as text. A text call lists font, colour
// and alignment but no pen or brush, and other calls list no font, so state that differs without
// effect does not fail the comparison.
QString StateOf(const TRecordedCall &call)
{
    const TCanvasState &s = call.State;
    // Moving the pen draws nothing: the metafile selects a new pen only for the line that follows.
    if (call.Name == QLatin1String("MoveTo"))
        return {};
    QString out = QStringLiteral("bk=%1/%2").arg(s.BkMode).arg(s.BkColor, 0, 16);
    if (call.Name == QLatin1String("ExtTextOut"))
        return out + QStringLiteral(" text=%1 align=%2 font=%3/%4/%5")
                         .arg(s.TextColor, 0, 16)
                         .arg(s.TextAlign)
                         .arg(s.Font.Name)
                         .arg(s.Font.Height)
                         .arg(s.Font.Style.Bits());
    // The colour and width of a clear pen draw nothing. Two clear pens of different colours
    // therefore both read "pen=clear", and the brush is treated alike.
    if (s.Pen.Style != psClear)
        out += QStringLiteral(" pen=%1/%2/%3/%4")
                   .arg(s.Pen.Color, 0, 16)
                   .arg(s.Pen.Width)
                   .arg(s.Pen.Style)
                   .arg(s.Pen.Mode);
    else
        out += QStringLiteral(" pen=clear");
    if (s.Brush.Style != bsClear)
        out += QStringLiteral(" brush=%1/%2").arg(s.Brush.Color, 0, 16).arg(s.Brush.Style);
    else
        out += QStringLiteral(" brush=clear");
    return out;
}

// One line for each call, its description followed by its state, so that a mismatch names the call
// and what differs in it.
QStringList CallsWithState(const TRecordingDevice &device)
{
    QStringList out;
    for (const TRecordedCall &call : device.Calls)
        out << call.Describe() + QLatin1Char(' ') + StateOf(call);
    return out;
}

QByteArray ReadFile(const QString &path)
{
    // A file that cannot be opened reads as empty, which then fails the comparison with the saved
    // bytes.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(Metafile, PlaysBackAsTheOriginalDrawingAtTwoScales)
{
    ExpectSamePictureAtTwoScales(DrawShapes);
}

TEST(Metafile, PlaybackMakesTheOriginalCallsScaled)
{
    // Text pixels depend on the fonts; the calls with their fonts and colours do not.
    TMetafile metafile;
    Record(metafile, [](TCanvas &c) {
        DrawShapes(c, 1);
        DrawTexts(c, 1);
    });
    for (Integer scale : {1, 3}) {
        SCOPED_TRACE(scale);
        const TSize size{PageWidth * scale, PageHeight * scale};
        auto directDevice = std::make_unique<TRecordingDevice>(size);
        // The reference is taken before the device is handed over. Moving the unique_ptr leaves
        // the device at its address, so the calls can be read here for as long as the canvas keeps
        // it.
        const TRecordingDevice &expected = *directDevice;
        TCanvas direct(std::move(directDevice));
        DrawShapes(direct, scale);
        DrawTexts(direct, scale);

        auto playedDevice = std::make_unique<TRecordingDevice>(size);
        const TRecordingDevice &actual = *playedDevice;
        TCanvas played(std::move(playedDevice));
        played.StretchDraw(Rect(0, 0, size.cx, size.cy), &metafile);

        const QStringList want = CallsWithState(expected);
        const QStringList got = CallsWithState(actual);
        // The loop below indexes both lists with one counter, so a different number of calls ends
        // the test here, with the played calls in the message.
        ASSERT_EQ(got.size(), want.size()) << got.join(QLatin1Char('\n')).toStdString();
        for (qsizetype i = 0; i < want.size(); ++i)
            EXPECT_EQ(got[i].toStdString(), want[i].toStdString());
    }
}

TEST(Metafile, PlaysIntoATargetRectangleWithinTheCanvasClipping)
{
    TMetafile metafile;
    metafile.SetWidth(20);
    metafile.SetHeight(20);
    {
        TMetafileCanvas c(&metafile, nullptr);
        c.IntersectClipRect(Rect(5, 5, 15, 15));
        c.Brush().SetColor(clBlue);
        c.FillRect(Rect(0, 0, 20, 20));
    }
    TBitmap bitmap(50, 50);
    TCanvas &canvas = *bitmap.Canvas();
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect(Rect(0, 0, 50, 50));
    // Clipped only after the white fill, so the right half is white as well and blue appearing
    // there would be noticed.
    canvas.IntersectClipRect(Rect(0, 0, 25, 50));
    // Pen, brush, font and clipping get values of their own here. Playing the picture changes
    // brush and clipping on its way, and the checks after it expect all four as they were.
    canvas.Pen().SetColor(clLime);
    canvas.Brush().SetColor(clRed);
    canvas.Font().SetHeight(-17);
    // Twice the size, moved by (5, 5): the picture's clip becomes (15,15)-(35,35), cut at x = 25.
    canvas.StretchDraw(Rect(5, 5, 45, 45), &metafile);

    EXPECT_EQ(canvas.ClipRect(), Rect(0, 0, 25, 50));
    EXPECT_EQ(canvas.Pen().Color(), clLime);
    EXPECT_EQ(canvas.Brush().Color(), clRed);
    EXPECT_EQ(canvas.Font().Height(), -17);
    const QImage &image = bitmap.Image();
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) {
            const bool blue = x >= 15 && x < 25 && y >= 15 && y < 35;
            // Stops at the first wrong pixel instead of reporting up to 2500 of them.
            ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, blue ? 0x0000FFu : 0xFFFFFFu) << x << "," << y;
        }
}

TEST(Metafile, ClippingThatChangesPlaysBackAsDrawn)
{
    // Each fill covers the page; only the clipping of its moment decides what shows.
    auto draw = [](TCanvas &c, Integer s) {
        auto fill = [&](TColor color) {
            c.Brush().SetColor(color);
            c.FillRect(Rect(0, 0, PageWidth * s, PageHeight * s));
        };
        c.IntersectClipRect(Rect(2 * s, 2 * s, 20 * s, 20 * s));
        fill(clRed);
        // The new rectangle starts at x = 30 and the old one ends at 20. If playback intersected
        // them, nothing would be left and the blue fill would not show.
        c.SelectClipRect(Rect(30 * s, 4 * s, 40 * s, 30 * s)); // replaces, does not intersect
        fill(clBlue);
        // Saves the clip (30,4)-(40,30). The next line narrows it to (30,4)-(35,10) for the lime
        // fill, and RestoreDC brings the wider one back.
        const Integer saved = c.SaveDC();
        c.IntersectClipRect(Rect(0, 0, 35 * s, 10 * s));
        fill(clLime);
        c.RestoreDC(saved);
        // The yellow fill then covers the blue and the lime except in this hole, which stays blue.
        // A clip played back as its bounding box would paint the hole over.
        c.ExcludeClipRect(Rect(32 * s, 20 * s, 36 * s, 24 * s)); // a region of several rectangles
        fill(clYellow);
        // The navy box lies outside all clips set before, so it shows only if the clipping is
        // really gone.
        c.RemoveClip();
        c.Brush().SetColor(clNavy);
        c.FillRect(Rect(50 * s, 40 * s, 60 * s, 46 * s));
    };
    ExpectSamePictureAtTwoScales(draw);
}

TEST(Metafile, AlternatePenStaysOnePixelAtEveryScale)
{
    auto draw = [](TCanvas &c, Integer s) {
        c.Pen().SetStyle(psAlternate);
        c.Pen().SetColor(clRed);
        // The width asked for grows with the scale, yet the direct drawing and the playback have
        // to agree on a line of one pixel: at scale 2 the pen asks for 2.
        c.Pen().SetWidth(s);
        c.MoveTo(2 * s, 3 * s);
        c.LineTo(40 * s, 3 * s);
        c.Rectangle(4 * s, 10 * s, 30 * s, 20 * s);
    };
    TMetafile metafile;
    ExpectSamePictureAtTwoScales(draw, &metafile);
    // The line and the rectangle use the same pen, so a single extended pen record is expected for
    // both.
    EXPECT_EQ(metafile.Records().filter(QStringLiteral("EXTCREATEPEN")).size(), 1)
        << metafile.Records().join(QLatin1Char('\n')).toStdString();
}

TEST(Metafile, KeepsTheTransparencyOfDrawnBitmaps)
{
    TBitmap sprite(4, 4);
    sprite.Canvas()->Brush().SetColor(clWhite);
    sprite.Canvas()->FillRect(Rect(0, 0, 4, 4));
    sprite.Canvas()->Brush().SetColor(clLime);
    // Covers columns 1 and 2 in rows 0 to 2. The bottom row stays white, and with it the
    // lower-left pixel that decides the transparent colour.
    sprite.Canvas()->FillRect(Rect(1, 0, 3, 3));
    sprite.SetTransparent(true); // the lower-left pixel, white, is transparent

    TMetafile metafile;
    metafile.SetWidth(8);
    metafile.SetHeight(8);
    {
        TMetafileCanvas c(&metafile, nullptr);
        c.Draw(2, 2, &sprite);
    }
    // Played over red, since white pixels drawn by mistake would not be seen on white. Drawn at
    // (2,2), the lime part lands on columns 3 and 4, rows 2 to 4.
    const QImage image = Played(metafile, Rect(0, 0, 8, 8), {8, 8}, clRed);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool lime = x >= 3 && x < 5 && y >= 2 && y < 5;
            EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, lime ? 0x00FF00u : 0xFF0000u) << x << "," << y;
        }
}

TEST(Metafile, SizeFrameAndDescription)
{
    TMetafile sized;
    Record(sized, [](TCanvas &c) { c.Rectangle(10, 10, 20, 20); });
    EXPECT_EQ(sized.Width(), PageWidth);
    EXPECT_EQ(sized.Height(), PageHeight);
    EXPECT_EQ(sized.MMWidth(), 1693); // 64 px at 96 per inch
    // The frame counts hundredths of a millimetre: 48 px * 2540 / 96 = 1270, and 64 px give
    // 1693.3, rounded to 1693.
    EXPECT_EQ(sized.Document()->Header().Frame, Rect(0, 0, 1693, 1270));
    EXPECT_EQ(sized.CreatedBy(), QStringLiteral("Kassenbuch"));
    EXPECT_EQ(sized.Description(), QStringLiteral("Seite 1"));

    // Without a size the picture is what was drawn: the bounds of a 40 x 20 rectangle.
    TMetafile unsized;
    {
        TMetafileCanvas c(&unsized, nullptr);
        c.Rectangle(10, 10, 50, 30);
    }
    // The bounds include their last pixel while the rectangle's right and bottom do not: 10 to 50
    // covers pixels 10 to 49. The width is therefore 49 - 10 + 1 = 40.
    EXPECT_EQ(unsized.Document()->Header().Bounds, Rect(10, 10, 49, 29));
    EXPECT_EQ(unsized.Width(), 40);
    EXPECT_EQ(unsized.Height(), 20);

    // Drawing it into a box of its own size puts the rectangle at the box's corner.
    auto recorder = std::make_unique<TRecordingDevice>(TSize{100, 100});
    const TRecordingDevice &calls = *recorder;
    TCanvas canvas(std::move(recorder));
    // The bounds start at (10,10), so playing into a box at (5,5) moves everything by -5:
    // (10,10)-(50,30) becomes (5,5)-(45,25).
    canvas.Draw(5, 5, &unsized);
    EXPECT_EQ(calls.Described(), QStringList{QStringLiteral("Rectangle(5,5,45,25)")});
}

TEST(Metafile, PagesFollowEachOtherInAStream)
{
    TMetafile first, second;
    Record(first, [](TCanvas &c) { DrawShapes(c, 1); });
    Record(second, [](TCanvas &c) { DrawTexts(c, 1); });
    TMemoryStream stream;
    first.SaveToStream(stream);
    second.SaveToStream(stream);
    // A mark behind the second page. Each load has to stop exactly at the end of its own page, or
    // the second page or these four bytes would be read from the wrong place.
    stream.WriteBytes("next");

    // Writing has left the position at the end of the stream; reading starts from the front.
    stream.SetPosition(0);
    TMetafile a, b;
    a.LoadFromStream(stream);
    // The page stream reaches its pages through the graphic base class.
    static_cast<TGraphic &>(b).LoadFromStream(stream);
    EXPECT_EQ(a.SaveToBytes(), first.SaveToBytes());
    EXPECT_EQ(b.SaveToBytes(), second.SaveToBytes());
    EXPECT_EQ(stream.ReadBytes(4), QByteArray("next"));
    EXPECT_EQ(a.Records(), first.Records());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Report001.emf"));
    second.SaveToFile(path);
    EXPECT_EQ(ReadFile(path), second.SaveToBytes());
    TMetafile fromFile;
    fromFile.LoadFromFile(path);
    EXPECT_EQ(fromFile.Records(), second.Records());
}

// Each case loads broken bytes into a metafile that already holds a good page, once from a stream
// and once from bytes. Both have to throw, and the page must still save to the same bytes
// afterwards.
TEST(Metafile, BadInputLeavesThePictureAndClaimsNoMemory)
{
    TMetafile page;
    Record(page, [](TCanvas &c) { DrawShapes(c, 1); });
    const QByteArray good = page.SaveToBytes();

    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    QByteArray huge = good;
    // The header claims 200 MB; the stream holds a few hundred bytes.
    const Cardinal claimed = 200u << 20;
    for (int i = 0; i < 4; ++i)
        huge[48 + i] = char((claimed >> (8 * i)) & 0xFF);
    const Case cases[] = {
        {"truncated page", good.left(good.size() - 8)},
        {"header claiming 200 MB", huge},
        {"a bitmap file", QByteArray("BM") + QByteArray(100, '\0')},
        {"shorter than a header", good.left(40)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream;
        stream.WriteBytes(c.bytes);
        stream.SetPosition(0);
        TMetafile target;
        // A fresh copy of the good page for each case, so that one failure cannot hide or cause
        // another.
        target.Assign(page);
        EXPECT_THROW(target.LoadFromStream(stream), EInvalidGraphic);
        EXPECT_THROW(target.LoadFromBytes(c.bytes), EInvalidGraphic);
        EXPECT_EQ(target.SaveToBytes(), good);
    }
}

TEST(Metafile, GoldenPage)
{
    // The bytes of a small page are fixed: a change here changes every saved report and export.
    TBitmap logo(3, 2);
    logo.Canvas()->SetPixel(0, 0, clRed);
    logo.Canvas()->SetPixel(2, 1, clGreen);
    TMetafile page;
    Record(page, [&](TCanvas &c) {
        DrawShapes(c, 1);
        c.Brush().SetColor(clBlack);
        c.FrameRect(Rect(40, 10, 60, 20));
        c.Brush().SetStyle(bsDiagCross);
        c.Brush().SetColor(clGray);
        c.Rectangle(44, 12, 56, 18);
        // The 3 x 2 logo goes into a box of 6 x 4, which makes this a bitmap record that really
        // stretches, by 2 each way.
        c.StretchDraw(Rect(40, 2, 46, 6), &logo);
        // Set after the shapes, so the clipping applies to the texts alone and cuts them at x =
        // 32.
        c.IntersectClipRect(Rect(0, 0, 32, 48));
        DrawTexts(c, 1);
    });
    // The records are compared as text first, because a changed line there says which record
    // differs; the byte comparison then covers everything the text does not show.
    kbtest::ExpectGoldenLines(QStringLiteral("emf/page.txt"), page.Records());
    kbtest::ExpectGoldenBytes(QStringLiteral("emf/page.emf"), page.SaveToBytes());
}

TEST(Metafile, OnePixelFillsStayVisibleWhenPlayedSmaller)
{
    // Lines of one pixel, 37 pixels apart, as the frames between report bands; played at 73 % some would fall
    // between two pixel rows.
    TMetafile metafile;
    metafile.SetWidth(100);
    metafile.SetHeight(400);
    {
        TMetafileCanvas c(&metafile, nullptr);
        for (int line = 0; line < 10; ++line) {
            c.Brush().SetColor(clBlack);
            // At 73 % the first line reaches from 14.6 to 15.33. Both edges round to 15, which
            // would leave it no height at all.
            c.FillRect(Rect(10, 20 + 37 * line, 90, 21 + 37 * line));
            // The next band's background begins right under the line.
            c.Brush().SetColor(clWhite);
            // The top of this background at 21 also scales to 15.33 and rounds to 15. As it is
            // painted after the line, it could cover a line that was merely kept one row high.
            c.FillRect(Rect(10, 21 + 37 * line, 90, 40 + 37 * line));
        }
    }
    const QImage image = Played(metafile, Rect(0, 0, 73, 292), {73, 292});
    int lines = 0;
    for (int y = 0; y < image.height(); ++y)
        if ((image.pixel(36, y) & 0xFFFFFF) == 0)
            ++lines;
    EXPECT_EQ(lines, 10);
}
