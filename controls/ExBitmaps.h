// The controls' own bitmaps ("EXSPINUP", "EXSPINDOWN", "CALCBTNS"), compiled into the library.
#pragma once

#include <QString>

class TBitmap;

// Loads the named bitmap of the controls library into Bitmap.
void LoadControlsBitmap(TBitmap *Bitmap, const QString &Name);
