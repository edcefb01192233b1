// The up-down control: two small arrow buttons stacked (or side by side) that move a position between
// Min and Max, repeating while held; a buddy edit's arrow keys press them too.
#pragma once

#include "platform/controls/Controls.h"

#include <functional>
#include <memory>

class TPressRepeat;

enum TUDBtnType { btNext, btPrev };
enum TUDOrientation { udHorizontal, udVertical };
using TUDClickEvent = std::function<void(TObject *Sender, TUDBtnType Button)>;

class TCustomUpDown : public TCustomControl
{
public:
    explicit TCustomUpDown(TComponent *AOwner);
    ~TCustomUpDown() override;

    SmallInt Min() const { return FMin; }
    void SetMin(SmallInt Value) { FMin = Value; }
    SmallInt Max() const { return FMax; }
    void SetMax(SmallInt Value) { FMax = Value; }
    SmallInt Position() const { return FPosition; }
    void SetPosition(SmallInt Value);
    SmallInt Increment() const { return FIncrement; }
    void SetIncrement(SmallInt Value) { FIncrement = Value; }
    bool Wrap() const { return FWrap; }
    void SetWrap(bool Value) { FWrap = Value; }
    TUDOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TUDOrientation Value);
    // The buddy: its Up and Down (Left and Right when horizontal) keys press the arrows.
    TWinControl *Associate() const { return FAssociate; }
    void SetAssociate(TWinControl *Value);
    // The arrow shown pressed, if any.
    bool Pressed(TUDBtnType Button) const { return FPressed && FPressedButton == Button; }

    // A buddy's arrow key: true when the control took it.
    bool BuddyKey(Word Key);

    TUDClickEvent OnClick;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    // The position moved to NewPosition by the arrow Button (the thumb-position notification).
    virtual void PositionChanged(TUDBtnType Button);
    virtual void Click(TUDBtnType Button);

private:
    void Press(TUDBtnType Button);

    SmallInt FMin = 0;
    SmallInt FMax = 100;
    SmallInt FPosition = 0;
    SmallInt FIncrement = 1;
    bool FWrap = false;
    TUDOrientation FOrientation = udVertical;
    TWinControl *FAssociate = nullptr;
    bool FPressed = false;
    TUDBtnType FPressedButton = btNext;
    std::unique_ptr<TPressRepeat> FRepeatTimer;
};
