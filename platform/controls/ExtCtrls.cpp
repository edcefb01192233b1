// Timer, panel, bevel, image, shape, paint box and radio group.
#include "platform/controls/ExtCtrls.h"

#include "platform/controls/Forms.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Services.h"

#include <algorithm>

// ---- TTimer ----

TTimer::TTimer(TComponent *AOwner) : TComponent(AOwner)
{
    // Lets the initial values of the fields decide whether the timer already runs after
    // construction.
    UpdateTimer();
}

// The flag is cleared before the timer is stopped, so a callback that still arrives finds false
// and leaves the destroyed object alone. The callback holds its own share of the flag, which
// therefore outlives the timer.
TTimer::~TTimer()
{
    *FAlive = false;
    if (FTimerId)
        ::StopTimer(FTimerId);
}

void TTimer::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value)
{
    // Setting the same interval again returns here and so does not restart the period that is
    // running.
    if (FInterval == Value)
        return;
    FInterval = Value;
    UpdateTimer();
}

// Stops the old timer first and starts a new one only if it may run, so each real change of
// FEnabled or FInterval begins a full new period. An interval of 0 means no timer, and so does
// design mode.
void TTimer::UpdateTimer()
{
    if (FTimerId) {
        ::StopTimer(FTimerId);
        // 0 stands for "no timer running"; the destructor and the next call test for it.
        FTimerId = 0;
    }
    if (!FEnabled || FInterval == 0 || ComponentState().Contains(csDesigning))
        return;
    // The lambda captures this local copy, not the member, because it must be able to read the
    // flag when the object no longer exists.
    std::shared_ptr<bool> alive = FAlive;
    FTimerId = ::StartTimer(int(FInterval), [this, alive] {
        if (*alive)
            Timer();
    });
}

void TTimer::Timer()
{
    // An exception from the handler goes to the application's handler here, so that it does not
    // travel on into the code that fires the timer.
    try {
        if (OnTimer)
            OnTimer(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

// ---- TCustomPanel ----

namespace {

// The light comes from the top left: a raised edge is bright there and dark at the bottom right, a
// lowered one the other way round. The callers deal with bvNone themselves.
void BevelColors(TBevelCut bevel, TColor &top, TColor &bottom)
{
    top = bevel == bvLowered ? clBtnShadow : clBtnHighlight;
    bottom = bevel == bvLowered ? clBtnHighlight : clBtnShadow;
}

// Indexed by TAlignment in Paint, with right before centre, so the order must follow that
// enumeration.
const Cardinal kAlignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};

} // namespace

TCustomPanel::TCustomPanel(TComponent *AOwner) : TCustomControl(AOwner)
{
    // An assignment, not an Include: flags that the base class set and that are not listed here
    // are gone.
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                     csOpaque,          csDoubleClicks, csReplicatable};
    FWidth = 185;
    FHeight = 41;
    FParentColor = false;
    FColor = clBtnFace;
    // FColor was written directly, without a setter, so the brush has to be brought into line by
    // hand.
    FBrush.SetColor(FColor);
}

void TCustomPanel::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut Value)
{
    if (FBevelInner == Value)
        return;
    // The bevels are part of the inset in AdjustClientRect, so the children are laid out again
    // before the repaint. SetAlignment moves only the caption and needs no Realign.
    FBevelInner = Value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value)
{
    if (FBevelOuter == Value)
        return;
    FBevelOuter = Value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelWidth(TBevelWidth Value)
{
    if (FBevelWidth == Value)
        return;
    FBevelWidth = Value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderWidth(Integer Value)
{
    if (FBorderWidth == Value)
        return;
    FBorderWidth = Value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    // The border is a window style that CreateParams hands over, so it takes effect only with a
    // new window. Realign comes after that, when the new client area exists.
    RecreateWnd();
    Realign();
}

void TCustomPanel::CreateParams(TCreateParams &Params)
{
    TCustomControl::CreateParams(Params);
    // A single border of a 3-D panel is the sunken client edge.
    if (FBorderStyle == bsSingle) {
        if (FCtl3D)
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            Params.Style |= WS_BORDER;
    }
}

void TCustomPanel::AdjustClientRect(TRect &Rect)
{
    TCustomControl::AdjustClientRect(Rect);
    // Must match the frames that Paint draws, or children would cover them. With a border of 2 and
    // both bevels 1 wide the inset is 4, and a panel of 185 by 41 leaves (4, 4, 181, 37).
    Integer inset = FBorderWidth;
    if (FBevelOuter != bvNone)
        inset += FBevelWidth;
    if (FBevelInner != bvNone)
        inset += FBevelWidth;
    // The parameter hides the function of the same name, hence the "::".
    Rect = ::Rect(Rect.Left + inset, Rect.Top + inset, Rect.Right - inset, Rect.Bottom - inset);
}

void TCustomPanel::Paint()
{
    TCanvas *c = Canvas();
    TRect r = GetClientRect();
    TColor top, bottom;
    // From the outside in: outer bevel, border in the panel's colour, inner bevel. Each Frame3D
    // shrinks r by the width it drew, so the order matters and the fill below covers only what is
    // left.
    if (FBevelOuter != bvNone) {
        BevelColors(FBevelOuter, top, bottom);
        c->Frame3D(r, top, bottom, FBevelWidth);
    }
    c->Frame3D(r, FColor, FColor, FBorderWidth);
    if (FBevelInner != bvNone) {
        BevelColors(FBevelInner, top, bottom);
        c->Frame3D(r, top, bottom, FBevelWidth);
    }
    c->Brush().SetColor(FColor);
    c->Brush().SetStyle(bsSolid);
    c->FillRect(r);
    c->Brush().SetStyle(bsClear);
    c->SetFont(FFont);
    // The caption is centred as one line, with the height of a "W" whatever the text is. With r
    // from 1 to 40 and a height of 13, the line goes from 14 to 27.
    Integer fontHeight = c->TextHeight(QStringLiteral("W"));
    r.Top = ((r.Bottom + r.Top) - fontHeight) / 2;
    r.Bottom = r.Top + fontHeight;
    c->DrawText(Caption(), r, DT_EXPANDTABS | DT_VCENTER | kAlignments[FAlignment]);
}

void TCustomPanel::Dispatch(TMessage &Message)
{
    // The base class handles the message first, so the repaint already finds the new text, font or
    // colour.
    TCustomControl::Dispatch(Message);
    if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED || Message.Msg == CM_COLORCHANGED)
        Invalidate();
}

// ---- TBevel ----

TBevel::TBevel(TComponent *AOwner) : TGraphicControl(AOwner)
{
    FControlStyle.Include(csReplicatable);
    FWidth = 50;
    FHeight = 50;
}

void TBevel::SetShape(TBevelShape Value)
{
    if (FShape == Value)
        return;
    FShape = Value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    Invalidate();
}

void TBevel::Paint()
{
    TCanvas *c = Canvas();
    c->Pen().SetWidth(1);
    TColor color1 = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor color2 = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
    // Takes the two colours by reference, so a change to color1 or color2 between calls shows in
    // the next rectangle; bsFrame is built on this.
    auto bevelRect = [&](TRect r) {
        c->Pen().SetColor(color1);
        c->Polyline({Point(r.Left, r.Bottom), Point(r.Left, r.Top), Point(r.Right, r.Top)});
        c->Pen().SetColor(color2);
        c->Polyline({Point(r.Right, r.Top), Point(r.Right, r.Bottom), Point(r.Left, r.Bottom)});
    };
    auto bevelLine = [&](TColor color, Integer x1, Integer y1, Integer x2, Integer y2) {
        c->Pen().SetColor(color);
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
    };
    Integer w = FWidth;
    Integer h = FHeight;
    switch (FShape) {
    case bsBox:
        bevelRect(Rect(0, 0, w - 1, h - 1));
        break;
    case bsFrame: {
        // Each of the two rectangles has a single colour. With bsLowered the first is light and
        // sits one pixel down and to the right, the second is dark and is drawn over it from the
        // corner, which looks like a groove. With bsRaised the colours are swapped.
        TColor temp = color1;
        color1 = color2;
        bevelRect(Rect(1, 1, w - 1, h - 1));
        color2 = temp;
        color1 = temp;
        bevelRect(Rect(0, 0, w - 2, h - 2));
        break;
    }
    case bsTopLine:
        // Two lines side by side, one dark and one light, make the edge. They run to w and not to
        // w - 1 because LineTo leaves out its end point.
        bevelLine(color1, 0, 0, w, 0);
        bevelLine(color2, 0, 1, w, 1);
        break;
    case bsBottomLine:
        bevelLine(color1, 0, h - 2, w, h - 2);
        bevelLine(color2, 0, h - 1, w, h - 1);
        break;
    case bsLeftLine:
        bevelLine(color1, 0, 0, 0, h);
        bevelLine(color2, 1, 0, 1, h);
        break;
    case bsRightLine:
        bevelLine(color1, w - 2, 0, w - 2, h);
        bevelLine(color2, w - 1, 0, w - 1, h);
        break;
    case bsSpacer:
        break;
    }
}

// ---- TImage ----

TImage::TImage(TComponent *AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>())
{
    FControlStyle.Include(csReplicatable);
    FWidth = 105;
    FHeight = 105;
    FPicture->OnChange = [this](TObject *) { PictureChanged(); };
}

TImage::~TImage()
{
    // The picture is destroyed after this body has run; without its handler it cannot call back
    // into an image that is half gone.
    FPicture->OnChange = nullptr;
}

void TImage::PictureChanged()
{
    // An empty picture has no size to adopt, so the control keeps its bounds instead of shrinking
    // to nothing.
    if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
        SetBounds(FLeft, FTop, FPicture->Width(), FPicture->Height());
    // The flag lives in the graphic, so one that has just been loaded must be given the image's
    // setting.
    if (TGraphic *g = FPicture->Graphic())
        g->SetTransparent(FTransparent);
    Invalidate();
}

void TImage::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    // Switching on adopts the picture's size at once; switching off leaves the bounds as they are.
    PictureChanged();
}

void TImage::SetCenter(bool Value)
{
    if (FCenter == Value)
        return;
    FCenter = Value;
    Invalidate();
}

void TImage::SetStretch(bool Value)
{
    if (FStretch == Value)
        return;
    FStretch = Value;
    Invalidate();
}

void TImage::SetTransparent(bool Value)
{
    if (FTransparent == Value)
        return;
    FTransparent = Value;
    // Goes through PictureChanged, not just Invalidate, because the graphic has to receive the
    // flag too.
    PictureChanged();
}

TRect TImage::DestRect() const
{
    // Stretching wins over centring. A centred picture larger than the control gets a negative
    // origin: 200 pixels in 105 start at -47, so both sides are cut off about evenly.
    if (FStretch)
        return Rect(0, 0, FWidth, FHeight);
    Integer w = FPicture->Width();
    Integer h = FPicture->Height();
    if (FCenter)
        return Bounds((FWidth - w) / 2, (FHeight - h) / 2, w, h);
    return Rect(0, 0, w, h);
}

void TImage::Paint()
{
    if (TGraphic *g = FPicture->Graphic(); g && !g->Empty())
        Canvas()->StretchDraw(DestRect(), g);
}

// ---- TShape ----

TShape::TShape(TComponent *AOwner) : TGraphicControl(AOwner)
{
    FControlStyle.Include(csReplicatable);
    FWidth = 65;
    FHeight = 65;
    // The pen and the brush can be changed in place, without a setter of the shape, so they report
    // their changes themselves.
    FPen.OnChange = [this](TObject *) { Invalidate(); };
    FShapeBrush.OnChange = [this](TObject *) { Invalidate(); };
}

void TShape::SetShape(TShapeType Value)
{
    if (FShape == Value)
        return;
    FShape = Value;
    Invalidate();
}

void TShape::Paint()
{
    TCanvas *c = Canvas();
    c->SetPen(FPen);
    c->SetBrush(FShapeBrush);
    // Keeps a thick outline inside the control. With a width of 65 and a pen of 3, x is 1 and w is
    // 63, so the outline runs from 1 to 64 and its thickness fills the rest.
    Integer ps = FPen.Width() / 2;
    Integer x = ps;
    Integer y = ps;
    Integer w = FWidth - FPen.Width() + 1;
    Integer h = FHeight - FPen.Width() + 1;
    // A pen of width 0 still draws one pixel; without this step w would be 66 for a width of 65.
    if (FPen.Width() == 0) {
        --w;
        --h;
    }
    // The three regular shapes take the shorter side and are centred along the longer one: 100 by
    // 60 becomes 60 by 60, moved 20 to the right.
    Integer s = std::min(w, h);
    if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = s;
        h = s;
    }
    switch (FShape) {
    case stRectangle:
    case stSquare:
        c->Rectangle(x, y, x + w, y + h);
        break;
    case stRoundRect:
    case stRoundSquare:
        c->RoundRect(x, y, x + w, y + h, s / 4, s / 4);
        break;
    case stCircle:
    case stEllipse:
        c->Ellipse(x, y, x + w, y + h);
        break;
    }
}

// ---- TPaintBox ----

TPaintBox::TPaintBox(TComponent *AOwner) : TGraphicControl(AOwner)
{
    FControlStyle.Include(csReplicatable);
    FWidth = 105;
    FHeight = 105;
}

void TPaintBox::Paint()
{
    // The handler starts out with the control's own font and colour and may change both.
    Canvas()->SetFont(FFont);
    Canvas()->Brush().SetColor(FColor);
    if (OnPaint)
        OnPaint(this);
}

// ---- TCustomRadioGroup ----

TCustomRadioGroup::TCustomRadioGroup(TComponent *AOwner)
    : TCustomGroupBox(AOwner), FItems(std::make_unique<TStringList>())
{
    // Replaces the flags of the group box; csAcceptsControls is not among the two kept.
    FControlStyle = {csSetCaption, csDoubleClicks};
    FItems->OnChange = [this](TObject *) { ItemsChanged(); };
}

TCustomRadioGroup::~TCustomRadioGroup()
{
    // The list is freed after this body; a change it reported then would reach ItemsChanged on a
    // group already being destroyed.
    FItems->OnChange = nullptr;
}

void TCustomRadioGroup::Loaded()
{
    TCustomGroupBox::Loaded();
    // ArrangeButtons does nothing while the group is loading, so the layout is made up for here,
    // once, with the final size and items.
    ArrangeButtons();
}

void TCustomRadioGroup::ItemsChanged()
{
    // One radio button per item, made and freed with the items.
    while (Integer(FButtons.size()) < FItems->Count()) {
        auto *button = new TRadioButton(this);
        button->OnClick = [this](TObject *sender) { ButtonClick(sender); };
        button->SetParent(this);
        FButtons.push_back(button);
    }
    // Buttons are added and removed only at the end, and the captions are then handed out again by
    // position. Deleting the first of three items frees the third button and moves the texts up,
    // while FItemIndex keeps its number. The pointer leaves the vector before Free, so the vector
    // does not hold a freed button.
    while (Integer(FButtons.size()) > FItems->Count()) {
        TRadioButton *button = FButtons.back();
        FButtons.pop_back();
        button->Free();
    }
    for (size_t i = 0; i < FButtons.size(); ++i)
        FButtons[i]->SetCaption(FItems->Strings(Integer(i)));
    if (FItemIndex >= Integer(FButtons.size()))
        FItemIndex = -1;
    // Checking a button from code may raise its click; the flag makes ButtonClick ignore that, so
    // changing the items does not look like a choice by the user.
    FUpdating = true;
    for (size_t i = 0; i < FButtons.size(); ++i)
        FButtons[i]->SetChecked(Integer(i) == FItemIndex);
    FUpdating = false;
    ArrangeButtons();
}

void TCustomRadioGroup::ArrangeButtons()
{
    // Without buttons perColumn would be 0, and two divisions below use it.
    if (FButtons.empty() || ComponentState().Contains(csLoading))
        return;
    TTextMetric metrics = FontMetrics();
    // Rounded up, and the columns fill from top to bottom: 5 buttons in 2 columns give 3 per
    // column, so button 3 starts the second column.
    Integer perColumn = (Integer(FButtons.size()) + FColumns - 1) / FColumns;
    Integer buttonWidth = (FWidth - 10) / FColumns;
    Integer room = FHeight - metrics.Height - 5;
    Integer buttonHeight = room / perColumn;
    // The pixels that do not divide evenly are shared between top and bottom. A height of 105 and
    // a font of 13 leave 87; four rows of 21 have 3 left over, so the first row starts at 14 + 1 =
    // 15.
    Integer topMargin = metrics.Height + 1 + (room % perColumn) / 2;
    for (size_t i = 0; i < FButtons.size(); ++i) {
        Integer index = Integer(i);
        FButtons[i]->SetBounds((index / perColumn) * buttonWidth + 8, (index % perColumn) * buttonHeight + topMargin,
                               buttonWidth, buttonHeight);
        FButtons[i]->SetVisible(true);
    }
}

void TCustomRadioGroup::SetItemIndex(Integer Value)
{
    // -1 means no choice. Without buttons the upper bound is -1 as well, so an index set before
    // the items is lost.
    Value = std::clamp<Integer>(Value, -1, Integer(FButtons.size()) - 1);
    if (FItemIndex == Value)
        return;
    if (FItemIndex >= 0)
        FButtons[size_t(FItemIndex)]->SetChecked(false);
    // Stored before the new button is checked, so a click raised by that already finds the new
    // index.
    FItemIndex = Value;
    if (FItemIndex >= 0)
        FButtons[size_t(FItemIndex)]->SetChecked(true);
}

void TCustomRadioGroup::SetColumns(Integer Value)
{
    // The lower bound of 1 also keeps ArrangeButtons from dividing by zero.
    Value = std::clamp<Integer>(Value, 1, 16);
    if (FColumns == Value)
        return;
    FColumns = Value;
    ArrangeButtons();
    Invalidate();
}

void TCustomRadioGroup::ButtonClick(TObject *Sender)
{
    if (FUpdating)
        return;
    auto it = std::find(FButtons.begin(), FButtons.end(), Sender);
    if (it == FButtons.end())
        return;
    // Set before Click, so that a handler reading the index gets the new choice.
    FItemIndex = Integer(it - FButtons.begin());
    Click();
}

void TCustomRadioGroup::Dispatch(TMessage &Message)
{
    TCustomGroupBox::Dispatch(Message);
    // The layout depends on the height of the font and on the size of the group, and the base
    // class has taken in both by now.
    if (Message.Msg == CM_FONTCHANGED || Message.Msg == WM_SIZE)
        ArrangeButtons();
}
