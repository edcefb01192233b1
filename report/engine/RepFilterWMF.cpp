// The pages the preview holds, one metafile file per page.
#include "platform/graphics/Metafile.h"
#include "platform/graphics/WmfDevice.h"
#include "report/engine/RepExport.h"
#include "report/engine/RepExportReport.h"
#include "report/engine/RepWMFExportFilter.h"
#include "report/engine/RepWMFFilter.h"
#include "report/engine/SaveFileStream.h"

#include <QFileInfo>

#include <memory>
#include <vector>

void TRepWMFExportFilter::Start(Integer PaperWidth, Integer PaperHeight, TFont *Font)
{
    // The base is the file's own name without its extension: a dot in a folder name does not cut the path.
    const QString suffix = QFileInfo(FileName()).suffix();
    FBaseName = suffix.isEmpty() ? FileName() : FileName().chopped(suffix.size() + 1);
    TRepExportFilter::Start(PaperWidth, PaperHeight, Font);
}

QString TRepWMFExportFilter::PageFileName(Integer Page) const
{
    return FBaseName + QStringLiteral("%1.%2")
                           .arg(Page, 3, 10, QLatin1Char('0'))
                           .arg(RepWMFEnhanced() ? QLatin1String("emf") : QLatin1String("wmf"));
}

void TRepWMFExportFilter::Finish()
{
    TRepPrinter *printer = RepPrinter();
    const std::shared_ptr<IRepExportReport> report = RepExportReport();
    if (report && report->IsReport(Owner()) && printer) {
        // Every page is written under a temporary name first; only when all are there do they take their places.
        std::vector<std::unique_ptr<TSaveFileStream>> files;
        for (Integer page = 1; page <= report->PageCount(*printer); ++page)
            if (std::unique_ptr<TMetafile> metafile = report->Page(*printer, page)) {
                files.push_back(std::make_unique<TSaveFileStream>(PageFileName(page)));
                files.back()->WriteBytes(RepWMFEnhanced() ? metafile->SaveToBytes() : WindowsMetafileBytes(*metafile));
            }
        for (const std::unique_ptr<TSaveFileStream> &file : files)
            file->Commit();
    }
    TRepExportFilter::Finish();
}
