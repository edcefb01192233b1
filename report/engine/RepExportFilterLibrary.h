// The library of filter classes that the preview's save dialog offers.
#pragma once

#include "report/engine/RepExport.h"
#include "report/engine/RepExportFilterLibrary.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// A filter class as the library keeps it: its name and how to make one for a file.
struct TRepExportFilterClass
{
    QString ClassName;
    std::function<std::unique_ptr<TRepExportFilter>(const QString &FileName)> Create;

    template <class T> static TRepExportFilterClass Of(const QString &ClassName)
    {
        return {ClassName, [](const QString &FileName) { return std::make_unique<T>(FileName); }};
    }
};

struct TRepExportFilterLibraryEntry
{
    TRepExportFilterClass FilterClass;
    QString FilterName;
    QString Extension;
};

class TRepExportFilterLibrary
{
public:
    void AddFilter(const TRepExportFilterClass &FilterClass);
    // Removes the first entry with the class's filter name.
    void RemoveFilter(const TRepExportFilterClass &FilterClass);
    // "Report-Datei (*.RPF)|*.RPF", then "|<name> (*.<ext>)|*.<ext>" for every entry.
    QString SaveDialogFilter() const;
    // Entry i belongs to the save dialog's filter index i + 2.
    const std::vector<TRepExportFilterLibraryEntry> &Filters() const { return FFilters; }

private:
    std::vector<TRepExportFilterLibraryEntry> FFilters;
};

// The program's one library (window thread).
TRepExportFilterLibrary &RepExportFilterLibrary();
