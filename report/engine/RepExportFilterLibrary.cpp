// The library of filter classes.
#include "report/engine/RepExportFilterLibrary.h"

#include "report/engine/RepExport.h"

// Keeps the registered filter classes in order of registration and builds the save dialog's filter
// text from them. Name and extension are read once from a throwaway filter made with an empty file
// name, so building the text creates no filters.
void TRepExportFilterLibrary::AddFilter(const TRepExportFilterClass &FilterClass)
{
    const std::unique_ptr<TRepExportFilter> filter = FilterClass.Create(QString());
    FFilters.push_back({FilterClass, filter->FilterName(), filter->Extension()});
}

void TRepExportFilterLibrary::RemoveFilter(const TRepExportFilterClass &FilterClass)
{
    const std::unique_ptr<TRepExportFilter> filter = FilterClass.Create(QString());
    const QString name = filter->FilterName();
    for (auto it = FFilters.begin(); it != FFilters.end(); ++it)
        if (it->FilterName == name) {
            FFilters.erase(it);
            // The erase invalidates the iterator, so the search must end here.
            return;
        }
}

QString TRepExportFilterLibrary::SaveDialogFilter() const
{
    QString text = QStringLiteral("Report-Datei (*.RPF)|*.RPF");
    for (const TRepExportFilterLibraryEntry &entry : FFilters)
        text += QStringLiteral("|%1 (*.%2)|*.%2").arg(entry.FilterName, entry.Extension);
    return text;
}

TRepExportFilterLibrary &RepExportFilterLibrary()
{
    static TRepExportFilterLibrary library;
    return library;
}
