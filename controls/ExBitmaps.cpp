// The controls' own bitmaps.
#include "controls/ExBitmaps.h"

#include "platform/graphics/Bitmap.h"

#include <QtGlobal>

#include <mutex>

// The resource file lives in a static library, so nothing registers it before the first use.
static void RegisterControlsBitmaps()
{
    Q_INIT_RESOURCE(ExBitmaps);
}

void LoadControlsBitmap(TBitmap *Bitmap, const QString &Name)
{
    static std::once_flag registered;
    std::call_once(registered, RegisterControlsBitmaps);
    Bitmap->LoadFromResourceName(Name);
}
