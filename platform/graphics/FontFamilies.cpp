// The system's font families through Qt's font database.
#include "platform/graphics/FontFamilies.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

// Qt tells fixed pitch but not the design; the usual family words stand in for GDI's families.
class TSystemFontFamilies : public IFontFamilyService
{
public:
    std::vector<TFontFamily> FontFamilies() override
    {
        std::vector<TFontFamily> families;
        for (const QString &name : QFontDatabase::families()) {
            Byte kind = ffDontCare;
            Byte pitch = 2; // variable
            // The order of the tests decides mixed names: fixed pitch comes first, so a
            // fixed-pitch "DejaVu Sans Mono" is ffModern, and "Sans" comes before "Serif", so "MS
            // Sans Serif" is ffSwiss.
            if (QFontDatabase::isFixedPitch(name)) {
                kind = ffModern;
                pitch = 1;
            } else if (name.contains(QLatin1String("Sans"), Qt::CaseInsensitive)) {
                kind = ffSwiss;
            } else if (name.contains(QLatin1String("Serif"), Qt::CaseInsensitive)) {
                kind = ffRoman;
            }
            // The shift binds tighter than the or: a variable ffSwiss family gives 2 << 4 | 2 =
            // 0x22, a fixed one 3 << 4 | 1 = 0x31.
            families.push_back({name, Byte(kind << 4 | pitch)});
        }
        return families;
    }
};

std::shared_ptr<IFontFamilyService> &Current()
{
    static std::shared_ptr<IFontFamilyService> service;
    return service;
}

} // namespace

std::shared_ptr<IFontFamilyService> InstallFontFamilies(std::shared_ptr<IFontFamilyService> service)
{
    // The result is null when nothing was installed or enumerated before; passing it back later
    // restores that state too.
    std::shared_ptr<IFontFamilyService> previous = std::move(Current());
    Current() = std::move(service);
    return previous;
}

std::vector<TFontFamily> EnumerateFontFamilies()
{
    // The system service is made on first need, also after a null was installed.
    if (!Current())
        Current() = std::make_shared<TSystemFontFamilies>();
    return Current()->FontFamilies();
}
