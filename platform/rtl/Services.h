// The seams between the program and its surroundings: dialogs, clock, timers, random source, processes
// and help. The program installs the real services at start; tests install scripted ones.
#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Types.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>

// ---- Message dialogs ----

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };

using TMsgDlgButtons = TEnumSet<TMsgDlgBtn>;

inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrIgnore = 5;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;
inline constexpr int mrAll = 8;
inline constexpr int mrNoToAll = 9;
inline constexpr int mrYesToAll = 10;

// Windows message-box flags and results, as Application->MessageBox takes and returns them.
inline constexpr int MB_OK = 0x0;
inline constexpr int MB_OKCANCEL = 0x1;
inline constexpr int MB_ABORTRETRYIGNORE = 0x2;
inline constexpr int MB_YESNOCANCEL = 0x3;
inline constexpr int MB_YESNO = 0x4;
inline constexpr int MB_RETRYCANCEL = 0x5;
inline constexpr int MB_ICONHAND = 0x10;
inline constexpr int MB_ICONERROR = MB_ICONHAND;
inline constexpr int MB_ICONSTOP = MB_ICONHAND;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_ICONEXCLAMATION = 0x30;
inline constexpr int MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr int MB_ICONASTERISK = 0x40;
inline constexpr int MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr int MB_DEFBUTTON1 = 0x0;
inline constexpr int MB_DEFBUTTON2 = 0x100;
inline constexpr int MB_DEFBUTTON3 = 0x200;
inline constexpr int MB_APPLMODAL = 0x0;
inline constexpr int MB_SYSTEMMODAL = 0x1000;
inline constexpr int MB_TASKMODAL = 0x2000;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

class IMessageDialogService
{
public:
    virtual ~IMessageDialogService() = default;
    // Returns the modal result of the pressed button.
    virtual int MessageDlg(const QString &msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx) = 0;
    virtual void ShowMessage(const QString &msg) = 0;
    // flags: MB_* values; returns an ID* value.
    virtual int MessageBox(const QString &text, const QString &caption, int flags) = 0;
};

int MessageDlg(const QString &msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx);
void ShowMessage(const QString &msg);
int MessageBox(const QString &text, const QString &caption, int flags);

// ---- File, folder and print dialogs ----

struct TFileDialogRequest
{
    QString Title;
    // "Description|*.ext;*.ex2|Other|*.*", as the class library writes it
    QString Filter;
    int FilterIndex = 1;
    QString InitialDir;
    QString DefaultExt;
    // Proposed name on the way in, chosen name on the way out (the first one when several were chosen)
    QString FileName;
    // Every name chosen, when AllowMultiSelect is set
    QStringList Files;
    // Names offered in the dialog's history list
    QStringList History;
    int HelpContext = 0;
    bool OverwritePrompt = false;
    bool FileMustExist = false;
    bool PathMustExist = false;
    bool HideReadOnly = false;
    bool AllowMultiSelect = false;
};

// The directory selection: the class library's own dialog or the shell's folder browser.
struct TFolderDialogRequest
{
    QString Caption;
    // The start folder on the way in, the chosen one on the way out
    QString Directory;
    int HelpContext = 0;
    bool ShellBrowser = false;
    // Of the class library's dialog: a name of a folder that does not exist may be typed; it is then created
    // (after a question when Prompt is set).
    bool AllowCreate = false;
    bool PerformCreate = false;
    bool Prompt = false;
};

enum TPrintRange { prAllPages, prSelection, prPageNums };
enum TPrinterOrientation { poPortrait, poLandscape };

struct TPrintDialogRequest
{
    int MinPage = 0;
    int MaxPage = 0;
    int FromPage = 0;
    int ToPage = 0;
    int Copies = 1;
    bool Collate = false;
    TPrintRange PrintRange = prAllPages;
    bool PageNumsEnabled = false;
    bool SelectionEnabled = false;
    bool PrintToFile = false;
    // The printers offered and the one chosen (an index into Printers).
    QStringList Printers;
    int PrinterIndex = 0;
    TPrinterOrientation Orientation = poPortrait;
    // The file the job goes to when the user chose to print into a file; empty otherwise.
    QString FileName;
    // The file the dialog offers when the user switches to printing into a file.
    QString ProposedFileName;
};

class IFileDialogService
{
public:
    virtual ~IFileDialogService() = default;
    // False when the user cancels; otherwise request.FileName (and FilterIndex) hold the choice.
    virtual bool OpenFileName(TFileDialogRequest &request) = 0;
    virtual bool SaveFileName(TFileDialogRequest &request) = 0;
    virtual bool BrowseForFolder(TFolderDialogRequest &request) = 0;
};

class IPrintDialogService
{
public:
    virtual ~IPrintDialogService() = default;
    // The print dialog: printer, page range, copies, orientation. False when cancelled.
    virtual bool Execute(TPrintDialogRequest &request) = 0;
    // The printer set-up dialog: printer and orientation; the range and copies stay as they are.
    virtual bool ExecuteSetup(TPrintDialogRequest &request) = 0;
};

bool OpenFileNameDialog(TFileDialogRequest &request);
bool SaveFileNameDialog(TFileDialogRequest &request);
bool BrowseForFolderDialog(TFolderDialogRequest &request);
// directory: the start folder on the way in, the chosen one on the way out.
bool BrowseForFolderDialog(const QString &caption, QString &directory);
bool PrintDialog(TPrintDialogRequest &request);
bool PrinterSetupDialog(TPrintDialogRequest &request);

// ---- Clock and timers ----

class IClockService
{
public:
    virtual ~IClockService() = default;
    virtual TDateTime Now() = 0;
    // Milliseconds since some start, wrapping like the system's tick count.
    virtual Cardinal TickCount() = 0;
};

Cardinal GetTickCount();

// The smallest interval a window timer runs at; a smaller interval, including 0, is raised to it.
inline constexpr int USER_TIMER_MINIMUM = 10;

class ITimerService
{
public:
    virtual ~ITimerService() = default;
    // A repeating timer; returns a positive id.
    virtual int Start(int intervalMs, std::function<void()> callback) = 0;
    // Unknown or already stopped ids are ignored.
    virtual void Stop(int id) = 0;
};

int StartTimer(int intervalMs, std::function<void()> callback);
void StopTimer(int id);

// ---- Random source ----

class IRandomService
{
public:
    virtual ~IRandomService() = default;
    // 0 <= result < range (0 for range <= 0).
    virtual Integer Random(Integer range) = 0;
    // 0 <= result < 1
    virtual Extended RandomFloat() = 0;
    virtual void Randomize() = 0;
    virtual void SetSeed(Integer seed) = 0;
    virtual Integer Seed() const = 0;
};

Integer Random(Integer range);
Extended Random();
// from <= result < to (to <= result < from when to is the smaller).
Integer RandomRange(Integer from, Integer to);
void Randomize();
void SetRandSeed(Integer seed);

// ---- Processes, web pages, help ----

class IProcessService
{
public:
    virtual ~IProcessService() = default;
    // Starts without waiting; false when the program could not be started.
    virtual bool StartProcess(const QString &program, const QStringList &arguments) = 0;
    // The shell's "open" on a web address or document.
    virtual bool OpenDocument(const QString &urlOrPath) = 0;
};

bool StartProcess(const QString &program, const QStringList &arguments);
bool OpenDocument(const QString &urlOrPath);

class IHelpService
{
public:
    virtual ~IHelpService() = default;
    virtual bool ShowContext(const QString &helpFile, int context) = 0;
    virtual bool ShowContents(const QString &helpFile) = 0;
    virtual bool ShowHelpOnHelp() = 0;
};

bool HelpContext(const QString &helpFile, int context);
bool HelpContents(const QString &helpFile);
bool HelpOnHelp();

// ---- Installation ----

// Each Install replaces the current service and returns the previous one. Without an installed
// service the real one for clock, timers, random source, processes and help is used; message and
// file dialogs and the print dialog are built by the control and printer layers, which install them;
// until then they raise EInvalidOperation.
namespace Services {
std::shared_ptr<IMessageDialogService> InstallMessageDialogs(std::shared_ptr<IMessageDialogService> service);
std::shared_ptr<IFileDialogService> InstallFileDialogs(std::shared_ptr<IFileDialogService> service);
std::shared_ptr<IPrintDialogService> InstallPrintDialog(std::shared_ptr<IPrintDialogService> service);
std::shared_ptr<IClockService> InstallClock(std::shared_ptr<IClockService> service);
std::shared_ptr<ITimerService> InstallTimers(std::shared_ptr<ITimerService> service);
std::shared_ptr<IRandomService> InstallRandom(std::shared_ptr<IRandomService> service);
std::shared_ptr<IProcessService> InstallProcesses(std::shared_ptr<IProcessService> service);
std::shared_ptr<IHelpService> InstallHelp(std::shared_ptr<IHelpService> service);

IMessageDialogService &MessageDialogs();
IFileDialogService &FileDialogs();
IPrintDialogService &PrintDialog();
IClockService &Clock();
ITimerService &Timers();
IRandomService &RandomSource();
IProcessService &Processes();
IHelpService &Help();
} // namespace Services
