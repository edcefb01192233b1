// The About window and its transparent-bitmap control: texts, the web address, and which pixels a logo leaves
// to the window behind it.
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include "app/core/AMTrBmp.h"
#include "app/core/About.h"

#include "platform/controls/Forms.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Red and blue are both full here, so the value reads the same in RGB and BGR order.
constexpr TColor Magenta = 0xFF00FF;
constexpr TColor Backdrop = 0x00FFFF; // yellow in BGR

// A 4 x 2 bitmap: the lower row magenta on the left, blue on the right; the upper row red and magenta.
std::unique_ptr<TBitmap> Logo()
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(4, 2);
    // Indexed [y][x] with row 0 at the top, so the lower-left pixel is pixels[1][0], magenta.
    const TColor pixels[2][4] = {{clRed, Magenta, clRed, Magenta}, {Magenta, Magenta, clBlue, clBlue}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            bitmap->Canvas()->SetPixel(x, y, pixels[y][x]);
    return bitmap;
}

// A TColor keeps red in its lowest byte, a QRgb in its third, so the bytes are swapped: Backdrop
// 0x00FFFF gives red 255, green 255, blue 0. qRgb sets alpha to 255, so a pixel must be opaque to
// compare equal.
QRgb Rgb(TColor color)
{
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TEST(TransparentBitmap, OneColourIsLeftToTheWindowBehind)
{
    struct Case
    {
        const char *name;
        std::function<void(TAMTrBmp *)> setup;
        TColor expectedTransparent;
        const char *expected; // row by row: R red, B blue, . the window behind
    };
    const Case cases[] = {
        {"the lower-left pixel names the colour", [](TAMTrBmp *c) { c->SetPicture(Logo().get()); }, Magenta,
         "R.R...BB"},
        {"a colour set after the picture wins",
         [](TAMTrBmp *c) {
             // The bitmap dies at the end of this statement, before the form is rendered, so the
             // control must not depend on the pointer later.
             c->SetPicture(Logo().get());
             c->SetTransparentColor(clBlue);
         },
         clBlue, "RMRMMM.."},
        {"a colour set before the picture has no effect",
         [](TAMTrBmp *c) {
             // Setting the picture takes the colour from its lower-left pixel again, so red gives
             // way to magenta.
             c->SetTransparentColor(clRed);
             c->SetPicture(Logo().get());
         },
         Magenta, "R.R...BB"},
        {"hidden by its own switch, it paints nothing",
         [](TAMTrBmp *c) {
             c->SetPicture(Logo().get());
             // Hiding affects only the painting: the transparent colour and the size of 4 x 2 are
             // still expected below.
             c->SetVisible(false);
         },
         Magenta, "........"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *form = new TForm(nullptr);
        form->SetColor(Backdrop);
        form->SetBounds(0, 0, 60, 40);
        auto *control = new TAMTrBmp(form);
        control->SetParent(form);
        // The width before a picture is set; the 4 expected after the setup therefore shows that
        // the picture resized the control.
        EXPECT_EQ(control->Width(), 105);
        control->SetLeft(5);
        control->SetTop(6);
        c.setup(control);
        EXPECT_EQ(control->TransparentColor(), c.expectedTransparent);
        EXPECT_EQ(control->Width(), 4);
        EXPECT_EQ(control->Height(), 2);
        // The form is rendered, not the control alone, so that the backdrop shows through where
        // the logo leaves pixels out.
        const QImage image = kbtest::RenderControl(form);
        QString seen;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                // The offsets 5 and 6 are the control's Left and Top set above.
                const QRgb pixel = image.pixel(5 + x, 6 + y);
                // A colour outside the four known ones becomes '?', which no expected string
                // contains, so a blended or shifted pixel fails the case.
                seen += pixel == Rgb(clRed)      ? u'R'
                        : pixel == Rgb(clBlue)   ? u'B'
                        : pixel == Rgb(Magenta)  ? u'M'
                        : pixel == Rgb(Backdrop) ? u'.'
                                                 : u'?';
            }
        EXPECT_EQ(seen, QString::fromLatin1(c.expected));
        form->Free();
    }
}

TEST(TransparentBitmap, AColourWithoutAPictureIsIgnored)
{
    TAMTrBmp control(nullptr);
    control.SetTransparentColor(clRed);
    EXPECT_EQ(control.TransparentColor(), clNone);
}

TEST(AboutWindow, ShowsTheProgramAndOpensItsWebAddress)
{
    auto *window = new TfrmAbout(nullptr);
    EXPECT_EQ(window->Caption(), QStringLiteral("Über Orvia Kontoria Kassenbuch"));
    EXPECT_EQ(window->lbProgramm->Caption(), QStringLiteral("Orvia Kontoria Kassenbuch"));
    EXPECT_EQ(window->lbVersion->Caption(), QStringLiteral("Version 1.1"));
    EXPECT_EQ(window->ClientWidth(), 632);
    EXPECT_EQ(window->ClientHeight(), 521);
    EXPECT_EQ(window->AMTrBmp2->TransparentColor(), clSilver);
    EXPECT_EQ(window->AMTrBmp3->TransparentColor(), clWhite);
    EXPECT_FALSE(window->SpeedBar1->Options().Contains(sbAllowDrag));

    window->Label16->Click();
    // An assertion that ends the test, because front() on an empty list would be undefined.
    ASSERT_EQ(kbtest::Processes().Calls().size(), 1u);
    EXPECT_EQ(kbtest::Processes().Calls().front().What, QStringLiteral("open"));
    EXPECT_EQ(kbtest::Processes().Calls().front().Target, QStringLiteral("https://") + SWebAdresse);
    EXPECT_TRUE(window->Label16->Enabled());

    const QImage image = kbtest::RenderControl(window);
    kbtest::SaveScreenshot(window, QStringLiteral("about"));
    // The silver around the distributor's mark is the panel's colour, not silver.
    const QPoint corner(window->AMTrBmp2->Left() + 1, window->AMTrBmp2->Top() + 1);
    // The corner lies one pixel inside the logo; four less each way is three pixels outside it, on
    // the bare panel.
    EXPECT_EQ(image.pixel(corner), image.pixel(corner.x() - 4, corner.y() - 4));
    // Without this check, a silver panel would let the comparison above pass even if the logo
    // painted its silver.
    EXPECT_NE(image.pixel(corner), Rgb(clSilver));

    window->btnOk->ClickButton();
    EXPECT_EQ(window->ModalResult(), mrOk);
    window->Free();
}

} // namespace
