#include "platform/controls/WindowSystem.h"

#include <QApplication>
#include <QGuiApplication>
#include <QThread>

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
    BeepHandler() = handler ? std::move(handler) : [] { QApplication::beep(); };
}

bool IsGuiThreadActive()
{
    auto *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return false;
    return QGuiApplication::focusWindow() != nullptr || QApplication::activeWindow() != nullptr;
}
