// The speed button on a form: mouse messages, groups through the parent, the repeat timer on the test
// clock, accelerators, help and modal results, the drop-down menu; the glyph object and its pooled lists.
#include "controls/ExCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "tests/controls/MouseMessages.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ButtonForm
{
    // Owns the buttons created by AddButton and frees them with itself.
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TExSpeedButton *button = nullptr;
    int clicks = 0;

    ButtonForm()
    {
        static_cast<TControl *>(form.get())->SetBounds(0, 0, 200, 100);
        button = AddButton(10, 10);
        // The handler holds a pointer to this object, so a ButtonForm must not be copied or moved
        // once it is built.
        button->OnClick = [this](TObject *) { ++clicks; };
    }
    TExSpeedButton *AddButton(int left, int top)
    {
        // The form is both owner and parent: as owner it frees the button, as parent it shows it.
        auto *b = new TExSpeedButton(form.get());
        b->SetParent(form.get());
        b->SetBounds(left, top, 25, 25);
        return b;
    }
};

using controltest::Move;
using controltest::Press;
using controltest::Release;

TEST(ExSpeedButton, ReleaseEdgesThroughMouseMessages)
{
    struct Case
    {
        const char *name;
        TPoint release;
        int clicks;
    };
    // Points are relative to the button, which is 25 x 25. The bottom edge y = 25 still counts as
    // inside, while x = 25 is already outside.
    const Case cases[] = {
        {"inside", {12, 12}, 1},
        {"bottom edge counts as inside", {12, 25}, 1},
        {"right edge is outside", {25, 12}, 0},
        {"above the button", {12, -1}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh form for each case lets the click count start at 0.
        ButtonForm f;
        Press(f.button, 5, 5);
        EXPECT_EQ(f.button->State(), bsDown);
        Move(f.button, c.release.X, c.release.Y);
        Release(f.button, c.release.X, c.release.Y);
        EXPECT_EQ(f.clicks, c.clicks);
        EXPECT_EQ(f.button->State(), bsUp);
    }
}

TEST(ExSpeedButton, GroupThroughTheParent)
{
    ButtonForm f;
    f.form->HandleNeeded();
    // The buttons stand 30 pixels apart and are 25 wide, so they do not overlap.
    TExSpeedButton *second = f.AddButton(40, 10);
    TExSpeedButton *otherGroup = f.AddButton(70, 10);
    f.button->SetGroupIndex(1);
    second->SetGroupIndex(1);
    otherGroup->SetGroupIndex(2);
    // Down in another group, this button shows that a press in group 1 stays within its group.
    otherGroup->SetDown(true);
    f.button->SetDown(true);

    Press(second, 5, 5);
    Release(second, 5, 5);
    EXPECT_TRUE(second->Down());
    EXPECT_FALSE(f.button->Down()) << "the other button of the group comes up";
    EXPECT_EQ(f.button->State(), bsUp);
    EXPECT_TRUE(otherGroup->Down());

    // A click on the down button leaves it down and still clicks.
    second->OnClick = [&](TObject *) { ++f.clicks; };
    // The handler was attached after the first click on this button, so only this one is counted.
    Press(second, 5, 5);
    Release(second, 5, 5);
    EXPECT_TRUE(second->Down());
    EXPECT_EQ(f.clicks, 1);

    // AllowAllUp reaches the whole group; then the down button can be released.
    f.button->SetAllowAllUp(true);
    // Set on the first button only, the property must arrive at the other member of group 1 and
    // stop there.
    EXPECT_TRUE(second->AllowAllUp());
    EXPECT_FALSE(otherGroup->AllowAllUp());
    // The same click that left the button down before now brings it up.
    Press(second, 5, 5);
    Release(second, 5, 5);
    EXPECT_FALSE(second->Down());
}

TEST(ExSpeedButton, RepeatFollowsTheTestClock)
{
    ButtonForm f;
    f.button->SetAllowTimer(true);
    Press(f.button, 5, 5);
    // The steps below move the mouse off the button and back, and the button can follow that only
    // while it holds the capture.
    ASSERT_EQ(GetCaptureControl(), f.button);
    // Stops one millisecond short of the first repeat at 500, so the next step hits the limit
    // exactly.
    kbtest::Clock().Advance(499);
    EXPECT_EQ(f.clicks, 0) << "first repeat after InitPause";
    kbtest::Clock().Advance(1);
    EXPECT_EQ(f.clicks, 1);
    // Two more clicks within 250 ms mean an interval above 83 and not above 125 ms.
    kbtest::Clock().Advance(250);
    EXPECT_EQ(f.clicks, 3) << "then every RepeatInterval";

    // Column 40 lies outside the width of 25, while the mouse button stays pressed.
    Move(f.button, 40, 5);
    kbtest::Clock().Advance(100);
    EXPECT_EQ(f.clicks, 3) << "no repeat while the mouse is off the button";
    Move(f.button, 5, 5);
    // The clock does not advance between the return and the release, so the fourth click cannot be
    // a repeat.
    Release(f.button, 5, 5);
    EXPECT_EQ(f.clicks, 4) << "the release is a click of its own";
    // Twice the first pause, long enough for a timer still running to show itself.
    kbtest::Clock().Advance(1000);
    EXPECT_EQ(f.clicks, 4) << "released: the timer stopped";
}

TEST(ExSpeedButton, AcceleratorHelpAndModalResult)
{
    struct Case
    {
        const char *name;
        const char *caption;
        bool enabled;
        bool visible;
        char16_t key;
        int clicks;
    };
    const Case cases[] = {
        {"access key", "&Neu", true, true, u'n', 1},
        {"access key, other case", "&Neu", true, true, u'N', 1},
        {"another key", "&Neu", true, true, u'e', 0},
        {"disabled", "&Neu", false, true, u'n', 0},
        {"hidden", "&Neu", true, false, u'n', 0},
        {"double ampersand is no access key", "A&&B", true, true, u'b', 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ButtonForm f;
        f.button->SetCaption(QString::fromUtf8(c.caption));
        f.button->SetEnabled(c.enabled);
        f.button->SetVisible(c.visible);
        // The message goes straight to the button, so it has to check for itself whether it is
        // enabled and visible.
        const LRESULT result = f.button->Perform(CM_DIALOGCHAR, WPARAM(c.key));
        EXPECT_EQ(f.clicks, c.clicks);
        // The result is 1 exactly when the key caused a click, so one expected number serves both
        // checks.
        EXPECT_EQ(result, c.clicks);
    }

    // "Hilfe" opens the help of the form's context, "&Hilfe" does not; both click.
    for (const char *caption : {"Hilfe", "&Hilfe"}) {
        SCOPED_TRACE(caption);
        // Clears the recorded calls, or the help call of the first caption would still be found in
        // the second round.
        kbtest::Processes().Reset();
        ButtonForm f;
        // The button has no context of its own here; the number must turn up in the recorded help
        // call.
        f.form->SetHelpContext(2);
        f.button->SetCaption(QString::fromUtf8(caption));
        // A click passes this value on to the form, whether or not help is opened.
        f.button->SetModalResult(mrCancel);
        Press(f.button, 5, 5);
        Release(f.button, 5, 5);
        EXPECT_EQ(f.clicks, 1);
        EXPECT_EQ(f.form->ModalResult(), mrCancel);
        const bool helpShown = !kbtest::Processes().Calls().empty();
        EXPECT_EQ(helpShown, QString::fromUtf8(caption) == QStringLiteral("Hilfe"));
        // The list is empty for the second caption, and back() must not be called on an empty
        // list.
        if (helpShown) {
            EXPECT_EQ(kbtest::Processes().Calls().back().Context, 2);
        }
    }
}

TEST(ExSpeedButton, DropDownMenuOpensAndReleases)
{
    struct Case
    {
        const char *name;
        TExDropDownMenuPos position;
        TPopupAlignment align;
        TPoint offset;
    };
    // Offsets are relative to the button of 25 x 25 and reach one pixel past its sides: x = -1 for
    // a left-aligned menu, x = 26 for a right-aligned one.
    const Case cases[] = {
        {"below, left", dmpBottom, paLeft, {-1, 25}},
        {"below, right", dmpBottom, paRight, {26, 25}},
        {"right, left", dmpRight, paLeft, {25, -1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ButtonForm f;
        auto *menu = new TPopupMenu(f.form.get());
        menu->SetAlignment(c.align);
        f.button->SetDropDownMenu(menu);
        f.button->SetMenuPosition(c.position);
        // A position that no case expects, so a handler that was not called is noticed.
        TPoint shownAt{-999, -999};
        // Takes the place of the real menu and only notes the position. It refers to local
        // variables and must be taken out again before they go out of scope.
        const auto previous = TPopupMenu::SetPopupHandler([&](TPopupMenu *, TPoint at) { shownAt = at; });
        Press(f.button, 5, 5);
        TPopupMenu::SetPopupHandler(previous);
        // The menu opens in screen coordinates, so the expected offset is converted as well.
        EXPECT_EQ(shownAt, f.button->ClientToScreen(c.offset));
        EXPECT_EQ(menu->PopupComponent(), f.button);
        EXPECT_EQ(f.button->State(), bsUp) << "the press is released at once";
        Release(f.button, 5, 5);
        // Opening the menu has ended the press, so the later release finds nothing to turn into a
        // click.
        EXPECT_EQ(f.clicks, 0);
    }
}

// The click that closes the menu is queued for the form; on the button it would press it again at once.
TEST(ExSpeedButton, ClickThatClosedTheMenuIsDropped)
{
    struct Case
    {
        const char *name;
        TPoint at; // in the form, the button lying at (10, 10) with 25 x 25
        bool dropped;
    };
    // The button covers 10 to 35 in the form. Its bottom edge y = 35 belongs to it and x = 35 does
    // not, the same rule as for a release.
    const Case cases[] = {
        {"on the button", {20, 20}, true},
        {"on its bottom edge", {20, 35}, true},
        {"right of it", {35, 20}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ButtonForm f;
        // The window must exist before the test posts messages to its handle.
        f.form->HandleNeeded();
        auto *menu = new TPopupMenu(f.form.get());
        f.button->SetDropDownMenu(menu);
        const HWND wnd = f.form->Handle();
        // Posting from within the handler puts the click into the queue while the menu counts as
        // open, just as a click that closes it would arrive.
        const auto previous = TPopupMenu::SetPopupHandler(
            [&](TPopupMenu *, TPoint) { PostMessage(wnd, WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(c.at)); });
        Press(f.button, 5, 5);
        TPopupMenu::SetPopupHandler(previous);
        TMsg msg;
        // The equal limits let only this message through. Removing it keeps a click that was left
        // in the queue from reaching later code.
        const bool queued = PeekMessage(msg, wnd, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE);
        EXPECT_EQ(queued, !c.dropped);
    }
}

// ---- the glyph object ----

// Cells of Width x 8 in the given colours, each a square on fuchsia (the transparent colour).
std::unique_ptr<TBitmap> Strip(std::initializer_list<TColor> cells, int width = 8)
{
    auto strip = std::make_unique<TBitmap>(width * int(cells.size()), 8);
    TCanvas *c = strip->Canvas();
    c->Brush().SetColor(clFuchsia);
    c->FillRect(Rect(0, 0, strip->Width(), 8));
    int left = 0;
    for (TColor color : cells) {
        c->Brush().SetColor(color);
        // FillRect leaves out the right and bottom edges, so the square covers pixels 2 to 5 of
        // its cell and the corners stay fuchsia.
        c->FillRect(Rect(left + 2, 2, left + 6, 6));
        left += width;
    }
    return strip;
}

// The state image drawn on yellow; returns (centre, corner) colours.
std::pair<TColor, TColor> Drawn(TExButtonGlyph &glyph, TButtonState state)
{
    TBitmap target(8, 8);
    target.Canvas()->Brush().SetColor(clYellow);
    target.Canvas()->FillRect(Rect(0, 0, 8, 8));
    glyph.DrawButtonGlyph(target.Canvas(), 0, 0, state);
    // Pixel (3, 3) lies within the square of a Strip cell and (0, 0) in its transparent surround.
    return {target.Canvas()->Pixel(3, 3), target.Canvas()->Pixel(0, 0)};
}

TEST(ButtonGlyph, StateImagesFromTheStrip)
{
    TExButtonGlyph glyph;
    // The strip is destroyed at the end of this statement, so the glyph has to work from its own
    // copy.
    glyph.SetGlyph(Strip({clRed, clBlue}).get());
    ASSERT_EQ(glyph.NumGlyphs(), 2);
    EXPECT_EQ(glyph.TransparentColor(), clFuchsia);
    struct Case
    {
        const char *name;
        TButtonState state;
        TColor centre;
    };
    // The strip has two cells, so a state that would need a later one falls back to cell 0. The
    // grey 0x4C is 76, about 30 percent of 255, the usual weight of red in a grey value.
    const Case cases[] = {
        {"up: cell 0", bsUp, clRed},
        {"down: cell 0 again", bsDown, clRed},
        {"disabled: cell 1", bsDisabled, clBlue},
        {"exclusive: past the strip, cell 0", bsExclusive, clRed},
        {"inactive: cell 0 in grey", bsInactive, TColor(0x4C4C4C)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [centre, corner] = Drawn(glyph, c.state);
        EXPECT_EQ(centre, c.centre);
        EXPECT_EQ(corner, clYellow) << "the transparent colour leaves the background";
    }
    // Equal indexes show that down does not take a second slot in the list.
    EXPECT_EQ(glyph.CreateButtonGlyph(bsDown), glyph.CreateButtonGlyph(bsUp)) << "one image for both";

    // A single black-framed glyph is embossed: shadow on the frame, highlight one pixel down and right.
    TBitmap single(8, 8);
    single.Canvas()->Brush().SetColor(clFuchsia);
    single.Canvas()->FillRect(Rect(0, 0, 8, 8));
    single.Canvas()->Brush().SetColor(clBlack);
    // Draws a frame one pixel wide over pixels 2 to 5.
    single.Canvas()->FrameRect(Rect(2, 2, 6, 6));
    glyph.SetGlyph(&single);
    ASSERT_EQ(glyph.NumGlyphs(), 1);
    TBitmap target(8, 8);
    target.Canvas()->Brush().SetColor(clYellow);
    target.Canvas()->FillRect(Rect(0, 0, 8, 8));
    glyph.DrawButtonGlyph(target.Canvas(), 0, 0, bsDisabled);
    EXPECT_EQ(ColorToRGB(target.Canvas()->Pixel(2, 2)), ColorToRGB(clBtnShadow));
    // The highlight is the frame moved by one to pixels 3 to 6, so (6, 6) shows it uncovered by
    // the shadow. Pixel (4, 4) lies on neither frame.
    EXPECT_EQ(ColorToRGB(target.Canvas()->Pixel(6, 6)), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(target.Canvas()->Pixel(0, 0), clYellow);
    EXPECT_EQ(target.Canvas()->Pixel(4, 4), clYellow) << "inside the frame the face colour was see-through";

    // Without a bitmap nothing is drawn and nothing is measured.
    TExButtonGlyph empty;
    // The outer parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(empty.DrawButtonGlyph(target.Canvas(), 0, 0, bsUp), (TPoint{0, 0}));
    // A negative index means there is no image, so it must not be used to look one up in a list.
    EXPECT_LT(empty.CreateButtonGlyph(bsUp), 0);
}

TEST(ButtonGlyph, ListsArePooledBySize)
{
    TExButtonGlyph first;
    TExButtonGlyph second;
    TExButtonGlyph other;
    // The cache is shared by the whole program, so the counts below are compared with this value
    // instead of fixed numbers.
    const int listsBefore = GlyphCache()->ListCount();
    first.SetGlyph(Strip({clRed}).get());
    second.SetGlyph(Strip({clBlue}).get());
    // The cells are 12 pixels wide instead of 8, which calls for a list of its own.
    other.SetGlyph(Strip({clRed}, 12).get());
    first.CreateButtonGlyph(bsUp);
    second.CreateButtonGlyph(bsUp);
    second.CreateButtonGlyph(bsDisabled);
    other.CreateButtonGlyph(bsUp);
    ASSERT_NE(first.List(), nullptr);
    EXPECT_EQ(first.List(), second.List()) << "same cell size, same list";
    EXPECT_NE(first.List(), other.List());
    EXPECT_EQ(GlyphCache()->ListCount(), listsBefore + 2);
    TGlyphList *shared = first.List();
    // One image of the first glyph and two of the second.
    EXPECT_EQ(shared->UsedCount(), 3);

    // A new glyph frees the slots; the next image takes the lowest free one and the list does not grow.
    const int firstSlot = first.Indexes()[bsUp];
    const int imagesBefore = shared->Count();
    first.SetGlyph(Strip({clLime}).get());
    // The slot of the first glyph is released as soon as the bitmap changes; the two of the second
    // stay in use.
    EXPECT_EQ(shared->UsedCount(), 2);
    EXPECT_EQ(first.CreateButtonGlyph(bsUp), firstSlot);
    EXPECT_EQ(shared->Count(), imagesBefore);
    // The reused slot has to hold the new green image, not the red one that was there before.
    EXPECT_EQ(Drawn(first, bsUp).first, clLime);

    // A list nobody uses any more leaves the cache.
    other.Invalidate();
    // The wide glyph was the only user of its list, so one of the two added lists goes. The shared
    // one stays because both other glyphs still use it.
    EXPECT_EQ(GlyphCache()->ListCount(), listsBefore + 1);
}

} // namespace
