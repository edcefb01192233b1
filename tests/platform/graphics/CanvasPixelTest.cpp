// GDI's pixel rules on tiny bitmaps: which pixels a shape covers, and how raster operations mix colours.
#include "platform/graphics/Bitmap.h"
#include "tests/platform/graphics/PixelArt.h"

#include <gtest/gtest.h>

using namespace pixelart;

namespace {

// Shapes, lines, clips and copies are drawn on bitmaps of a few pixels and compared letter by
// letter, so being one pixel off at an edge fails a test. A Sheet is the usual start: a white
// bitmap with a black pen and a red brush, which makes outlines read '#' and fillings 'R'. The
// tests of bitmap copies mostly work on plain bitmaps instead, as they need a source and a
// destination. Table-driven tests build a new target for each case, so pen, mapping and pixels
// never carry over.
struct Sheet
{
    TBitmap bitmap;
    TCanvas *canvas;
    Sheet(int w, int h) : canvas(nullptr)
    {
        Blank(bitmap, w, h);
        // The canvas belongs to the bitmap beside it, so the pointer is good only as long as this
        // Sheet lives and is not deleted here.
        canvas = bitmap.Canvas();
        canvas->Pen().SetColor(clBlack);
        canvas->Brush().SetColor(clRed);
    }
};

} // namespace

TEST(CanvasPixels, RectangleExcludesRightAndBottomEdge)
{
    Sheet s(6, 5);
    // Right 5 and bottom 4 are left out: columns 1 to 4 and rows 1 to 3 are covered. The outline
    // lies inside that area and leaves two red pixels.
    s.canvas->Rectangle(1, 1, 5, 4);
    EXPECT_EQ(Art(s.bitmap), Lines({"......", //
                                    ".####.", //
                                    ".#RR#.", //
                                    ".####.", //
                                    "......"}));
}

TEST(CanvasPixels, FillRectCoversWhatRectangleOutlines)
{
    Sheet s(6, 5);
    s.canvas->FillRect({1, 1, 5, 4});
    EXPECT_EQ(Art(s.bitmap), Lines({"......", //
                                    ".RRRR.", //
                                    ".RRRR.", //
                                    ".RRRR.", //
                                    "......"}));
}

TEST(CanvasPixels, RectangleWithoutPenFillsOnePixelLess)
{
    Sheet s(6, 5);
    // Without a pen the fill does not grow into the place of the missing outline at the right and
    // bottom: 3 x 2 pixels instead of the 4 x 3 that FillRect covers for the same box.
    s.canvas->Pen().SetStyle(psClear);
    s.canvas->Rectangle(1, 1, 5, 4);
    EXPECT_EQ(Art(s.bitmap), Lines({"......", //
                                    ".RRR..", //
                                    ".RRR..", //
                                    "......", //
                                    "......"}));
}

TEST(CanvasPixels, RectangleWithClearBrushDrawsOnlyTheOutline)
{
    Sheet s(5, 4);
    s.canvas->Brush().SetStyle(bsClear);
    s.canvas->Rectangle(0, 0, 5, 4);
    EXPECT_EQ(Art(s.bitmap), Lines({"#####", //
                                    "#...#", //
                                    "#...#", //
                                    "#####"}));
}

TEST(CanvasPixels, LineToLeavesOutItsLastPixel)
{
    struct Case
    {
        const char *name;
        TPoint from, to;
        std::string expected;
    };
    // The end point is left out whatever the direction: from 0 to 4 covers columns 0 to 3, from 4
    // to 0 covers columns 4 to 1.
    const Case cases[] = {
        {"horizontal", {0, 1}, {4, 1}, Lines({".....", "####.", ".....", "....."})},
        {"backwards", {4, 1}, {0, 1}, Lines({".....", ".####", ".....", "....."})},
        {"vertical", {2, 0}, {2, 3}, Lines({"..#..", "..#..", "..#..", "....."})},
        {"diagonal", {0, 0}, {3, 3}, Lines({"#....", ".#...", "..#..", "....."})},
        {"zero length draws nothing", {2, 2}, {2, 2}, Lines({".....", ".....", ".....", "....."})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sheet s(5, 4);
        s.canvas->MoveTo(c.from.X, c.from.Y);
        s.canvas->LineTo(c.to.X, c.to.Y);
        EXPECT_EQ(Art(s.bitmap), c.expected);
        // The pen still moves to the end point that was not drawn, so a following line begins
        // there and no pixel of a chain is painted twice. This matters for an XOR pen.
        EXPECT_EQ(s.canvas->PenPos(), c.to);
    }
}

TEST(CanvasPixels, PenWidthZeroAndOneAreOnePixelWideThreeIsThree)
{
    const std::string thin = Lines({"......", "......", "#####.", "......", "......"});
    // Three pixels are centred on the line's row: y = 2 covers rows 1 to 3.
    const std::string thick = Lines({"......", "######", "######", "######", "......"});
    struct Case
    {
        int width;
        std::string expected;
    };
    for (const Case &c : {Case{0, thin}, Case{1, thin}, Case{3, thick}}) {
        SCOPED_TRACE(c.width);
        Sheet s(6, 5);
        s.canvas->Pen().SetWidth(c.width);
        s.canvas->MoveTo(0, 2);
        s.canvas->LineTo(5, 2);
        // A wide pen has round ends: only the rows matter here.
        QStringList rows = Rows(s.bitmap);
        // A row with black in it is made black throughout, so the shape of the ends drops out of
        // the comparison. A row without black stays white and still shows a pen that is too thin.
        if (c.width == 3)
            for (QString &row : rows)
                row.replace(QLatin1Char('.'), QLatin1Char(row.contains(QLatin1Char('#')) ? '#' : '.'));
        EXPECT_EQ(rows.join(QLatin1Char('\n')).toStdString(), c.expected);
    }
}

TEST(CanvasPixels, PolylineDrawsAllButTheFinalPoint)
{
    Sheet s(5, 4);
    // The corner (3,0) is drawn as the start of the second segment; only (3,3), where the whole
    // line ends, stays white.
    s.canvas->Polyline({{0, 0}, {3, 0}, {3, 3}});
    EXPECT_EQ(Art(s.bitmap), Lines({"####.", //
                                    "...#.", //
                                    "...#.", //
                                    "....."}));
}

TEST(CanvasPixels, EllipseStaysInsideItsBounds)
{
    Sheet s(11, 9);
    // The box covers columns 1 to 9 and rows 1 to 7, so the centre is (5,4) and the extreme pixels
    // lie on column 5 and row 4.
    s.canvas->Ellipse(1, 1, 10, 8);
    const QStringList rows = Rows(s.bitmap);
    // Nothing outside (1,1)-(10,8); the extreme pixels touch every inner edge.
    EXPECT_EQ(rows.at(0).toStdString(), "...........");
    EXPECT_EQ(rows.at(8).toStdString(), "...........");
    for (const QString &row : rows) {
        EXPECT_EQ(row.at(0), QLatin1Char('.'));
        EXPECT_EQ(row.at(10), QLatin1Char('.'));
    }
    EXPECT_EQ(rows.at(4).at(1), QLatin1Char('#'));
    EXPECT_EQ(rows.at(4).at(9), QLatin1Char('#'));
    EXPECT_EQ(rows.at(1).at(5), QLatin1Char('#'));
    EXPECT_EQ(rows.at(7).at(5), QLatin1Char('#'));
    EXPECT_EQ(rows.at(4).at(5), QLatin1Char('R'));
}

TEST(CanvasPixels, Frame3DPaintsTopLeftAndBottomRightAndShrinks)
{
    Sheet s(6, 5);
    TRect r{0, 0, 6, 5};
    // The rectangle is changed in place, one pixel in on each side, so repeated calls nest their
    // frames. The top right and bottom left corners take the second colour.
    s.canvas->Frame3D(r, clBlue, clBlack, 1);
    EXPECT_EQ(r, (TRect{1, 1, 5, 4}));
    EXPECT_EQ(Art(s.bitmap), Lines({"BBBBB#", //
                                    "B....#", //
                                    "B....#", //
                                    "B....#", //
                                    "######"}));
}

TEST(CanvasPixels, XorPenAndFocusRectangleUndoThemselves)
{
    Sheet s(6, 5);
    s.canvas->Brush().SetColor(clYellow);
    s.canvas->FillRect({0, 0, 3, 5});
    const std::string before = Art(s.bitmap);

    s.canvas->Pen().SetMode(pmXor);
    // XOR with white inverts every colour bit: yellow turns blue and white turns black. The same
    // line drawn a second time inverts the bits back.
    s.canvas->Pen().SetColor(clWhite);
    s.canvas->MoveTo(0, 2);
    s.canvas->LineTo(6, 2);
    EXPECT_EQ(Rows(s.bitmap).at(2).toStdString(), "BBB###");
    s.canvas->MoveTo(0, 2);
    s.canvas->LineTo(6, 2);
    EXPECT_EQ(Art(s.bitmap), before);

    s.canvas->DrawFocusRect({0, 0, 6, 5});
    EXPECT_NE(Art(s.bitmap), before);
    // A focus rectangle is taken away by drawing it again with the same bounds; other bounds would
    // leave traces of the first.
    s.canvas->DrawFocusRect({0, 0, 6, 5});
    EXPECT_EQ(Art(s.bitmap), before);
}

TEST(CanvasPixels, DashedPenLeavesGapsTransparentOrInTheBackgroundColour)
{
    Sheet s(30, 2);
    s.canvas->Pen().SetStyle(psDot);
    // The clear brush makes the gaps transparent on the first line: three pixels on, three off.
    s.canvas->Brush().SetStyle(bsClear);
    s.canvas->MoveTo(0, 0);
    s.canvas->LineTo(12, 0);
    // Set after the brush, the explicit mode wins over the clear style, and the gaps now take the
    // background colour. The last gap, columns 9 to 11, is filled too.
    s.canvas->SetBkMode(OPAQUE);
    s.canvas->SetBkColor(clBlue);
    s.canvas->MoveTo(0, 1);
    s.canvas->LineTo(12, 1);
    EXPECT_EQ(Art(s.bitmap), Lines({"###...###.....................", //
                                    "###BBB###BBB.................."}));

    // The alternate pen sets every other pixel and stays one pixel wide whatever its width.
    Sheet a(8, 3);
    a.canvas->Pen().SetStyle(psAlternate);
    a.canvas->Pen().SetWidth(3);
    a.canvas->SetBkMode(TRANSPARENT);
    a.canvas->MoveTo(0, 1);
    // Pixels 0, 2, 4 and 6 are set. The width of 3 would otherwise have coloured the rows above
    // and below.
    a.canvas->LineTo(7, 1);
    EXPECT_EQ(Art(a.bitmap), Lines({"........", "#.#.#.#.", "........"}));
}

TEST(CanvasPixels, ClipRectangleLimitsDrawingAndSaveRestoreBringsItBack)
{
    Sheet s(6, 4);
    // Saved before the clip is narrowed; the number returned tells RestoreDC which state to go
    // back to.
    const Integer saved = s.canvas->SaveDC();
    s.canvas->IntersectClipRect({2, 1, 4, 3});
    EXPECT_EQ(s.canvas->ClipRect(), (TRect{2, 1, 4, 3}));
    s.canvas->FillRect({0, 0, 6, 4});
    s.canvas->RestoreDC(saved);
    EXPECT_EQ(s.canvas->ClipRect(), (TRect{0, 0, 6, 4}));
    s.canvas->Brush().SetColor(clBlue);
    // Painted across the full width after the restore: a clip still in force would have left this
    // row white.
    s.canvas->FillRect({0, 3, 6, 4});
    EXPECT_EQ(Art(s.bitmap), Lines({"......", //
                                    "..RR..", //
                                    "..RR..", //
                                    "BBBBBB"}));
}

TEST(CanvasPixels, ExcludedRectangleStaysUntouched)
{
    Sheet s(5, 3);
    // Only the hole, columns 1 to 3 of row 1, is taken out of the clip; the fill still reaches
    // everything around it.
    s.canvas->ExcludeClipRect({1, 1, 4, 2});
    s.canvas->FillRect({0, 0, 5, 3});
    EXPECT_EQ(Art(s.bitmap), Lines({"RRRRR", //
                                    "R...R", //
                                    "RRRRR"}));
}

TEST(CanvasPixels, HatchedBrushPaintsTheHatchOnly)
{
    Sheet s(9, 3);
    // The hatch lines are eight pixels apart, at columns 0 and 8 here, and the columns between
    // them stay white.
    s.canvas->Brush().SetStyle(bsVertical);
    s.canvas->FillRect({0, 0, 9, 3});
    EXPECT_EQ(Art(s.bitmap), Lines({"R.......R", //
                                    "R.......R", //
                                    "R.......R"}));
}

TEST(CanvasPixels, AnisotropicMappingScalesLogicalUnits)
{
    Sheet s(8, 4);
    // GDI takes the extents only in a scalable mapping mode, so the mode is set first. 100 logical
    // units become 4 pixels across and 2 down: x from 100 to 200 gives columns 4 to 7, y from 50
    // to 150 gives rows 1 and 2.
    s.canvas->SetMapMode(MM_ANISOTROPIC);
    s.canvas->SetWindowExt(100, 100);
    s.canvas->SetViewportExt(4, 2);
    s.canvas->FillRect({100, 50, 200, 150});
    EXPECT_EQ(Art(s.bitmap), Lines({"........", //
                                    "....RRRR", //
                                    "....RRRR", //
                                    "........"}));
}

// Only width 0 is the cosmetic one-pixel pen; any other width is in logical units and grows with the
// mapping, so a frame line keeps its proportion on a printer page or a zoomed page.
TEST(CanvasPixels, PenWidthScalesWithTheMappingExceptWidthZero)
{
    struct Case
    {
        int width;
        int expectedPixels;
    };
    auto blackIn = [](const QString &pixels) { return int(pixels.count(QLatin1Char('#'))); };
    for (const Case &c : {Case{0, 1}, Case{1, 8}, Case{2, 16}}) {
        SCOPED_TRACE(c.width);
        // One logical unit becomes 8 pixels both ways, so widths 1 and 2 should measure 8 and 16
        // pixels while width 0 stays at 1.
        auto scaled = [&](Sheet &s) {
            s.canvas->SetMapMode(MM_ANISOTROPIC);
            s.canvas->SetWindowExt(1, 1);
            s.canvas->SetViewportExt(8, 8);
            s.canvas->Pen().SetWidth(c.width);
            s.canvas->Brush().SetStyle(bsClear);
        };
        Sheet line(64, 64);
        scaled(line);
        line.canvas->MoveTo(0, 4);
        line.canvas->LineTo(8, 4);
        // The line runs at pixel row 32 from column 0 to 64. Column 32 cuts it in the middle, away
        // from its ends, so the black pixels counted there are its thickness.
        QString column;
        for (const QString &row : Rows(line.bitmap))
            column += row.at(32);
        EXPECT_EQ(blackIn(column), c.expectedPixels);

        Sheet frame(64, 64);
        scaled(frame);
        // In pixels the frame runs from 16 to 48, so row 32 crosses only its two upright sides.
        frame.canvas->Rectangle(2, 2, 6, 6);
        EXPECT_EQ(blackIn(Rows(frame.bitmap).at(32)), 2 * c.expectedPixels); // the left and right sides
    }
}

TEST(CanvasPixels, TransparentBitmapLeavesItsKeyColourOut)
{
    TBitmap glyph;
    Paint(glyph, {"F#F", //
                  "FFR"});
    // No key colour was set, yet fuchsia, found in three of the glyph's corners, is reported. It
    // carries an extra high bit, so comparing it with plain clFuchsia would fail.
    EXPECT_EQ(glyph.TransparentColor(), clFuchsia | 0x02000000);
    Sheet s(5, 3);
    s.canvas->Brush().SetColor(clBlue);
    s.canvas->FillRect({0, 0, 5, 3});

    // Having a key colour is not enough: until the bitmap is made transparent, its fuchsia pixels
    // are drawn like the others.
    s.canvas->Draw(1, 0, &glyph);
    EXPECT_EQ(Rows(s.bitmap).at(0).toStdString(), "BF#FB");

    glyph.SetTransparent(true);
    s.canvas->FillRect({0, 0, 5, 3});
    s.canvas->Draw(1, 1, &glyph);
    EXPECT_EQ(Art(s.bitmap), Lines({"BBBBB", //
                                    "BB#BB", //
                                    "BBBRB"}));

    // Naming a colour also switches the mode to tmFixed. With black as the key, the fuchsia pixels
    // are drawn again and the black one drops out.
    glyph.SetTransparentColor(clBlack);
    EXPECT_EQ(glyph.TransparentMode(), tmFixed);
    s.canvas->FillRect({0, 0, 5, 3});
    s.canvas->Draw(1, 1, &glyph);
    EXPECT_EQ(Rows(s.bitmap).at(1).toStdString(), "BFBFB");
}

TEST(CanvasPixels, CopyModesMixSourceAndDestination)
{
    // Source: black, white, blue; destination row: yellow everywhere.
    struct Case
    {
        const char *name;
        TCopyMode mode;
        const char *expected;
    };
    // The modes work bit by bit on the colour channels. Blue and yellow share no bits, so "and"
    // gives black, while "or" and "xor" give white. Merge paint inverts the source before the
    // "or": black becomes white and stays white, white becomes black and lets the yellow through.
    const Case cases[] = {
        {"copy", cmSrcCopy, "#.B"},
        {"and", cmSrcAnd, "#Y#"},
        {"paint (or)", cmSrcPaint, "Y.."},
        {"invert (xor)", cmSrcInvert, "YB."},
        {"not source", cmNotSrcCopy, ".#Y"},
        {"destination inverted", cmDstInvert, "BBB"},
        {"blackness", cmBlackness, "###"},
        {"whiteness", cmWhiteness, "..."},
        {"pattern (brush)", cmPatCopy, "GGG"},
        {"merge paint", cmMergePaint, ".YY"},
    };
    TBitmap source;
    Paint(source, {"#.B"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap dest;
        Blank(dest, 3, 1, clYellow);
        // Only the pattern mode uses the brush; lime reads as 'G' in the expected rows.
        dest.Canvas()->Brush().SetColor(clLime);
        // The mode is taken from the canvas that is copied to, not from the source.
        dest.Canvas()->SetCopyMode(c.mode);
        dest.Canvas()->CopyRect({0, 0, 3, 1}, source.Canvas(), {0, 0, 3, 1});
        EXPECT_EQ(Art(dest), std::string(c.expected));
    }
}

TEST(CanvasPixels, MonochromeConversionsFollowTheContextColours)
{
    // Colour to monochrome: the source's background colour becomes white, everything else black.
    TBitmap colour;
    Paint(colour, {"RBR#"});
    // The brush set on the source canvas supplies the background colour here, so it must be red
    // before the copy. "RBR#" then gives ".#.#".
    colour.Canvas()->Brush().SetColor(clRed);
    TBitmap mono;
    Blank(mono, 4, 1);
    mono.SetMonochrome(true);
    mono.Canvas()->CopyRect({0, 0, 4, 1}, colour.Canvas(), {0, 0, 4, 1});
    EXPECT_EQ(Art(mono), ".#.#");

    // Monochrome to colour: black takes the destination's text colour, white its background colour.
    TBitmap target;
    Blank(target, 4, 1);
    // Both colours are set on the canvas that receives the copy, and before it: ".#.#" becomes
    // "YBYB".
    target.Canvas()->SetTextColor(clBlue);
    target.Canvas()->SetBkColor(clYellow);
    target.Canvas()->CopyRect({0, 0, 4, 1}, mono.Canvas(), {0, 0, 4, 1});
    EXPECT_EQ(Art(target), "YBYB");
}

TEST(CanvasPixels, StretchCopyScalesAndMirrors)
{
    TBitmap source;
    Paint(source, {"#R"});
    TBitmap dest;
    Blank(dest, 4, 2);
    dest.Canvas()->StretchBlt(0, 0, 4, 2, source.Canvas(), 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(Art(dest), Lines({"##RR", "##RR"}));
    // A negative width runs to the left from x = 3, which swaps the two halves. The height of 1
    // leaves the second row alone.
    dest.Canvas()->StretchBlt(3, 0, -4, 1, source.Canvas(), 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(Rows(dest).at(0).toStdString(), "RR##");
}

TEST(CanvasPixels, CopyAtSizeKeepsToTheClipAndTheSource)
{
    TBitmap source;
    Paint(source, {"#RB", "GYF"});
    TBitmap dest;
    Blank(dest, 5, 3);
    // Shifted one to the right, taking a source rectangle that reaches past the source's right edge.
    dest.Canvas()->CopyRect({1, 0, 5, 2}, source.Canvas(), {0, 0, 4, 2});
    // Both rectangles are 4 wide, so nothing is scaled. The source has only three columns, and the
    // fourth, at column 4 of the destination, keeps its white instead of being filled or squeezing
    // the others.
    EXPECT_EQ(Art(dest), Lines({".#RB.", ".GYF.", "....."}));
    // A clip leaves everything outside it as it was.
    Blank(dest, 5, 3);
    dest.Canvas()->IntersectClipRect({2, 1, 4, 3});
    dest.Canvas()->CopyRect({1, 1, 4, 3}, source.Canvas(), {0, 0, 3, 2});
    // Column 1 is clipped away, and the rest must not slide into its place: column 2 still takes
    // source column 1, the 'R' and the 'Y'.
    EXPECT_EQ(Art(dest), Lines({".....", "..RB.", "..YF."}));
}
