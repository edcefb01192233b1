// The answers the report's side installed for the export filters.
#include "report/engine/RepExportReport.h"

namespace {

std::shared_ptr<IRepExportReport> &Current()
{
    static std::shared_ptr<IRepExportReport> report;
    return report;
}

} // namespace

std::shared_ptr<IRepExportReport> InstallRepExportReport(std::shared_ptr<IRepExportReport> Report)
{
    std::shared_ptr<IRepExportReport> previous = std::move(Current());
    Current() = std::move(Report);
    return previous;
}

std::shared_ptr<IRepExportReport> RepExportReport()
{
    return Current();
}
