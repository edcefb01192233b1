// Entry point of every test executable: a headless Qt application with the program's German settings.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFontDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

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
