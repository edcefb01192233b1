// The speed button on a form: mouse messages, groups through the parent, the repeat timer on the test
// clock, accelerators, help and modal results, the drop-down menu.
#include "controls/ExCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ButtonForm
{
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TExSpeedButton *button = nullptr;
    int clicks = 0;

    ButtonForm()
    {
        static_cast<TControl *>(form.get())->SetBounds(0, 0, 200, 100);
        button = AddButton(10, 10);
        button->OnClick = [this](TObject *) { ++clicks; };
    }
    TExSpeedButton *AddButton(int left, int top)
    {
        auto *b = new TExSpeedButton(form.get());
        b->SetParent(form.get());
        b->SetBounds(left, top, 25, 25);
        return b;
    }
};

void Press(TControl *c, int x, int y)
{
    c->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam({x, y}));
}
void Move(TControl *c, int x, int y)
{
    c->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam({x, y}));
}
void Release(TControl *c, int x, int y)
{
    c->Perform(WM_LBUTTONUP, 0, PointToLParam({x, y}));
}

TEST(ExSpeedButton, ReleaseEdgesThroughMouseMessages)
{
    struct Case
    {
        const char *name;
        TPoint release;
        int clicks;
    };
    const Case cases[] = {
        {"inside", {12, 12}, 1},
        {"bottom edge counts as inside", {12, 25}, 1},
        {"right edge is outside", {25, 12}, 0},
        {"above the button", {12, -1}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ButtonForm f;
        Press(f.button, 5, 5);
        EXPECT_EQ(f.button->State(), bsDown);
        Move(f.button, c.release.X, c.release.Y);
        Release(f.button, c.release.X, c.release.Y);
        EXPECT_EQ(f.clicks, c.clicks);
        EXPECT_EQ(f.button->State(), bsUp);
    }
}

TEST(ExSpeedButton, GroupThroughTheParent)
{
    ButtonForm f;
    f.form->HandleNeeded();
    TExSpeedButton *second = f.AddButton(40, 10);
    TExSpeedButton *otherGroup = f.AddButton(70, 10);
    f.button->SetGroupIndex(1);
    second->SetGroupIndex(1);
    otherGroup->SetGroupIndex(2);
    otherGroup->SetDown(true);
    f.button->SetDown(true);

    Press(second, 5, 5);
    Release(second, 5, 5);
    EXPECT_TRUE(second->Down());
    EXPECT_FALSE(f.button->Down()) << "the other button of the group comes up";
    EXPECT_EQ(f.button->State(), bsUp);
    EXPECT_TRUE(otherGroup->Down());

    // A click on the down button leaves it down and still clicks.
    second->OnClick = [&](TObject *) { ++f.clicks; };
    Press(second, 5, 5);
    Release(second, 5, 5);
    EXPECT_TRUE(second->Down());
    EXPECT_EQ(f.clicks, 1);

    // AllowAllUp reaches the whole group; then the down button can be released.
    f.button->SetAllowAllUp(true);
    EXPECT_TRUE(second->AllowAllUp());
    EXPECT_FALSE(otherGroup->AllowAllUp());
    Press(second, 5, 5);
    Release(second, 5, 5);
    EXPECT_FALSE(second->Down());
}

TEST(ExSpeedButton, RepeatFollowsTheTestClock)
{
    ButtonForm f;
    f.button->SetAllowTimer(true);
    Press(f.button, 5, 5);
    ASSERT_EQ(GetCaptureControl(), f.button);
    kbtest::Clock().Advance(499);
    EXPECT_EQ(f.clicks, 0) << "first repeat after InitPause";
    kbtest::Clock().Advance(1);
    EXPECT_EQ(f.clicks, 1);
    kbtest::Clock().Advance(250);
    EXPECT_EQ(f.clicks, 3) << "then every RepeatInterval";

    Move(f.button, 40, 5);
    kbtest::Clock().Advance(100);
    EXPECT_EQ(f.clicks, 3) << "no repeat while the mouse is off the button";
    Move(f.button, 5, 5);
    Release(f.button, 5, 5);
    EXPECT_EQ(f.clicks, 4) << "the release is a click of its own";
    kbtest::Clock().Advance(1000);
    EXPECT_EQ(f.clicks, 4) << "released: the timer stopped";
}

TEST(ExSpeedButton, AcceleratorHelpAndModalResult)
{
    struct Case
    {
        const char *name;
        const char *caption;
        bool enabled;
        bool visible;
        char16_t key;
        int clicks;
    };
    const Case cases[] = {
        {"access key", "&Neu", true, true, u'n', 1},
        {"access key, other case", "&Neu", true, true, u'N', 1},
        {"another key", "&Neu", true, true, u'e', 0},
        {"disabled", "&Neu", false, true, u'n', 0},
        {"hidden", "&Neu", true, false, u'n', 0},
        {"double ampersand is no access key", "A&&B", true, true, u'b', 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ButtonForm f;
        f.button->SetCaption(QString::fromUtf8(c.caption));
        f.button->SetEnabled(c.enabled);
        f.button->SetVisible(c.visible);
        const LRESULT result = f.button->Perform(CM_DIALOGCHAR, WPARAM(c.key));
        EXPECT_EQ(f.clicks, c.clicks);
        EXPECT_EQ(result, c.clicks);
    }

    // "Hilfe" opens the help of the form's context, "&Hilfe" does not; both click.
    for (const char *caption : {"Hilfe", "&Hilfe"}) {
        SCOPED_TRACE(caption);
        kbtest::Processes().Reset();
        ButtonForm f;
        f.form->SetHelpContext(2);
        f.button->SetCaption(QString::fromUtf8(caption));
        f.button->SetModalResult(mrCancel);
        Press(f.button, 5, 5);
        Release(f.button, 5, 5);
        EXPECT_EQ(f.clicks, 1);
        EXPECT_EQ(f.form->ModalResult(), mrCancel);
        const bool helpShown = !kbtest::Processes().Calls().empty();
        EXPECT_EQ(helpShown, QString::fromUtf8(caption) == QStringLiteral("Hilfe"));
        if (helpShown) {
            EXPECT_EQ(kbtest::Processes().Calls().back().Context, 2);
        }
    }
}

TEST(ExSpeedButton, DropDownMenuOpensAndReleases)
{
    struct Case
    {
        const char *name;
        TExDropDownMenuPos position;
        TPopupAlignment align;
        TPoint offset;
    };
    const Case cases[] = {
        {"below, left", dmpBottom, paLeft, {-1, 25}},
        {"below, right", dmpBottom, paRight, {26, 25}},
        {"right, left", dmpRight, paLeft, {25, -1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ButtonForm f;
        auto *menu = new TPopupMenu(f.form.get());
        menu->SetAlignment(c.align);
        f.button->SetDropDownMenu(menu);
        f.button->SetMenuPosition(c.position);
        TPoint shownAt{-999, -999};
        const auto previous = TPopupMenu::SetPopupHandler([&](TPopupMenu *, TPoint at) { shownAt = at; });
        Press(f.button, 5, 5);
        TPopupMenu::SetPopupHandler(previous);
        EXPECT_EQ(shownAt, f.button->ClientToScreen(c.offset));
        EXPECT_EQ(menu->PopupComponent(), f.button);
        EXPECT_EQ(f.button->State(), bsUp) << "the press is released at once";
        Release(f.button, 5, 5);
        EXPECT_EQ(f.clicks, 0);
    }
}

} // namespace
