// Scripted services for tests and benchmarks: a message-dialog responder that checks each expected
// dialog, a clock that only moves when told and fires the timers due, a seedable random source and
// recorders for file dialogs, processes and help.
#pragma once

#include "platform/rtl/Services.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <map>
#include <optional>
#include <vector>

// Dialogs must be announced before they appear. An unexpected dialog, or one that differs from the next
// expectation, is recorded as a failure and answered with Cancel; expectations left over at the end of
// a test are failures too (the test environment checks both after every test).
class TScriptedMessageDialogs : public IMessageDialogService
{
public:
    enum TKind { dkMessageDlg, dkShowMessage, dkMessageBox };
    struct TDialog
    {
        TKind Kind = dkMessageDlg;
        QString Text;
        TMsgDlgType Type = mtCustom;
        TMsgDlgButtons Buttons;
        QString Caption;
        int Flags = 0;
        int HelpCtx = 0;
        int Answer = 0;
    };

    void ExpectMessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int answer);
    void ExpectShowMessage(const QString &text);
    void ExpectMessageBox(const QString &text, const QString &caption, int flags, int answer);

    int MessageDlg(const QString &msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx) override;
    void ShowMessage(const QString &msg) override;
    int MessageBox(const QString &text, const QString &caption, int flags) override;

    // Every dialog that appeared, expected or not, in order.
    const std::vector<TDialog> &Shown() const { return FShown; }
    int PendingCount() const { return int(FExpected.size()); }
    // Failures so far plus one for each expectation not yet met; clears both.
    QStringList TakeFailures();
    void Reset();

    static QString Describe(const TDialog &dialog);

private:
    TDialog Next(const TDialog &actual);

    std::deque<TDialog> FExpected;
    std::vector<TDialog> FShown;
    QStringList FFailures;
};

// Time stands still until Advance moves it; Advance fires the timers due, in time order, with the clock
// set to each firing time. A repeating timer fires once for each interval that has elapsed.
class TTestClock : public IClockService, public ITimerService
{
public:
    explicit TTestClock(TDateTime start);

    TDateTime Now() override;
    Cardinal TickCount() override { return FTick; }
    int Start(int intervalMs, std::function<void()> callback) override;
    void Stop(int id) override;

    void SetNow(TDateTime now);
    void Advance(Cardinal milliseconds);
    bool IsRunning(int id) const { return FTimers.count(id) != 0; }
    int RunningCount() const { return int(FTimers.size()); }
    void Reset(TDateTime start);

private:
    struct TTimer
    {
        int Interval = 0;
        Int64 Due = 0;
        Int64 Order = 0;
        std::function<void()> Callback;
    };

    TDateTime FStart = 0;
    Int64 FElapsed = 0; // milliseconds since FStart
    Cardinal FTick = 0;
    std::map<int, TTimer> FTimers;
    int FNextId = 1;
    Int64 FNextOrder = 0;
};

// The class library's generator with a fixed seed; Randomize picks a fixed seed too. Scripted values,
// when queued, come first.
class TTestRandom : public IRandomService
{
public:
    explicit TTestRandom(Integer seed = 0) : FSeed(seed) {}
    Integer Random(Integer range) override;
    Extended RandomFloat() override;
    void Randomize() override { FSeed = RandomizeSeed; }
    void SetSeed(Integer seed) override { FSeed = seed; }
    Integer Seed() const override { return FSeed; }

    void Queue(std::vector<Integer> values);
    void Reset(Integer seed = 0);

    static constexpr Integer RandomizeSeed = 19990315;

private:
    Integer FSeed;
    std::deque<Integer> FQueued;
};

// File, folder and print dialogs answered from scripted results; every request is recorded.
class TScriptedFileDialogs : public IFileDialogService, public IPrintDialogService
{
public:
    enum TKind { fdOpen, fdSave, fdFolder, fdPrint, fdPrintSetup };
    struct TAnswer
    {
        TKind Kind = fdOpen;
        bool Accept = false;
        QString FileName;    // file or folder chosen
        int FilterIndex = 0; // 0 keeps the request's
        std::optional<TPrintDialogRequest> Print;
        QStringList Files = {}; // every file chosen in a multiple selection (FileName is then the first)
    };
    struct TRecord
    {
        TKind Kind = fdOpen;
        TFileDialogRequest Request;
        TFolderDialogRequest Folder;
        TPrintDialogRequest PrintRequest;
    };

    void Answer(TAnswer answer) { FAnswers.push_back(std::move(answer)); }
    bool OpenFileName(TFileDialogRequest &request) override;
    bool SaveFileName(TFileDialogRequest &request) override;
    bool BrowseForFolder(TFolderDialogRequest &request) override;
    bool Execute(TPrintDialogRequest &request) override;
    bool ExecuteSetup(TPrintDialogRequest &request) override;

    const std::vector<TRecord> &Requests() const { return FRecords; }
    QStringList TakeFailures();
    void Reset();

private:
    std::optional<TAnswer> Take(TKind kind);
    bool AnswerPrint(TKind kind, TPrintDialogRequest &request);

    std::deque<TAnswer> FAnswers;
    std::vector<TRecord> FRecords;
    QStringList FFailures;
};

// Records processes, documents and help requests instead of starting anything.
class TRecordingProcesses : public IProcessService, public IHelpService
{
public:
    struct TCall
    {
        QString What; // "process", "open", "context", "contents", "helponhelp"
        QString Target;
        QStringList Arguments;
        int Context = 0;
    };

    bool StartProcess(const QString &program, const QStringList &arguments) override;
    bool OpenDocument(const QString &urlOrPath) override;
    bool ShowContext(const QString &helpFile, int context) override;
    bool ShowContents(const QString &helpFile) override;
    bool ShowHelpOnHelp() override;

    const std::vector<TCall> &Calls() const { return FCalls; }
    // What the next calls report back.
    void SetResult(bool result) { FResult = result; }
    void Reset();

private:
    std::vector<TCall> FCalls;
    bool FResult = true;
};
