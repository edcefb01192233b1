// The main menu of a form: its bar above the client area, chosen items, accelerators and changes of items.
#include "platform/controls/Menus.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <gtest/gtest.h>

using namespace controltest;

namespace {

// The fixture builds a form with a button and a menu of two top-level entries but does not join
// the menu to the form; each test does that with SetMenu, so one can measure the form beforehand.
// Clicks on items and on the button add captions to a shared log, while the visible state is read
// from the Qt menu bar and from the window's pixels. Chosen commands and changes to items take
// effect through the message queue, so ProcessMessages has to run before their results are
// checked.
class MainMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = new TForm(nullptr);
        form->SetBounds(50, 50, 400, 300);
        menu = new TMainMenu(form);
        file = Item(menu->Items(), QStringLiteral("&Datei"));
        exportItem = Item(file, QStringLiteral("&Export"));
        // A caption of "-" makes a separator line.
        Item(file, QStringLiteral("-"));
        Item(file, QStringLiteral("&Beenden"));
        help = Item(menu->Items(), QStringLiteral("&Hilfe"));
        Item(help, QStringLiteral("I&nfo"));
        button = new TButton(form);
        button->SetParent(form);
        button->SetCaption(QStringLiteral("&Neu"));
        button->OnClick = [this](TObject *) { log << QStringLiteral("Neu"); };
    }
    void TearDown() override
    {
        // A test may end with a menu still open. It is closed while the form and its menu bar
        // still exist.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        form->Free();
        Application->ProcessMessages();
    }
    TMenuItem *Item(TMenuItem *parent, const QString &caption)
    {
        auto *item = new TMenuItem(form);
        item->SetCaption(caption);
        // The caption is captured by value, because the reference parameter may be gone when the
        // item is clicked.
        item->OnClick = [this, caption](TObject *) { log << caption; };
        parent->Add(item);
        return item;
    }
    // Gives null as long as the form's widget has no menu bar.
    QMenuBar *Bar() const { return form->Widget()->findChild<QMenuBar *>(); }
    TForm *form = nullptr;
    TMainMenu *menu = nullptr;
    TMenuItem *file = nullptr;
    TMenuItem *exportItem = nullptr;
    TMenuItem *help = nullptr;
    TButton *button = nullptr;
    QStringList log;
};

} // namespace

TEST_F(MainMenu, TheBarTakesItsRoomFromTheClientArea)
{
    // Taken before the menu is attached, as the measure for both the loss and the return of the
    // room.
    const Integer clientHeight = form->ClientHeight();
    form->SetMenu(menu);
    form->Show();
    Application->ProcessMessages();
    ASSERT_NE(Bar(), nullptr);
    const int barHeight = Bar()->height();
    EXPECT_GT(barHeight, 0);
    EXPECT_EQ(form->ClientHeight(), clientHeight - barHeight);
    EXPECT_EQ(button->Widget()->y(), barHeight) << "a control at the client's top lies under the bar";
    // Converting to screen coordinates has to add the bar's height too, or positions would be off
    // by that much.
    EXPECT_EQ(form->ClientToScreen({0, 0}).Y, button->Widget()->mapToGlobal(QPoint(0, 0)).y());

    // Without a menu the room comes back.
    form->SetMenu(nullptr);
    EXPECT_EQ(form->ClientHeight(), clientHeight);
    EXPECT_EQ(button->Widget()->y(), 0);
}

TEST_F(MainMenu, GraphicControlsUnderTheBarRepaintWhereTheyAre)
{
    // The main window's balance label: a caption that gets shorter must leave none of the old text behind.
    form->SetMenu(menu);
    auto *balance = new TLabel(form);
    balance->SetParent(form);
    balance->SetBounds(10, 10, 10, 10);
    balance->SetCaption(QStringLiteral("Bestand 1.234.567,89 DM"));
    TColor boxColor = clRed;
    auto *box = new TPaintBox(form);
    box->SetParent(form);
    box->SetBounds(10, 60, 40, 20);
    // The colour is captured by reference, so a later change of boxColor shows at the next paint.
    box->OnPaint = [&](TObject *) {
        box->Canvas()->Brush().SetColor(boxColor);
        box->Canvas()->FillRect(box->ClientRect());
    };
    form->Show();
    Application->ProcessMessages();
    QWidget *window = form->Widget();
    // What the window system shows (the window's backing store), against the window painted afresh.
    auto onScreen = [window] {
        return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    auto stalePixels = [&] {
        const QImage shown = onScreen();
        const QImage fresh = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Images of different size cannot be compared pixel by pixel; -1 makes the check against 0
        // fail without reading outside either image.
        if (shown.size() != fresh.size())
            return -1;
        int count = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                count += shown.pixel(x, y) != fresh.pixel(x, y);
        return count;
    };
    // Both pictures must agree at the start, otherwise a later difference would say nothing about
    // the caption.
    ASSERT_EQ(stalePixels(), 0);

    balance->SetCaption(QStringLiteral("0,00"));
    Application->ProcessMessages();
    EXPECT_EQ(stalePixels(), 0) << "the old caption stays partly on the screen";

    // Repaint paints at once, in the same place.
    boxColor = clBlue;
    // No messages are processed between this call and the look at the screen, so a repaint that
    // was merely queued would fail the test.
    box->Repaint();
    // The middle of the box: 10 + 40 / 2 = 30 and 60 + 20 / 2 = 70 in client coordinates. The
    // conversion then adds the room taken by the bar.
    const QPoint centre = box->Parent()->ClientToWidget(Point(30, 70));
    EXPECT_EQ(onScreen().pixel(centre), qRgb(0, 0, 255));
}

TEST_F(MainMenu, AChosenItemRunsAfterTheMenuHasClosed)
{
    form->SetMenu(menu);
    form->Show();
    Application->ProcessMessages();
    QMenu *fileMenu = Bar()->actions().at(0)->menu();
    ASSERT_NE(fileMenu, nullptr);
    // Action 0 of the first menu is the export item, in the order in which SetUp added them.
    fileMenu->actions().at(0)->trigger();
    EXPECT_TRUE(log.isEmpty()) << "the command is posted, not run inside Qt's menu";
    Application->ProcessMessages();
    EXPECT_EQ(log, QStringList({"&Export"}));

    // Items changed by code show in the bar once the current message has been handled.
    exportItem->SetEnabled(false);
    help->SetVisible(false);
    Application->ProcessMessages();
    // The hidden help entry leaves the bar altogether, while the disabled item keeps its place in
    // the menu and is only greyed.
    EXPECT_EQ(Bar()->actions().size(), 1);
    EXPECT_FALSE(Bar()->actions().at(0)->menu()->actions().at(0)->isEnabled());
}

TEST_F(MainMenu, AltWithALetterGoesToTheControlsFirstThenToTheMenu)
{
    form->SetMenu(menu);
    form->Show();
    Application->ProcessMessages();
    button->SetFocus();

    // The button's accelerator wins; the menu stays closed.
    TypeKey(button, Qt::Key_N, Qt::AltModifier, QStringLiteral("n"));
    EXPECT_EQ(log, QStringList({"Neu"}));
    // No active action in the bar means that no menu was opened by the same key.
    EXPECT_EQ(Bar()->activeAction(), nullptr);

    // No control has "D": the menu "Datei" opens.
    TypeKey(button, Qt::Key_D, Qt::AltModifier, QStringLiteral("d"));
    EXPECT_EQ(Bar()->activeAction(), Bar()->actions().at(0));
    // Every item logs its caption when clicked, so the unchanged log shows that opening the menu
    // has not chosen anything.
    EXPECT_EQ(log, QStringList({"Neu"}));
}
