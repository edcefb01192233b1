// The filter components: while one lives, its filter is offered in every preview's save dialog.
#include "report/engine/RepAsciiExportFilter.h"
#include "report/engine/RepCSVFilter.h"
#include "report/engine/RepCommaSeparatedFilter.h"
#include "report/engine/RepExcelFilter.h"
#include "report/engine/RepExportFilterLibrary.h"
#include "report/engine/RepRTFExportFilter.h"
#include "report/engine/RepRTFFilter.h"
#include "report/engine/RepTextFilter.h"
#include "report/engine/RepWMFExportFilter.h"
#include "report/engine/RepWMFFilter.h"
#include "report/engine/RepXLSFilter.h"

#include <atomic>

namespace {

// Program-wide, as each component's constructor resets them; read by the filters while an export runs.
std::atomic<char16_t> CSVSeparator{u','};
std::atomic<bool> WMFEnhanced{false};

// Ties a filter type to its name in text form. The five functions below are its callers, so a
// component's constructor and destructor pass the library the same pair of type and name.
template <class T> TRepExportFilterClass ClassOf(const char *Name)
{
    return TRepExportFilterClass::Of<T>(QString::fromLatin1(Name));
}

// These are functions, not ready-made values: the class value is built at each call, so a
// component created during static initialisation does not depend on these having been set up
// first.
const auto CSVClass = [] { return ClassOf<TRepCommaSeparatedFilter>("TRepCommaSeparatedFilter"); };
const auto XLSClass = [] { return ClassOf<TRepXLSFilter>("TRepXLSFilter"); };
const auto RTFClass = [] { return ClassOf<TRepRTFExportFilter>("TRepRTFExportFilter"); };
const auto WMFClass = [] { return ClassOf<TRepWMFExportFilter>("TRepWMFExportFilter"); };
const auto TextClass = [] { return ClassOf<TRepAsciiExportFilter>("TRepAsciiExportFilter"); };

} // namespace

// The comma-separated filter reads this once per page, so a separator changed during an export
// takes effect from the next page.
QChar RepCSVSeparator()
{
    return QChar(CSVSeparator.load());
}

bool RepWMFEnhanced()
{
    return WMFEnhanced.load();
}

// Creating a component also puts the separator back to a comma for components that already exist,
// so set Separator after the last one is created.
TRepCSVFilter::TRepCSVFilter(TComponent *AOwner) : TComponent(AOwner)
{
    RepExportFilterLibrary().AddFilter(CSVClass());
    CSVSeparator = u',';
}

// The separator is left as it is; a value set here outlives the component until the next
// constructor resets it.
TRepCSVFilter::~TRepCSVFilter()
{
    RepExportFilterLibrary().RemoveFilter(CSVClass());
}

QChar TRepCSVFilter::Separator() const
{
    return RepCSVSeparator();
}

// Holds one UTF-16 unit, which the comma-separated filter encodes as Windows-1252 when it writes a
// page.
void TRepCSVFilter::SetSeparator(QChar Value)
{
    CSVSeparator = Value.unicode();
}

TRepExcelFilter::TRepExcelFilter(TComponent *AOwner) : TComponent(AOwner)
{
    RepExportFilterLibrary().AddFilter(XLSClass());
}

TRepExcelFilter::~TRepExcelFilter()
{
    RepExportFilterLibrary().RemoveFilter(XLSClass());
}

TRepRTFFilter::TRepRTFFilter(TComponent *AOwner) : TComponent(AOwner)
{
    RepExportFilterLibrary().AddFilter(RTFClass());
}

TRepRTFFilter::~TRepRTFFilter()
{
    RepExportFilterLibrary().RemoveFilter(RTFClass());
}

// As with the separator, a new component switches the shared flag back to false for those already
// living.
TRepWMFFilter::TRepWMFFilter(TComponent *AOwner) : TComponent(AOwner)
{
    RepExportFilterLibrary().AddFilter(WMFClass());
    WMFEnhanced = false;
}

TRepWMFFilter::~TRepWMFFilter()
{
    RepExportFilterLibrary().RemoveFilter(WMFClass());
}

bool TRepWMFFilter::Enhanced() const
{
    return RepWMFEnhanced();
}

// Changes the answer of Enhanced on every living component, as they share one flag.
void TRepWMFFilter::SetEnhanced(bool Value)
{
    WMFEnhanced = Value;
}

TRepTextFilter::TRepTextFilter(TComponent *AOwner) : TComponent(AOwner)
{
    RepExportFilterLibrary().AddFilter(TextClass());
}

TRepTextFilter::~TRepTextFilter()
{
    RepExportFilterLibrary().RemoveFilter(TextClass());
}
