// The report's answers to its export filters: the page and paper of the report that owns a filter, the run's
// progress, the pages of the printer object a filter holds. The engine's filters know no report and ask these.
#pragma once

#include "report/engine/RepExportReport.h"

// Installs the answers; true.
bool InstallRepExportReportSide();

// The unit that runs exports includes this header, and the report library always links that unit: every program
// with a report has the answers before main, and the engine alone has none, as a filter no report owns.
[[maybe_unused]] inline const bool RepExportReportSideInstalled = InstallRepExportReportSide();
