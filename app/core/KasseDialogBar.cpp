// The dialogs' speed bar.
#include "app/core/KasseDialogBar.h"

TSpeedBar *NewDialogBar(TWinControl *Form)
{
    // The form is both owner, which frees the bar, and parent, on which it is shown.
    auto *bar = new TSpeedBar(Form);
    bar->SetName(QStringLiteral("SpeedBar1"));
    bar->SetParent(Form);
    bar->SetAlign(alBottom);
    bar->SetHeight(50);
    bar->SetBoundLines({blTop});
    bar->SetOptions({sbFlatBtns, sbGrayedBtns, sbTransparentBtns});
    bar->SetBtnWidth(85);
    bar->SetBtnHeight(40);
    return bar;
}

TSpeedBar *NewWindowBar(TWinControl *Form)
{
    auto *bar = new TSpeedBar(Form);
    bar->SetName(QStringLiteral("SpeedBar1"));
    bar->SetParent(Form);
    bar->SetPosition(bpCustom);
    bar->SetAlign(alRight);
    bar->SetWidth(100);
    bar->SetBoundLines({blLeft});
    bar->SetOptions({sbFlatBtns, sbGrayedBtns, sbTransparentBtns});
    // The offset of 7 and the button width of 85 add up to 92 and so fit in the bar's width of
    // 100. AddWindowBarItem passes the same 7 as Left.
    bar->SetBtnOffsetHorz(7);
    bar->SetBtnWidth(85);
    bar->SetBtnHeight(40);
    return bar;
}

TSpeedItem *AddWindowBarItem(TSpeedBar *Bar, const char *Name, const char *Caption, const char *Hint,
                             TNotifyEvent Click)
{
    TSpeedItem *item = AddDialogBarItem(Bar, Name, Caption, Hint, 7, std::move(Click));
    // The item is already in the bar and counts itself, hence the minus 1. The tops run 6, 50, 94:
    // a button height of 40 plus a gap of 4. This replaces the fixed top that AddDialogBarItem has
    // set.
    item->SetTop(6 + (Bar->ItemsCount() - 1) * 44);
    return item;
}

TSpeedItem *AddDialogBarItem(TSpeedBar *Bar, const char *Name, const char *Caption, const char *Hint, int Left,
                             TNotifyEvent Click)
{
    // The owner is the bar's owner, not the bar, so the item lives as long as the form.
    auto *item = new TSpeedItem(Bar->Owner());
    item->SetName(QString::fromLatin1(Name));
    Bar->AddItem(0, item);
    item->SetBtnCaption(QString::fromUtf8(Caption));
    item->SetHint(QString::fromUtf8(Hint));
    item->SetLeft(Left);
    item->SetTop(4);
    // An empty handler is not assigned, so a caller can pass none and set the click later.
    if (Click)
        item->SetOnClick(std::move(Click));
    item->SetVisible(true);
    return item;
}

void HandleDialogKeys(Word &Key, const std::function<void()> &Ok, const std::function<void()> &Cancel)
{
    // Key is cleared before the callback runs, so it is swallowed whatever the callback does.
    // Other keys pass through unchanged.
    if (Key == VK_RETURN) {
        Key = 0;
        Ok();
    } else if (Key == VK_ESCAPE) {
        Key = 0;
        Cancel();
    }
}

TLabel *NewLabel(TWinControl *parent, TComponent *owner, const char *name, const char *caption, int left, int top)
{
    auto *label = new TLabel(owner);
    label->SetName(QString::fromLatin1(name));
    label->SetParent(parent);
    label->SetLeft(left);
    label->SetTop(top);
    label->SetCaption(QString::fromUtf8(caption));
    return label;
}
