// The controls' own bitmaps ("EXSPINUP", "EXSPINDOWN", "CALCBTNS", "CEDITBMP", the edit glyphs "DEDITBMP" and
// "FEDITBMP", the drop-down arrow "OBM_COMBO", the calendar's "PREV1", "PREV2", "NEXT1", "NEXT2"), compiled into the
// library.
#pragma once

#include <QString>

class TBitmap;

// Loads the named bitmap of the controls library into Bitmap.
void LoadControlsBitmap(TBitmap *Bitmap, const QString &Name);
