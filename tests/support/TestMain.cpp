// Entry point of every test executable: a headless Qt application with the program's German settings.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFontDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

#include "tests/support/TestEnvironment.h"

int main(int argc, char **argv)
{
    // Forced before QApplication exists.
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

    QApplication app(argc, argv);
    // Stops at once, before any test: without these fonts the text goldens fail for a reason no test names.
    if (const QString missing = kbtest::MissingFontsMessage(QFontDatabase::families()); !missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(missing));
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    kbtest::InstallTestEnvironment();
    return RUN_ALL_TESTS();
}
