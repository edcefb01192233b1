// Bitmaps, pictures and image lists: sizes, monochrome, files and streams, masks.
#include "platform/graphics/Bitmap.h"
#include "platform/classes/Streams.h"
#include "tests/platform/graphics/PixelArt.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pixelart;

// Tiny bitmaps are painted from rows of letters, changed through a bitmap, picture or image list,
// and read back as letters, so a failed comparison shows the picture itself. In these rows '.' is
// white, '#' black, 'F' fuchsia, and R, G, B, Y the colours they begin. Each test builds its own
// objects, so no state passes from one to the next.
TEST(Bitmap, ResizingKeepsPixelsThatStillFitAndAddsWhite)
{
    TBitmap b;
    Paint(b, {"R#", "BG"});
    // Going from two columns to three keeps the old pixels at the left and adds the new column in
    // white.
    b.SetWidth(3);
    EXPECT_EQ(Art(b), Lines({"R#.", "BG."}));
    b.SetHeight(1);
    EXPECT_EQ(Art(b), "R#.");
    // One side of 0 is enough to make the bitmap empty, even with a height of 5.
    b.SetSize(0, 5);
    EXPECT_TRUE(b.Empty());
}

TEST(Bitmap, WidthThenHeightOnAnEmptyBitmapGivesBothSides)
{
    // The common way to size a new bitmap: a side set while the other is still 0 must not be forgotten.
    TBitmap b;
    b.SetWidth(4);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Width(), 4);
    b.SetHeight(2);
    EXPECT_EQ(Art(b), Lines({"....", "...."}));

    TBitmap copy;
    TBitmap half;
    // Only the height is set, so there are no pixels to copy. Assign must still carry the 3 over,
    // or the later width would give no 1 x 3 bitmap.
    half.SetHeight(3);
    copy.Assign(half);
    copy.SetWidth(1);
    EXPECT_EQ(copy.Width(), 1);
    EXPECT_EQ(copy.Height(), 3);
}

TEST(Bitmap, DrawingOnTheCanvasChangesTheBitmap)
{
    TBitmap b(3, 3);
    int changes = 0;
    b.OnChange = [&](TObject *sender) {
        EXPECT_EQ(sender, &b);
        ++changes;
    };
    // Setting the brush colour is no change to the picture: the count is still 1 after the fill
    // that follows.
    b.Canvas()->Brush().SetColor(clBlue);
    b.Canvas()->FillRect({0, 0, 1, 1});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(b.Canvas()->Pixel(0, 0), clBlue);
    // Reading outside the 3 x 3 pixels answers clNone instead of failing.
    EXPECT_EQ(b.Canvas()->Pixel(5, 5), clNone);
}

TEST(Bitmap, TurningMonochromeKeepsOnlyTheBrushColourWhite)
{
    TBitmap b;
    Paint(b, {"RB.#"});
    // The brush colour must be set before the conversion, which reads it. With blue, "RB.#"
    // becomes "#.##": even the white pixel turns black.
    b.Canvas()->Brush().SetColor(clBlue);
    b.SetMonochrome(true);
    EXPECT_EQ(b.PixelFormat(), pf1bit);
    EXPECT_EQ(Art(b), "#.##");
    // Whatever is drawn later stays black and white.
    b.Canvas()->SetPixel(0, 0, clYellow);
    // Yellow at 0 became white and navy at 2 becomes black, so "#.##" ends as "..##".
    b.Canvas()->SetPixel(2, 0, clNavy);
    EXPECT_EQ(Art(b), "..##");
}

TEST(Bitmap, BytesAndStreamsRoundTrip)
{
    TBitmap b;
    Paint(b, {"RGB", "#.F"});
    TBitmap copy;
    copy.LoadFromBytes(b.SaveToBytes());
    EXPECT_EQ(Art(copy), Art(b));
    EXPECT_EQ(b.SaveToBytes().left(2), QByteArray("BM"));

    TBitmap mono;
    Paint(mono, {"#.", ".#"});
    mono.SetMonochrome(true);
    TBitmap monoCopy;
    monoCopy.LoadFromBytes(mono.SaveToBytes());
    EXPECT_TRUE(monoCopy.Monochrome());
    EXPECT_EQ(Art(monoCopy), Art(mono));

    TMemoryStream stream;
    stream.WriteBytes(QByteArray("head"));
    b.SaveToStream(stream);
    // The four bytes of "head" fill positions 0 to 3, so loading has to begin at the stream's
    // current position, not at its start.
    stream.SetPosition(4);
    TBitmap fromStream;
    fromStream.LoadFromStream(stream);
    EXPECT_EQ(Art(fromStream), Art(b));
}

TEST(Bitmap, BadDataIsRejected)
{
    TBitmap b;
    Paint(b, {"R"});
    const QByteArray good = b.SaveToBytes();
    // Nothing at all, a signature alone, a file cut off after 20 bytes, and 64 bytes without the
    // signature.
    for (const QByteArray &bad : {QByteArray(), QByteArray("BM"), good.left(20), QByteArray(64, 'x')}) {
        SCOPED_TRACE(bad.size());
        TBitmap target;
        EXPECT_THROW(target.LoadFromBytes(bad), EInvalidGraphic);
    }
    EXPECT_THROW(b.LoadFromFile(QStringLiteral("/nonexistent/none.bmp")), EFOpenError);
    EXPECT_THROW(b.LoadFromResourceName(QStringLiteral("NO_SUCH_GLYPH")), EResNotFound);
    // A failed load leaves the bitmap as it was.
    EXPECT_EQ(Art(b), "R");
}

TEST(Bitmap, AssignCopiesPixelsAndSettings)
{
    TBitmap source;
    Paint(source, {"RF"});
    source.SetTransparent(true);
    source.SetTransparentColor(clRed);
    TBitmap dest;
    dest.Assign(&source);
    // Painting the source after Assign must not show in the copy.
    source.Canvas()->SetPixel(0, 0, clBlue);
    EXPECT_EQ(Art(dest), "RF");
    EXPECT_TRUE(dest.Transparent());
    EXPECT_EQ(dest.TransparentColor(), clRed);
    EXPECT_EQ(dest.TransparentMode(), tmFixed);
    // The cast gives the null a pointer type for the call; assigning null empties the bitmap.
    dest.Assign(static_cast<TPersistent *>(nullptr));
    EXPECT_TRUE(dest.Empty());
}

TEST(Picture, LoadsByExtensionAndRefusesUnknownKinds)
{
    QTemporaryDir dir;
    TBitmap b;
    Paint(b, {"GB"});
    const QString file = dir.filePath(QStringLiteral("glyph.bmp"));
    b.SaveToFile(file);
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject *) { ++changes; };
    picture.LoadFromFile(file);
    // An ASSERT, because the next lines dereference the bitmap.
    ASSERT_NE(dynamic_cast<TBitmap *>(picture.Graphic()), nullptr);
    EXPECT_EQ(Art(*picture.Bitmap()), "GB");
    EXPECT_EQ(picture.Width(), 2);
    EXPECT_GE(changes, 1);
    // No such file was written, yet the error is EInvalidGraphic and not a failed open: the
    // extension is judged first, and the old picture stays.
    EXPECT_THROW(picture.LoadFromFile(dir.filePath(QStringLiteral("x.xyz"))), EInvalidGraphic);
    EXPECT_EQ(picture.Width(), 2);
}

TEST(ImageList, MaskedStripSplitsIntoCellsAndDrawsOnlyOpaquePixels)
{
    TImageList list(nullptr, 2, 2);
    TBitmap strip;
    // Cells are 2 x 2, so this strip gives RF/FR as cell 0 and GG/FG as cell 1. AddMasked returns
    // the index of the first.
    Paint(strip, {"RFGG", "FRFG"});
    EXPECT_EQ(list.AddMasked(&strip, clFuchsia), 0);
    EXPECT_EQ(list.Count(), 2);

    TBitmap target;
    Blank(target, 5, 2, clBlue);
    list.Draw(target.Canvas(), 0, 0, 0);
    list.Draw(target.Canvas(), 3, 0, 1);
    EXPECT_EQ(Art(target), Lines({"RBBGG", //
                                  "BRBBG"}));

    TBitmap mask;
    list.GetMask(0, &mask);
    // The mask is black where the cell is drawn and white where it is transparent.
    EXPECT_EQ(Art(mask), Lines({"#.", ".#"}));

    list.Delete(0);
    EXPECT_EQ(list.Count(), 1);
    TBitmap cell;
    list.GetBitmap(0, &cell);
    // The former cell 1 has moved up to index 0. Its transparent pixel comes back black, not
    // fuchsia.
    EXPECT_EQ(Art(cell), Lines({"GG", "#G"}));
    list.Draw(target.Canvas(), 0, 0, 7); // out of range: nothing
}

TEST(ImageList, MaskBitmapDecidesTransparencyAndEmptySlotsDrawNothing)
{
    TImageList list(nullptr, 2, 1);
    TBitmap image, mask;
    Paint(image, {"RG"});
    Paint(mask, {".#"});
    // White in the mask hides the red pixel and black lets the green one through.
    EXPECT_EQ(list.Add(&image, &mask), 0);
    EXPECT_EQ(list.AddEmpty(), 1);
    TBitmap target;
    Blank(target, 2, 1, clBlue);
    list.Draw(target.Canvas(), 0, 0, 0);
    EXPECT_EQ(Art(target), "BG");
    list.Draw(target.Canvas(), 0, 0, 1);
    EXPECT_EQ(Art(target), "BG");
}
