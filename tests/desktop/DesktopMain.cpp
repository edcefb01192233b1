// Entry point of the real-desktop tests: the program's own start (the real message, file and print dialogs, the
// real timers) on the X display the lane's script started, under its window manager. Only the calendar date is
// pinned, so that typed dates mean the same on any day; the clock still runs, so timers and type-ahead behave
// as for a user.
#include "app/core/ProgramServices.h"
#include "platform/controls/GuiProgram.h"
#include "platform/controls/WindowSystem.h"
#include "platform/rtl/Services.h"
#include "platform/rtl/SysUtils.h"

#include "tests/desktop/DesktopClock.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace desktop {

namespace {

class TRunningClock : public IClockService
{
public:
    TRunningClock() { FElapsed.start(); }
    TDateTime Now() override { return PinnedNow() + TDateTime(FElapsed.elapsed()) / MSecsPerDay; }
    Cardinal TickCount() override { return Cardinal(FElapsed.elapsed()); }

private:
    QElapsedTimer FElapsed;
};

} // namespace

TDateTime PinnedNow()
{
    return EncodeDate(2001, 11, 15) + EncodeTime(10, 0, 0, 0);
}

} // namespace desktop

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "kb_desktop_tests: no X display; run it through scripts/desktop-tests\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QTemporaryDir runtimeDir;
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    // The documents and settings folders the program proposes are the test's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());

    TGuiProgram program(argc, argv);
    SetGermanFormatSettings();
    StartProgramServices();
    Services::InstallClock(std::make_shared<desktop::TRunningClock>());
    RecordProgramStart();

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    EndProgramServices();
    return result;
}
