// The export-filter base.
#include "report/engine/RepExport.h"

#include "report/engine/SaveFileStream.h"

// Holds the file name and active flag of an export run. The output stream is opened by the first
// Target call, so a run that never writes has nothing to commit.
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
        // After this a further Target call would open a new stream.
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
