// What every test process sets up before its first test: German format settings and the scripted
// services, restored before each test; after each test, unmet or unexpected dialogs fail it.
#pragma once

#include "platform/rtl/DateTime.h"
#include "tests/support/TestServices.h"

#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <ostream>

// Failure messages show texts as texts, not as arrays of characters.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace kbtest {

void InstallTestEnvironment();

// The test clock starts every test at this moment (deliberately not today).
TDateTime DefaultTestNow();

TScriptedMessageDialogs &Dialogs();
TTestClock &Clock();
TTestRandom &RandomSource();
TScriptedFileDialogs &FileDialogs();
TRecordingProcesses &Processes();

// A file under tests/fixtures of the source tree ("emf/page.emf").
QString FixturePath(const QString &relativePath);

// Puts settings and services back as they are at the start of every test.
void ResetTestEnvironment();

// Text goldens hold coordinates measured in the Liberation fonts, the metric twins of the fonts the windows and
// reports name. Empty when the families among Installed include them all; else a message that names the missing
// fonts and the package that brings them. Under a fallback font the suite would fail all over, or pass by chance.
QString MissingFontsMessage(const QStringList &Installed);

// The message of the E that f throws, or "<no exception>".
template <class E, class F> QString MessageOf(F &&f)
{
    try {
        f();
    } catch (const E &e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

// Runs Action as soon as the modal window or local loop that the test is about to start handles messages.
inline void WhenShown(std::function<void()> Action)
{
    QTimer::singleShot(0, [Action = std::move(Action)] { Action(); });
}

} // namespace kbtest
