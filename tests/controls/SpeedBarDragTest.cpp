// Dragging a speed bar to another edge of its window, and the customize mode: buttons dragged to a new place
// or off the bar, the bar resized in whole button lengths, and the notices the customize window hears.
#include "controls/ExIcons.h"
#include "controls/SpeedBar.h"
#include "controls/CtlUtils.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Screen.h"
#include "tests/controls/MouseMessages.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace controltest;
using namespace speedbar;

namespace {

class TDragForm : public TForm
{
public:
    explicit TDragForm(TComponent *AOwner) : TForm(AOwner) {}
};

// A 300 x 200 form with a top bar carrying two captioned buttons.
struct DragForm
{
    // The form owns the bar and both items through their constructor argument, so the raw pointers
    // below stay valid as long as this member lives and need no delete.
    std::unique_ptr<TDragForm> form = std::make_unique<TDragForm>(nullptr);
    TSpeedBar *bar = nullptr;
    TSpeedItem *first = nullptr;
    TSpeedItem *second = nullptr;

    // The outer bounds are set first and the client size after them, so the client area ends up at
    // exactly 300 x 200 whatever room the window frame takes. The expected outlines are worked out
    // from those two numbers.
    DragForm()
    {
        static_cast<TControl *>(form.get())->SetBounds(40, 30, 300, 200);
        form->SetClientWidth(300);
        form->SetClientHeight(200);
        bar = new TSpeedBar(form.get());
        bar->SetName(QStringLiteral("SpeedBar1"));
        bar->SetParent(form.get());
        first = Add(QStringLiteral("btnNeu"), QStringLiteral("Neu"), 3);
        second = Add(QStringLiteral("btnAlt"), QStringLiteral("Alt"), 27);
    }
    // Left 3 is the bar's offset, and 27 = 3 + 24 puts the second button flush against the first.
    // Section 0 is named without creating one beforehand.
    TSpeedItem *Add(const QString &name, const QString &caption, int left)
    {
        auto *item = new TSpeedItem(form.get());
        item->SetName(name);
        bar->AddItem(0, item);
        item->SetBtnCaption(caption);
        item->SetLeft(left);
        item->SetTop(3);
        item->SetVisible(true);
        return item;
    }
    // A point of the form's client area in the bar's client co-ordinates.
    TPoint InBar(int x, int y) const { return bar->ScreenToClient(form->ClientToScreen({x, y})); }
};

// Records what a customize window is told.
struct CustomizeWindow
{
    struct Notice
    {
        WPARAM what;
        // Holds a pointer cast to LPARAM: the item for sbnItemMoved, the bar for sbnBarChanged and
        // sbnSizeChanged.
        LPARAM subject;
        // Lets a whole list of notices be compared in one expectation, order included.
        friend bool operator==(const Notice &, const Notice &) = default;
    };
    // Declared before the handle because members are initialised in order and the window's
    // callback writes here.
    std::vector<Notice> notices;
    // The callback captures this, so an object of this type must stay where it was built; a copy
    // would still report into the first one.
    HWND handle = AllocateHWnd([this](TMessage &m) {
        if (m.Msg == CM_SPEEDBARCHANGED)
            notices.push_back({m.WParam, m.LParam});
    });
    // The window is destroyed in the destructor's body, before the notices vector goes, so no
    // message can arrive at a dead vector.
    ~CustomizeWindow() { DeallocateHWnd(handle); }
};

TEST(SpeedBarDrag, RegionsSplitTheParentAtItsDiagonals)
{
    struct Case
    {
        const char *name;
        double x, y;
        int width, height;
        // An empty optional means that the point selects no edge, which is what a parent without
        // width or height gives.
        std::optional<DropRegion> region;
    };
    // In a 300 x 200 parent the falling diagonal is y = x * 2 / 3, so (30, 20) and (270, 180) lie
    // exactly on it; the rising one is y = 200 - x * 2 / 3, which holds (30, 180). These rows fix
    // who wins a tie. The centre lies on both diagonals and goes to the right.
    const Case cases[] = {
        {"middle of the top edge", 150, 5, 300, 200, RegionTop},
        {"middle of the bottom edge", 150, 195, 300, 200, RegionBottom},
        {"middle of the left side", 5, 100, 300, 200, RegionLeft},
        {"middle of the right side", 295, 100, 300, 200, RegionRight},
        {"on the falling diagonal, upper half: top wins", 30, 20, 300, 200, RegionTop},
        {"on the falling diagonal, lower half: right wins", 270, 180, 300, 200, RegionRight},
        {"on the rising diagonal belongs to the bottom or right side", 30, 180, 300, 200, RegionBottom},
        {"centre", 150, 100, 300, 200, RegionRight},
        {"above the window counts as top", 150, -40, 300, 200, RegionTop},
        {"a parent of width 0 offers no region", 0, 10, 0, 200, std::nullopt},
        {"a parent of height 0 offers no region", 10, 0, 300, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DropRegionAt(c.x, c.y, c.width, c.height), c.region);
    }
    EXPECT_EQ(RegionAlign(RegionLeft), alLeft);
    EXPECT_EQ(AlignRegion(alBottom), RegionBottom);
}

// The bar is put on the left first, so a fallback to the default top edge would show up as a
// changed alignment.
TEST(SpeedBarDrag, ParentWithoutWidthKeepsTheBarWhereItIs)
{
    DragForm f;
    f.bar->SetAlign(alLeft);
    f.form->SetClientWidth(0);
    int asked = 0;
    f.bar->OnApplyAlign = [&](TObject *, TAlign, bool &) { ++asked; };
    bool apply = true;
    // With no region on offer the answer is the bar's present edge, and apply keeps the value it
    // came in with.
    EXPECT_EQ(f.bar->GetAlignForPoint(0, 10, apply), RegionLeft);
    EXPECT_TRUE(apply);

    // The mouse travels 50 pixels, far beyond the drag threshold, so the unchanged alignment is
    // not due to a movement too short to count.
    Press(f.bar, 2, 10);
    Move(f.bar, 2, 60);
    Release(f.bar, 2, 60);
    EXPECT_EQ(f.bar->Align(), alLeft);
    EXPECT_EQ(asked, 0);
}

TEST(SpeedBarDrag, OutlineKeepsTheRoomOfControlsLaidOutFirst)
{
    struct Case
    {
        const char *name;
        TAlign target;
        TRect expected;
    };
    // A 300 x 200 client area with a 20-pixel top panel, the bar under it (29 high), a 25-pixel status bar at the
    // bottom and a 50-pixel panel on the right.
    const TRect client{0, 0, 300, 200};
    const TRect bar{0, 20, 300, 49};
    // The neighbours aligned alClient and alNone are there to show that they reserve no room: none
    // of the expected outlines is cut by them.
    const std::vector<AlignedNeighbour> neighbours = {
        {alTop, {0, 0, 300, 20}},      {alBottom, {0, 175, 300, 200}}, {alRight, {250, 49, 300, 175}},
        {alClient, {0, 49, 250, 175}}, {alNone, {10, 60, 40, 80}},
    };
    // The thickness 29 is measured inward from the room that is left: the bottom outline starts at
    // 175 - 29 = 146, the right one at 300 - 29 = 271. Both side outlines run from 20 to 175,
    // between the top panel and the status bar.
    const Case cases[] = {
        {"top: under the top panel laid out before the bar", alTop, {0, 20, 300, 49}},
        {"bottom: over the status bar", alBottom, {0, 146, 300, 175}},
        {"left: between top and bottom, the right panel comes later", alLeft, {0, 20, 29, 175}},
        // The right panel ends where the full-width bar ends, so it is not nearer the edge and keeps no room.
        {"right: over the right panel", alRight, {271, 20, 300, 175}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DropOutline(client, bar, neighbours, c.target, 29), c.expected);
    }
}

TEST(SpeedBarDrag, MoveThresholdIsFivePixels)
{
    DragForm f;
    ASSERT_TRUE(f.bar->Options().Contains(sbAllowDrag)) << "the default options allow dragging";
    Press(f.bar, 100, 10);
    // From (100, 10) this is 4 pixels on both axes. The distances are not added up, or 8 would
    // already start the drag.
    Move(f.bar, 104, 14);
    EXPECT_FALSE(f.bar->Dragging()) << "four pixels both ways is still a click";
    // Five pixels down with no sideways movement is enough, so one axis reaching the threshold
    // starts the drag.
    Move(f.bar, 100, 15);
    EXPECT_TRUE(f.bar->Dragging());
    EXPECT_EQ(f.bar->Cursor(), crDragHand);
    // The drop point is still in the top region, so the drag ends with the alignment unchanged and
    // the hand cursor taken back.
    Release(f.bar, 100, 15);
    EXPECT_FALSE(f.bar->Dragging());
    EXPECT_EQ(f.bar->Cursor(), crDefault);
    EXPECT_EQ(f.bar->Align(), alTop);

    // Without the option, or without the left button held, nothing moves.
    f.bar->SetOptions({sbGrayedBtns});
    Press(f.bar, 100, 10);
    Move(f.bar, 100, 150);
    EXPECT_FALSE(f.bar->Dragging());
    Release(f.bar, 100, 150);
    EXPECT_EQ(f.bar->Align(), alTop);
}

TEST(SpeedBarDrag, DropAtTheMiddleOfTheLeftSideMakesAVerticalBar)
{
    DragForm f;
    kbtest::SaveScreenshot(f.form.get(), QStringLiteral("speedbar_drag_before"));
    int posChanged = 0;
    f.bar->OnPosChanged = [&](TObject *) { ++posChanged; };
    std::vector<TAlign> asked;
    // The handler leaves its bool argument alone, and the drop still takes effect: an edge counts
    // as accepted unless the handler refuses it.
    f.bar->OnApplyAlign = [&](TObject *, TAlign align, bool &) { asked.push_back(align); };

    Press(f.bar, 150, 10);
    const TPoint target = f.InBar(5, 100);
    Move(f.bar, target.X, target.Y);
    ASSERT_TRUE(f.bar->Dragging());
    // The move that starts a drag still shows the bar's own rectangle. A second move, here by one
    // pixel, is needed before the outline goes to the edge under the mouse.
    Move(f.bar, target.X + 1, target.Y);
    // DragOutline is in screen co-ordinates, so expected rectangles are built from the client
    // origin on the screen.
    const TPoint origin = f.form->ClientToScreen({0, 0});
    EXPECT_EQ(f.bar->DragOutline(), Bounds(origin.X, origin.Y, 29, 200)) << "the left strip, as thick as the bar";
    Release(f.bar, target.X + 1, target.Y);

    EXPECT_EQ(f.bar->Align(), alLeft);
    EXPECT_EQ(f.bar->Orientation(), boVertical);
    EXPECT_EQ(f.bar->BoundsRect(), Bounds(0, 0, 29, 200));
    // Turning the bar swaps x with y and width with height: the second button goes from (27, 3),
    // 24 x 23, to (3, 27), 23 x 24.
    EXPECT_EQ(f.first->Button()->BoundsRect(), Bounds(3, 3, 23, 24)) << "the buttons are transposed";
    EXPECT_EQ(f.second->Button()->BoundsRect(), Bounds(3, 27, 23, 24));
    // One drop gives one OnPosChanged, while OnApplyAlign may be asked on several moves; for that
    // reason just its last question is checked below.
    EXPECT_EQ(posChanged, 1);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), alLeft);
    kbtest::SaveScreenshot(f.form.get(), QStringLiteral("speedbar_drag_after"));
}

TEST(SpeedBarDrag, RefusedEdgeKeepsTheLastAcceptedOne)
{
    DragForm f;
    f.bar->OnApplyAlign = [](TObject *, TAlign align, bool &apply) { apply = align != alLeft; };
    Press(f.bar, 150, 10);
    const TPoint right = f.InBar(295, 100);
    Move(f.bar, right.X, right.Y);
    // The extra pixel brings the outline to the right edge, so that rightOutline below is not the
    // bar's own rectangle from the start of the drag.
    Move(f.bar, right.X - 1, right.Y);
    const TRect rightOutline = f.bar->DragOutline();
    const TPoint left = f.InBar(5, 100);
    // One move is enough here because the drag is already running.
    Move(f.bar, left.X, left.Y);
    const TPoint barOrigin = f.form->ClientToScreen({0, 0});
    EXPECT_EQ(f.bar->DragOutline(), Bounds(barOrigin.X, barOrigin.Y, 300, 29)) << "a refused edge shows the bar itself";
    EXPECT_NE(rightOutline, f.bar->DragOutline());
    Release(f.bar, left.X, left.Y);
    EXPECT_EQ(f.bar->Align(), alRight) << "the right edge was the last one accepted";

    // A handler that refuses everything leaves the bar where it was.
    DragForm g;
    // With no edge accepted during the drag there is nothing to fall back on but the alignment
    // from before it.
    g.bar->OnApplyAlign = [](TObject *, TAlign, bool &apply) { apply = false; };
    Press(g.bar, 150, 10);
    const TPoint bottom = g.InBar(150, 195);
    Move(g.bar, bottom.X, bottom.Y);
    Release(g.bar, bottom.X, bottom.Y);
    EXPECT_EQ(g.bar->Align(), alTop);
}

// The screen pixels of an area, and where two such pictures differ.
struct ScreenArea
{
    TRect area;
    std::vector<TColor> pixels;

    // Pixels are stored row by row, so the one at (x, y) has the index (y - Top) * width + (x -
    // Left). DifferencesFrom walks in the same order.
    explicit ScreenArea(const TRect &r) : area(r)
    {
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                pixels.push_back(ScreenCanvas()->Pixel(x, y));
    }
    // Both pictures must cover areas of the same size, since one index runs through both vectors.
    // The points returned are screen co-ordinates of this object's area.
    std::vector<TPoint> DifferencesFrom(const ScreenArea &other) const
    {
        std::vector<TPoint> points;
        std::size_t i = 0;
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x, ++i)
                if (pixels[i] != other.pixels[i])
                    points.push_back({x, y});
        return points;
    }
};

// Whether a point lies on the Width-pixel frame just inside R.
bool OnFrame(const TPoint &p, const TRect &r, int width)
{
    // For a 300 x 29 outline at the origin and width 3 the inner rectangle is (3, 3, 297, 26): the
    // point (2, 10) is on the frame, (3, 3) is not.
    const TRect inner{r.Left + width, r.Top + width, r.Right - width, r.Bottom - width};
    return PtInRect(r, p) && !PtInRect(inner, p);
}

TEST(SpeedBarDrag, OutlineIsDrawnAndErasedOnTheScreen)
{
    DragForm f;
    const TPoint origin = f.form->ClientToScreen({0, 0});
    // Taken before the press, this picture is the reference for all three comparisons below.
    const ScreenArea before(Bounds(origin.X, origin.Y, 300, 200));

    Press(f.bar, 150, 10);
    const TPoint bottom = f.InBar(150, 195);
    Move(f.bar, bottom.X, bottom.Y);
    ASSERT_TRUE(f.bar->Dragging());
    const TRect atBar = f.bar->DragOutline();
    EXPECT_EQ(atBar, Bounds(origin.X, origin.Y, 300, 29)) << "the drag starts with the bar's own rectangle";
    auto changed = ScreenArea(before.area).DifferencesFrom(before);
    // Without this check an outline that was not drawn at all would pass, because the loop below
    // would have no points to test.
    ASSERT_FALSE(changed.empty());
    for (const TPoint &p : changed)
        ASSERT_TRUE(OnFrame(p, atBar, 3)) << p.X << "," << p.Y;

    Move(f.bar, bottom.X + 1, bottom.Y);
    const TRect atBottom = f.bar->DragOutline();
    // The top of the outline is 200 - 29 = 171 below the client origin.
    EXPECT_EQ(atBottom, Bounds(origin.X, origin.Y + 171, 300, 29));
    changed = ScreenArea(before.area).DifferencesFrom(before);
    ASSERT_FALSE(changed.empty());
    // Leftovers of the first outline would lie in the top 29 rows, outside this frame, so the loop
    // also proves that it was erased.
    for (const TPoint &p : changed)
        ASSERT_TRUE(OnFrame(p, atBottom, 3)) << "only the new outline shows: " << p.X << "," << p.Y;

    Release(f.bar, bottom.X + 1, bottom.Y);
    EXPECT_TRUE(ScreenArea(before.area).DifferencesFrom(before).empty()) << "every pixel is back";
    EXPECT_EQ(f.bar->Align(), alBottom);
}

TEST(SpeedBarDrag, CustomizeModeMovesAndHidesButtons)
{
    DragForm f;
    auto *edit = new TEdit(f.form.get());
    edit->SetParent(f.form.get());
    edit->SetBounds(10, 100, 100, 24);
    // The form has to be visible before the edit can take the focus, and the focus is what the
    // later checks watch.
    f.form->Show();
    edit->SetFocus();
    ASSERT_EQ(FocusedControl(), edit);

    CustomizeWindow window;
    // Disabled before customize mode starts, so that the enabled button below can only come from
    // that mode and the last line can show the item's own state returning.
    f.first->SetEnabled(false);
    f.bar->SetCustomizeWindow(window.handle);
    EXPECT_TRUE(f.first->Editing());
    EXPECT_TRUE(f.first->Button()->Enabled()) << "buttons can be dragged while they are being edited";

    // First button: pressed at (5, 5), carried 45 pixels right; the grid step along a 24-pixel button is 8.
    TSpeedbarButton *button = f.first->Button();
    Press(button, 5, 5);
    // The travelling face exists from the press on, before any movement. The check must stop the
    // test on failure, as the pointer is used right after it.
    ASSERT_NE(button->DragImage(), nullptr);
    EXPECT_EQ(button->DragImage()->Caption(), QStringLiteral("Neu"));
    EXPECT_EQ(button->DragImage()->Width(), 24);
    EXPECT_EQ(button->DragImage()->Height(), 23);
    Move(button, 50, 6);
    EXPECT_FALSE(button->Visible()) << "the button leaves its place while its face travels";
    EXPECT_TRUE(button->DragImage()->Visible());
    // The mouse went from (5, 5) to (50, 6), which is 45 right and 1 down, and the button started
    // at (3, 3): the face is at (48, 4) of the bar, given in screen co-ordinates.
    EXPECT_EQ(button->DragImage()->BoundsRect().TopLeft(), f.bar->ClientToScreen({48, 4}));
    EXPECT_EQ(FocusedControl(), edit) << "the face never takes the focus";
    Release(button, 50, 6);
    EXPECT_EQ(button->DragImage(), nullptr);
    EXPECT_TRUE(f.first->Visible());
    EXPECT_TRUE(button->Visible());
    EXPECT_EQ(f.first->Left(), 51) << "48 snaps to 3 + 6 x 8";
    // Across the bar the height 4 still falls in the first row, which starts at the offset 3.
    EXPECT_EQ(f.first->Top(), 3);
    ASSERT_EQ(window.notices.size(), 1u);
    EXPECT_EQ(window.notices[0], (CustomizeWindow::Notice{sbnItemMoved, LPARAM(f.first)}));

    // Second button: carried below the bar, where it is taken off.
    TSpeedbarButton *other = f.second->Button();
    Press(other, 5, 5);
    // The button would land at 3 + 75 = 78, well below a bar 29 pixels high.
    Move(other, 5, 80);
    EXPECT_FALSE(other->DragImage()->Visible()) << "no face outside the bar";
    Release(other, 5, 80);
    EXPECT_FALSE(f.second->Visible());
    EXPECT_FALSE(other->Visible());
    ASSERT_EQ(window.notices.size(), 2u);
    // Taking a button off is reported as a change of the bar, with the bar as subject, and not as
    // a moved item.
    EXPECT_EQ(window.notices[1], (CustomizeWindow::Notice{sbnBarChanged, LPARAM(f.bar)}));
    EXPECT_EQ(FocusedControl(), edit);

    // Leaving customize mode gives the items their own Enabled again.
    f.bar->SetCustomizeWindow(0);
    EXPECT_FALSE(f.first->Editing());
    EXPECT_FALSE(f.first->Button()->Enabled());
}

TEST(SpeedBarDrag, NoticesForSizesOrientationAndTheBarGoing)
{
    // The window is declared outside the inner block, so it outlives the form and can still
    // receive the notice sent while the bar is destroyed.
    CustomizeWindow window;
    {
        DragForm f;
        f.bar->SetCustomizeWindow(window.handle);
        f.bar->SetBtnWidth(30);
        f.bar->SetAlign(alLeft);
        EXPECT_EQ(window.notices, (std::vector<CustomizeWindow::Notice>{{sbnSizeChanged, LPARAM(f.bar)},
                                                                        {sbnSizeChanged, LPARAM(f.bar)}}));
        window.notices.clear();
    }
    ASSERT_EQ(window.notices.size(), 1u);
    // The subject is left unchecked, as the bar it would point to no longer exists here.
    EXPECT_EQ(window.notices[0].what, WPARAM(sbnBarDestroyed));
}

TEST(SpeedBarDrag, ResizingTakesWholeButtonLengths)
{
    struct Case
    {
        const char *name;
        // A thickness is twice the offset plus a whole number of lengths. For 64: (64 - 6) / 23 =
        // 2.5 and a little, so 3 lengths and 6 + 69 = 75. The limit 200 has room for 8 lengths, 6
        // + 184 = 190. One length is the minimum even where the limit is smaller.
        int wanted, length, offset, limit, expected;
    };
    const Case cases[] = {
        {"two lengths", 52, 23, 3, 200, 52},
        {"nearer two than three", 60, 23, 3, 200, 52},
        {"nearer three", 64, 23, 3, 200, 75},
        {"never less than one", 0, 23, 3, 200, 29},
        {"no more than fit the parent", 1000, 23, 3, 200, 190},
        {"a parent too small still gets one", 1000, 23, 3, 10, 29},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResizedThickness(c.wanted, c.length, c.offset, c.limit), c.expected);
    }

    DragForm f;
    f.bar->SetOptions({sbAllowDrag, sbAllowResize, sbGrayedBtns});
    EXPECT_FALSE(f.bar->CheckResize({}, 100, 27)) << "only in customize mode";
    CustomizeWindow window;
    f.bar->SetCustomizeWindow(window.handle);
    EXPECT_FALSE(f.bar->CheckResize({}, 100, 20)) << "away from the inner edge";
    // The bar is 29 high, so y = 27 is in the strip along its lower, inner edge. The call also
    // sets the sizing cursor, as the next line shows.
    EXPECT_TRUE(f.bar->CheckResize({}, 100, 27));
    EXPECT_EQ(f.bar->Cursor(), crSizeNS);

    Press(f.bar, 100, 27);
    EXPECT_TRUE(f.bar->Resizing());
    Move(f.bar, 100, 60);
    EXPECT_EQ(f.bar->Height(), 52);
    EXPECT_FALSE(f.bar->Dragging()) << "sizing is no drag";
    Move(f.bar, 100, 1000);
    EXPECT_EQ(f.bar->Height(), 190);
    // Coming back from 190 within the same press gives 75, so the size follows the mouse position
    // and does not build on the previous step.
    Move(f.bar, 100, 70);
    Release(f.bar, 100, 70);
    EXPECT_EQ(f.bar->Height(), 75);
    EXPECT_FALSE(f.bar->Resizing());
    ASSERT_FALSE(window.notices.empty());
    EXPECT_EQ(window.notices.back().what, WPARAM(sbnSizeChanged));
    Move(f.bar, 100, 10);
    EXPECT_EQ(f.bar->Cursor(), crDefault);

    // A right bar is sized at its left edge, by button widths.
    f.bar->SetAlign(alRight);
    // Read from the bar because the turn to the right edge decides it; the expected value starts
    // from this number.
    const int width = f.bar->Width();
    Press(f.bar, 1, 50);
    Move(f.bar, 1 - 30, 50);
    Release(f.bar, 1 - 30, 50);
    // The wanted width is the distance from the bar's fixed right edge to the mouse: width - (1 -
    // 30). The limit is now the form's client width of 300.
    EXPECT_EQ(f.bar->Width(), ResizedThickness(width - 1 + 30, f.bar->BtnWidth(), f.bar->BtnOffsetHorz(), 300));
}

} // namespace
