// The speed bars of the cash book's windows: at the bottom of the small dialogs (new month, opening balance) with
// flat buttons side by side, and on the right of the main and booking-texts windows, one below the other.
#pragma once

#include "controls/SpeedBar.h"

#include "platform/controls/StdCtrls.h"

// A bottom-aligned bar named "SpeedBar1" on Form.
TSpeedBar *NewDialogBar(TWinControl *Form);
// A visible button of the bar, owned by the bar's owner.
TSpeedItem *AddDialogBarItem(TSpeedBar *Bar, const char *Name, const char *Caption, const char *Hint, int Left,
                             TNotifyEvent Click);
// The speed bar on the right of the cash book's windows (main window, booking texts), named "SpeedBar1", with
// its buttons one below the other.
TSpeedBar *NewWindowBar(TWinControl *Form);
// The next button of such a bar, below the ones it has.
TSpeedItem *AddWindowBarItem(TSpeedBar *Bar, const char *Name, const char *Caption, const char *Hint,
                             TNotifyEvent Click);

// The dialogs' keys: Enter runs Ok, Escape runs Cancel, and both keys are swallowed.
void HandleDialogKeys(Word &Key, const std::function<void()> &Ok, const std::function<void()> &Cancel);

// A label of the windows, owned by owner, at (left, top) on parent.
TLabel *NewLabel(TWinControl *parent, TComponent *owner, const char *name, const char *caption, int left, int top);
