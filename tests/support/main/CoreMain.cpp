// Entry point of the test executables of the layers without pictures or windows (run-time, classes, data): a
// core application only, so that a test that needs more fails to link.
#include "tests/support/TestRun.h"

int main(int argc, char **argv)
{
    return kbtest::RunTests(argc, argv, [](int &argc, char **argv) {
        return std::make_unique<QCoreApplication>(argc, argv);
    });
}
