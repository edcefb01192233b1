// A registry of functions by name, with the texts the expression builder shows for them.
#pragma once

#include "report/engine/RepEvElementFunction.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// Creates a new element of one function class.
using TRepEvFunctionClass = std::function<std::unique_ptr<TRepEvElementFunction>()>;

struct TRepLibraryEntry
{
    // The call pattern, "|", a help text.
    QString Description;
    // The category digit, then one letter per argument: N number, S string, B boolean, V any value.
    QString Data;
    TRepEvFunctionClass FuncClass;
    QString Name;
    QString Vendor;
};

class TRepLibrary
{
public:
    TRepLibrary() = default;
    TRepLibrary(const TRepLibrary &) = delete;
    TRepLibrary &operator=(const TRepLibrary &) = delete;
    virtual ~TRepLibrary() = default;

    // nullptr past the end.
    virtual const TRepLibraryEntry *GetEntry(int index) const;
    void Add(TRepEvFunctionClass funcClass, const QString &name, const QString &description, const QString &vendor,
             const QString &data);
    int Count() const { return static_cast<int>(FEntries.size()); }
    // Not case-sensitive; -1 when absent.
    int IndexOf(const QString &name) const;

private:
    std::vector<std::unique_ptr<TRepLibraryEntry>> FEntries;
};
