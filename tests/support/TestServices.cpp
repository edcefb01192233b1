/*
 * Answers dialogs, keeps time, draws random numbers and logs process and help requests in place of
 * the real system. Answers are queued before the tested code runs and taken from the front as
 * dialogs come; a dialog that doesn't match adds a text to a failure list and the run goes on.
 * TakeFailures adds what is still queued and empties both lists, so it has to run before Reset,
 * which drops failures unreported. Timer callbacks run inside Advance, on its caller's stack.
 */
#include "tests/support/TestServices.h"

#include "platform/rtl/Rounding.h"

namespace {

// The enum's value is the index, so the names must keep the enum's order.
QString typeName(TMsgDlgType type)
{
    static const char *const names[] = {"mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom"};
    return QString::fromLatin1(names[type]);
}

QString buttonsName(TMsgDlgButtons buttons)
{
    static const char *const names[] = {"mbYes",    "mbNo",  "mbOK",      "mbCancel",   "mbAbort", "mbRetry",
                                        "mbIgnore", "mbAll", "mbNoToAll", "mbYesToAll", "mbHelp"};
    QStringList parts;
    // Walks the enum rather than the set, so the same buttons give the same text: yes and no give
    // "[mbYes, mbNo]", an empty set "[]".
    for (int b = mbYes; b <= mbHelp; ++b)
        if (buttons.Contains(TMsgDlgBtn(b)))
            parts << QString::fromLatin1(names[b]);
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

// Compares what the kind of dialog uses. The help context and the answer stay out: an expectation
// carries no help context, and the actual dialog has no answer yet.
bool sameDialog(const TScriptedMessageDialogs::TDialog &a, const TScriptedMessageDialogs::TDialog &b)
{
    if (a.Kind != b.Kind || a.Text != b.Text)
        return false;
    switch (a.Kind) {
    case TScriptedMessageDialogs::dkMessageDlg:
        return a.Type == b.Type && a.Buttons == b.Buttons;
    case TScriptedMessageDialogs::dkShowMessage:
        return true;
    case TScriptedMessageDialogs::dkMessageBox:
        return a.Caption == b.Caption && a.Flags == b.Flags;
    }
    return false;
}

} // namespace

// ---- message dialogs ----

QString TScriptedMessageDialogs::Describe(const TDialog &d)
{
    switch (d.Kind) {
    case dkMessageDlg:
        return QStringLiteral("MessageDlg(\"%1\", %2, %3)").arg(d.Text, typeName(d.Type), buttonsName(d.Buttons));
    case dkShowMessage:
        return QStringLiteral("ShowMessage(\"%1\")").arg(d.Text);
    case dkMessageBox:
        // The flags are printed in base 16, so 36 reads as 0x24.
        return QStringLiteral("MessageBox(\"%1\", \"%2\", 0x%3)").arg(d.Text, d.Caption).arg(d.Flags, 0, 16);
    }
    return {};
}

void TScriptedMessageDialogs::ExpectMessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons,
                                               int answer)
{
    TDialog d;
    d.Kind = dkMessageDlg;
    d.Text = text;
    d.Type = type;
    d.Buttons = buttons;
    d.Answer = answer;
    FExpected.push_back(d);
}

void TScriptedMessageDialogs::ExpectShowMessage(const QString &text)
{
    TDialog d;
    d.Kind = dkShowMessage;
    d.Text = text;
    // ShowMessage returns nothing, so this answer is seen only in the record that Shown gives.
    d.Answer = mrOk;
    FExpected.push_back(d);
}

void TScriptedMessageDialogs::ExpectMessageBox(const QString &text, const QString &caption, int flags, int answer)
{
    TDialog d;
    d.Kind = dkMessageBox;
    d.Text = text;
    d.Caption = caption;
    d.Flags = flags;
    d.Answer = answer;
    FExpected.push_back(d);
}

// Matches strictly in order, against the front of the queue alone. An expected dialog whose text
// differs can therefore give two failures: the mismatch here and, if the expectation is never met,
// "never shown" from TakeFailures.
TScriptedMessageDialogs::TDialog TScriptedMessageDialogs::Next(const TDialog &actual)
{
    TDialog shown = actual;
    if (FExpected.empty()) {
        FFailures << QStringLiteral("unexpected dialog: %1").arg(Describe(actual));
        // MessageBox callers compare with the ID constants, the others with the mr constants, so
        // Cancel is given in the caller's own terms.
        shown.Answer = actual.Kind == dkMessageBox ? IDCANCEL : mrCancel;
    } else if (!sameDialog(FExpected.front(), actual)) {
        // The expectation stays queued: the dialog it describes may still come.
        FFailures
            << QStringLiteral("dialog %1 where %2 was expected").arg(Describe(actual), Describe(FExpected.front()));
        shown.Answer = actual.Kind == dkMessageBox ? IDCANCEL : mrCancel;
    } else {
        shown.Answer = FExpected.front().Answer;
        FExpected.pop_front();
    }
    FShown.push_back(shown);
    return shown;
}

int TScriptedMessageDialogs::MessageDlg(const QString &msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx)
{
    TDialog d;
    d.Kind = dkMessageDlg;
    d.Text = msg;
    d.Type = type;
    d.Buttons = buttons;
    d.HelpCtx = helpCtx;
    return Next(d).Answer;
}

void TScriptedMessageDialogs::ShowMessage(const QString &msg)
{
    TDialog d;
    d.Kind = dkShowMessage;
    d.Text = msg;
    Next(d);
}

int TScriptedMessageDialogs::MessageBox(const QString &text, const QString &caption, int flags)
{
    TDialog d;
    d.Kind = dkMessageBox;
    d.Text = text;
    d.Caption = caption;
    d.Flags = flags;
    return Next(d).Answer;
}

QStringList TScriptedMessageDialogs::TakeFailures()
{
    // Works on a copy, so the leftovers can be added before both lists are emptied; a second call
    // then returns nothing. The shown dialogs stay readable until Reset.
    QStringList failures = FFailures;
    for (const TDialog &d : FExpected)
        failures << QStringLiteral("expected dialog never shown: %1").arg(Describe(d));
    FFailures.clear();
    FExpected.clear();
    return failures;
}

void TScriptedMessageDialogs::Reset()
{
    FExpected.clear();
    FShown.clear();
    FFailures.clear();
}

// ---- clock and timers ----

TTestClock::TTestClock(TDateTime start) : FStart(start) {}

TDateTime TTestClock::Now()
{
    // Milliseconds become a fraction of a day: 21,600,000 give 0.25. Working from the total
    // elapsed time keeps rounding errors from adding up over many small steps.
    const TDateTime offset = TDateTime(FElapsed) / MSecsPerDay;
    // In a TDateTime before day zero the fraction still counts forward from midnight, away from
    // zero: -1.25 is six in the morning, and six hours later is -1.5, not -1.0.
    return FStart < 0 ? FStart - offset : FStart + offset;
}

void TTestClock::SetNow(TDateTime now)
{
    FStart = now;
    FElapsed = 0;
}

int TTestClock::Start(int intervalMs, std::function<void()> callback)
{
    const int id = FNextId++;
    TTimer timer;
    // The lower bound also keeps Advance finite: with an interval of 0 a timer would stay due at
    // the same moment and its loop would never end.
    timer.Interval = intervalMs < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : intervalMs;
    timer.Due = FElapsed + timer.Interval;
    timer.Order = FNextOrder++;
    timer.Callback = std::move(callback);
    FTimers[id] = std::move(timer);
    return id;
}

void TTestClock::Stop(int id)
{
    FTimers.erase(id);
}

// With timers of 100 and 250 ms started in that order at 0, Advance(500) fires at 100, 200, 250,
// 300 and 400, then twice at 500: the 250 ms timer first, because it last fired at 250 and the
// other at 400.
void TTestClock::Advance(Cardinal milliseconds)
{
    const Int64 target = FElapsed + milliseconds;
    for (;;) {
        // The earliest due timer; equal times fire in the order the timers were started or last fired.
        auto next = FTimers.end();
        // Searched afresh in each round, since a callback may have started or stopped timers.
        for (auto it = FTimers.begin(); it != FTimers.end(); ++it)
            if (it->second.Due <= target &&
                (next == FTimers.end() || it->second.Due < next->second.Due ||
                 (it->second.Due == next->second.Due && it->second.Order < next->second.Order)))
                next = it;
        if (next == FTimers.end())
            break;
        // A timer can be due in the past when an earlier callback called Advance itself; the clock
        // must not run backwards then.
        if (next->second.Due > FElapsed) {
            FTick += Cardinal(next->second.Due - FElapsed);
            FElapsed = next->second.Due;
        }
        // Rescheduled before the callback runs: the callback may erase this timer, which leaves
        // the iterator invalid. Counting from the due time keeps the firings from drifting.
        next->second.Due += next->second.Interval;
        next->second.Order = FNextOrder++;
        // A copy: the callback may stop or restart its own timer.
        const std::function<void()> callback = next->second.Callback;
        callback();
    }
    // Covers the rest of the span after the last firing, unless a nested Advance has already gone
    // past it.
    if (target > FElapsed) {
        FTick += Cardinal(target - FElapsed);
        FElapsed = target;
    }
}

void TTestClock::Reset(TDateTime start)
{
    FStart = start;
    FElapsed = 0;
    FTick = 0;
    FTimers.clear();
    // Ids start again at 1, so one kept from before a Reset may name a different timer afterwards.
    FNextId = 1;
    FNextOrder = 0;
}

// ---- random source ----

Integer TTestRandom::Random(Integer range)
{
    // A queued value is returned as it is, without a check against the range, and leaves the seed
    // alone.
    if (!FQueued.empty()) {
        const Integer value = FQueued.front();
        FQueued.pop_front();
        return value;
    }
    // Unsigned arithmetic wraps at 32 bits, where a signed overflow would be undefined. The seed
    // moves on even when the range is 0 or less.
    FSeed = Integer(Cardinal(FSeed) * 0x08088405u + 1u);
    if (range <= 0)
        return 0;
    // Scales the seed from 32 bits down to 0 up to range - 1. From seed 0, Random(100) gives 0
    // (seed 1), then 3 (seed 134775814).
    return Integer((Int64(Cardinal(FSeed)) * Int64(range)) >> 32);
}

// Takes nothing from the queue. Dividing by 2 to the power of 32 keeps the result from 0 up to,
// but not including, 1.
Extended TTestRandom::RandomFloat()
{
    FSeed = Integer(Cardinal(FSeed) * 0x08088405u + 1u);
    return Extended(Cardinal(FSeed)) / 4294967296.0L;
}

void TTestRandom::Queue(std::vector<Integer> values)
{
    for (Integer v : values)
        FQueued.push_back(v);
}

void TTestRandom::Reset(Integer seed)
{
    FSeed = seed;
    FQueued.clear();
}

// ---- file and print dialogs ----

namespace {

QString dialogName(TScriptedFileDialogs::TKind kind)
{
    static const char *const names[] = {"open dialog", "save dialog", "folder dialog", "print dialog",
                                        "printer set-up dialog"};
    return QLatin1String(names[kind]);
}

} // namespace

// An answer of another kind stays queued, so it can still serve a later dialog or be reported as
// never shown.
std::optional<TScriptedFileDialogs::TAnswer> TScriptedFileDialogs::Take(TKind kind)
{
    if (FAnswers.empty()) {
        FFailures << QStringLiteral("unexpected %1").arg(dialogName(kind));
        return std::nullopt;
    }
    if (FAnswers.front().Kind != kind) {
        FFailures
            << QStringLiteral("%1 where a %2 was expected").arg(dialogName(kind), dialogName(FAnswers.front().Kind));
        return std::nullopt;
    }
    // Swapped out, not moved into a new answer: through the nested moves of an answer without a print request,
    // GCC at -O2 and above warns of a print request read uninitialised (it is never read).
    std::optional<TAnswer> answer(std::in_place);
    std::swap(*answer, FAnswers.front());
    FAnswers.pop_front();
    return answer;
}

namespace {

// On no answer or a cancelled one the request stays untouched.
bool answerFile(std::optional<TScriptedFileDialogs::TAnswer> answer, TFileDialogRequest &request)
{
    if (!answer || !answer->Accept)
        return false;
    request.FileName = answer->FileName;
    request.Files = answer->Files;
    // The name and the list fill each other in: a name "a" alone gives the list {"a"}, and a list
    // {"a", "b"} alone gives the name "a".
    if (request.Files.isEmpty())
        request.Files << answer->FileName;
    if (request.FileName.isEmpty())
        request.FileName = request.Files.value(0);
    if (answer->FilterIndex > 0)
        request.FilterIndex = answer->FilterIndex;
    return true;
}

} // namespace

bool TScriptedFileDialogs::OpenFileName(TFileDialogRequest &request)
{
    // Recorded before the answer is applied, because answerFile overwrites the request; the record
    // shows what the caller asked for.
    FRecords.push_back({fdOpen, request, {}, {}});
    return answerFile(Take(fdOpen), request);
}

bool TScriptedFileDialogs::SaveFileName(TFileDialogRequest &request)
{
    FRecords.push_back({fdSave, request, {}, {}});
    return answerFile(Take(fdSave), request);
}

bool TScriptedFileDialogs::BrowseForFolder(TFolderDialogRequest &request)
{
    FRecords.push_back({fdFolder, {}, request, {}});
    auto answer = Take(fdFolder);
    if (!answer || !answer->Accept)
        return false;
    request.Directory = answer->FileName;
    return true;
}

bool TScriptedFileDialogs::Execute(TPrintDialogRequest &request)
{
    return AnswerPrint(fdPrint, request);
}

bool TScriptedFileDialogs::ExecuteSetup(TPrintDialogRequest &request)
{
    return AnswerPrint(fdPrintSetup, request);
}

bool TScriptedFileDialogs::AnswerPrint(TKind kind, TPrintDialogRequest &request)
{
    FRecords.push_back({kind, {}, {}, request});
    auto answer = Take(kind);
    if (!answer || !answer->Accept)
        return false;
    // An accepted answer without a print request leaves the caller's settings as they were; with
    // one, it replaces them whole.
    if (answer->Print)
        request = *answer->Print;
    return true;
}

QStringList TScriptedFileDialogs::TakeFailures()
{
    QStringList failures = FFailures;
    for (const TAnswer &a : FAnswers)
        failures << QStringLiteral("expected %1 never shown").arg(dialogName(a.Kind));
    FFailures.clear();
    FAnswers.clear();
    return failures;
}

void TScriptedFileDialogs::Reset()
{
    FAnswers.clear();
    FRecords.clear();
    FFailures.clear();
}

// ---- processes and help ----

bool TRecordingProcesses::StartProcess(const QString &program, const QStringList &arguments)
{
    // Logged whatever the result, so a test can also check calls that were told to fail.
    FCalls.push_back({QStringLiteral("process"), program, arguments, 0});
    return FResult;
}

bool TRecordingProcesses::OpenDocument(const QString &urlOrPath)
{
    FCalls.push_back({QStringLiteral("open"), urlOrPath, {}, 0});
    return FResult;
}

bool TRecordingProcesses::ShowContext(const QString &helpFile, int context)
{
    FCalls.push_back({QStringLiteral("context"), helpFile, {}, context});
    return FResult;
}

bool TRecordingProcesses::ShowContents(const QString &helpFile)
{
    FCalls.push_back({QStringLiteral("contents"), helpFile, {}, 0});
    return FResult;
}

bool TRecordingProcesses::ShowHelpOnHelp()
{
    FCalls.push_back({QStringLiteral("helponhelp"), {}, {}, 0});
    return FResult;
}

void TRecordingProcesses::Reset()
{
    FCalls.clear();
    // Success is the default again, so a failure set by one test doesn't reach the next.
    FResult = true;
}
