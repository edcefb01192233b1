// Glyph cells, face layout and the press/move/release rules of the speed button, without a window.
#include "controls/ExCtrlsButton.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace exbutton;

namespace {

// Width is divided by height only when it is a whole multiple: 64 / 16 = 4 cells. A quotient above
// five counts as one picture, so 112 / 16 = 7 gives 1. An uneven strip (50 = 3 * 16 + 2) or an
// empty bitmap returns the count passed in, which also keeps a zero height from being divided by.
TEST(ButtonGlyphs, NumGlyphsFromStripSize)
{
    struct Case
    {
        const char *name;
        // In the first four rows current differs from expected, so handing the old value back
        // would fail; in the last two it equals expected because it has to survive.
        int width, height, current, expected;
    };
    const Case cases[] = {
        {"four square cells", 64, 16, 1, 4},
        {"single square glyph", 16, 16, 3, 1},
        {"seven cells are more than five: one", 112, 16, 4, 1},
        {"five cells is the most", 80, 16, 1, 5},
        {"width no multiple of height keeps the value", 50, 16, 3, 3},
        {"empty bitmap keeps the value", 0, 0, 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NumGlyphsForBitmap(c.width, c.height, c.current), c.expected);
    }
}

// The cells stand in the order up 0, disabled 1, down 2, exclusive 3, inactive 4. A state has its
// own cell only when the strip is long enough to hold it; otherwise cell 0 stands in. With two
// glyphs bsExclusive would need cell 3, so it gets 0, while with four it gets 3.
TEST(ButtonGlyphs, CellOfEachState)
{
    struct Case
    {
        const char *name;
        TButtonState state;
        int numGlyphs;
        int cell;
        // Says how the cell becomes the picture. When cell 0 stands in, disabled is embossed and
        // inactive is greyed, while down and exclusive are plain copies. A state with a cell of
        // its own is a plain copy too.
        CellSource source;
    };
    const Case cases[] = {
        {"one glyph up", bsUp, 1, 0, CellSource::Copy},
        {"one glyph disabled is embossed", bsDisabled, 1, 0, CellSource::Emboss},
        {"one glyph inactive greys cell 0", bsInactive, 1, 0, CellSource::GreyCopy},
        {"two glyphs: down uses cell 0", bsDown, 2, 0, CellSource::Copy},
        {"two glyphs: disabled uses cell 1", bsDisabled, 2, 1, CellSource::Copy},
        {"two glyphs: inactive greys cell 0", bsInactive, 2, 0, CellSource::GreyCopy},
        {"two glyphs: exclusive falls back to cell 0", bsExclusive, 2, 0, CellSource::Copy},
        {"three glyphs: down has its own cell", bsDown, 3, 2, CellSource::Copy},
        {"four glyphs: exclusive cell", bsExclusive, 4, 3, CellSource::Copy},
        {"four glyphs: inactive still greyed", bsInactive, 4, 0, CellSource::GreyCopy},
        {"five glyphs: inactive has its own cell", bsInactive, 5, 4, CellSource::Copy},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const GlyphCell cell = GlyphCellFor(c.state, c.numGlyphs);
        EXPECT_EQ(cell.Index, c.cell);
        EXPECT_EQ(cell.Source, c.source);
    }
    // The down image of a two-cell glyph is the up image, so both share one slot of the list.
    EXPECT_EQ(GlyphStateKey(bsDown, 2), bsUp);
    // With three cells, down has cell 2 to itself, so the key must stay apart from bsUp or the two
    // pictures would overwrite each other in the list.
    EXPECT_EQ(GlyphStateKey(bsDown, 3), bsDown);
}

// Colours hold red in the lowest byte. The grey level is (77 * red + 150 * green + 29 * blue) /
// 256, cut to a whole number and written to all three channels: pure red gives 255 * 77 / 256 =
// 76, which is 0x4C. The weights add up to 256, so white comes out as 255 again and cannot
// overflow a channel.
TEST(ButtonGlyphs, MapColorGreysAllButTransparentAndFace)
{
    // Both exceptions are passed in by the caller. Magenta would otherwise turn into a mid grey
    // and no longer match the colour that marks the see-through pixels.
    const Cardinal face = 0xC0C0C0;
    const Cardinal transparent = 0xFF00FF;
    struct Case
    {
        const char *name;
        Cardinal color, expected;
    };
    const Case cases[] = {
        {"transparent colour kept", transparent, transparent},
        {"button face kept", face, face},
        {"red weighs 77", 0x0000FF, 0x4C4C4C},
        {"green weighs 150", 0x00FF00, 0x959595},
        {"blue weighs 29", 0xFF0000, 0x1C1C1C},
        {"white stays white", 0xFFFFFF, 0xFFFFFF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MapColor(c.color, transparent, face), c.expected);
    }
}

// Each size is halved on its own before subtracting, which matters for odd sizes: a caption 13
// high on a face 20 high starts at 10 - 6 = 4, where (20 - 13) / 2 would give 3. Changing the
// order of the divisions moves pictures and captions by a pixel.
TEST(ButtonLayout, GlyphAndCaptionPositions)
{
    struct Case
    {
        const char *name;
        // Results are in the same coordinates as this rectangle. The second row shifts the first
        // by (2, 3), so glyph and text bounds have to move by exactly that much.
        TRect client;
        TSize glyph, text;
        GlyphLayout layout;
        // -1 is a request to compute the value, any other number here is a distance in pixels.
        // With glyph on the right, margin 2 and spacing 3, the glyph starts at 60 - 2 - 16 = 42
        // and the text ends at 42 - 3 = 39.
        int margin, spacing;
        bool mark;
        TPoint glyphPos;
        // An empty caption still gets a place, as a rectangle of no size. In the first row it lies
        // at x = 25 / 2 = 12 and directly under the glyph, y = 4 + 16 = 20.
        TRect textBounds;
    };
    const Case cases[] = {
        // Margin -1 centres glyph and text together; an empty caption drops the spacing.
        {"glyph only, centred on top",
         {0, 0, 25, 25},
         {16, 16},
         {0, 0},
         GlyphTop,
         -1,
         1,
         false,
         {4, 4},
         {12, 20, 12, 20}},
        {"client offset moves everything",
         {2, 3, 27, 28},
         {16, 16},
         {0, 0},
         GlyphTop,
         -1,
         1,
         false,
         {6, 7},
         {14, 23, 14, 23}},
        // (60 - 16 - 20) / 3 = 8 each for margin and spacing.
        {"three equal parts", {0, 0, 60, 20}, {16, 16}, {20, 13}, GlyphLeft, -1, -1, false, {8, 2}, {32, 4, 52, 17}},
        // (61 - 36) / 3 truncates to 8 as well.
        {"three parts truncate", {0, 0, 61, 20}, {16, 16}, {20, 13}, GlyphLeft, -1, -1, false, {8, 2}, {32, 4, 52, 17}},
        {"glyph right of text", {0, 0, 60, 20}, {16, 16}, {20, 13}, GlyphRight, 2, 3, false, {42, 2}, {19, 4, 39, 17}},
        // Spacing -1: (40 - 4 - 16) / 2 - 13 / 2 = 4.
        {"glyph below, spacing shares rest",
         {0, 0, 30, 40},
         {16, 16},
         {20, 13},
         GlyphBottom,
         4,
         -1,
         false,
         {7, 20},
         {5, 3, 25, 16}},
        // The caption is cut to the room left under the glyph: 24 wide, 23 - 16 - 1 high.
        {"caption cut to the room",
         {0, 0, 24, 23},
         {16, 16},
         {40, 13},
         GlyphTop,
         -1,
         1,
         false,
         {4, 0},
         {0, 17, 24, 23}},
        // The mark widens the glyph by 6 for the centring, not the text.
        {"mark beside a top glyph", {0, 0, 30, 30}, {16, 16}, {0, 0}, GlyphTop, -1, 1, true, {4, 7}, {15, 23, 15, 23}},
        // Left layout: the text grows by 9 for the mark.
        {"mark after a left caption",
         {0, 0, 40, 20},
         {16, 16},
         {10, 13},
         GlyphLeft,
         2,
         2,
         true,
         {2, 2},
         {20, 4, 39, 17}},
        {"caption only", {0, 0, 85, 40}, {0, 0}, {40, 13}, GlyphTop, -1, 1, false, {42, 14}, {22, 14, 62, 27}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LayoutInput in;
        in.Client = c.client;
        in.Glyph = c.glyph;
        in.Layout = c.layout;
        in.Margin = c.margin;
        in.Spacing = c.spacing;
        in.DrawMark = c.mark;
        // The stub ignores the room it is offered and returns the full text size. The row with the
        // cut caption therefore proves that CalcButtonLayout itself limits the answer: 40 x 13
        // comes back, 24 x 6 is used.
        in.MeasureText = [&](int, int) { return c.text; };
        const LayoutResult r = CalcButtonLayout(in);
        EXPECT_EQ(r.GlyphPos, c.glyphPos);
        EXPECT_EQ(r.TextBounds, c.textBounds);
    }
}

// Checks what goes into the measuring callback, where the table above checks what is made of its
// answer.
TEST(ButtonLayout, RoomOfferedToTheCaption)
{
    LayoutInput in;
    in.Client = {0, 0, 40, 20};
    in.Glyph = {16, 16};
    in.Layout = GlyphLeft;
    in.Margin = 2;
    in.Spacing = 2;
    in.DrawMark = true;
    TSize offered;
    // Keeps the last offer and reports an empty text, so the layout result does not matter here.
    in.MeasureText = [&](int w, int h) {
        offered = {w, h};
        return TSize{};
    };
    CalcButtonLayout(in);
    // Beside the glyph, the width loses glyph, margin, spacing and the 9 for the mark, leaving 11.
    // The height stays the full 20.
    EXPECT_EQ(offered, (TSize{40 - 16 - 2 - 2 - 9, 20}));

    // Margin, spacing and mark carry over from above. With the glyph on top they no longer reduce
    // the width, which stays 10, while the height would be 10 - 16 less the distances and is held
    // at 0.
    in.Client = {0, 0, 10, 10};
    in.Glyph = {16, 16};
    in.Layout = GlyphTop;
    CalcButtonLayout(in);
    EXPECT_EQ(offered, (TSize{10, 0})) << "a glyph larger than the face leaves no negative room";
}

// The first two calls take their positions from the layout rows "mark beside a top glyph" and
// "mark after a left caption", so the two functions are checked as a pair: a change to the room
// kept for the mark has to be matched in the place where it is drawn.
TEST(ButtonLayout, DropDownMarkAndMenuPoint)
{
    EXPECT_EQ(PopupMarkPos(GlyphTop, true, {4, 7}, {16, 16}, {15, 23, 15, 23}, {0, 0, 30, 30}, true), (TPoint{21, 15}));
    EXPECT_EQ(PopupMarkPos(GlyphLeft, true, {2, 2}, {16, 16}, {20, 4, 39, 17}, {0, 0, 40, 20}, false),
              (TPoint{42, 10}));
    EXPECT_EQ(PopupMarkPos(GlyphTop, false, {0, 0}, {0, 0}, {15, 8, 15, 8}, {0, 0, 30, 16}, true), (TPoint{11, 8}));

    const auto pixels = PopupMarkPixels(10, 20);
    // Stops the test on a wrong count, since front and back of an empty vector are undefined.
    // Sixteen fits rows of 7, 5, 3 and 1 pixels, a triangle pointing down from (10, 19) to its tip
    // at (13, 22).
    ASSERT_EQ(pixels.size(), 16u);
    EXPECT_EQ(pixels.front(), (TPoint{10, 19}));
    EXPECT_EQ(pixels.back(), (TPoint{13, 22}));

    struct Case
    {
        const char *name;
        bool hasMenu;
        TExDropDownMenuPos position;
        MenuAlign align;
        TPoint expected;
    };
    // For a face of 25 x 23, the left and right alignments below it lie one pixel outside, at -1
    // and 25 + 1 = 26, and the centre is at 25 / 2 = 12. To the right of the face the menu starts
    // at y = -1. A centred menu has no place there and takes the one below. Without a menu the
    // answer is the origin.
    const Case cases[] = {
        {"no menu", false, dmpBottom, MenuAlignLeft, {0, 0}},
        {"below, left aligned", true, dmpBottom, MenuAlignLeft, {-1, 23}},
        {"below, right aligned", true, dmpBottom, MenuAlignRight, {26, 23}},
        {"below, centred", true, dmpBottom, MenuAlignCenter, {12, 23}},
        {"right, left aligned", true, dmpRight, MenuAlignLeft, {25, -1}},
        {"right, right aligned", true, dmpRight, MenuAlignRight, {-1, -1}},
        {"right, centred opens below", true, dmpRight, MenuAlignCenter, {12, 23}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The last two arguments are width and height, kept different so that swapping them would
        // show.
        EXPECT_EQ(DropDownMenuPos(c.hasMenu, c.position, c.align, 25, 23), c.expected);
    }
}

// A core with counting hooks, as the control binds it.
struct Recorder
{
    TSpeedButtonCore core;
    int clicks = 0;
    int broadcasts = 0;
    // Starts and stops go into one string, so that their order and the intervals can be compared
    // together.
    std::string timer;
    Recorder()
    {
        // The hooks capture this, so a Recorder must stay where it was built: a copy would keep
        // counting in the original.
        core.hooks.Click = [this] { ++clicks; };
        core.hooks.BroadcastGroup = [this] { ++broadcasts; };
        core.hooks.StartTimer = [this](int interval) { timer += "start " + std::to_string(interval) + ";"; };
        core.hooks.StopTimer = [this] { timer += "stop;"; };
    }
};

TSpeedButtonCore::Context Face(bool enabled = true)
{
    // Only the enabled flag and the size are set; the remaining fields keep their defaults, and
    // tests that need a menu fill it in themselves.
    TSpeedButtonCore::Context ctx;
    ctx.Enabled = enabled;
    ctx.ClientWidth = 25;
    ctx.ClientHeight = 25;
    return ctx;
}

// The right edge is outside (x = 25 on a width of 25) but the bottom edge is inside (y = 25 on a
// height of 25). The table fixes this uneven rule for moves as well as for releases. A release
// checks its own position and does not rely on an earlier move, as the row that lets go at (40,
// 40) shows.
TEST(SpeedButtonState, PressMoveRelease)
{
    enum Kind { Press, Move, Release, RightPress, RightRelease };
    struct Event
    {
        Kind kind;
        int x, y;
    };
    struct Case
    {
        const char *name;
        int group;
        // downBefore needs a group in the same row, because an ungrouped button does not accept
        // being down.
        bool allowAllUp, downBefore, enabled;
        std::vector<Event> events;
        // State and down flag after the last event. A button that stays down must rest in
        // bsExclusive and one that is up in bsUp; the two are checked separately because the core
        // reports them separately.
        TButtonState state;
        bool down;
        int clicks;
    };
    // A click is counted whenever the left button is let go inside an enabled face, even if the
    // down flag does not change: a grouped button that is down without all-up clicks once and
    // stays down.
    const Case cases[] = {
        {"plain click", 0, false, false, true, {{Press, 5, 5}, {Release, 5, 5}}, bsUp, false, 1},
        {"release on the bottom edge counts", 0, false, false, true, {{Press, 5, 5}, {Release, 5, 25}}, bsUp, false, 1},
        {"release on the right edge does not",
         0,
         false,
         false,
         true,
         {{Press, 5, 5}, {Move, 25, 5}, {Release, 25, 5}},
         bsUp,
         false,
         0},
        {"out and back in on the bottom edge",
         0,
         false,
         false,
         true,
         {{Press, 5, 5}, {Move, 30, 5}, {Move, 5, 25}, {Release, 5, 25}},
         bsUp,
         false,
         1},
        {"grouped button goes down", 1, false, false, true, {{Press, 5, 5}, {Release, 5, 5}}, bsExclusive, true, 1},
        {"down button without all-up stays down and clicks",
         1,
         false,
         true,
         true,
         {{Press, 5, 5}, {Release, 5, 5}},
         bsExclusive,
         true,
         1},
        {"down button with all-up comes up", 1, true, true, true, {{Press, 5, 5}, {Release, 5, 5}}, bsUp, false, 1},
        {"grouped release outside without a move",
         1,
         false,
         false,
         true,
         {{Press, 5, 5}, {Release, 40, 40}},
         bsUp,
         false,
         0},
        {"down button dragged out stays exclusive",
         1,
         true,
         true,
         true,
         {{Press, 5, 5}, {Move, 40, 5}, {Release, 40, 5}},
         bsExclusive,
         true,
         0},
        {"disabled button ignores the press", 0, false, false, false, {{Press, 5, 5}, {Release, 5, 5}}, bsUp, false, 0},
        {"right button does not click",
         0,
         false,
         false,
         true,
         {{RightPress, 5, 5}, {RightRelease, 5, 5}},
         bsUp,
         false,
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        // The group has to come first, since SetDown on an ungrouped button is lost.
        r.core.SetGroupIndex(c.group);
        r.core.SetAllowAllUp(c.allowAllUp);
        r.core.SetDown(c.downBefore);
        const auto ctx = Face(c.enabled);
        // Starts with the resting state and is overwritten at a left press, so the look in the
        // middle of a gesture can still be checked after the release.
        TButtonState whilePressed = r.core.State();
        for (const auto &e : c.events) {
            switch (e.kind) {
            case Press:
                r.core.MouseDown(true, e.x, e.y, ctx);
                whilePressed = r.core.State();
                break;
            case RightPress:
                r.core.MouseDown(false, e.x, e.y, ctx);
                break;
            case Move:
                r.core.MouseMove(e.x, e.y, ctx);
                break;
            case Release:
                r.core.MouseUp(true, e.x, e.y, ctx);
                break;
            case RightRelease:
                r.core.MouseUp(false, e.x, e.y, ctx);
                break;
            }
        }
        EXPECT_EQ(r.core.State(), c.state);
        EXPECT_EQ(r.core.Down(), c.down);
        EXPECT_EQ(r.clicks, c.clicks);
        // Holds for every row, including those that end outside or never began a press; a drag
        // left open would make later mouse moves count as part of it.
        EXPECT_FALSE(r.core.Dragging());
        // The pressed look is expected only where the left button meets an enabled face that was
        // up. A disabled face ignores the press, and a face that was already down is left out of
        // this check.
        if (c.enabled && !c.downBefore && c.events.front().kind == Press) {
            EXPECT_EQ(whilePressed, bsDown);
        }
    }
}

// SetDown is a request, not a plain assignment: the group decides whether the button may be down,
// and AllowAllUp whether it may come up again.
TEST(SpeedButtonState, DownWriter)
{
    Recorder ungrouped;
    ungrouped.core.SetDown(true);
    EXPECT_FALSE(ungrouped.core.Down()) << "a button without a group cannot stay down";

    // Down set before GroupIndex is lost; GroupIndex first keeps it (the order forms are built in).
    Recorder downFirst;
    // The request is dropped, not remembered, so giving the button a group afterwards does not
    // bring it back.
    downFirst.core.SetDown(true);
    downFirst.core.SetGroupIndex(2);
    EXPECT_FALSE(downFirst.core.Down());
    Recorder groupFirst;
    groupFirst.core.SetGroupIndex(2);
    groupFirst.core.SetDown(true);
    EXPECT_TRUE(groupFirst.core.Down());
    EXPECT_EQ(groupFirst.core.State(), bsExclusive);

    groupFirst.core.SetDown(false);
    EXPECT_TRUE(groupFirst.core.Down()) << "without AllowAllUp a down button refuses to go up";
    // Allowing it does not raise the button by itself here; the second SetDown(false) is the call
    // that is checked.
    groupFirst.core.SetAllowAllUp(true);
    groupFirst.core.SetDown(false);
    EXPECT_FALSE(groupFirst.core.Down());
    EXPECT_EQ(groupFirst.core.State(), bsUp);
}

// The broadcast hook of a Recorder only counts, so no sibling hears of the change until the test
// hands the message to each core.
TEST(SpeedButtonState, GroupMessage)
{
    Recorder a, b, other;
    for (Recorder *r : {&a, &b})
        r->core.SetGroupIndex(2);
    other.core.SetGroupIndex(3);
    a.core.SetDown(true);
    other.core.SetDown(true);
    // Earlier setter calls may have broadcast already, so only the difference made by the next
    // call is compared.
    const int before = b.broadcasts;
    b.core.SetDown(true);
    EXPECT_EQ(b.broadcasts, before + 1);

    // What the parent's broadcast delivers to every sibling, the sender included.
    for (Recorder *r : {&a, &b, &other})
        r->core.GroupMessage(2, b.core);
    // The message raises a although its own AllowAllUp is off, where SetDown(false) would be
    // refused. Without that exception two buttons of one group could be down together.
    EXPECT_FALSE(a.core.Down());
    EXPECT_EQ(a.core.State(), bsUp);
    EXPECT_TRUE(b.core.Down()) << "the sender ignores its own message";
    EXPECT_TRUE(other.core.Down()) << "another group is left alone";

    // AllowAllUp spreads through the group.
    b.core.SetAllowAllUp(true);
    // The message carries the sender itself, and the receiver takes over its AllowAllUp if the
    // group number matches its own. The button in group 3 keeps its old value.
    a.core.GroupMessage(2, b.core);
    other.core.GroupMessage(2, b.core);
    EXPECT_TRUE(a.core.AllowAllUp());
    EXPECT_FALSE(other.core.AllowAllUp());
}

// The press arms the timer with 500 and each tick arms it again with 100, so the first pause is
// longer than the following ones.
TEST(SpeedButtonState, RepeatTimer)
{
    Recorder r;
    r.core.SetAllowTimer(true);
    const auto ctx = Face();
    r.core.MouseDown(true, 5, 5, ctx);
    EXPECT_EQ(r.timer, "start 500;");
    // The press only starts the waiting; clicks come from the ticks and from the release.
    EXPECT_EQ(r.clicks, 0);

    r.core.TimerTick(true);
    r.core.TimerTick(true);
    EXPECT_EQ(r.clicks, 2) << "one click per tick";
    EXPECT_EQ(r.timer, "start 500;start 100;start 100;");

    // Leaving the face is remembered by the core, since a tick brings no mouse position of its
    // own.
    r.core.MouseMove(40, 5, ctx);
    r.core.TimerTick(true);
    EXPECT_EQ(r.clicks, 2) << "no repeat while the mouse is off the button";
    // Back on the face first, so that the missing capture is the only thing left to hold back the
    // next click.
    r.core.MouseMove(5, 5, ctx);
    r.core.TimerTick(false);
    EXPECT_EQ(r.clicks, 2) << "no repeat without the capture";

    r.core.MouseUp(true, 5, 5, ctx);
    // The release counts on top of the repeats: 2 + 1 = 3.
    EXPECT_EQ(r.clicks, 3);
    // Only the end of the log is compared, so the test does not fix whether the two ticks without
    // a click arm the timer again.
    EXPECT_EQ(r.timer.substr(r.timer.size() - 5), "stop;");
}

// The log shows the order inside a tick: the timer is armed again before Click runs. If Click
// throws, the timer would go on firing into the same failure, so it is stopped before the
// exception leaves the core.
TEST(SpeedButtonState, FailingRepeatStopsTheTimer)
{
    Recorder r;
    r.core.SetAllowTimer(true);
    r.core.hooks.Click = [] { throw std::runtime_error("boom"); };
    r.core.MouseDown(true, 5, 5, Face());
    EXPECT_THROW(r.core.TimerTick(true), std::runtime_error);
    EXPECT_EQ(r.timer, "start 500;start 100;stop;");
}

TEST(SpeedButtonState, MenuPressReleasesAtOnce)
{
    Recorder r;
    // A point no menu position in this test can give, so a hook that was not called is told apart
    // from one called at the origin.
    TPoint shownAt{-99, -99};
    bool discarded = false;
    // Returning true tells the core that the menu was shown, which is what makes it treat the
    // press as used up.
    r.core.hooks.DropDown = [&](TPoint at) {
        shownAt = at;
        return true;
    };
    r.core.hooks.DiscardQueuedPress = [&] { discarded = true; };
    auto ctx = Face();
    ctx.HasMenu = true;
    ctx.MenuPosition = dmpBottom;
    r.core.MouseDown(true, 5, 5, ctx);
    // Below the face and left aligned: one pixel to the left, and y is the client height of 25.
    EXPECT_EQ(shownAt, (TPoint{-1, 25}));
    EXPECT_TRUE(discarded);
    // No MouseUp follows in this test. The core has to end the drag and the menu tracking within
    // MouseDown, or the button would stay pressed after the menu closes.
    EXPECT_FALSE(r.core.Dragging());
    EXPECT_FALSE(r.core.MenuTracking());
    EXPECT_EQ(r.core.State(), bsUp);
    EXPECT_EQ(r.clicks, 0) << "the press that opened the menu is no click";

    // A menu without AutoPopup leaves the press to the button.
    Recorder manual;
    bool popped = false;
    manual.core.hooks.DropDown = [&](TPoint) { return popped = true; };
    // The context still says there is a menu, so AutoPopup is the only difference from the press
    // above.
    ctx.MenuAutoPopup = false;
    manual.core.MouseDown(true, 5, 5, ctx);
    EXPECT_FALSE(popped);
    manual.core.MouseUp(true, 5, 5, ctx);
    EXPECT_EQ(manual.clicks, 1);
}

// ButtonClick does a whole press and release in one call, with the same group rules as the mouse,
// and leaves no pressed look behind.
TEST(SpeedButtonState, ProgrammaticClick)
{
    Recorder plain;
    plain.core.ButtonClick(Face());
    EXPECT_EQ(plain.clicks, 1);
    EXPECT_EQ(plain.core.State(), bsUp);

    Recorder grouped;
    grouped.core.SetGroupIndex(1);
    grouped.core.ButtonClick(Face());
    EXPECT_TRUE(grouped.core.Down());
    EXPECT_EQ(grouped.core.State(), bsExclusive);
    EXPECT_EQ(grouped.clicks, 1);
    // Pressed again without AllowAllUp it stays down, and still looks down.
    grouped.core.ButtonClick(Face());
    EXPECT_TRUE(grouped.core.Down());
    EXPECT_EQ(grouped.core.State(), bsExclusive);
    EXPECT_EQ(grouped.clicks, 2);

    Recorder disabled;
    // Two refusals share one counter: a disabled face, then an enabled one that has a menu.
    // Neither may click, so the total stays 0.
    disabled.core.ButtonClick(Face(false));
    auto withMenu = Face();
    withMenu.HasMenu = true;
    disabled.core.ButtonClick(withMenu);
    EXPECT_EQ(disabled.clicks, 0);
}

// One call answers three questions: the state of the button, the state its frame is drawn in and
// the state its glyph is drawn in. On a flat button without the mouse the frame goes inactive. The
// glyph follows only if greying is wanted, and a disabled glyph stays disabled even then.
TEST(SpeedButtonState, PaintStates)
{
    struct Case
    {
        const char *name;
        bool enabled, flat, mouseIn, grayed, down;
        TButtonState state, frame, glyph;
    };
    const Case cases[] = {
        {"raised up", true, false, false, true, false, bsUp, bsUp, bsUp},
        {"flat, mouse away: inactive look", true, true, false, true, false, bsUp, bsInactive, bsInactive},
        {"flat, mouse away, not greyed: colour glyph", true, true, false, false, false, bsUp, bsInactive, bsUp},
        {"flat, mouse over", true, true, true, true, false, bsUp, bsUp, bsUp},
        {"disabled", false, true, false, true, false, bsDisabled, bsInactive, bsDisabled},
        {"down in a group", true, false, false, true, true, bsExclusive, bsExclusive, bsExclusive},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        // Every row gets a group, so that SetDown takes effect in the one that asks for it.
        r.core.SetGroupIndex(1);
        r.core.SetDown(c.down);
        r.core.SetMouseInControl(c.mouseIn);
        // The third argument is false throughout, so the table says nothing about its effect.
        const auto s = r.core.ResolvePaint(c.enabled, c.flat, false, c.grayed);
        EXPECT_EQ(s.State, c.state);
        EXPECT_EQ(s.FrameState, c.frame);
        EXPECT_EQ(s.GlyphState, c.glyph);
    }
    // Enabling again restores the exclusive look of a down button.
    Recorder r;
    r.core.SetGroupIndex(1);
    r.core.SetDown(true);
    // The result is not looked at; the call is here because painting while disabled must not cost
    // the button its down state.
    r.core.ResolvePaint(false, false, false, true);
    EXPECT_EQ(r.core.ResolvePaint(true, false, false, true).State, bsExclusive);
}

} // namespace
