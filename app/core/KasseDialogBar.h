// The speed bar at the bottom of the cash book's small dialogs (new month, opening balance): flat buttons with a
// caption, side by side.
#pragma once

#include "controls/SpeedBar.h"

// A bottom-aligned bar named "SpeedBar1" on Form.
TSpeedBar *NewDialogBar(TWinControl *Form);
// A visible button of the bar, owned by the bar's owner.
TSpeedItem *AddDialogBarItem(TSpeedBar *Bar, const char *Name, const char *Caption, const char *Hint, int Left,
                             TNotifyEvent Click);
// The dialogs' keys: Enter runs Ok, Escape runs Cancel, and both keys are swallowed.
void HandleDialogKeys(Word &Key, const std::function<void()> &Ok, const std::function<void()> &Cancel);
