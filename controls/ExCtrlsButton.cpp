// The windowless rules of the speed button.
#include "controls/ExCtrlsButton.h"

#include <algorithm>

namespace exbutton {

// Works out which glyph cell a button shows and where glyph, caption, mark and menu go, and runs
// the press state machine. The functions in the namespace depend only on their arguments, while
// TSpeedButtonCore holds the state and acts on the outside through hooks. A left press sets
// FDragging, moves switch the look between down and up, and the release goes through DoMouseUp,
// which clicks or toggles by way of SetDown. A grouped button going down broadcasts itself, and
// its siblings answer in GroupMessage. ResolvePaint brings the stored state in line with the
// enabled flag before painting.
int NumGlyphsForBitmap(int width, int height, int current)
{
    // The height test must come first, because it keeps the modulo from dividing by zero.
    if (height <= 0 || width % height != 0)
        return current;
    // A 64x16 strip gives 4 cells; 96x16 gives 6, which is over the limit and counts as one wide
    // glyph.
    int n = width / height;
    if (n > 5)
        n = 1;
    // A zero-width bitmap gives no cell at all; keep what was there.
    return n == 0 ? current : n;
}

TButtonState GlyphStateKey(TButtonState state, int numGlyphs)
{
    return state == bsDown && numGlyphs < 3 ? bsUp : state;
}

GlyphCell GlyphCellFor(TButtonState state, int numGlyphs)
{
    state = GlyphStateKey(state, numGlyphs);
    // The enum value doubles as the cell number, and a state beyond the strip falls back to the up
    // cell: bsExclusive is 3, so it uses cell 3 of four cells but cell 0 of three.
    const int index = static_cast<int>(state) >= numGlyphs ? 0 : static_cast<int>(state);
    switch (state) {
    case bsDisabled:
        if (numGlyphs > 1)
            return {index, CellSource::Copy};
        return {0, CellSource::Emboss};
    case bsInactive:
        if (numGlyphs > 4)
            return {4, CellSource::Copy};
        return {0, CellSource::GreyCopy};
    default:
        return {index, CellSource::Copy};
    }
}

Cardinal MapColor(Cardinal color, Cardinal transparentColor, Cardinal btnFaceRgb)
{
    // These two colours stand for the background and must survive the greying unchanged. The face
    // colour is compared without its top byte, the transparent colour with it.
    if (color == transparentColor || (color & 0xFFFFFF) == (btnFaceRgb & 0xFFFFFF))
        return color;
    const Cardinal r = color & 0xFF;
    const Cardinal g = (color >> 8) & 0xFF;
    const Cardinal b = (color >> 16) & 0xFF;
    // The weights add up to 256, so the shift by 8 keeps white at 255. Pure red gives 77 * 255 >>
    // 8 = 76, hence 0x4C4C4C.
    const Cardinal level = (77 * r + 150 * g + 29 * b) >> 8;
    return level | (level << 8) | (level << 16);
}

// Positions are computed from a zero origin and moved by Client's corner at the end. Example:
// client 100x40, glyph 16x16 on top, spacing 1, margin -1, text 50x13. The room is 100x23, the
// margin 20 - 30 / 2 = 5, the glyph lands at (42, 5) and the text at (25, 22).
LayoutResult CalcButtonLayout(const LayoutInput &in)
{
    const int clientWidth = in.Client.Width();
    const int clientHeight = in.Client.Height();
    const bool horizontal = in.Layout == GlyphLeft || in.Layout == GlyphRight;
    TSize glyph = in.Glyph;
    int spacing = in.Spacing;
    int margin = in.Margin;

    TSize room;
    if (horizontal) {
        room.cx = clientWidth - glyph.cx;
        // -1 means "work it out", so it must not be subtracted, or the room would grow by a pixel.
        if (margin != -1)
            room.cx -= margin;
        if (spacing != -1)
            room.cx -= spacing;
        if (in.DrawMark)
            room.cx -= 9;
        room.cy = clientHeight;
    } else {
        room.cx = clientWidth;
        room.cy = clientHeight - glyph.cy;
        if (margin != -1)
            room.cy -= margin;
        if (spacing != -1)
            room.cy -= spacing;
    }
    room.cx = std::max(0, room.cx);
    room.cy = std::max(0, room.cy);

    TSize text = in.MeasureText ? in.MeasureText(room.cx, room.cy) : TSize{};
    text.cx = std::min(text.cx, room.cx);
    text.cy = std::min(text.cy, room.cy);

    // The mark's width is added after measuring, so it moves the centring without shortening the
    // caption further. When it goes to the text, the returned TextBounds includes these 9 pixels.
    if (in.DrawMark) {
        if (glyph.cx == 0 || glyph.cy == 0 || in.Layout == GlyphLeft)
            text.cx += 9;
        else if (glyph.cx > 0)
            glyph.cx += 6;
    }

    TPoint glyphPos;
    TPoint textPos;
    if (horizontal) {
        glyphPos.Y = clientHeight / 2 - glyph.cy / 2;
        textPos.Y = clientHeight / 2 - text.cy / 2;
    } else {
        glyphPos.X = clientWidth / 2 - glyph.cx / 2;
        textPos.X = clientWidth / 2 - text.cx / 2;
    }

    // With one part missing there is no gap to keep. This also turns a spacing of -1 into 0, so a
    // lone glyph with margin -1 is centred below instead of being placed at a third of the free
    // space.
    if (text.cx == 0 || glyph.cx == 0)
        spacing = 0;

    const int length = horizontal ? clientWidth : clientHeight;
    const int glyphLength = horizontal ? glyph.cx : glyph.cy;
    const int textLength = horizontal ? text.cx : text.cy;
    if (margin == -1 && spacing == -1) {
        margin = (length - glyphLength - textLength) / 3;
        spacing = margin;
    } else if (margin == -1) {
        margin = length / 2 - (glyphLength + spacing + textLength) / 2;
    } else if (spacing == -1) {
        // Centres the text in what margin and glyph leave: length 100, margin 4, glyph 16 and text
        // 40 give 40 - 20 = 20, so 20 pixels stay free on both sides of the text.
        spacing = (length - margin - glyphLength) / 2 - textLength / 2;
    }

    switch (in.Layout) {
    case GlyphLeft:
        glyphPos.X = margin;
        textPos.X = glyphPos.X + glyph.cx + spacing;
        break;
    case GlyphRight:
        glyphPos.X = clientWidth - margin - glyph.cx;
        textPos.X = glyphPos.X - spacing - text.cx;
        break;
    case GlyphTop:
        glyphPos.Y = margin;
        textPos.Y = glyphPos.Y + glyph.cy + spacing;
        break;
    case GlyphBottom:
        glyphPos.Y = clientHeight - margin - glyph.cy;
        textPos.Y = glyphPos.Y - spacing - text.cy;
        break;
    }

    LayoutResult result;
    result.Room = room;
    result.GlyphPos = {glyphPos.X + in.Client.Left, glyphPos.Y + in.Client.Top};
    const int left = textPos.X + in.Client.Left;
    const int top = textPos.Y + in.Client.Top;
    result.TextBounds = Bounds(left, top, text.cx, text.cy);
    return result;
}

TPoint PopupMarkPos(GlyphLayout layout, bool glyphDrawn, TPoint glyphPos, TSize cell, const TRect &textBounds,
                    const TRect &client, bool captionEmpty)
{
    if (layout != GlyphLeft && glyphDrawn)
        return {glyphPos.X + cell.cx + 1, glyphPos.Y + cell.cy / 2};
    const int x = captionEmpty ? (client.Left + client.Right - 7) / 2 : textBounds.Right + 3;
    return {x, textBounds.Top + textBounds.Height() / 2};
}

// Four centred rows of 7, 5, 3 and 1 pixels, from y - 1 down to y + 2. x is the left end of the
// widest row, not the centre.
std::vector<TPoint> PopupMarkPixels(int x, int y)
{
    std::vector<TPoint> pixels;
    for (int column = x; column <= x + 6; ++column)
        pixels.push_back({column, y - 1});
    for (int column = x + 1; column <= x + 5; ++column)
        pixels.push_back({column, y});
    for (int column = x + 2; column <= x + 4; ++column)
        pixels.push_back({column, y + 1});
    pixels.push_back({x + 3, y + 2});
    return pixels;
}

TPoint DropDownMenuPos(bool hasMenu, TExDropDownMenuPos position, MenuAlign align, int width, int height)
{
    if (!hasMenu)
        return {0, 0};
    if (position == dmpBottom) {
        switch (align) {
        case MenuAlignLeft:
            return {-1, height};
        case MenuAlignRight:
            return {width + 1, height};
        case MenuAlignCenter:
            return {width / 2, height};
        }
    }
    // A centred menu has no place beside the button, so it leaves the switch and opens below, as
    // with dmpBottom.
    switch (align) {
    case MenuAlignLeft:
        return {width, -1};
    case MenuAlignRight:
        return {-1, -1};
    case MenuAlignCenter:
        break;
    }
    return {width / 2, height};
}

// The first single ampersand decides and later ones are not looked at. In "A&&B &Cut" the pair is
// skipped and C is the accelerator. A trailing ampersand has no character after it and never
// matches.
bool IsAccelerator(QChar key, const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        const QChar next = text.at(i + 1);
        if (next == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return next.toUpper() == key.toUpper();
    }
    return false;
}

} // namespace exbutton

using namespace exbutton;

void TSpeedButtonCore::SetGroupIndex(int value)
{
    if (FGroupIndex == value)
        return;
    FGroupIndex = value;
    // Joining a group announces this button: if it is down, a sibling that is also down goes up,
    // and the siblings take over its AllowAllUp.
    if (FGroupIndex != 0)
        Call(hooks.BroadcastGroup);
}

void TSpeedButtonCore::SetAllowAllUp(bool value)
{
    if (FAllowAllUp == value)
        return;
    FAllowAllUp = value;
    if (FGroupIndex != 0)
        Call(hooks.BroadcastGroup);
}

void TSpeedButtonCore::SetDown(bool value)
{
    // Only a grouped button can stay down.
    if (FGroupIndex == 0)
        value = false;
    if (value == FDown)
        return;
    // Only a release can get this far with FDown set, and the last down button of a group may not
    // release itself. GroupMessage clears FDown directly, so a sibling can still push it up.
    if (FDown && !FAllowAllUp)
        return;
    FDown = value;
    if (value) {
        if (FState == bsUp)
            Call(hooks.Invalidate);
        FState = bsExclusive;
    } else {
        FState = bsUp;
    }
    Call(hooks.Repaint);
    if (value && FGroupIndex != 0)
        Call(hooks.BroadcastGroup);
    Call(hooks.Invalidate);
}

void TSpeedButtonCore::SetAllowTimer(bool value)
{
    FAllowTimer = value;
    if (!value && FTimerRunning) {
        FTimerRunning = false;
        Call(hooks.StopTimer);
    }
}

void TSpeedButtonCore::GroupMessage(int groupIndex, const TSpeedButtonCore &sender)
{
    // The broadcast may come back to its sender, which would otherwise see two down buttons and
    // release itself.
    if (groupIndex != FGroupIndex || &sender == this)
        return;
    if (sender.FDown && FDown) {
        FDown = false;
        FState = bsUp;
        Call(hooks.Repaint);
    }
    FAllowAllUp = sender.FAllowAllUp;
}

void TSpeedButtonCore::MouseDown(bool leftButton, int x, int y, const Context &ctx)
{
    // Popping up a menu can process messages before it returns, so a press may arrive here again
    // in the middle of the first one.
    if (FMenuTracking)
        return;
    if (!FMouseInControl && ctx.Enabled) {
        FMouseInControl = true;
        Call(hooks.Repaint);
    }
    if (!leftButton || !ctx.Enabled)
        return;
    if (!FDown) {
        FState = bsDown;
        Call(hooks.Repaint);
    }
    FDragging = true;
    FMenuTracking = true;
    try {
        const TPoint at =
            DropDownMenuPos(ctx.HasMenu, ctx.MenuPosition, ctx.MenuAlignment, ctx.ClientWidth, ctx.ClientHeight);
        const bool shown = ctx.HasMenu && ctx.MenuAutoPopup && hooks.DropDown && hooks.DropDown(at);
        // The menu took the real release, so it is played here. FMenuTracking is still true, which
        // makes DoMouseUp skip the click, though a grouped button still toggles.
        if (shown)
            DoMouseUp(leftButton, x, y, ctx);
        Call(hooks.DiscardQueuedPress);
    } catch (...) {
        // Left set, the flag would make MouseDown and ButtonClick ignore every later press.
        FMenuTracking = false;
        throw;
    }
    FMenuTracking = false;
    if (FAllowTimer) {
        FTimerRunning = true;
        if (hooks.StartTimer)
            hooks.StartTimer(FInitPause);
    }
}

void TSpeedButtonCore::MouseMove(int x, int y, const Context &ctx)
{
    // Leaving the button while pressed does not end the drag; it only shows the up look, and
    // coming back shows the down look again.
    if (!FDragging)
        return;
    TButtonState next = bsUp;
    if (FDown)
        next = bsExclusive;
    else if (InsideButton(x, y, ctx.ClientWidth, ctx.ClientHeight))
        next = bsDown;
    if (next != FState) {
        FState = next;
        Call(hooks.Repaint);
    }
}

void TSpeedButtonCore::MouseUp(bool leftButton, int x, int y, const Context &ctx)
{
    DoMouseUp(leftButton, x, y, ctx);
    if (FTimerRunning) {
        FTimerRunning = false;
        Call(hooks.StopTimer);
    }
}

void TSpeedButtonCore::DoMouseUp(bool leftButton, int x, int y, const Context &ctx)
{
    if (leftButton && FDragging) {
        FDragging = false;
        const bool inside = InsideButton(x, y, ctx.ClientWidth, ctx.ClientHeight);
        if (FGroupIndex == 0) {
            FState = bsUp;
            // The hover flag is dropped without asking where the mouse is; the UpdateTracking hook
            // at the end gives the control the chance to set it again.
            FMouseInControl = false;
            Call(hooks.Repaint);
        } else if (inside) {
            SetDown(!FDown);
            if (FDown)
                Call(hooks.Repaint);
        } else {
            // Released outside: back to how the button looked before the press, also when no move
            // reported leaving it.
            FState = FDown ? bsExclusive : bsUp;
            Call(hooks.Repaint);
        }
        if (inside && !FMenuTracking)
            Call(hooks.Click);
    }
    Call(hooks.UpdateTracking);
}

void TSpeedButtonCore::TimerTick(bool hasCapture)
{
    // Re-armed before the click, so a click handler that switches AllowTimer off has the last
    // word. Dragging outside makes the state bsUp: the ticks go on without clicks, which resume
    // when the mouse returns.
    if (hooks.StartTimer)
        hooks.StartTimer(FRepeatInterval);
    if (FState == bsDown && hasCapture) {
        try {
            Call(hooks.Click);
        } catch (...) {
            FTimerRunning = false;
            Call(hooks.StopTimer);
            throw;
        }
    }
}

void TSpeedButtonCore::ButtonClick(const Context &ctx)
{
    if (FMenuTracking || !ctx.Enabled || (ctx.HasMenu && ctx.MenuAutoPopup))
        return;
    if (!FDown) {
        FState = bsDown;
        Call(hooks.Repaint);
    }
    if (hooks.Pause)
        hooks.Pause(20);
    // An ungrouped button clicks while it still looks pressed. A grouped one toggles first, so its
    // click handler already sees the new Down value.
    if (FGroupIndex == 0) {
        Call(hooks.Click);
        FState = bsUp;
        Call(hooks.Repaint);
    } else {
        FState = bsUp;
        SetDown(!FDown);
        // A down button that may not go up keeps its down look rather than the up state set above.
        if (FDown && FState != bsExclusive) {
            FState = bsExclusive;
            Call(hooks.Repaint);
        }
        Call(hooks.Click);
    }
}

void TSpeedButtonCore::CmMouseEnter(bool enabled, bool threadActive)
{
    if (!FMouseInControl && enabled && threadActive) {
        FMouseInControl = true;
        Call(hooks.MouseEnter);
    }
}

void TSpeedButtonCore::CmMouseLeave(bool enabled)
{
    // A leave during a drag is ignored, so the hover flag lasts until the release.
    if (FMouseInControl && enabled && !FDragging) {
        FMouseInControl = false;
        Call(hooks.MouseLeave);
    }
}

// Changes the stored state as well as reporting it: disabling ends a drag, so the release that
// follows does not click. For a flat, enabled button in bsUp without the mouse, the frame is
// bsInactive, and the glyph is bsInactive with grayedInactive and bsUp without it.
TSpeedButtonCore::PaintStates TSpeedButtonCore::ResolvePaint(bool enabled, bool flat, bool designing,
                                                             bool grayedInactive)
{
    if (!enabled) {
        FState = bsDisabled;
        FDragging = false;
    } else if (FState == bsDisabled) {
        // The look before disabling was overwritten, so it is rebuilt from FDown and the group.
        FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
    }
    PaintStates states;
    states.State = FState;
    states.FrameState = flat && !FMouseInControl && !designing ? bsInactive : FState;
    states.GlyphState = FState == bsDisabled || !grayedInactive ? FState : states.FrameState;
    return states;
}
