// The main menu of a form: a menu bar above the client area, built from the menu's items and built again when
// they change; a chosen item arrives as WM_COMMAND after the menu has closed, and Alt with an accelerator opens
// the top item that no control of the form took.
#include "platform/controls/ControlBridge.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

bool HasVisibleItems(const TMenu *menu)
{
    for (Integer i = 0; i < menu->Items()->Count(); ++i)
        if (menu->Items()->Items(i)->Visible())
            return true;
    return false;
}

// The bar's height does not depend on its items: one height for every form, known before any window exists.
Integer StandardMenuBarHeight()
{
    static const Integer height = [] {
        QMenuBar bar;
        bar.setNativeMenuBar(false);
        bar.addMenu(QStringLiteral("&Datei"));
        return Integer(bar.sizeHint().height());
    }();
    return height;
}

} // namespace

Integer TCustomForm::MenuBarHeight() const
{
    return FMenu && HasVisibleItems(FMenu) ? StandardMenuBarHeight() : 0;
}

void TCustomForm::MenuChanged()
{
    // Items often change from a menu command's handler, while Qt's menu may still be closing: build afterwards.
    if (FMenuBarPending || !FWidget)
        return;
    FMenuBarPending = true;
    QMetaObject::invokeMethod(
        FWidget,
        [this] {
            FMenuBarPending = false;
            UpdateMenuBar();
        },
        Qt::QueuedConnection);
}

void TCustomForm::UpdateMenuBar()
{
    FMenuBarPending = false;
    if (!FWidget)
        return;
    const Integer before = FMenuBar ? static_cast<QWidget *>(FMenuBar.data())->height() : 0;
    delete FMenuBar.data();
    FMenuBar = nullptr;
    const Integer height = MenuBarHeight();
    if (height > 0) {
        auto *bar = new QMenuBar(FWidget);
        bar->setNativeMenuBar(false);
        bar->setFocusPolicy(Qt::NoFocus);
        HWND handle = Handle();
        auto chosen = [handle](TMenuItem *item) { PostMessage(handle, WM_COMMAND, WPARAM(item->Command())); };
        TMenuItem *items = FMenu->Items();
        for (Integer i = 0; i < items->Count(); ++i) {
            TMenuItem *item = items->Items(i);
            if (!item->Visible())
                continue;
            if (item->Count() > 0) {
                QMenu *menu = bar->addMenu(item->Caption());
                menu->setEnabled(item->Enabled());
                FillQMenu(menu, item, chosen);
            } else {
                QAction *action = bar->addAction(item->Caption());
                action->setEnabled(item->Enabled());
                QObject::connect(action, &QAction::triggered, [item, chosen] { chosen(item); });
            }
        }
        FMenuBar = bar;
        bar->setGeometry(0, 0, ClientWidth(), height);
        bar->show();
    }
    if (height != before) {
        // The client area grew or shrank by the bar; the windows in it move with its top.
        ApplyWidgetGeometry();
        for (TWinControl *child : FWinControls)
            child->ApplyWidgetGeometry();
        ClientAreaChanged();
        Invalidate();
    }
}

bool TCustomForm::OpenMenuByAccelerator(QChar Key)
{
    auto *bar = qobject_cast<QMenuBar *>(FMenuBar.data());
    if (!bar || !FMenu)
        return false;
    const QList<QAction *> actions = bar->actions();
    qsizetype index = 0;
    TMenuItem *items = FMenu->Items();
    for (Integer i = 0; i < items->Count(); ++i) {
        TMenuItem *item = items->Items(i);
        if (!item->Visible())
            continue;
        if (index < actions.size() && item->Enabled() && IsAccel(Key.unicode(), item->Caption())) {
            bar->setActiveAction(actions[index]);
            return true;
        }
        ++index;
    }
    return false;
}

void TCustomForm::RunMenuCommand(Integer Command)
{
    if (!FMenu)
        return;
    if (TMenuItem *item = FMenu->FindCommand(Command))
        item->Click();
}
