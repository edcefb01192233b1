// The installed font families, as a program asks the system for them: a name and GDI's pitch-and-family byte.
// A service, so that tests (and files whose bytes list the fonts) do not depend on a machine's fonts.
#pragma once

#include "platform/rtl/Types.h"

#include <QString>

#include <memory>
#include <vector>

// GDI's families, the high nibble of the pitch-and-family byte.
enum TFontFamilyKind : Byte { ffDontCare = 0, ffRoman = 1, ffSwiss = 2, ffModern = 3, ffScript = 4, ffDecorative = 5 };

struct TFontFamily
{
    QString Name;
    Byte PitchAndFamily = 0;
};

class IFontFamilyService
{
public:
    virtual ~IFontFamilyService() = default;
    // Every family once per character set it supports, as the system reports them.
    virtual std::vector<TFontFamily> FontFamilies() = 0;
};

// Replaces the service (nullptr: the system's fonts again) and returns the one replaced.
std::shared_ptr<IFontFamilyService> InstallFontFamilies(std::shared_ptr<IFontFamilyService> service);
std::vector<TFontFamily> EnumerateFontFamilies();

// A fixed list, for tests.
class TFixedFontFamilies : public IFontFamilyService
{
public:
    explicit TFixedFontFamilies(std::vector<TFontFamily> families) : FFamilies(std::move(families)) {}
    std::vector<TFontFamily> FontFamilies() override { return FFamilies; }

private:
    std::vector<TFontFamily> FFamilies;
};
