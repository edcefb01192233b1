// Drawing and window utilities: cells, transparent and embossed drawing, checker, screen frames, rectangles,
// queued messages, shortened text and command lines.
#include "controls/CtlUtils.h"
#include "platform/controls/Forms.h"
#include "platform/controls/WindowSystem.h"
#include "platform/graphics/Screen.h"
#include "tests/platform/graphics/PixelArt.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <thread>

using namespace pixelart;

namespace {

// A parent that paints a red square at (2, 2) of its client area into whatever context it is given.
class TMarkedPanel : public TCustomControl
{
public:
    using TCustomControl::TCustomControl;
    // The tests read these after painting: how often the parent was asked to paint, and whether
    // csPaintCopy was set at that moment.
    int paints = 0;
    bool copyWhilePainting = false;

protected:
    void PaintWindow(TCanvas *DC) override
    {
        ++paints;
        // The state has to be sampled in here, because the flag is set only for the length of the
        // copy and is gone again when the caller looks.
        copyWhilePainting = ControlState().Contains(csPaintCopy);
        DC->Brush().SetColor(clRed);
        DC->FillRect({2, 2, 4, 4});
    }
};

// A graphic control that fills itself in its colour into the context the paint message brings.
class TFilledShape : public TGraphicControl
{
public:
    // The shape has a parent but no owner, so the test that declares it keeps it. Declared after
    // its panel it is destroyed before it, and the order of declaration is also the order in the
    // parent's list, which decides what lies beneath what.
    TFilledShape(TWinControl *parent, TRect bounds, TColor color) : TGraphicControl(nullptr), FColor(color)
    {
        SetParent(parent);
        SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    }
    int paints = 0;
    bool copyWhilePainting = false;

protected:
    void Dispatch(TMessage &Message) override
    {
        // Only a paint message that brings a context in WParam is handled here; everything else, a
        // paint without one included, goes the usual way of the base class.
        if (Message.Msg != WM_PAINT || !Message.WParam)
            return TGraphicControl::Dispatch(Message);
        ++paints;
        copyWhilePainting = ControlState().Contains(csPaintCopy);
        auto *dc = reinterpret_cast<TCanvas *>(Message.WParam);
        dc->Brush().SetColor(FColor);
        dc->FillRect({-10, -10, 100, 100}); // the context's clipping keeps it to the shape
    }

private:
    TColor FColor;
};

// A transparent control that asks for its background whenever it paints.
class TSeeThrough : public TGraphicControl
{
public:
    using TGraphicControl::TGraphicControl;
    TBitmap image{10, 10};
    int depth = 0, deepest = 0;

protected:
    void Paint() override
    {
        // The counter goes up on entry and down on exit, so a Paint called from within
        // PaintParentBackground would see a depth of 2. The deepest value keeps that after the
        // nested call has returned.
        deepest = std::max(deepest, ++depth);
        PaintParentBackground(this, image.Canvas());
        --depth;
    }
};

// Controls that draw only the usual way, through their own canvas in Paint: a panel with a red block at
// (2, 2)..(14, 12), a graphic control filled in one colour, and a transparent graphic control that shows the
// copy of what lies behind it.
class TCanvasPanel : public TCustomControl
{
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override
    {
        Canvas()->Brush().SetColor(clRed);
        Canvas()->FillRect({2, 2, 14, 12});
    }
};

// Unlike TFilledShape it never sees the context of the message. It draws on its own canvas, so it
// lands in a background copy only if that canvas is directed there for the time of the copy.
class TCanvasSwatch : public TGraphicControl
{
public:
    TCanvasSwatch(TWinControl *parent, TRect bounds, TColor color) : TGraphicControl(nullptr), FColor(color)
    {
        SetParent(parent);
        SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    }

protected:
    void Paint() override
    {
        Canvas()->Brush().SetColor(FColor);
        Canvas()->FillRect({0, 0, Width(), Height()});
    }

private:
    TColor FColor;
};

class TSeeThroughCopy : public TGraphicControl
{
public:
    explicit TSeeThroughCopy(TWinControl *parent) : TGraphicControl(nullptr) { SetParent(parent); }
    TBitmap copy;

protected:
    void Paint() override
    {
        // The copy must have the control's size before it is filled. It stays in the member after
        // painting, so a test can compare what was copied with what reached the window.
        copy.SetSize(Width(), Height());
        PaintParentBackground(this, copy.Canvas());
        Canvas()->Draw(0, 0, &copy);
    }
};

// Cuts the area out of a rendered window, in the window's coordinates, and returns it as letter
// rows, so that it can be compared with the rows of a bitmap.
QStringList RowsOf(const QImage &image, TRect area)
{
    TBitmap bitmap;
    bitmap.LoadFromImage(image.copy(area.Left, area.Top, area.Width(), area.Height()));
    return Rows(bitmap);
}

} // namespace

// The strip is 6 x 4, so 3 columns and 2 rows give cells of 2 x 2. Index 5 is column 5 % 3 = 2 and
// row 5 / 3 = 1, which starts at (4, 2) and reads YF over FY. A negative index is raised to 0, and
// 0 columns to 1, which makes the cell the full 6 pixels wide.
TEST(CtlUtils, CopyBitmapCellCutsRowMajorCellsAndKeepsTransparency)
{
    TBitmap strip;
    Paint(strip, {"RRGGBB", //
                  "RRGGBB", //
                  "##..YF", //
                  "##..FY"});
    strip.SetTransparent(true);
    struct Case
    {
        const char *name;
        Integer cols, index, rows;
        std::string expected;
    };
    const Case cases[] = {
        {"first cell", 3, 0, 2, Lines({"RR", "RR"})},
        {"second row, last column", 3, 5, 2, Lines({"YF", "FY"})},
        {"negative index is the first cell", 3, -4, 2, Lines({"RR", "RR"})},
        {"no columns count as one", 0, 0, 2, Lines({"RRGGBB", "RRGGBB"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap cell;
        CopyBitmapCell(&strip, &cell, c.cols, c.index, c.rows);
        EXPECT_EQ(Art(cell), c.expected);
        EXPECT_TRUE(cell.Transparent());
        // The strip's automatic colour (its bottom-left pixel) becomes the cell's fixed one.
        EXPECT_EQ(cell.TransparentColor(), clBlack | 0x02000000);
    }
}

// With two columns the cell with index 1 covers x 2 and 3 of the icon. Its red pixel at (3, 1)
// therefore lands at (1, 1) of the cell, and the transparent pixels show the silver ground.
TEST(CtlUtils, CopyBitmapCellDrawsOtherGraphicsOnSilver)
{
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(3, 1, qRgb(255, 0, 0));
    TIcon icon;
    icon.SetImage(image);
    TBitmap cell;
    CopyBitmapCell(&icon, &cell, 2, 1, 1);
    EXPECT_EQ(Art(cell), Lines({"SS", "SR"}));
}

// The glyph is drawn at x = 1 on a blue 4 x 3 ground, so column 0 stays blue throughout. A target
// size of 0 x 0 means the glyph's own size, and a source of zeros the whole glyph. clDefault gives
// the same picture as fuchsia because the bottom-left pixel is fuchsia. Stretched to three rows,
// the upper source row is used twice.
TEST(CtlUtils, TransparentDrawingLeavesTheKeyColourOut)
{
    TBitmap glyph;
    Paint(glyph, {"F#", //
                  "FR"});
    struct Case
    {
        const char *name;
        TColor transparent;
        Integer dstW, dstH;
        std::string expected;
    };
    const Case cases[] = {
        {"named colour", clFuchsia, 0, 0, Lines({"BB#B", "BBRB", "BBBB"})},
        {"bottom-left pixel", clDefault, 0, 0, Lines({"BB#B", "BBRB", "BBBB"})},
        {"another colour", clRed, 0, 0, Lines({"BF#B", "BFBB", "BBBB"})},
        {"no transparency", clNone, 0, 0, Lines({"BF#B", "BFRB", "BBBB"})},
        {"stretched", clFuchsia, 2, 3, Lines({"BB#B", "BB#B", "BBRB"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap target;
        Blank(target, 4, 3, clBlue);
        DrawBitmapTransparentRect(target.Canvas(), &glyph, c.transparent, 1, 0, c.dstW, c.dstH, 0, 0, 0, 0);
        EXPECT_EQ(Art(target), c.expected);
    }
    TBitmap target;
    Blank(target, 2, 2, clBlue);
    DrawBitmapTransparent(target.Canvas(), 0, 0, &glyph, clFuchsia);
    EXPECT_EQ(Art(target), Lines({"B#", "BR"}));
}

TEST(CtlUtils, EmbossedGlyphRaisesTheOutlinePixels)
{
    TBitmap glyph;
    Paint(glyph, {"#...", //
                  ".#..", //
                  "...."});
    // The outline pixels are (0, 0) and (1, 1). The highlight goes to (1, 1) and (2, 2), then the
    // shadow to the outline pixels themselves, so at (1, 1) the shadow covers it and only (2, 2)
    // stays white. Drawn the other way round, (1, 1) would be white.
    const auto disabled = CreateDisabledGlyph(&glyph, clBlack);
    // Highlight one pixel down-right, the shadow in place over it, the rest button face.
    EXPECT_EQ(Art(*disabled), Lines({"DSSS", //
                                     "SDSS", //
                                     "SS.S"}));
    // The last argument switches the highlight off: only the background and the shadow colour
    // appear, and the white passed for the highlight shows up nowhere.
    const auto flat = CreateEmbossedBitmap(&glyph, clBlack, clYellow, clWhite, clRed, false);
    EXPECT_EQ(Art(*flat), Lines({"RYYY", //
                                 "YRYY", //
                                 "YYYY"}));
    // Another outline colour picks other pixels.
    const auto byWhite = CreateEmbossedBitmap(&glyph, clWhite, clYellow, clBlue, clRed, false);
    EXPECT_EQ(Art(*byWhite), Lines({"YRRR", //
                                    "RYRR", //
                                    "RRRR"}));
    // A monochrome glyph is first made colour again, black and white as they are.
    TBitmap mono;
    mono.Assign(glyph);
    mono.SetMonochrome(true);
    EXPECT_EQ(Art(*CreateDisabledGlyph(&mono, clBlack)), Art(*disabled));
    // The conversion to colour must happen on a copy, so the caller's glyph is still monochrome
    // afterwards.
    EXPECT_TRUE(mono.Monochrome());
    // No glyph gives an empty bitmap, not a null pointer, so callers can use the result without
    // asking.
    EXPECT_TRUE(CreateDisabledGlyph(nullptr, clBlack)->Empty());
}

// The entry's mask decides here, not its colours: red and green both count as outline because
// neither is the masked fuchsia. The entry is only 3 x 2, yet its highlight reaches (2, 2), one
// row below it, so whoever draws it needs a pixel of room to the right and below.
TEST(CtlUtils, DisabledImageListEntryIsEmbossedOnTheCanvas)
{
    TImageList list(nullptr, 3, 2);
    TBitmap strip;
    Paint(strip, {"RFF", //
                  "FGF"});
    list.AddMasked(&strip, clFuchsia);
    TBitmap target;
    Blank(target, 4, 3, clSilver);
    target.Canvas()->Brush().SetColor(clYellow);
    DrawImageListDisabled(&list, target.Canvas(), 0, 0, 0, clWhite, clGray, true);
    EXPECT_EQ(Art(target), Lines({"DSSS", //
                                  "SDSS", //
                                  "SS.S"}));
    // Drawing needs brush colours of its own, but the caller's brush has to come back unchanged.
    EXPECT_EQ(target.Canvas()->Brush().Color(), clYellow);
}

TEST(CtlUtils, CheckerBitmapAlternatesByParity)
{
    // The first colour goes where x + y is odd, the second where it is even: (0, 0) is white and
    // (1, 0) blue. With an even side of 8 the pattern continues without a seam when it is used as
    // a tile.
    const auto checker = CreateCheckerBitmap(clBlue, clWhite);
    const QStringList rows = Rows(*checker);
    ASSERT_EQ(rows.size(), 8);
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(rows.at(y).toStdString(), y % 2 == 0 ? ".B.B.B.B" : "B.B.B.B.");
}

// The control sits at (10, 10), so everything moves by -10. The blue shape at x 8 to 11 and y 12
// to 13 becomes x -2 to 1 and y 2 to 3, which leaves two blue columns in rows 2 and 3. The panel's
// red square at (2, 2) falls outside the target, and the target is one pixel larger each way than
// the control to show that the parent is not clipped to the control.
TEST(CtlUtils, ParentBackgroundHoldsTheParentAndTheGraphicControlsBeneath)
{
    TMarkedPanel panel(nullptr);
    panel.SetBounds(0, 0, 40, 30);
    panel.SetColor(clYellow);
    // Shapes before the control in the parent's list lie beneath it; only visible overlapping ones paint.
    TFilledShape under(&panel, Bounds(8, 12, 4, 2), clBlue);
    TFilledShape hidden(&panel, Bounds(10, 10, 6, 6), clLime);
    hidden.SetVisible(false);
    TFilledShape apart(&panel, Bounds(30, 20, 4, 4), clNavy);
    TFilledShape control(&panel, Bounds(10, 10, 6, 4), clWhite);
    TFilledShape above(&panel, Bounds(10, 10, 6, 6), clAqua);

    TBitmap target;
    Blank(target, 7, 5, clSilver);
    PaintParentBackground(&control, target.Canvas());
    // The parent clips to its client area only; the blue shape at (8..11, 12..13) to its own size.
    EXPECT_EQ(Art(target), Lines({"YYYYYYY", //
                                  "YYYYYYY", //
                                  "BBYYYYY", //
                                  "BBYYYYY", //
                                  "YYYYYYY"}));
    EXPECT_EQ(panel.paints, 1);
    EXPECT_TRUE(panel.copyWhilePainting);
    EXPECT_TRUE(under.copyWhilePainting);
    // One sum covers the four reasons not to paint: invisible, not overlapping, the control
    // itself, and a shape later in the list.
    EXPECT_EQ(hidden.paints + apart.paints + control.paints + above.paints, 0);
    EXPECT_FALSE(panel.ControlState().Contains(csPaintCopy));
    EXPECT_FALSE(under.ControlState().Contains(csPaintCopy));

    // The parent's own drawing lands shifted by the control's position; the context is left as it was.
    TBitmap atCorner;
    Blank(atCorner, 4, 4, clSilver);
    TFilledShape corner(&panel, Bounds(1, 1, 4, 4), clWhite);
    PaintParentBackground(&corner, atCorner.Canvas());
    // With the control at (1, 1) the red square at (2, 2) to (3, 3) moves to (1, 1) to (2, 2), the
    // middle of the 4 x 4 target.
    EXPECT_EQ(Art(atCorner), Lines({"YYYY", "YRRY", "YRRY", "YYYY"}));
    EXPECT_EQ(atCorner.Canvas()->ViewportOrg(), (TPoint{0, 0}));
    EXPECT_FALSE(atCorner.Canvas()->HasClip());

    TFilledShape orphan(nullptr, Bounds(0, 0, 2, 2), clWhite);
    // A control without a parent and no control at all have no background to copy; both calls have
    // to return quietly.
    PaintParentBackground(&orphan, atCorner.Canvas());
    PaintParentBackground(nullptr, atCorner.Canvas());
}

// The form paints its transparent child, which asks the form to paint again into its image. If the
// child took part in that second round it would call itself without end, so a control is left out
// of its own background.
TEST(CtlUtils, ATransparentControlPaintsItsBackgroundWithoutPaintingItselfAgain)
{
    TForm form(nullptr);
    static_cast<TControl &>(form).SetBounds(0, 0, 60, 40);
    form.SetColor(clYellow);
    auto *control = new TSeeThrough(&form);
    control->SetParent(&form);
    control->SetBounds(5, 5, 10, 10);
    kbtest::RenderControl(&form);
    EXPECT_EQ(control->deepest, 1);
    // The first ten letters are the first row of the image: the form's yellow, with nothing of the
    // control in it.
    EXPECT_EQ(Art(control->image).substr(0, 10), "YYYYYYYYYY");
}

TEST(CtlUtils, ParentBackgroundHoldsWhatTheParentAndASiblingDrawOnTheirCanvas)
{
    TForm form(nullptr);
    static_cast<TControl &>(form).SetBounds(0, 0, 60, 40);
    auto *panel = new TCanvasPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 30, 20);
    panel->SetColor(clYellow);
    TCanvasSwatch sibling(panel, Bounds(8, 8, 4, 4), clBlue);
    TSeeThroughCopy control(panel);
    control.SetBounds(10, 10, 6, 4);

    const QImage window = kbtest::RenderControl(panel);
    // Behind the control: the sibling's corner, the end of the panel's red block, the panel's yellow.
    const QStringList behind = {"BBRRYY", "BBRRYY", "YYYYYY", "YYYYYY"};
    EXPECT_EQ(Rows(control.copy), behind);
    // On the window the copy shows in the control's place, and what was painted before it is still there.
    EXPECT_EQ(RowsOf(window, Bounds(10, 10, 6, 4)), behind);
    // This strip lies above and left of the control, from (7, 7). Row 7 is still the red block;
    // row 8 has the sibling at x 8 to 11 with red on both sides. A copy that went to the window by
    // mistake would have wiped them out.
    EXPECT_EQ(RowsOf(window, Bounds(7, 7, 6, 2)), QStringList({"RRRRRR", "RBBBBR"}));
}

TEST(CtlUtils, ParentBackgroundHoldsWhatAFormDrawsOnItsCanvas)
{
    TForm form(nullptr);
    static_cast<TControl &>(form).SetBounds(0, 0, 100, 100);
    form.SetColor(clYellow);
    // The drawing sits in an event handler and goes to the form's canvas, so this canvas too must
    // point at the copy while the background is fetched. The red block ends at x 13 and y 11,
    // which gives four red columns in the control's upper two rows.
    form.OnPaint = [&form](TObject *) {
        form.Canvas()->Brush().SetColor(clRed);
        form.Canvas()->FillRect({2, 2, 14, 12});
    };
    TSeeThroughCopy control(&form);
    control.SetBounds(10, 10, 6, 4);

    kbtest::RenderControl(&form);
    EXPECT_EQ(Rows(control.copy), QStringList({"RRRRYY", "RRRRYY", "YYYYYY", "YYYYYY"}));
}

TEST(CtlUtils, InvertedFrameIsRemovedByDrawingItAgain)
{
    TCanvas *screen = ScreenCanvas();
    // One pixel serves as the reference for all three points, which assumes that the screen has a
    // single colour in this area. With a thickness of 3 the pixels at 10 and 12 belong to the
    // frame, while (20, 20) lies inside it and must not change.
    const TColor before = screen->Pixel(10, 10);
    DrawInvertedFrame(Bounds(10, 10, 20, 20), 3);
    EXPECT_NE(screen->Pixel(10, 10), before);
    EXPECT_NE(screen->Pixel(12, 12), before);
    EXPECT_EQ(screen->Pixel(20, 20), before);
    DrawInvertedFrame(Bounds(10, 10, 20, 20), 3);
    EXPECT_EQ(screen->Pixel(10, 10), before);
    EXPECT_EQ(screen->Pixel(12, 12), before);
}

TEST(CtlUtils, BeepGoesThroughTheReplaceableHandler)
{
    int beeps = 0;
    SetBeepHandler([&] { ++beeps; });
    Beep();
    Beep();
    // The handler refers to a local counter, so it is taken out before the test ends and the
    // counter goes away.
    SetBeepHandler(nullptr);
    EXPECT_EQ(beeps, 2);
}

TEST(CtlUtils, RectanglesAndColours)
{
    const TRect r{2, 3, 10, 7};
    EXPECT_EQ(RectWidth(r), 8);
    EXPECT_EQ(RectHeight(r), 4);
    struct Case
    {
        TPoint p;
        bool inside;
    };
    // The right and bottom edges belong to the rectangle here: (10, 7) is inside, and only 11 and
    // 8 are out. The width of 8 and height of 4 above are still plain differences of the edges.
    for (const Case &c :
         {Case{{2, 3}, true}, Case{{10, 7}, true}, Case{{11, 7}, false}, Case{{1, 5}, false}, Case{{5, 8}, false}}) {
        SCOPED_TRACE(testing::Message() << c.p.X << "," << c.p.Y);
        EXPECT_EQ(PointInRectInclusive(c.p, r), c.inside);
    }
    // A system colour is first resolved to its real value, here silver, and then gets the high
    // byte 0x02; a plain colour such as red only gets the high byte.
    EXPECT_EQ(PaletteColor(clBtnFace), 0x02C0C0C0);
    EXPECT_EQ(PaletteColor(clRed), 0x020000FF);
    EXPECT_EQ(StringIdentity(QStringLiteral("abc")), QStringLiteral("abc"));
}

// The right and bottom edges are corrected first, the left and top ones last, so those win when
// both cannot be met. The 700 wide rectangle is moved left by 800 - 640 = 160 to -60 and then back
// to 0, and its right side hangs over. An ordinary one at 600 to 700 just moves by 60 to 540.
TEST(CtlUtils, FitRectToScreenMovesWithoutResizing)
{
    struct Case
    {
        const char *name;
        TRect in, out;
    };
    const Case cases[] = {
        {"inside stays", {10, 10, 110, 60}, {10, 10, 110, 60}},
        {"off the right", {600, 10, 700, 60}, {540, 10, 640, 60}},
        {"off the top left", {-20, -5, 80, 45}, {0, 0, 100, 50}},
        {"off the bottom", {10, 450, 110, 500}, {10, 430, 110, 480}},
        {"wider than the screen keeps its left edge on it", {100, 0, 800, 10}, {0, 0, 700, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TRect r = c.in;
        FitRectToScreen(r, {640, 480});
        EXPECT_EQ(r, c.out);
    }
}

// The limits are measured with the same canvas and font as the shortening, so the test does not
// depend on the widths of the installed font. A text that fits exactly is returned unchanged.
TEST(CtlUtils, EllipsizeTextShortensFromTheEnd)
{
    TBitmap b(1, 1);
    TCanvas *canvas = b.Canvas();
    canvas->Font().SetName(QStringLiteral("Arial"));
    canvas->Font().SetSize(10);
    const QString text = QStringLiteral("Kassenbuch");
    EXPECT_EQ(EllipsizeText(text, canvas, canvas->TextWidth(text)), text);
    // The first shortening takes two characters.
    EXPECT_EQ(EllipsizeText(text, canvas, canvas->TextWidth(QStringLiteral("Kassenbu..."))),
              QStringLiteral("Kassenbu..."));
    // One pixel of slack is not enough for another letter, so the result is the same as for an
    // exact fit.
    EXPECT_EQ(EllipsizeText(text, canvas, canvas->TextWidth(QStringLiteral("Kasse...")) + 1),
              QStringLiteral("Kasse..."));
    // When not even the dots fit, the dots are what is left.
    EXPECT_EQ(EllipsizeText(text, canvas, 0), QStringLiteral("..."));
    // An empty text stays empty even with no room at all; dots appear only where something was cut
    // off.
    EXPECT_EQ(EllipsizeText(QString(), canvas, 0), QString());
}

// The parameters are not cut out of the line but put together again from the tokens: one blank
// between them, and quotes only around a token with a blank or tab in it. So a"b c"d is a single
// token, ab cd, and comes back as "ab cd" in quotes. The count leaves the program name out.
TEST(CtlUtils, CommandLineTokensAndSplitting)
{
    struct Case
    {
        const char *name;
        QString line;
        QString fileName, params;
        Integer count;
    };
    const Case cases[] = {
        {"program only", QStringLiteral("kasse.exe"), QStringLiteral("kasse.exe"), QString(), 0},
        {"blanks and tabs separate", QStringLiteral("  kasse.exe\t/a   b "), QStringLiteral("kasse.exe"),
         QStringLiteral("/a b"), 2},
        {"quoted program and parameter", QStringLiteral("\"C:\\Program Files\\k.exe\" \"Kasse 1999.db\" x"),
         QStringLiteral("C:\\Program Files\\k.exe"), QStringLiteral("\"Kasse 1999.db\" x"), 2},
        {"quotes inside a token are dropped", QStringLiteral("k a\"b c\"d"), QStringLiteral("k"),
         QStringLiteral("\"ab cd\""), 1},
        {"a quoted tab is re-quoted", QStringLiteral("k \"a\tb\""), QStringLiteral("k"), QStringLiteral("\"a\tb\""), 1},
        {"empty quotes are no token", QStringLiteral("k \"\" y"), QStringLiteral("k"), QStringLiteral("y"), 1},
        {"nothing", QStringLiteral("   "), QString(), QString(), 0},
        {"a NUL ends the line", QStringLiteral("k a") + QChar(0) + QStringLiteral(" b"), QStringLiteral("k"),
         QStringLiteral("a"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both start with a text of their own, so the blank line shows that the outputs are
        // emptied and not just left alone.
        QString fileName = QStringLiteral("old"), params = QStringLiteral("old");
        SplitCommandLine(c.line, fileName, params);
        EXPECT_EQ(fileName, c.fileName);
        EXPECT_EQ(params, c.params);
        EXPECT_EQ(ParamCount(c.line), c.count);
    }
    // Index 1 is the first parameter after the program, so 2 gives the quoted one, without its
    // quotes. An index past the end gives an empty string.
    EXPECT_EQ(ParamStr(QStringLiteral("k a \"b c\""), 2), QStringLiteral("b c"));
    EXPECT_EQ(ParamStr(QStringLiteral("k a"), 5), QString());
    // A token longer than any fixed buffer comes back whole.
    const QString longToken(300, QLatin1Char('x'));
    EXPECT_EQ(ParamStr(QStringLiteral("k ") + longToken, 1), longToken);
}

TEST(CtlUtils, CenterWindowOnScreenKeepsTheSizeAndStaysOnTheScreen)
{
    const TSize screen = ScreenSize();
    struct Case
    {
        const char *name;
        Integer width, height;
        TPoint expected;
    };
    // Odd sizes leave the rounding to the integer division, as in the function. For the wide form
    // the centred position would be -40 / 2 = -20, and it is held at 0 so that the left edge stays
    // reachable.
    const Case cases[] = {
        {"smaller than the screen", 201, 101, {(screen.cx - 201) / 2, (screen.cy - 101) / 2}},
        {"wider than the screen", screen.cx + 40, 100, {0, (screen.cy - 100) / 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TForm form(nullptr);
        static_cast<TControl &>(form).SetBounds(3, 4, c.width, c.height);
        // The function works on a window handle, so the window has to exist before the handle is
        // passed on.
        form.HandleNeeded();
        CenterWindowOnScreen(form.Handle());
        EXPECT_EQ((TPoint{form.Left(), form.Top()}), c.expected);
        EXPECT_EQ(form.Width(), c.width);
        EXPECT_EQ(form.Height(), c.height);
    }
    // A zero handle names no window, and the call has to do nothing.
    CenterWindowOnScreen(0);
}

TEST(CtlUtils, OwnThreadIsActiveOnTheWindowThreadOnly)
{
    TForm form(nullptr);
    static_cast<TControl &>(form).SetBounds(0, 0, 50, 50);
    form.Show();
    form.Widget()->activateWindow();
    // Activation arrives as an event, so the queue has to be worked off before the question is
    // asked.
    Application->ProcessMessages();
    EXPECT_TRUE(IsOwnThreadActive());
    // It starts as true so that the false at the end can only come from the worker. The join comes
    // before the check, so the value is written by then.
    bool fromWorker = true;
    std::thread worker([&] { fromWorker = IsOwnThreadActive(); });
    worker.join();
    EXPECT_FALSE(fromWorker);
}

TEST(CtlUtils, RemovePendingMessageTakesOneAndKeepsAQuitRequest)
{
    std::vector<Cardinal> delivered;
    const HWND wnd = AllocateHWnd([&](TMessage &m) { delivered.push_back(m.Msg); });
    PostMessage(wnd, WM_USER + 1);
    PostMessage(wnd, WM_USER + 2);
    PostMessage(wnd, WM_USER + 1);
    // Of the two equal messages the older one goes: what arrives is 2 and then 1. Removing the
    // newer one would have left 1 and then 2.
    RemovePendingMessage(wnd, WM_USER + 1);
    ProcessPostedMessages();
    EXPECT_EQ(delivered, (std::vector<Cardinal>{WM_USER + 2, WM_USER + 1}));

    PostQuitMessage(3);
    // A quit request must not get lost when it is picked out of the queue: it is still pending
    // afterwards, with its exit code of 3.
    RemovePendingMessage(0, WM_QUIT);
    EXPECT_TRUE(QuitRequested());
    EXPECT_EQ(QuitExitCode(), 3);
    // The request is shared state outside this test, so it is cleared here, or it would still be
    // pending for the tests that follow.
    ClearQuitRequest();
    DeallocateHWnd(wnd);
}
