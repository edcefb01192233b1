// The scroll box: its bars follow how far the children reach, scrolling moves the children, and a control that
// takes the focus is scrolled into view.
#include "platform/controls/ScrollBox.h"
#include "platform/controls/StdCtrls.h"
#include "tests/platform/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

using namespace controltest;

namespace {

// A 120 x 64 box without border holding three 25-pixel edits, 60 pixels apart.
class ScrollBoxes : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        box = new TScrollBox(form);
        box->SetParent(form);
        box->SetBorderStyle(bsNone);
        box->SetBounds(10, 10, 120, 64);
        for (int i = 0; i < 3; ++i) {
            edits[i] = new TEdit(form);
            edits[i]->SetParent(box);
            edits[i]->SetBounds(4, 60 * i, 100, 25);
        }
        other = new TEdit(form);
        other->SetParent(form);
        other->SetBounds(10, 150, 100, 25);
        Show();
    }
    std::vector<Integer> Tops() const { return {edits[0]->Top(), edits[1]->Top(), edits[2]->Top()}; }
    void Scroll(Cardinal msg, Word code, Integer pos = 0) { box->Perform(msg, MAKEWPARAM(code, Word(pos))); }

    TScrollBox *box = nullptr;
    TEdit *edits[3] = {};
    TEdit *other = nullptr;
};

} // namespace

TEST_F(ScrollBoxes, BarsFollowTheChildrenAndScrollingMovesThem)
{
    EXPECT_EQ(box->VertScrollBar()->Range(), 145);
    EXPECT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(box->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_LT(box->ClientWidth(), 120) << "the vertical bar takes its room";
    EXPECT_EQ(box->ClientHeight(), 64);

    struct Case
    {
        const char *name;
        Word code;
        Integer thumb;
        Integer position;
    };
    const Case cases[] = {
        {"a line down is the increment", SB_LINEDOWN, 0, 8},
        {"a page down is nine tenths of the client area", SB_PAGEDOWN, 0, 8 + 57},
        {"never past the end: the range less the client area", SB_PAGEDOWN, 0, 81},
        {"the thumb puts it anywhere", SB_THUMBPOSITION, 20, 20},
        {"a page up stops at the start", SB_PAGEUP, 0, 0},
        {"a line up at the start stays there", SB_LINEUP, 0, 0},
        {"bottom", SB_BOTTOM, 0, 81},
        {"top", SB_TOP, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scroll(WM_VSCROLL, c.code, c.thumb);
        EXPECT_EQ(box->VertScrollBar()->Position(), c.position);
        EXPECT_EQ(Tops(), (std::vector<Integer>{-c.position, 60 - c.position, 120 - c.position}));
        EXPECT_EQ(box->VertScrollBar()->Range(), 145) << "scrolling does not change the range";
    }

    // A box tall enough for everything gives the children their places back and hides the bar.
    box->SetHeight(300);
    EXPECT_FALSE(box->VertScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(box->VertScrollBar()->Position(), 0);
    EXPECT_EQ(Tops(), (std::vector<Integer>{0, 60, 120}));
    EXPECT_EQ(box->ClientWidth(), 120);
}

TEST_F(ScrollBoxes, AFocusedChildIsScrolledIntoView)
{
    edits[2]->SetFocus();
    EXPECT_EQ(box->VertScrollBar()->Position(), 81);
    EXPECT_EQ(edits[2]->Top() + edits[2]->Height(), box->ClientHeight());
    edits[0]->SetFocus();
    EXPECT_EQ(box->VertScrollBar()->Position(), 0);
    EXPECT_EQ(edits[0]->Top(), 0);

    // A child placed further out widens the range at once.
    edits[1]->SetLeft(200);
    EXPECT_EQ(box->HorzScrollBar()->Range(), 300);
    EXPECT_TRUE(box->HorzScrollBar()->IsScrollBarVisible());
}
