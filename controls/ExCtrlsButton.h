// The windowless rules of the speed button: which glyph cell a state shows, where glyph and caption go,
// and the press/move/release state machine with groups and repeat. The control in ExCtrls only binds them.
#pragma once

#include "platform/rtl/Types.h"

#include <QString>

#include <functional>
#include <vector>

// The button states; bsInactive is only ever painted (a flat button the mouse is not over).
enum TButtonState : Byte { bsUp, bsDisabled, bsDown, bsExclusive, bsInactive };

enum TExDropDownMenuPos : Byte { dmpBottom, dmpRight };

namespace exbutton {

// The same four arrangements as the platform's bitmap button, kept here as plain numbers so that this
// unit needs no widget header.
enum GlyphLayout : Byte { GlyphLeft, GlyphRight, GlyphTop, GlyphBottom };

enum MenuAlign : Byte { MenuAlignLeft, MenuAlignRight, MenuAlignCenter };

// NumGlyphs after a new glyph bitmap: a strip of square-ish cells counts its cells, more than five
// counts as one, and a width that is no multiple of the height leaves the current value.
int NumGlyphsForBitmap(int width, int height, int current);

// How the image of one state is made from the glyph strip.
enum class CellSource {
    Copy,    // the cell copied as it is
    Emboss,  // the single glyph embossed (disabled look)
    GreyCopy // the cell with every colour mapped to grey (inactive look)
};

struct GlyphCell
{
    int Index = 0; // cell of the strip
    CellSource Source = CellSource::Copy;
};

// The state the glyph list is keyed by: a down image exists only from three cells on.
TButtonState GlyphStateKey(TButtonState state, int numGlyphs);
GlyphCell GlyphCellFor(TButtonState state, int numGlyphs);

// Colours here are the class library's BGR values.
Cardinal MapColor(Cardinal color, Cardinal transparentColor, Cardinal btnFaceRgb);

// Glyph and caption placement inside the face. MeasureText gets the room left for the text and returns
// the size of the (already shortened) caption, (0, 0) for an empty one.
struct LayoutInput
{
    TRect Client;
    TSize Glyph;
    bool DrawMark = false;
    int Spacing = 1;
    int Margin = -1;
    GlyphLayout Layout = GlyphTop;
    std::function<TSize(int roomWidth, int roomHeight)> MeasureText;
};

struct LayoutResult
{
    TPoint GlyphPos;
    TRect TextBounds;
    TSize Room; // what the caption was measured against
};

LayoutResult CalcButtonLayout(const LayoutInput &in);

// Where the drop-down mark goes once glyph and caption are placed; cell is the glyph as drawn.
TPoint PopupMarkPos(GlyphLayout layout, bool glyphDrawn, TPoint glyphPos, TSize cell, const TRect &textBounds,
                    const TRect &client, bool captionEmpty);

// The pixels of the downward triangle that marks a drop-down button.
std::vector<TPoint> PopupMarkPixels(int x, int y);

// Point, relative to the button, at which its drop-down menu opens.
TPoint DropDownMenuPos(bool hasMenu, TExDropDownMenuPos position, MenuAlign align, int width, int height);

// The press area includes the bottom edge but not the right one.
inline bool InsideButton(int x, int y, int clientWidth, int clientHeight)
{
    return x >= 0 && x < clientWidth && y >= 0 && y <= clientHeight;
}

// True when key is the accelerator ("&x") of text, compared without case; "&&" is a plain ampersand.
bool IsAccelerator(QChar key, const QString &text);

// The group message: a button that went down tells its siblings; the number keeps the library's value.
constexpr Cardinal ButtonPressedMessage = 0xB051;

} // namespace exbutton

// State of one speed button: Down, groups, dragging the mouse in and out, menus and the repeat timer.
// The control supplies the window side through the hooks.
class TSpeedButtonCore
{
public:
    struct Hooks
    {
        std::function<void()> Repaint;
        std::function<void()> Invalidate;
        std::function<void()> Click;
        // Tell the siblings of the parent (only called for a grouped button).
        std::function<void()> BroadcastGroup;
        // Pop up the drop-down menu at the point; true when a menu was shown.
        std::function<bool(TPoint)> DropDown;
        // Remove a queued press that lies on the button (the click that closed the menu).
        std::function<void()> DiscardQueuedPress;
        std::function<void()> UpdateTracking;
        std::function<void()> MouseEnter;
        std::function<void()> MouseLeave;
        // The repeat timer: started with a first interval, re-armed, stopped.
        std::function<void(int interval)> StartTimer;
        std::function<void()> StopTimer;
        std::function<void(int milliseconds)> Pause;
    };

    Hooks hooks;

    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    bool Down() const { return FDown; }
    void SetDown(bool value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value);
    bool AllowTimer() const { return FAllowTimer; }
    void SetAllowTimer(bool value);
    Word InitPause() const { return FInitPause; }
    void SetInitPause(Word value) { FInitPause = value; }
    Word RepeatInterval() const { return FRepeatInterval; }
    void SetRepeatInterval(Word value) { FRepeatInterval = value; }

    TButtonState State() const { return FState; }
    void SetState(TButtonState value) { FState = value; }
    bool Dragging() const { return FDragging; }
    bool MouseInControl() const { return FMouseInControl; }
    void SetMouseInControl(bool value) { FMouseInControl = value; }
    bool MenuTracking() const { return FMenuTracking; }

    // Enabled and geometry come from the control at each event.
    struct Context
    {
        bool Enabled = true;
        int ClientWidth = 0;
        int ClientHeight = 0;
        bool HasMenu = false;
        bool MenuAutoPopup = true;
        TExDropDownMenuPos MenuPosition = dmpBottom;
        exbutton::MenuAlign MenuAlignment = exbutton::MenuAlignLeft;
    };

    void MouseDown(bool leftButton, int x, int y, const Context &ctx);
    void MouseMove(int x, int y, const Context &ctx);
    void MouseUp(bool leftButton, int x, int y, const Context &ctx);
    // One tick of the repeat timer; hasCapture tells whether the mouse is still held on this button.
    void TimerTick(bool hasCapture);
    // A press made by program (the calculator's keys).
    void ButtonClick(const Context &ctx);

    // The group message from another button of the same parent.
    void GroupMessage(int groupIndex, const TSpeedButtonCore &sender);

    void CmMouseEnter(bool enabled, bool threadActive);
    void CmMouseLeave(bool enabled);

    // What Paint shows: the stored state (brought in line with Enabled), the look of the frame and the
    // state whose glyph is drawn.
    struct PaintStates
    {
        TButtonState State;
        TButtonState FrameState;
        TButtonState GlyphState;
    };
    PaintStates ResolvePaint(bool enabled, bool flat, bool designing, bool grayedInactive);

private:
    void DoMouseUp(bool leftButton, int x, int y, const Context &ctx);
    void Call(const std::function<void()> &hook)
    {
        if (hook)
            hook();
    }

    int FGroupIndex = 0;
    bool FDown = false;
    bool FDragging = false;
    bool FMouseInControl = false;
    bool FAllowAllUp = false;
    bool FMenuTracking = false;
    bool FAllowTimer = false;
    bool FTimerRunning = false;
    Word FInitPause = 500;
    Word FRepeatInterval = 100;
    TButtonState FState = bsUp;
};
