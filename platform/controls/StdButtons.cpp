// Buttons, check boxes, radio buttons and group boxes.
#include "platform/controls/StdCtrls.h"

#include "platform/controls/ControlBridge.h"

#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

// Wraps Qt's push, check and radio buttons and paints the group box itself. A click in a Qt widget
// runs through GuardedCall into the control's own method, which changes the field, brings the
// widget in line through UpdateWidget and reports the change through Click. Keyboard access comes
// as messages to Dispatch. The fields hold the state, not the widgets, so UpdateWidget may
// overwrite a mark that Qt has set by itself.
TButtonControl::TButtonControl(TComponent *AOwner) : TWinControl(AOwner)
{
    FControlStyle = {csSetCaption, csDoubleClicks};
    FTabStop = true;
    FParentColor = false;
    FColor = clBtnFace;
    FBrush.SetColor(FColor);
}

// ---- TButton ----

TButton::TButton(TComponent *AOwner) : TButtonControl(AOwner)
{
    FWidth = 75;
    FHeight = 25;
}

QWidget *TButton::CreateWidget(QWidget *ParentWidget, const TCreateParams &)
{
    auto *button = new QPushButton(ParentWidget);
    // Enter and Escape reach default and cancel buttons through the dialog keys only.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::ClickFocus);
    QObject::connect(button, &QPushButton::clicked, [this] { GuardedCall([this] { Click(); }); });
    // A new window starts out answering Enter only if it is the default button; focus changes move
    // FActive later.
    FActive = FDefault;
    return button;
}

void TButton::UpdateWidget()
{
    if (auto *button = qobject_cast<QPushButton *>(FWidget))
        button->setText(FText);
    ApplyWidgetStyle(wcNone);
}

void TButton::SetDefault(bool Value)
{
    FDefault = Value;
    // The form gets a focus change that names its current control, so FActive can be worked out
    // anew under CM_FOCUSCHANGED. Before there is a window nothing is sent, and CreateWidget takes
    // FDefault over.
    if (FHandle)
        if (TCustomForm *form = GetParentForm(this))
            form->Perform(CM_FOCUSCHANGED, 0, LPARAM(form->ActiveControl()));
}

void TButton::Click()
{
    // Set before the inherited click, so a handler that runs there can still change the modal
    // result.
    if (TCustomForm *form = GetParentForm(this))
        form->SetModalResult(FModalResult);
    TButtonControl::Click();
}

void TButton::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        Message.Result = DLGC_BUTTON | (FActive ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        break;
    case CM_DIALOGKEY:
        // Enter belongs to the button active now, Escape to the cancel button wherever the focus
        // is. With a shift key held, or when the button cannot take the focus, the key goes on to
        // the inherited handling.
        if (((Message.WParam == VK_RETURN && FActive) || (Message.WParam == VK_ESCAPE && FCancel)) &&
            KeyDataToShiftState(Message.LParam).Empty() && CanFocus()) {
            Click();
            Message.Result = 1;
        } else {
            TButtonControl::Dispatch(Message);
        }
        break;
    case CM_DIALOGCHAR:
        if (IsAccel(Word(Message.WParam), Caption()) && CanFocus()) {
            Click();
            Message.Result = 1;
        } else {
            TButtonControl::Dispatch(Message);
        }
        break;
    case CM_FOCUSCHANGED: {
        auto *sender = reinterpret_cast<TWinControl *>(Message.LParam);
        // A focused button takes Enter for itself; with the focus on another kind of control, or
        // on none, the default button takes it. When the focus moves to a second button, a default
        // button therefore gives up Enter until the focus leaves the buttons.
        FActive = dynamic_cast<TButton *>(sender) ? sender == this : FDefault;
        TButtonControl::Dispatch(Message);
        break;
    }
    default:
        TButtonControl::Dispatch(Message);
    }
}

// ---- TCustomCheckBox ----

TCustomCheckBox::TCustomCheckBox(TComponent *AOwner) : TButtonControl(AOwner)
{
    FWidth = 97;
    FHeight = 17;
}

QWidget *TCustomCheckBox::CreateWidget(QWidget *ParentWidget, const TCreateParams &)
{
    auto *box = new QCheckBox(ParentWidget);
    box->setFocusPolicy(Qt::ClickFocus);
    // Qt has already changed its own mark when this runs. Toggle works from FState, and
    // UpdateWidget then replaces Qt's choice.
    QObject::connect(box, &QCheckBox::clicked, [this] { GuardedCall([this] { Toggle(); }); });
    return box;
}

void TCustomCheckBox::UpdateWidget()
{
    auto *box = qobject_cast<QCheckBox *>(FWidget);
    if (!box)
        return;
    box->setText(FText);
    ApplyWidgetStyle(wcNone);
    // A grayed state set by code needs the third state in the widget even when the user may not
    // choose it.
    box->setTristate(FAllowGrayed || FState == cbGrayed);
    box->setLayoutDirection(FAlignment == lrLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // Setting the mark raises no widget signals; SetState reports the change through Click.
    QSignalBlocker block(box);
    box->setCheckState(FState == cbChecked ? Qt::Checked : FState == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

void TCustomCheckBox::SetState(TCheckBoxState Value)
{
    if (FState == Value) {
        // Refreshed even without a change, because the widget's own mark may differ from FState
        // after a click.
        UpdateWidget();
        return;
    }
    FState = Value;
    UpdateWidget();
    Click();
}

void TCustomCheckBox::Toggle()
{
    // With FAllowGrayed the order is unchecked, grayed, checked and back to unchecked. Without it
    // a box grayed by code goes to checked and does not return to gray.
    switch (FState) {
    case cbUnchecked:
        SetState(FAllowGrayed ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        SetState(cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbChecked);
        break;
    }
}

void TCustomCheckBox::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        Message.Result = DLGC_BUTTON;
        break;
    case CM_DIALOGCHAR:
        if (IsAccel(Word(Message.WParam), Caption()) && CanFocus()) {
            SetFocus();
            // The focus may not have arrived, for example when another control's exit handler
            // keeps it. The box then stays as it is, but the key still counts as handled.
            if (Focused())
                Toggle();
            Message.Result = 1;
        } else {
            TButtonControl::Dispatch(Message);
        }
        break;
    default:
        TButtonControl::Dispatch(Message);
    }
}

// ---- TRadioButton ----

TRadioButton::TRadioButton(TComponent *AOwner) : TButtonControl(AOwner)
{
    FWidth = 113;
    FHeight = 17;
    // Only the checked button of a group is a tab stop; SetChecked keeps this up to date.
    FTabStop = false;
}

QWidget *TRadioButton::CreateWidget(QWidget *ParentWidget, const TCreateParams &)
{
    auto *button = new QRadioButton(ParentWidget);
    // Qt's own exclusion would clear the siblings' widgets without their FChecked. SetChecked
    // clears them instead.
    button->setAutoExclusive(false);
    button->setFocusPolicy(Qt::ClickFocus);
    // A click chooses and does not clear. On a button already checked, Qt removes the mark, and
    // the early path in SetChecked puts it back.
    QObject::connect(button, &QRadioButton::clicked, [this] { GuardedCall([this] { SetChecked(true); }); });
    return button;
}

void TRadioButton::UpdateWidget()
{
    auto *button = qobject_cast<QRadioButton *>(FWidget);
    if (!button)
        return;
    button->setText(FText);
    ApplyWidgetStyle(wcNone);
    button->setLayoutDirection(FAlignment == lrLeft ? Qt::RightToLeft : Qt::LeftToRight);
    QSignalBlocker block(button);
    button->setChecked(FChecked);
}

void TRadioButton::SetChecked(bool Value)
{
    if (FChecked == Value) {
        UpdateWidget();
        return;
    }
    // Stored before the siblings are visited. They receive false, which neither visits further
    // buttons nor calls Click, so the recursion ends after one level and only the chosen button
    // reports.
    FChecked = Value;
    FTabStop = Value;
    UpdateWidget();
    if (Value) {
        if (FParent)
            for (Integer i = 0; i < FParent->ControlCount(); ++i)
                if (auto *sibling = dynamic_cast<TRadioButton *>(FParent->Controls(i)); sibling && sibling != this)
                    sibling->SetChecked(false);
        Click();
    }
}

void TRadioButton::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        Message.Result = DLGC_BUTTON | DLGC_RADIOBUTTON;
        break;
    case CM_DIALOGCHAR:
        if (IsAccel(Word(Message.WParam), Caption()) && CanFocus()) {
            SetFocus();
            if (Focused())
                SetChecked(true);
            Message.Result = 1;
        } else {
            TButtonControl::Dispatch(Message);
        }
        break;
    case CM_ENTER:
        TButtonControl::Dispatch(Message);
        // A radio button reached with the arrow keys is chosen, as in a dialog.
        if (!FControlState.Contains(csLButtonDown) && GetKeyState(VK_LBUTTON) >= 0)
            SetChecked(true);
        break;
    default:
        TButtonControl::Dispatch(Message);
    }
}

// ---- TCustomGroupBox ----

TCustomGroupBox::TCustomGroupBox(TComponent *AOwner) : TCustomControl(AOwner)
{
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csReplicatable};
    FWidth = 185;
    FHeight = 105;
    FParentColor = true;
}

void TCustomGroupBox::AdjustClientRect(TRect &Rect)
{
    TCustomControl::AdjustClientRect(Rect);
    // The caption takes its height off the top before the frame is taken off all sides: a text
    // height of 13 with the 3D frame moves the top by 15 and the left edge by 2.
    Integer textHeight = FontMetrics().Height;
    Rect.Top += textHeight;
    Integer inset = FCtl3D ? 2 : 1;
    Rect = ::Rect(Rect.Left + inset, Rect.Top + inset, Rect.Right - inset, Rect.Bottom - inset);
}

void TCustomGroupBox::Paint()
{
    TCanvas *c = Canvas();
    c->SetFont(FFont);
    c->Brush().SetColor(FColor);
    c->Brush().SetStyle(bsSolid);
    c->FillRect(ClientRect());
    Integer h = c->TextHeight(QStringLiteral("0"));
    // The top line runs near the middle of the caption: a text height of 13 puts it at 5.
    TRect r = Rect(0, h / 2 - 1, FWidth, FHeight);
    if (FCtl3D) {
        // The highlight frame goes one pixel down and right, and the shadow frame is then drawn up
        // and left of it, which gives an etched line.
        r.Left += 1;
        r.Top += 1;
        c->Brush().SetColor(clBtnHighlight);
        c->FrameRect(r);
        r = Rect(r.Left - 1, r.Top - 1, r.Right - 1, r.Bottom - 1);
        c->Brush().SetColor(clBtnShadow);
    } else {
        c->Brush().SetColor(clWindowFrame);
    }
    c->FrameRect(r);
    if (!Text().isEmpty()) {
        // The first DrawText only measures and widens t from 0 to the caption; the second draws it
        // there. The brush returns to the background colour in between, so the caption is not
        // drawn on the frame's colour.
        TRect t = Rect(8, 0, 0, h);
        c->DrawText(Text(), t, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
        c->Brush().SetColor(FColor);
        c->DrawText(Text(), t, DT_LEFT | DT_SINGLELINE);
    }
}

void TCustomGroupBox::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case CM_DIALOGCHAR:
        if (IsAccel(Word(Message.WParam), Caption()) && CanFocus()) {
            // The box passes the focus on to the first control inside it that accepts a tab stop.
            SelectNext(nullptr, true, true);
            Message.Result = 1;
        } else {
            TCustomControl::Dispatch(Message);
        }
        break;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
        TCustomControl::Dispatch(Message);
        // The caption's height moves the top of the client area in AdjustClientRect, so the
        // children have to be aligned again.
        Realign();
        Invalidate();
        break;
    default:
        TCustomControl::Dispatch(Message);
    }
}
