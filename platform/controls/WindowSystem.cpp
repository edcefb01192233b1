/*
 * Holds the replaceable beep, a test for the GUI thread, the one-time loading of a translation and
 * the register of dropped files. Shared state sits in function-local statics that are made on
 * first use. A drop is a number: CreateFileDrop stores the names under it, the query functions
 * look them up, and DragFinish removes them, after which the number finds nothing.
 */
#include "platform/controls/WindowSystem.h"

#include "platform/controls/Controls.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QThread>
#include <QTranslator>
#include <QWidget>

#include <map>
#include <set>

namespace {

std::function<void()> &BeepHandler()
{
    static std::function<void()> handler = [] { QApplication::beep(); };
    return handler;
}

} // namespace

void MessageBeep()
{
    if (BeepHandler())
        BeepHandler()();
}

void SetBeepHandler(std::function<void()> handler)
{
    // An empty handler brings the application beep back; it does not silence the program.
    BeepHandler() = handler ? std::move(handler) : [] { QApplication::beep(); };
}

bool IsGuiThreadActive()
{
    auto *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return false;
    return QGuiApplication::focusWindow() != nullptr || QApplication::activeWindow() != nullptr;
}

void LoadQtGermanTranslation()
{
    static bool loaded = false;
    if (loaded || !QCoreApplication::instance())
        return;
    // Set before the load, so a failed load is not tried again. A call made before the application
    // exists returns above and leaves a later call its chance.
    loaded = true;
    // Owned by the application from here on; Qt's dialogs read it whenever they are built.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

// ---- Dropped files ----

namespace {

struct TDrops
{
    std::set<const TWinControl *> Targets;
    std::map<HDROP, QStringList> Open;
    HDROP Next = 1;
};

TDrops &Drops()
{
    static TDrops drops;
    return drops;
}

} // namespace

void DragAcceptFiles(TWinControl *Control, bool Accept)
{
    if (!Control)
        return;
    if (Accept)
        Drops().Targets.insert(Control);
    else
        Drops().Targets.erase(Control);
    // Only switching on reaches the widget. After switching off, the widget may still take drags,
    // and AcceptsDroppedFiles gives the answer that counts.
    if (QWidget *widget = Control->Widget(); widget && Accept)
        widget->setAcceptDrops(true);
}

bool AcceptsDroppedFiles(const TWinControl *Control)
{
    return Drops().Targets.count(Control) != 0;
}

HDROP CreateFileDrop(const QStringList &FileNames)
{
    const HDROP drop = Drops().Next++;
    Drops().Open[drop] = FileNames;
    return drop;
}

Cardinal DragQueryFileCount(HDROP Drop)
{
    const auto it = Drops().Open.find(Drop);
    return it == Drops().Open.end() ? 0 : Cardinal(it->second.size());
}

QString DragQueryFile(HDROP Drop, Cardinal Index)
{
    const auto it = Drops().Open.find(Drop);
    return it == Drops().Open.end() ? QString() : it->second.value(qsizetype(Index));
}

void DragFinish(HDROP Drop)
{
    Drops().Open.erase(Drop);
}

bool DropAlive(HDROP Drop)
{
    return Drops().Open.count(Drop) != 0;
}
