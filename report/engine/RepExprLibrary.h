// The registry of functions that report expressions may call.
#pragma once

#include "report/engine/RepEvElement.h"
#include "report/engine/RepLibrary.h"

#include <QString>

#include <memory>

class TRepFunctionLibrary : public TRepLibrary
{
public:
    // A new element of the named function, or the error element "Unknown function : <name>".
    std::unique_ptr<TRepEvElement> GetFunction(const QString &name) const;
};

// The library with the built-in functions, created on first use.
TRepFunctionLibrary *RepFunctionLibrary();

void RegisterRepFunction(TRepEvFunctionClass funcClass, const QString &name, const QString &description,
                         const QString &vendor, const QString &data);

// The maker's name given with every built-in function.
inline constexpr const char *RepBuiltInVendor = "Orvia Kontoria";
