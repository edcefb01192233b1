// The export-filter base and the library of filter classes.
#include "report/RepExport.h"

// Gives export filters an output file and keeps the filter classes that a save dialog can offer.
// Target opens the stream at first use and Finish commits and drops it, so a filter that never
// asks for it has nothing to commit. Library entries are told apart by filter name.
TRepExportFilter::TRepExportFilter(const QString &FileName) : FFileName(FileName) {}

TRepExportFilter::~TRepExportFilter() = default;

void TRepExportFilter::Start(Integer, Integer, TFont *)
{
    FActive = true;
}

void TRepExportFilter::Finish()
{
    FActive = false;
    if (FTarget) {
        FTarget->Commit();
        FTarget.reset();
    }
}

void TRepExportFilter::TextOut(Extended, Extended, TFont *, TColor, TAlignment, const QString &) {}

TStream *TRepExportFilter::Target()
{
    if (!FTarget)
        FTarget = std::make_unique<TSaveFileStream>(FFileName);
    return FTarget.get();
}

void TRepExportFilterLibrary::AddFilter(const TRepExportFilterClass &FilterClass)
{
    // A short-lived filter without a file name is made just to read its name and extension.
    const std::unique_ptr<TRepExportFilter> filter = FilterClass.Create(QString());
    FFilters.push_back({FilterClass, filter->FilterName(), filter->Extension()});
}

void TRepExportFilterLibrary::RemoveFilter(const TRepExportFilterClass &FilterClass)
{
    const std::unique_ptr<TRepExportFilter> filter = FilterClass.Create(QString());
    const QString name = filter->FilterName();
    for (auto it = FFilters.begin(); it != FFilters.end(); ++it)
        if (it->FilterName == name) {
            // Erasing invalidates the iterator, so the search ends here; only the first match
            // goes.
            FFilters.erase(it);
            return;
        }
}

QString TRepExportFilterLibrary::SaveDialogFilter() const
{
    QString text = QStringLiteral("Report-Datei (*.RPF)|*.RPF");
    // Name Text with extension TXT adds "|Text (*.TXT)|*.TXT".
    for (const TRepExportFilterLibraryEntry &entry : FFilters)
        text += QStringLiteral("|%1 (*.%2)|*.%2").arg(entry.FilterName, entry.Extension);
    return text;
}

TRepExportFilterLibrary &RepExportFilterLibrary()
{
    static TRepExportFilterLibrary library;
    return library;
}
