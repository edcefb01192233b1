/*
 * Gives the rest of the program its dialogs, clock, timers, random numbers, processes and help
 * through replaceable services held in one registry. The free functions at the end forward to the
 * accessors in Services, which read the registry on each call, so a newly installed service takes
 * effect with the next call. The dialog services must be installed before use, or their accessors
 * throw; the others get a built-in default on first use. The defaults call each other through the
 * same accessors: seeding reads the installed clock, and help opens its file through the installed
 * process service.
 */
#include "platform/rtl/Services.h"

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UserFolders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <map>

namespace {

// ---- real services ----

class TSystemClock : public IClockService
{
public:
    // Ticks count from the construction of this object, for the default clock the first call of
    // Services::Clock().
    TSystemClock() { FElapsed.start(); }
    TDateTime Now() override
    {
        // One reading serves both date and time; two readings around midnight could pair the old
        // day with the new time.
        const QDateTime now = QDateTime::currentDateTime();
        // Whole days since 30 December 1899, with the time of day as the fraction: 1 January 1900,
        // 06:00 gives 2 + 21600000 / 86400000 = 2.25.
        const Int64 days = QDate(1899, 12, 30).daysTo(now.date());
        return TDateTime(days) + TDateTime(now.time().msecsSinceStartOfDay()) / MSecsPerDay;
    }
    // The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days; compare ticks
    // by unsigned subtraction.
    Cardinal TickCount() override { return Cardinal(FElapsed.elapsed()); }

private:
    QElapsedTimer FElapsed;
};

// Owns one repeating QTimer per id until Stop. The timers fire only while the event loop of their
// thread runs.
class TQtTimers : public ITimerService
{
public:
    int Start(int intervalMs, std::function<void()> callback) override
    {
        // Ids count up from 1 and are not handed out again after Stop, so an old id cannot hit a
        // newer timer.
        const int id = FNextId++;
        auto timer = std::make_unique<QTimer>();
        // Zero, negative and very short intervals are raised to the minimum; a QTimer with
        // interval 0 would fire on every pass of the event loop.
        timer->setInterval(intervalMs < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : intervalMs);
        QObject::connect(timer.get(), &QTimer::timeout, [callback = std::move(callback)] { callback(); });
        timer->start();
        FTimers[id] = std::move(timer);
        return id;
    }
    void Stop(int id) override
    {
        auto it = FTimers.find(id);
        // An unknown or already stopped id is ignored, so stopping twice does nothing.
        if (it == FTimers.end())
            return;
        // Deletion waits for the event loop, so the timer is stopped here to keep it from firing
        // again until then.
        it->second->stop();
        // The callback may be the one stopping its own timer: delete the QTimer after the signal returns.
        it->second.release()->deleteLater();
        // The entry holds a null pointer after release(), so erasing it destroys no QTimer.
        FTimers.erase(it);
    }

private:
    std::map<int, std::unique_ptr<QTimer>> FTimers;
    int FNextId = 1;
};

// The class library's linear congruential generator, so that seeded sequences are reproducible.
class TSystemRandom : public IRandomService
{
public:
    Integer Random(Integer range) override
    {
        // The generator advances even for a range of 0 or less, so such a call still shifts the
        // sequence.
        Step();
        if (range <= 0)
            return 0;
        // Takes the seed as an unsigned fraction of 2^32 and scales it, giving 0 to range - 1: a
        // seed of 0x80000000 with range 10 gives 5.
        return Integer((Int64(Cardinal(FSeed)) * Int64(range)) >> 32);
    }
    Extended RandomFloat() override
    {
        Step();
        // Dividing by 2^32 keeps the result at 0 or above and below 1.
        return Extended(Cardinal(FSeed)) / 4294967296.0L;
    }
    // The milliseconds of the time of day: the tick count here starts with the program, so it would give
    // almost the same seed on every start.
    void Randomize() override { FSeed = DateTimeToTimeStamp(Services::Clock().Now()).Time; }
    void SetSeed(Integer seed) override { FSeed = seed; }
    // The current state, not the value last set; passing it to SetSeed later resumes the sequence
    // from this point.
    Integer Seed() const override { return FSeed; }

private:
    // Computed unsigned because the product is meant to wrap modulo 2^32, which signed arithmetic
    // does not allow. From seed 0 the states are 1, then 134775814.
    void Step() { FSeed = Integer(Cardinal(FSeed) * 0x08088405u + 1u); }
    Integer FSeed = 0;
};

class TSystemProcesses : public IProcessService
{
public:
    bool StartProcess(const QString &program, const QStringList &arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
    bool OpenDocument(const QString &urlOrPath) override
    {
        // The desktop's own opener, as the desktop services would call it; the run-time layer links no GUI.
        const QUrl url = QFileInfo::exists(urlOrPath) ? QUrl::fromLocalFile(urlOrPath) : QUrl(urlOrPath);
        return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
    }
};

// There is no WinHelp here: a help file that exists (as named, or beside the executable when named
// without a directory) is handed to the desktop's viewer, which knows no contexts; a missing one is
// reported as failure, as WinHelp reports a help file it cannot find.
class TSystemHelp : public IHelpService
{
public:
    bool ShowContext(const QString &helpFile, int) override { return Open(helpFile); }
    bool ShowContents(const QString &helpFile) override { return Open(helpFile); }
    bool ShowHelpOnHelp() override { return false; }

private:
    static bool Open(const QString &helpFile)
    {
        if (helpFile.isEmpty())
            return false;
        QString path = helpFile;
        if (!helpFile.contains(u'/') && !helpFile.contains(u'\\'))
            path = QCoreApplication::applicationDirPath() + u'/' + helpFile;
        return QFileInfo(path).isFile() && Services::Processes().OpenDocument(path);
    }
};

// Being noreturn, it lets the accessors dereference their slot right after the check.
[[noreturn]] void notInstalled(const char *what)
{
    throw EInvalidOperation(SNoService.arg(QString::fromUtf8(what)));
}

struct TRegistry
{
    std::shared_ptr<IMessageDialogService> MessageDialogs;
    std::shared_ptr<IFileDialogService> FileDialogs;
    std::shared_ptr<IPrintDialogService> PrintDialog;
    std::shared_ptr<IClockService> Clock;
    std::shared_ptr<ITimerService> Timers;
    std::shared_ptr<IRandomService> Random;
    std::shared_ptr<IProcessService> Processes;
    std::shared_ptr<IHelpService> Help;
};

// Built on the first call, so it is ready even for a caller that runs during static
// initialisation.
TRegistry &registry()
{
    static TRegistry r;
    return r;
}

// Returns the former service, null if the slot was empty, so that a caller can put it back later.
// Installing null empties the slot: a dialog accessor then throws, the others create a fresh
// default.
template <class T> std::shared_ptr<T> swapIn(std::shared_ptr<T> &slot, std::shared_ptr<T> service)
{
    std::shared_ptr<T> previous = std::move(slot);
    slot = std::move(service);
    return previous;
}

} // namespace

namespace Services {

std::shared_ptr<IMessageDialogService> InstallMessageDialogs(std::shared_ptr<IMessageDialogService> service)
{
    return swapIn(registry().MessageDialogs, std::move(service));
}
std::shared_ptr<IFileDialogService> InstallFileDialogs(std::shared_ptr<IFileDialogService> service)
{
    return swapIn(registry().FileDialogs, std::move(service));
}
std::shared_ptr<IPrintDialogService> InstallPrintDialog(std::shared_ptr<IPrintDialogService> service)
{
    return swapIn(registry().PrintDialog, std::move(service));
}
std::shared_ptr<IClockService> InstallClock(std::shared_ptr<IClockService> service)
{
    return swapIn(registry().Clock, std::move(service));
}
std::shared_ptr<ITimerService> InstallTimers(std::shared_ptr<ITimerService> service)
{
    // Timer ids belong to the service that issued them. When the last pointer to a replaced
    // default service goes, its running timers go with it.
    return swapIn(registry().Timers, std::move(service));
}
std::shared_ptr<IRandomService> InstallRandom(std::shared_ptr<IRandomService> service)
{
    return swapIn(registry().Random, std::move(service));
}
std::shared_ptr<IProcessService> InstallProcesses(std::shared_ptr<IProcessService> service)
{
    return swapIn(registry().Processes, std::move(service));
}
std::shared_ptr<IHelpService> InstallHelp(std::shared_ptr<IHelpService> service)
{
    return swapIn(registry().Help, std::move(service));
}

IMessageDialogService &MessageDialogs()
{
    if (!registry().MessageDialogs)
        notInstalled("Meldungsfenster");
    return *registry().MessageDialogs;
}
IFileDialogService &FileDialogs()
{
    if (!registry().FileDialogs)
        notInstalled("Dateidialoge");
    return *registry().FileDialogs;
}
IPrintDialogService &PrintDialog()
{
    if (!registry().PrintDialog)
        notInstalled("den Druckdialog");
    return *registry().PrintDialog;
}
IClockService &Clock()
{
    if (!registry().Clock)
        registry().Clock = std::make_shared<TSystemClock>();
    return *registry().Clock;
}
ITimerService &Timers()
{
    if (!registry().Timers)
        registry().Timers = std::make_shared<TQtTimers>();
    return *registry().Timers;
}
// The default starts with seed 0, so without Randomize or SetRandSeed each run draws the same
// numbers.
IRandomService &RandomSource()
{
    if (!registry().Random)
        registry().Random = std::make_shared<TSystemRandom>();
    return *registry().Random;
}
IProcessService &Processes()
{
    if (!registry().Processes)
        registry().Processes = std::make_shared<TSystemProcesses>();
    return *registry().Processes;
}
IHelpService &Help()
{
    if (!registry().Help)
        registry().Help = std::make_shared<TSystemHelp>();
    return *registry().Help;
}

} // namespace Services

int MessageDlg(const QString &msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx)
{
    return Services::MessageDialogs().MessageDlg(msg, type, buttons, helpCtx);
}
void ShowMessage(const QString &msg)
{
    Services::MessageDialogs().ShowMessage(msg);
}
int MessageBox(const QString &text, const QString &caption, int flags)
{
    return Services::MessageDialogs().MessageBox(text, caption, flags);
}

namespace {

// The folder of the file last chosen in a file dialog of this run.
QString &LastDialogFolder()
{
    static QString folder;
    return folder;
}

// A dialog given no folder of its own starts where the user chose last in this run, else in the documents folder,
// as the system's dialogs do; never in the working directory, which is the program's own when it is started
// from there.
void ProposeFolder(TFileDialogRequest &request)
{
    // An absolute FileName already carries its folder; a bare or relative name still gets a
    // proposal.
    if (!request.InitialDir.isEmpty() || QFileInfo(request.FileName).isAbsolute())
        return;
    const QString last = LastDialogFolder();
    // The remembered folder is checked again because it may have been removed or unmounted since.
    request.InitialDir = !last.isEmpty() && QFileInfo(last).isDir() ? last : DocumentsDirectory();
}

bool KeepFolder(const TFileDialogRequest &request, bool chosen)
{
    // A cancelled dialog leaves the remembered folder as it was.
    if (chosen && !request.FileName.isEmpty())
        LastDialogFolder() = QFileInfo(request.FileName).absolutePath();
    return chosen;
}

} // namespace

bool OpenFileNameDialog(TFileDialogRequest &request)
{
    ProposeFolder(request);
    // The request goes by reference, so KeepFolder reads the file name as the dialog left it.
    return KeepFolder(request, Services::FileDialogs().OpenFileName(request));
}
bool SaveFileNameDialog(TFileDialogRequest &request)
{
    ProposeFolder(request);
    return KeepFolder(request, Services::FileDialogs().SaveFileName(request));
}
bool BrowseForFolderDialog(TFolderDialogRequest &request)
{
    // Folder dialogs neither get a proposed folder nor change the remembered one.
    return Services::FileDialogs().BrowseForFolder(request);
}
bool BrowseForFolderDialog(const QString &caption, QString &directory)
{
    TFolderDialogRequest request;
    request.Caption = caption;
    request.Directory = directory;
    // On cancel the caller's directory stays untouched.
    if (!BrowseForFolderDialog(request))
        return false;
    directory = request.Directory;
    return true;
}

bool PrintDialog(TPrintDialogRequest &request)
{
    return Services::PrintDialog().Execute(request);
}

bool PrinterSetupDialog(TPrintDialogRequest &request)
{
    return Services::PrintDialog().ExecuteSetup(request);
}

Cardinal GetTickCount()
{
    return Services::Clock().TickCount();
}

int StartTimer(int intervalMs, std::function<void()> callback)
{
    return Services::Timers().Start(intervalMs, std::move(callback));
}
void StopTimer(int id)
{
    Services::Timers().Stop(id);
}

Integer Random(Integer range)
{
    return Services::RandomSource().Random(range);
}
Extended Random()
{
    return Services::RandomSource().RandomFloat();
}
// The lower bound can occur, the higher cannot, in whichever order they come: (5, 8) and (8, 5)
// both give 5 to 7. Equal bounds ask for range 0, for which the default generator returns 0, so
// the result is the bound itself.
Integer RandomRange(Integer from, Integer to)
{
    if (from > to)
        return Random(from - to) + to;
    return Random(to - from) + from;
}
void Randomize()
{
    Services::RandomSource().Randomize();
}
void SetRandSeed(Integer seed)
{
    Services::RandomSource().SetSeed(seed);
}

bool StartProcess(const QString &program, const QStringList &arguments)
{
    return Services::Processes().StartProcess(program, arguments);
}
bool OpenDocument(const QString &urlOrPath)
{
    return Services::Processes().OpenDocument(urlOrPath);
}

// The default service ignores the context and opens the file just as HelpContents does.
bool HelpContext(const QString &helpFile, int context)
{
    return Services::Help().ShowContext(helpFile, context);
}
bool HelpContents(const QString &helpFile)
{
    return Services::Help().ShowContents(helpFile);
}
bool HelpOnHelp()
{
    return Services::Help().ShowHelpOnHelp();
}
