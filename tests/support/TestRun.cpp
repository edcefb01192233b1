#include "tests/support/TestRun.h"

#include "tests/support/TestEnvironment.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>


#include <dlfcn.h>

namespace kbtest {

int RunTests(int argc, char **argv, const ApplicationStart &Start)
{
    // Forced before the application exists.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtimeDir;
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    // Each test process gets a temporary folder of its own: tests that look for the files they leave there must
    // not see those of a test program running beside them.
    QTemporaryDir tempDir;
    qputenv("TMPDIR", tempDir.path().toLocal8Bit());

    // The PDF writer compresses pictures through the JPEG image plugin, which the toolkit unloads at exit. The
    // JPEG library behind it has thread-local storage, and LeakSanitizer's check at exit then reads the freed
    // block and crashes instead of reporting. Holding the library for the life of the process keeps that block.
    dlopen("libjpeg.so.62", RTLD_NOW | RTLD_NODELETE);

    const std::unique_ptr<QCoreApplication> app = Start(argc, argv);
    if (!app)
        return 1;
    ::testing::InitGoogleTest(&argc, argv);
    InstallTestEnvironment();
    return RUN_ALL_TESTS();
}

} // namespace kbtest
