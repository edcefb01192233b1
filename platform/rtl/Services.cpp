#include "platform/rtl/Services.h"

#include "platform/rtl/Exceptions.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileDialog>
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
    TSystemClock() { FElapsed.start(); }
    TDateTime Now() override
    {
        const QDateTime now = QDateTime::currentDateTime();
        const Int64 days = QDate(1899, 12, 30).daysTo(now.date());
        return TDateTime(days) + TDateTime(now.time().msecsSinceStartOfDay()) / MSecsPerDay;
    }
    Cardinal TickCount() override { return Cardinal(FElapsed.elapsed()); }

private:
    QElapsedTimer FElapsed;
};

class TQtTimers : public ITimerService
{
public:
    int Start(int intervalMs, std::function<void()> callback) override
    {
        const int id = FNextId++;
        auto timer = std::make_unique<QTimer>();
        timer->setInterval(intervalMs < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : intervalMs);
        QObject::connect(timer.get(), &QTimer::timeout, [callback = std::move(callback)] { callback(); });
        timer->start();
        FTimers[id] = std::move(timer);
        return id;
    }
    void Stop(int id) override
    {
        auto it = FTimers.find(id);
        if (it == FTimers.end())
            return;
        it->second->stop();
        // The callback may be the one stopping its own timer: delete the QTimer after the signal returns.
        it->second.release()->deleteLater();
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
        Step();
        if (range <= 0)
            return 0;
        return Integer((Int64(Cardinal(FSeed)) * Int64(range)) >> 32);
    }
    Extended RandomFloat() override
    {
        Step();
        return Extended(Cardinal(FSeed)) / 4294967296.0L;
    }
    // The milliseconds of the time of day: the tick count here starts with the program, so it would give
    // almost the same seed on every start.
    void Randomize() override { FSeed = DateTimeToTimeStamp(Services::Clock().Now()).Time; }
    void SetSeed(Integer seed) override { FSeed = seed; }
    Integer Seed() const override { return FSeed; }

private:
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
        const QUrl url = QFileInfo::exists(urlOrPath) ? QUrl::fromLocalFile(urlOrPath) : QUrl(urlOrPath);
        return QDesktopServices::openUrl(url);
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

// "Text|*.txt;*.asc|All|*.*" -> "Text (*.txt *.asc);;All (*.*)"
QString qtFilter(const QString &filter, int filterIndex, QString &selected)
{
    const QStringList parts = filter.split(u'|');
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        result << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
        if (i / 2 + 1 == filterIndex)
            selected = result.last();
    }
    return result.join(QStringLiteral(";;"));
}

QString startPath(const TFileDialogRequest &request)
{
    if (request.FileName.isEmpty())
        return request.InitialDir;
    if (request.InitialDir.isEmpty() || QFileInfo(request.FileName).isAbsolute())
        return request.FileName;
    return request.InitialDir + u'/' + request.FileName;
}

class TQtFileDialogs : public IFileDialogService
{
public:
    bool OpenFileName(TFileDialogRequest &request) override { return Run(request, QFileDialog::AcceptOpen); }
    bool SaveFileName(TFileDialogRequest &request) override { return Run(request, QFileDialog::AcceptSave); }
    bool BrowseForFolder(const QString &caption, QString &directory) override
    {
        const QString chosen = QFileDialog::getExistingDirectory(nullptr, caption, directory);
        if (chosen.isEmpty())
            return false;
        directory = chosen;
        return true;
    }

private:
    bool Run(TFileDialogRequest &request, QFileDialog::AcceptMode mode)
    {
        QFileDialog dialog(nullptr, request.Title, startPath(request));
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptOpen && request.FileMustExist ? QFileDialog::ExistingFile
                                                                                    : QFileDialog::AnyFile);
        if (!request.OverwritePrompt)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        QString selected;
        const QString filter = qtFilter(request.Filter, request.FilterIndex, selected);
        if (!filter.isEmpty()) {
            dialog.setNameFilter(filter);
            if (!selected.isEmpty())
                dialog.selectNameFilter(selected);
        }
        dialog.setDefaultSuffix(request.DefaultExt);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        request.FileName = dialog.selectedFiles().first();
        const QStringList filters = dialog.nameFilters();
        const int index = filters.indexOf(dialog.selectedNameFilter());
        if (index >= 0)
            request.FilterIndex = index + 1;
        return true;
    }
};

[[noreturn]] void notInstalled(const char *what)
{
    throw EInvalidOperation(QStringLiteral("No %1 service installed").arg(QLatin1String(what)));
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

TRegistry &registry()
{
    static TRegistry r;
    return r;
}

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
        notInstalled("message dialog");
    return *registry().MessageDialogs;
}
IFileDialogService &FileDialogs()
{
    if (!registry().FileDialogs)
        registry().FileDialogs = std::make_shared<TQtFileDialogs>();
    return *registry().FileDialogs;
}
IPrintDialogService &PrintDialog()
{
    if (!registry().PrintDialog)
        notInstalled("print dialog");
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

bool OpenFileNameDialog(TFileDialogRequest &request)
{
    return Services::FileDialogs().OpenFileName(request);
}
bool SaveFileNameDialog(TFileDialogRequest &request)
{
    return Services::FileDialogs().SaveFileName(request);
}
bool BrowseForFolderDialog(const QString &caption, QString &directory)
{
    return Services::FileDialogs().BrowseForFolder(caption, directory);
}
bool PrintDialog(TPrintDialogRequest &request)
{
    return Services::PrintDialog().Execute(request);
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
