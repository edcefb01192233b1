#include "tests/support/TestEnvironment.h"

namespace kbtest {

void InstallTestEnvironment()
{
    // German FormatSettings and the scripted services are installed here once the run-time layer exists.
}

} // namespace kbtest
