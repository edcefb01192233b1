/*
 * Replaces the program's dialogs, clock, timers, random source and processes with one set of test
 * doubles, and finds the fixture folder. InstallTestEnvironment is called once before the tests
 * run; the listener it registers then resets everything at the start of each test and collects
 * dialog failures at its end. The doubles live in a single static object, so the accessors, the
 * installed services and the listener all work on the same instances.
 */
#include "tests/support/TestEnvironment.h"

#include "platform/rtl/FileReplace.h"
#include "platform/rtl/SysUtils.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace kbtest {

// Found at run time, where KB_FIXTURES points or above the test binary (a build directory inside the tree), so
// that no absolute path is compiled in: a build in another folder then shares the compiler cache.
QString FixturePath(const QString &relativePath)
{
    // Searched once, at the first call; later calls reuse the result, so a change to KB_FIXTURES
    // after that has no effect.
    static const QString root = [] {
        const QString named = qEnvironmentVariable("KB_FIXTURES");
        if (!named.isEmpty())
            return named;
        QDir dir(QCoreApplication::applicationDirPath());
        // Climbs from the binary's folder and takes the nearest match: a binary in /src/build/bin
        // tries that folder, then /src/build, then /src. It stops when there is no parent left.
        do {
            if (dir.exists(QStringLiteral("tests/fixtures")))
                return dir.absoluteFilePath(QStringLiteral("tests/fixtures"));
        } while (dir.cdUp());
        return QString();
    }();
    return root + u'/' + relativePath;
}

namespace {

struct TDoubles
{
    std::shared_ptr<TScriptedMessageDialogs> Dialogs = std::make_shared<TScriptedMessageDialogs>();
    std::shared_ptr<TTestClock> Clock = std::make_shared<TTestClock>(DefaultTestNow());
    std::shared_ptr<TTestRandom> Random = std::make_shared<TTestRandom>();
    std::shared_ptr<TScriptedFileDialogs> FileDialogs = std::make_shared<TScriptedFileDialogs>();
    std::shared_ptr<TRecordingProcesses> Processes = std::make_shared<TRecordingProcesses>();
};

TDoubles &doubles()
{
    // The doubles are reset in place and not replaced, so references handed out by the accessors
    // stay valid from one test to the next.
    static TDoubles d;
    return d;
}

void installDoubles()
{
    // The clock double also serves the timers, the file dialogs double the print dialog, and the
    // processes double the help, so resetting one covers both of its services.
    TDoubles &d = doubles();
    Services::InstallMessageDialogs(d.Dialogs);
    Services::InstallClock(d.Clock);
    Services::InstallTimers(d.Clock);
    Services::InstallRandom(d.Random);
    Services::InstallFileDialogs(d.FileDialogs);
    Services::InstallPrintDialog(d.FileDialogs);
    Services::InstallProcesses(d.Processes);
    Services::InstallHelp(d.Processes);
}

// Resets before every test and turns forgotten or surprising dialogs into failures of the test that
// caused them.
class TServiceListener : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override { ResetTestEnvironment(); }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        // Taken before the next test's start resets the doubles. Google Test calls end events in
        // reverse order of registration, so this appended listener adds its failures before the
        // default printer reports the test's result.
        QStringList failures = doubles().Dialogs->TakeFailures();
        failures << doubles().FileDialogs->TakeFailures();
        for (const QString &failure : failures)
            ADD_FAILURE() << failure.toStdString();
    }
};

} // namespace

TDateTime DefaultTestNow()
{
    return EncodeDate(1999, 3, 15) + EncodeTime(10, 0, 0, 0);
}

TScriptedMessageDialogs &Dialogs()
{
    return *doubles().Dialogs;
}
TTestClock &Clock()
{
    return *doubles().Clock;
}
TTestRandom &RandomSource()
{
    return *doubles().Random;
}
TScriptedFileDialogs &FileDialogs()
{
    return *doubles().FileDialogs;
}
TRecordingProcesses &Processes()
{
    return *doubles().Processes;
}

void ResetTestEnvironment()
{
    SetGermanFormatSettings();
    installDoubles();
    doubles().Dialogs->Reset();
    doubles().Clock->Reset(DefaultTestNow());
    doubles().Random->Reset();
    doubles().FileDialogs->Reset();
    doubles().Processes->Reset();
    InstallFileFaults({});
}

// Returns an empty string when all three families are present. With only Liberation Sans
// installed, the message lists "Liberation Serif, Liberation Mono".
QString MissingFontsMessage(const QStringList &Installed)
{
    QStringList missing;
    for (const char *family : {"Liberation Sans", "Liberation Serif", "Liberation Mono"})
        if (!Installed.contains(QLatin1String(family)))
            missing << QLatin1String(family);
    if (missing.isEmpty())
        return {};
    return QStringLiteral("The tests measure text in fonts that are not installed: %1. Install the package "
                          "fonts-liberation2 (scripts/setup does).")
        .arg(missing.join(QStringLiteral(", ")));
}

void InstallTestEnvironment()
{
    // The first reset cannot wait for the listener: the program start recorded next needs the test
    // clock in place.
    ResetTestEnvironment();
    // The test program starts at the test clock's time.
    RecordProgramStart();
    ::testing::UnitTest::GetInstance()->listeners().Append(new TServiceListener);
}

} // namespace kbtest
