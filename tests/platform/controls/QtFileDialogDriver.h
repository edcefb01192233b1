// Drives Qt's own file dialog from inside its modal loop as a user would: the file type chosen in its list with
// the keyboard, a name typed into its name field, the save button pressed.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <type_traits>

namespace filedialogtest {

// Runs Steps on the modal window once one of kind Window shows (the dialog's own loop is running then). Another
// modal window in its place (an unexpected question) is closed, and a window that never shows stops the watch,
// so that the test fails on what it finds instead of waiting for ever.
template <typename Window = QWidget>
void WhenModal(std::type_identity_t<std::function<void(Window *)>> Steps, int Looks = 1000)
{
    QTimer::singleShot(10, [Steps, Looks] {
        QWidget *active = QApplication::activeModalWidget();
        if (auto *modal = qobject_cast<Window *>(active))
            Steps(modal);
        else if (active)
            active->close();
        else if (Looks > 1)
            WhenModal<Window>(Steps, Looks - 1);
    });
}

// Chooses the entry listed as Shown in the dialog's list of file types with the arrow keys; false when the list
// has no such entry.
inline bool ChooseFileType(QFileDialog *Dialog, const QString &Shown)
{
    auto *types = Dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    if (!types)
        return false;
    const int wanted = types->findText(Shown);
    if (wanted < 0)
        return false;
    // Bounded: a list that does not move with the keys fails the choice instead of looping.
    for (int step = 0; step < types->count() && types->currentIndex() != wanted; ++step) {
        QKeyEvent press(QEvent::KeyPress, types->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(types, &press);
    }
    return types->currentIndex() == wanted;
}

// The names the dialog lists its file types by, joined by "|".
inline QString ListedFileTypes(QFileDialog *Dialog)
{
    QStringList listed;
    if (auto *types = Dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < types->count(); ++i)
            listed << types->itemText(i);
    return listed.join(u'|');
}

// Types Name over the dialog's name field, key by key, and presses its accept button.
inline void TypeNameAndAccept(QFileDialog *Dialog, const QString &Name)
{
    if (auto *edit = Dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        edit->selectAll();
        for (QChar c : Name) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }
    // The accept button is "Open" or "Save" by the dialog's mode; it is enabled once a usable name is typed. A
    // dialog that cannot be accepted is cancelled, so the test fails instead of waiting.
    QPushButton *accept = nullptr;
    if (auto *box = Dialog->findChild<QDialogButtonBox *>())
        accept = box->button(QDialogButtonBox::Save) ? box->button(QDialogButtonBox::Save)
                                                     : box->button(QDialogButtonBox::Open);
    if (accept && accept->isEnabled())
        accept->click();
    if (Dialog->isVisible())
        Dialog->reject();
}

} // namespace filedialogtest
