// Tool bar and status bar: the row the buttons are laid out in, check buttons and their groups under the mouse,
// and the panels of a status bar.
#include "platform/controls/ComCtrls.h"

#include "platform/graphics/Bitmap.h"
#include "tests/platform/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

using namespace controltest;

namespace {

class ToolBarTest : public FormTest
{
protected:
    TToolButton *Button(TToolButtonStyle style, const QString &name)
    {
        auto *button = new TToolButton(form);
        button->SetName(name);
        button->SetStyle(style);
        button->SetParent(bar);
        button->OnClick = [this, name](TObject *) { log << name; };
        return button;
    }
    // A press and release at the centre of the control (or at `release` for the release).
    void Click(TControl *control, std::optional<QPoint> release = std::nullopt)
    {
        const QPoint at(control->Left() + control->Width() / 2, control->Top() + control->Height() / 2);
        SendMouse(bar->Widget(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(bar->Widget(), QEvent::MouseButtonRelease, release.value_or(at), Qt::LeftButton, Qt::NoButton);
    }

    TToolBar *bar = nullptr;
    void SetUp() override
    {
        FormTest::SetUp();
        bar = new TToolBar(form);
        bar->SetParent(form);
        bar->SetFlat(true);
        bar->SetBorderWidth(2);
        bar->SetAutoSize(true);
    }
};

TEST_F(ToolBarTest, ButtonsStandInARowInTheOrderTheyWerePutOnTheBar)
{
    TToolButton *divider = Button(tbsDivider, "Divider");
    TToolButton *fit = Button(tbsCheck, "Fit");
    TToolButton *separator = Button(tbsSeparator, "Separator");
    TToolButton *hidden = Button(tbsButton, "Hidden");
    TToolButton *next = Button(tbsButton, "Next");
    TToolButton *exit = Button(tbsButton, "Exit");
    exit->SetShowCaption(true);
    exit->SetCaption("&Schliessen");
    exit->SetWidth(68);
    hidden->SetVisible(false);
    bar->ArrangeButtons();
    Show();

    struct Case
    {
        TControl *control;
        TRect bounds;
    };
    for (const Case &c :
         {Case{divider, Bounds(2, 3, 8, 22)}, Case{fit, Bounds(10, 3, 23, 22)}, Case{separator, Bounds(33, 3, 8, 22)},
          Case{next, Bounds(41, 3, 23, 22)}, Case{exit, Bounds(64, 3, 68, 22)}})
        EXPECT_EQ(c.control->BoundsRect(), c.bounds) << c.control->Name().toStdString();
    // Auto size: the row, the border on both sides and the etched top line.
    EXPECT_EQ(bar->Height(), 28);
    EXPECT_EQ(bar->Align(), alTop);
    EXPECT_EQ(bar->Width(), form->ClientWidth());
}

TEST_F(ToolBarTest, GroupedCheckButtonsKeepOneDownAndClickOnlyWhenReleasedOnTheButton)
{
    TToolButton *fit = Button(tbsCheck, "Fit");
    TToolButton *full = Button(tbsCheck, "Full");
    TToolButton *width = Button(tbsCheck, "Width");
    Button(tbsSeparator, "Separator");
    TToolButton *alone = Button(tbsCheck, "Alone");
    TToolButton *next = Button(tbsButton, "Next");
    for (TToolButton *b : {fit, full, width})
        b->SetGrouped(true);
    alone->SetGrouped(true);
    Show();

    width->SetDown(true);
    Click(fit);
    EXPECT_TRUE(fit->Down());
    EXPECT_FALSE(width->Down());
    // A down button of a group stays down when clicked again; the button after the separator is a group of its own.
    Click(fit);
    EXPECT_TRUE(fit->Down());
    Click(alone);
    EXPECT_TRUE(alone->Down());
    EXPECT_TRUE(fit->Down());
    // Released off the button: no click.
    Click(next, QPoint(next->Left() + 40, 10));
    Click(next);
    next->SetEnabled(false);
    Click(next);
    EXPECT_EQ(log, QStringList({"Fit", "Fit", "Alone", "Next"}));
    EXPECT_FALSE(next->Down());
}

TEST_F(ToolBarTest, StatusPanelsStandSideBySideAndTheLastReachesTheEdge)
{
    auto *status = new TStatusBar(form);
    status->SetParent(form);
    status->AddPanel()->SetWidth(40);
    status->AddPanel()->SetWidth(50);
    status->Panels(0)->SetAlignment(taRightJustify);
    status->Panels(0)->SetText("10%");
    status->Panels(1)->SetText("Seite 2 von 7");
    Show();
    EXPECT_EQ(status->Align(), alBottom);
    EXPECT_EQ(status->Top() + status->Height(), form->ClientHeight());
    EXPECT_EQ(status->PanelRect(0), Rect(0, 2, 40, status->Height()));
    EXPECT_EQ(status->PanelRect(1), Rect(42, 2, form->ClientWidth(), status->Height()));
    EXPECT_THROW(status->Panels(2), EListError);
}

} // namespace
