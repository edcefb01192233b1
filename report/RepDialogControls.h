// How the report library's dialogs put their controls on a form: made, parented and placed in one call.
#pragma once

#include "platform/controls/StdCtrls.h"

namespace repdialog {

template <class T> T *Make(TComponent *Owner, TWinControl *Parent, const TRect &Bounds)
{
    auto *control = new T(Owner);
    control->SetParent(Parent);
    control->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    return control;
}

inline TLabel *MakeLabel(TComponent *Owner, TWinControl *Parent, Integer X, Integer Y, const QString &Caption)
{
    auto *label = new TLabel(Owner);
    label->SetParent(Parent);
    label->SetLeft(X);
    label->SetTop(Y);
    label->SetCaption(Caption);
    return label;
}

inline TButton *MakeButton(TComponent *Owner, TWinControl *Parent, const TRect &Bounds, const QString &Caption,
                           TNotifyEvent Click)
{
    auto *button = Make<TButton>(Owner, Parent, Bounds);
    button->SetCaption(Caption);
    button->OnClick = std::move(Click);
    return button;
}

} // namespace repdialog
