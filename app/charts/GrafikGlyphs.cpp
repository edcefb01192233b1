// The chart window's tool-bar pictures.
#include "app/charts/GrafikGlyphs.h"

#include "controls/SpeedBar.h"

#include "platform/graphics/Bitmap.h"

#include <QFile>

#include <mutex>

// The resource file lives in a static library, so nothing registers it before the first use.
static void RegisterGrafikGlyphs()
{
    Q_INIT_RESOURCE(GrafikGlyphs);
}

void SetGrafikGlyph(TSpeedItem *Item, const QString &Name)
{
    static std::once_flag registered;
    std::call_once(registered, RegisterGrafikGlyphs);
    const QString path = QStringLiteral(":/charts/%1.png").arg(Name);
    if (!QFile::exists(path))
        return;
    TBitmap glyph;
    glyph.LoadFromResourceName(path);
    Item->SetGlyph(&glyph);
}
