/*
 * Drives the program from inside its own process: a 10 ms timer polls the current step's condition
 * and runs its action once the condition holds. Mouse and keyboard input goes out through xdotool
 * and comes back through the X server, so the program handles it only when its event loop turns.
 * Queries about forms, exposure, focus and stacking tell a step when a target can take input.
 * Steps are queued before the event loop runs, and one that waits too long or meets an unexpected
 * message ends the whole process.
 */
#include "tests/desktop/DesktopDriver.h"

#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Screen.h"
#include "platform/controls/StdCtrls.h"

#include <QAbstractItemView>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace desktop {

TScenario::TScenario() = default;

TScenario::~TScenario()
{
    // The timer has no parent, so the scenario owns it; deleting it also ends the ticks that would
    // call into a destroyed scenario.
    delete FTimer;
}

// Queued steps run strictly in the order of these calls. A step added here does not expect a
// message, so one that appears while it waits abandons the test.
TScenario &TScenario::Step(const QString &Waiting, std::function<bool()> Condition, std::function<void()> Action,
                           int BoundMs)
{
    FSteps.push_back({Waiting, std::move(Condition), std::move(Action), BoundMs, false});
    return *this;
}

// Queues two steps, one to answer the message and one to see it gone, each with its own BoundMs. A
// different message appearing next also satisfies the second step, so a further Message call can
// answer it. The action receives the full text, not just Part.
TScenario &TScenario::Message(const QString &Part, std::function<void(const QString &Text)> Action, int BoundMs)
{
    FSteps.push_back({QStringLiteral("the message \"%1\"").arg(Part),
                      [Part] { return ShownMessage().contains(Part) && Ready(MessageForm()); },
                      [Action = std::move(Action)] { Action(ShownMessage()); }, BoundMs, true});
    // The next step starts once the answer closed it: a message that takes no key fails here.
    FSteps.push_back({QStringLiteral("the message \"%1\" to take its answer").arg(Part),
                      [Part] { return !ShownMessage().contains(Part); }, [] {}, BoundMs, true});
    return *this;
}

// Only arms the timer; nothing is checked until an event loop runs. The first step's bound already
// counts from here, so the program's startup is part of that wait.
void TScenario::Start()
{
    FTimer = new QTimer;
    FTimer->setInterval(10);
    QObject::connect(FTimer, &QTimer::timeout, [this] { Tick(); });
    FStepStarted = QDateTime::currentMSecsSinceEpoch();
    FTimer->start();
}

// Completes at most one step per tick. The condition is tested before the bound, so a step whose
// condition holds at a late tick still passes.
void TScenario::Tick()
{
    // An action that handles events itself must not see the next step start inside it.
    if (FInAction || Finished())
        return;
    TStep &step = FSteps[FNext];
    const QString message = ShownMessage();
    // Tested before the condition, so an unexpected message is reported with its own text instead
    // of as a timeout later.
    if (!message.isEmpty() && !step.MessageExpected)
        Abandon(QStringLiteral("waiting for %1, the program said: %2").arg(step.Waiting, message));
    if (!step.Condition()) {
        if (QDateTime::currentMSecsSinceEpoch() - FStepStarted > step.BoundMs)
            Abandon(QStringLiteral("waited %1 ms for: %2").arg(step.BoundMs).arg(step.Waiting));
        return;
    }
    // Long waits are where a lane's time goes; they are told so that a slow step can be found.
    if (const qint64 waited = QDateTime::currentMSecsSinceEpoch() - FStepStarted; waited > 3000)
        std::fprintf(stderr, "[ waited   ] %lld ms for %s\n", static_cast<long long>(waited), qPrintable(step.Waiting));
    FInAction = true;
    step.Action();
    FInAction = false;
    ++FNext;
    // The clock restarts after the action returns, so a slow action does not use up the next
    // step's bound.
    FStepStarted = QDateTime::currentMSecsSinceEpoch();
    if (Finished())
        FTimer->stop();
}

// Does not return. The screenshot comes first, while the windows are still up, and stderr is
// flushed by hand because _Exit runs no destructors or exit handlers.
void Abandon(const QString &Why)
{
    const QString shot = Screenshot(QStringLiteral("abandoned"));
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(stderr, "[  FAILED  ] %s.%s: %s (screen: %s)\n", test ? test->test_suite_name() : "?",
                 test ? test->name() : "?", qPrintable(Why), qPrintable(shot));
    std::fflush(stderr);
    // The lane's script reports a test whose process ended without its report as failed.
    std::_Exit(3);
}

// Turns a nested event loop in 10 ms slices so the program keeps working while the caller waits. A
// condition that already holds returns at once, and a timeout returns false and leaves the verdict
// to the caller. Called inside a step's action, it does not let the next step start, since Tick
// returns while FInAction is set.
bool WaitUntil(const std::function<bool()> &Condition, int BoundMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!Condition()) {
        if (timer.elapsed() > BoundMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Blocks for up to 30 s without turning the Qt event loop, so the program reacts to sent input
// only after this returns. A failed start, a timeout, a crash or a non-zero exit code records a
// test failure and gives an empty string, but the test goes on.
QString Run(const QString &Program, const QStringList &Arguments)
{
    QProcess process;
    process.start(Program, Arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << qPrintable(Program) << " " << qPrintable(Arguments.join(u' '))
                      << " failed: " << process.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

namespace {

class TReleaseCounter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        // The first byte of every X event is its type (the top bit marks a sent event): 5 is a button release of
        // the core protocol; 35 an extension's event, whose type is the 16 bits at byte 8, where the input
        // extension Qt reads the mouse through numbers its button release 5 as well.
        constexpr unsigned char buttonRelease = 5;
        constexpr unsigned char extensionEvent = 35;
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *bytes = static_cast<const unsigned char *>(message);
        // A sent release arrives as 0x85; masking the top bit gives 5 again.
        const unsigned char type = bytes[0] & 0x7f;
        if (type == buttonRelease || (type == extensionEvent && (bytes[8] | bytes[9] << 8) == buttonRelease))
            ++Count;
        // False lets the event go on to Qt; the filter only counts.
        return false;
    }
    int Count = 0;
};

// The filter is installed on first use, which needs an existing application object, and then stays
// for the life of the process.
TReleaseCounter &releases()
{
    static TReleaseCounter *counter = [] {
        auto *made = new TReleaseCounter;
        QCoreApplication::instance()->installNativeEventFilter(made);
        return made;
    }();
    return *counter;
}

} // namespace

// The count never goes back, so compare values from before and after a click. The first call
// returns 0 and starts the counting; earlier releases are missed.
int ButtonReleases()
{
    return releases().Count;
}

bool ListShowing(QWidget *Combo)
{
    auto *combo = qobject_cast<QComboBox *>(Combo);
    if (!combo || !combo->view() || !combo->view()->isVisible())
        return false;
    QWindow *window = combo->view()->window()->windowHandle();
    // A visible widget may not be on the screen yet; exposure shows that its window can be
    // clicked.
    return window && window->isExposed();
}

// A null point means that the list is not showing or has no such item. Item is a prefix and the
// first matching row wins, so a longer entry higher up can be found instead.
QPoint ListItemCentre(QWidget *Combo, const QString &Item)
{
    auto *combo = qobject_cast<QComboBox *>(Combo);
    if (!ListShowing(Combo))
        return QPoint();
    const int row = combo->findText(Item, Qt::MatchStartsWith);
    if (row < 0)
        return QPoint();
    QAbstractItemView *view = combo->view();
    const QModelIndex index = combo->model()->index(row, combo->modelColumn());
    // Scroll first: the rectangle of a row outside the visible part would give a point outside the
    // list.
    view->scrollTo(index);
    return view->viewport()->mapToGlobal(view->visualRect(index).center());
}

namespace {

// Drops the mnemonic marks, so "&Datei" and "Datei" compare equal.
QString Plain(QString Caption)
{
    return Caption.remove(u'&');
}

} // namespace

QPoint MenuBarItemCentre(QWidget *Window, const QString &Caption)
{
    auto *bar = Window ? Window->findChild<QMenuBar *>() : nullptr;
    if (!bar || !bar->isVisible())
        return QPoint();
    for (QAction *action : bar->actions())
        if (Plain(action->text()) == Plain(Caption))
            return bar->mapToGlobal(bar->actionGeometry(action).center());
    return QPoint();
}

// Looks only in the active popup, which is the submenu once one is open, so nested menus must be
// walked level by level.
QPoint OpenMenuItemCentre(const QString &Caption)
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible() || !menu->windowHandle() || !menu->windowHandle()->isExposed())
        return QPoint();
    for (QAction *action : menu->actions())
        if (action->isVisible() && Plain(action->text()) == Plain(Caption))
            return menu->mapToGlobal(menu->actionGeometry(action).center());
    return QPoint();
}

// The "--" keeps a text such as "-5" from being read as an option. At 30 ms a key, about 1000
// characters reach the 30 s limit of Run.
void TypeText(const QString &Text)
{
    // xdotool paces the keys itself; the program reads them from the X server whenever its loop turns.
    Run(QStringLiteral("xdotool"),
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("--"), Text});
}

// Each entry is one key or chord in xdotool's naming, such as "ctrl+a", pressed in list order.
void PressKeys(const QStringList &Keys)
{
    QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")};
    Run(QStringLiteral("xdotool"), arguments + Keys);
}

void ClickAt(QPoint Global)
{
    // A move waited for with --sync to where the pointer already is would wait for a motion that never comes.
    if (QCursor::pos() != Global)
        Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                        QString::number(Global.x()), QString::number(Global.y())});
    // The click lands on whatever lies under the pointer, so the target must be showing and
    // uncovered by then.
    Run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
}

void ClickControl(TControl *Control)
{
    ClickControl(Control, QPoint(Control->Width() / 2, Control->Height() / 2));
}

void ClickControl(TControl *Control, QPoint Local)
{
    const TPoint global = Control->ClientToScreen(TPoint{Local.x(), Local.y()});
    ClickAt(QPoint(global.X, global.Y));
}

QWidget *ShownWindow(const QString &Caption)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle() == Caption && widget->windowHandle() &&
            widget->windowHandle()->isExposed())
            return widget;
    return nullptr;
}

std::vector<TCustomForm *> ShowingForms()
{
    std::vector<TCustomForm *> forms;
    for (Integer i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm *form = Screen->Forms(i);
        if (form->Showing())
            forms.push_back(form);
    }
    return forms;
}

// A message is recognised by a label component named "Message", not by its form's class or title.
TCustomForm *MessageForm()
{
    for (TCustomForm *form : ShowingForms())
        if (dynamic_cast<TLabel *>(form->FindComponent(QStringLiteral("Message"))))
            return form;
    return nullptr;
}

QString ShownMessage()
{
    TCustomForm *form = MessageForm();
    // The cast relies on MessageForm having checked that this component is a label. No message and
    // an empty one both give an empty string.
    return form ? static_cast<TLabel *>(form->FindComponent(QStringLiteral("Message")))->Caption() : QString();
}

bool HasFocus(TControl *Control)
{
    QWidget *widget = WidgetOf(Control);
    QWidget *focus = QApplication::focusWidget();
    // Focus often sits in an inner child, such as the edit field of a combo box, so descendants
    // count too.
    return widget && focus && (focus == widget || widget->isAncestorOf(focus));
}

// Being shown is not enough: keys go to the active window, and input sent before exposure could
// miss the form.
bool Ready(TCustomForm *Form)
{
    if (!Form || !Form->Showing())
        return false;
    QWidget *widget = WidgetOf(Form);
    return widget && widget->isVisible() && widget->windowHandle() && widget->windowHandle()->isExposed() &&
           widget->isActiveWindow();
}

// Null for a control that is not windowed, which makes HasFocus false for it.
QWidget *WidgetOf(TControl *Control)
{
    auto *windowed = dynamic_cast<TWinControl *>(Control);
    return windowed ? windowed->Widget() : nullptr;
}

std::vector<unsigned long> Stacking()
{
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x..., 0x..." from bottom to top.
    const QString out =
        Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    std::vector<unsigned long> ids;
    const qsizetype hash = out.indexOf(u'#');
    if (hash < 0)
        return ids;
    for (const QString &part : out.mid(hash + 1).split(u',', Qt::SkipEmptyParts))
        ids.push_back(part.trimmed().toULong(nullptr, 16));
    return ids;
}

void RaiseWindow(QWidget *Widget)
{
    Run(QStringLiteral("xdotool"), {QStringLiteral("windowraise"), QString::number(XWindowOf(Widget))});
}

// A higher index is nearer the top; -1 means the window is not in the list.
int StackIndex(QWidget *Widget)
{
    const std::vector<unsigned long> stack = Stacking();
    const auto found = std::find(stack.begin(), stack.end(), XWindowOf(Widget));
    return found == stack.end() ? -1 : int(found - stack.begin());
}

unsigned long XWindowOf(QWidget *Widget)
{
    // The list holds top-level windows, so a child widget is mapped to its window first.
    return Widget ? static_cast<unsigned long>(Widget->window()->winId()) : 0;
}

unsigned long FocusedXWindow()
{
    return Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed().toULong();
}

// A null rectangle takes the whole primary screen. The pixels are those on display, including
// windows lying over the area.
QImage GrabScreen(const QRect &Area)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = Area.isNull() ? screen->geometry() : Area;
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// The share of equal pixels, from 0 to 1: 4500 equal ones in a 100 by 50 image give 0.9. Images of
// different size, or null ones, give 0.
double SameShare(const QImage &A, const QImage &B)
{
    if (A.size() != B.size() || A.isNull())
        return 0;
    // One common format keeps differing storage or alpha from counting as a difference.
    const QImage x = A.convertToFormat(QImage::Format_RGB32);
    const QImage y = B.convertToFormat(QImage::Format_RGB32);
    qint64 same = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            same += x.pixel(col, row) == y.pixel(col, row);
    return double(same) / (double(x.width()) * x.height());
}

// Compares the screen with the window's own rendering, so covered parts lower the result except
// where the colours happen to agree.
double VisibleShare(QWidget *Window)
{
    const QRect area(Window->mapToGlobal(QPoint(0, 0)), Window->size());
    return SameShare(GrabScreen(area), Window->grab().toImage());
}

namespace {

// Where screenshots go, a file name there starting with the test's name.
QString ScreenshotPath(const QString &Name)
{
    QString folder = qEnvironmentVariable("KB_SCREENSHOT_DIR");
    if (folder.isEmpty())
        folder = QDir::temp().filePath(QStringLiteral("desktop-screenshots"));
    QDir().mkpath(folder);
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString prefix = test ? QString::fromLatin1(test->name()) + u'-' : QString();
    return QDir(folder).filePath(prefix + Name);
}

} // namespace

// The same Name used twice in one test overwrites the earlier picture.
QString Screenshot(const QString &Name)
{
    const QString path = ScreenshotPath(Name + QStringLiteral(".png"));
    GrabScreen().save(path);
    return path;
}

void KeepBesideScreenshots(const QString &File)
{
    const QString copy = ScreenshotPath(QFileInfo(File).fileName());
    // QFile::copy refuses to overwrite, so a copy left by an earlier run must go first.
    QFile::remove(copy);
    QFile::copy(File, copy);
}

} // namespace desktop
