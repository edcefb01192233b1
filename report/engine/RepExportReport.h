// What an export filter reads of the report that owns it and of the printer object whose pages it writes. The
// engine knows neither: the report's side installs the answers, and without them a filter works as one that no
// report owns.
#pragma once

#include "platform/rtl/Types.h"

#include <memory>

class TMetafile;
class TObject;
class TRepPrinter;

// The report's page in inches, its orientation and the paper of its printer settings.
struct TRepExportPageSetup
{
    Extended Length = 0;
    Extended Width = 0;
    Extended TopMargin = 0;
    Extended BottomMargin = 0;
    Extended LeftMargin = 0;
    Extended RightMargin = 0;
    bool Landscape = false;
    Integer PaperSize = 0;
};

class IRepExportReport
{
public:
    virtual ~IRepExportReport() = default;
    virtual bool IsReport(TObject *Owner) = 0;
    // False, and Setup as it was, when Owner is no report.
    virtual bool PageSetup(TObject *Owner, TRepExportPageSetup &Setup) = 0;
    // The run's progress in per cent on the report's printer object, then the window thread's pending messages so
    // that the progress window shows it; nothing when Owner is no report or has no printer object.
    virtual void Progress(TObject *Owner, Integer Percent) = 0;
    virtual Integer PageCount(TRepPrinter &Printer) = 0;
    // Page n (1-based) of the printer object; nullptr when it has none.
    virtual std::unique_ptr<TMetafile> Page(TRepPrinter &Printer, Integer Page) = 0;
};

// Replaces the answers (nullptr: none) and returns the ones replaced.
std::shared_ptr<IRepExportReport> InstallRepExportReport(std::shared_ptr<IRepExportReport> Report);
// The installed answers; nullptr when none are.
std::shared_ptr<IRepExportReport> RepExportReport();
