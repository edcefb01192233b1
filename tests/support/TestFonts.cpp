#include "tests/support/TestEnvironment.h"
#include "tests/support/TestRun.h"

#include <QFontDatabase>

#include <cstdio>

namespace kbtest {

std::unique_ptr<QCoreApplication> WithFontsChecked(std::unique_ptr<QCoreApplication> App)
{
    // Stops at once, before any test: without these fonts the text goldens fail for a reason no test names.
    if (const QString missing = MissingFontsMessage(QFontDatabase::families()); !missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(missing));
        return nullptr;
    }
    return App;
}

} // namespace kbtest
