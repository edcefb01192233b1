// Modal windows with real input events: the owner of a modal window takes no clicks or keys, a modal window opened
// from a push button's click is painted and takes input, and a window that stays on top steps back while a modal
// window or a file dialog runs.
#include "platform/controls/FileDialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "tests/platform/controls/ControlTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace controltest;

namespace {

// A graphic control as the speed bars' buttons are: the layer hit-tests it inside its parent's window.
class TClickProbe : public TGraphicControl
{
public:
    TClickProbe(TComponent *owner, int &clicks) : TGraphicControl(owner), FClicks(clicks) {}

protected:
    void Click() override { ++FClicks; }

private:
    int &FClicks;
};

TForm *NewForm(int left)
{
    auto *form = new TForm(nullptr);
    form->SetBounds(left, 40, 300, 200);
    return form;
}

TButton *NewButton(TForm *form, const QString &caption, int top)
{
    auto *button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(20, top, 100, 30);
    button->SetCaption(caption);
    return button;
}

// Runs Body as soon as Form's modal loop takes events. A body whose input did not reach the form leaves it open:
// it is then closed with mrAbort, so that a fault fails the test instead of hanging it.
void WhileModal(TForm *Form, std::function<void()> Body)
{
    QTimer::singleShot(0, [Form, Body] {
        Body();
        QTimer::singleShot(0, [Form] {
            if (Form->Visible() && Form->ModalResult() == 0)
                Form->SetModalResult(mrAbort);
        });
    });
}

bool StaysOnTop(const TForm *Form)
{
    const QWidget *widget = Form->Widget();
    return widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
           (!widget->windowHandle() || widget->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

class ModalWindow : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (TForm *form : Forms)
            form->Free();
        Application->ProcessMessages();
    }
    TForm *Track(TForm *form)
    {
        Forms.push_back(form);
        return form;
    }
    std::vector<TForm *> Forms;
};

TEST_F(ModalWindow, ItsOwnerTakesNoClickAndNoKey)
{
    TForm *owner = Track(NewForm(10));
    int buttonClicks = 0, probeClicks = 0;
    QString typed;
    TButton *button = NewButton(owner, QStringLiteral("Druck"), 10);
    button->OnClick = [&](TObject *) { ++buttonClicks; };
    auto *probe = new TClickProbe(owner, probeClicks);
    probe->SetParent(owner);
    probe->SetBounds(150, 10, 80, 30);
    auto *edit = new TEdit(owner);
    edit->SetParent(owner);
    edit->SetBounds(20, 60, 120, 24);
    edit->OnKeyPress = [&](TObject *, QChar &key) { typed += key; };
    owner->Show();
    edit->SetFocus();
    Application->ProcessMessages();

    struct Case
    {
        const char *name;
        std::function<void()> input;
        std::function<int()> reached;
    };
    const Case cases[] = {
        {"a push button", [&] { ClickAt(button->Widget(), QPoint(10, 10)); }, [&] { return buttonClicks; }},
        {"a graphic control in the window", [&] { ClickAt(owner->Widget(), QPoint(160, 20)); },
         [&] { return probeClicks; }},
        {"a key typed into an edit", [&] { TypeKey(edit, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); },
         [&] { return int(typed.size()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TForm *modal = Track(NewForm(400));
        NewButton(modal, QStringLiteral("OK"), 10)->SetModalResult(mrOk);
        const int before = c.reached();
        int duringModal = -1;
        QTimer::singleShot(0, [&] {
            c.input();
            duringModal = c.reached();
            modal->SetModalResult(mrOk);
        });
        EXPECT_EQ(modal->ShowModal(), mrOk);
        EXPECT_EQ(duringModal, before) << "the owner is disabled while the modal window runs";
        // The same input once the modal window is gone: it does reach the owner, so the input itself is sound.
        c.input();
        EXPECT_EQ(c.reached(), before + 1);
    }
}

TEST_F(ModalWindow, OneOpenedByAButtonClickIsPaintedAndTakesInput)
{
    // A push button's click runs while the layer hands the mouse event on to the button; a message loop run from
    // there must still bridge the new window's events.
    TForm *owner = Track(NewForm(10));
    TForm *other = Track(NewForm(700));
    int otherClicks = 0;
    TButton *otherButton = NewButton(other, QStringLiteral("Andere"), 10);
    otherButton->OnClick = [&](TObject *) { ++otherClicks; };
    other->Show();
    TButton *opener = NewButton(owner, QStringLiteral("Öffnen"), 10);
    owner->Show();
    Application->ProcessMessages();

    struct Case
    {
        const char *name;
        // What the click runs, inside the button's click.
        std::function<void(QStringList &)> onClick;
        QStringList expected;
    };
    const Case cases[] = {
        {"a modal window",
         [&](QStringList &log) {
             TForm *modal = Track(NewForm(400));
             modal->OnPaint = [&log](TObject *) {
                 if (!log.contains(QStringLiteral("painted")))
                     log << QStringLiteral("painted");
             };
             TButton *ok = NewButton(modal, QStringLiteral("OK"), 10);
             ok->SetModalResult(mrOk);
             WhileModal(modal, [modal, ok] {
                 modal->Repaint();
                 ClickAt(ok->Widget(), QPoint(10, 10));
             });
             log << QStringLiteral("result %1").arg(modal->ShowModal());
         },
         {QStringLiteral("painted"), QStringLiteral("result %1").arg(mrOk)}},
        {"messages processed",
         [&](QStringList &log) {
             // Input waiting in the queue, as a user's click arrives while a long run processes messages.
             QWidget *target = otherButton->Widget();
             for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                 const QPointF at(10, 10);
                 QCoreApplication::postEvent(
                     target,
                     new QMouseEvent(type, at, target->mapToGlobal(at), Qt::LeftButton,
                                     type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
             }
             Application->ProcessMessages();
             log << QStringLiteral("other clicked %1").arg(otherClicks);
         },
         {QStringLiteral("other clicked 1")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        otherClicks = 0;
        QStringList log;
        opener->OnClick = [&](TObject *) { c.onClick(log); };
        ClickAt(opener->Widget(), QPoint(10, 10));
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(ModalWindow, AWindowThatStaysOnTopStepsBackWhileItRuns)
{
    // As the splash does while the program starts: it would cover the modal window that has the keyboard.
    TForm *splash = Track(NewForm(10));
    splash->SetBorderStyle(bsNone);
    splash->SetFormStyle(fsStayOnTop);
    splash->Show();
    Application->ProcessMessages();
    ASSERT_TRUE(StaysOnTop(splash));

    TForm *modal = Track(NewForm(400));
    TForm *inner = Track(NewForm(500));
    QStringList log;
    QTimer::singleShot(0, [&] {
        log << QStringLiteral("modal: %1").arg(int(StaysOnTop(splash)));
        QTimer::singleShot(0, [&] {
            log << QStringLiteral("inner: %1").arg(int(StaysOnTop(splash)));
            inner->SetModalResult(mrOk);
        });
        inner->ShowModal();
        log << QStringLiteral("after inner: %1").arg(int(StaysOnTop(splash)));
        modal->SetModalResult(mrOk);
    });
    modal->ShowModal();
    log << QStringLiteral("after modal: %1").arg(int(StaysOnTop(splash)));
    EXPECT_EQ(log, (QStringList{"modal: 0", "inner: 0", "after inner: 0", "after modal: 1"}));
    EXPECT_TRUE(splash->Visible()) << "stepping back does not hide the window";
}

TEST_F(ModalWindow, AWindowThatStaysOnTopStepsBackWhileAFileDialogRuns)
{
    // As a report's progress window does while the PDF's file name is asked for.
    TForm *progress = Track(NewForm(10));
    progress->SetFormStyle(fsStayOnTop);
    progress->Show();
    Application->ProcessMessages();
    std::optional<bool> whileAsking;
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            whileAsking = StaysOnTop(progress);
            dialog->reject();
        }
    });
    TFileDialogRequest request;
    request.Title = QStringLiteral("Drucken in PDF-Datei");
    request.InitialDir = QDir::tempPath();
    TQtFileDialogs dialogs;
    EXPECT_FALSE(dialogs.SaveFileName(request));
    EXPECT_EQ(whileAsking, false);
    EXPECT_TRUE(StaysOnTop(progress));
}

} // namespace
