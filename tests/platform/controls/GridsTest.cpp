// The cell grid: where cells lie, moves by keys and mouse, scrolling and what the grid paints.
#include "platform/controls/Grids.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Screen.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/FontEngine.h"
#include "platform/rtl/Rounding.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QColor>
#include <QImage>

#include <functional>

#include <gtest/gtest.h>

using namespace controltest;

namespace {

// Tests create their grid through Plain on the form from FormTest, change what differs from the
// plain state and then drive it with key and mouse events or direct calls.
class Grids : public FormTest
{
protected:
    // A grid without border and scroll bars, so that its client area is its size.
    template <class T>
    T *Plain(Integer cols, Integer rows, Integer colWidth, Integer rowHeight, Integer width, Integer height)
    {
        // The fixed cells and the line options keep the grid's own defaults: one fixed column, one
        // fixed row and a line of 1 pixel after each cell. A test that needs another layout has to
        // change them after this call.
        auto *grid = new T(form);
        grid->SetParent(form);
        grid->SetBorderStyle(bsNone);
        grid->SetScrollBars(ssNone);
        grid->SetColCount(cols);
        grid->SetRowCount(rows);
        grid->SetDefaultColWidth(colWidth);
        grid->SetDefaultRowHeight(rowHeight);
        grid->SetBounds(10, 10, width, height);
        // The handler holds the fixture's this, so clicks of each grid made here land in the same
        // counter.
        grid->OnClick = [this](TObject *) { ++clicks; };
        return grid;
    }
    // Runs on through a whole test; a test that wants the clicks of one stretch has to take the
    // difference, as the key test does.
    int clicks = 0;
};

// Writes a cell as "column,row", so that case tables can hold plain literals and a failed
// comparison shows both numbers. A point outside the cells reads "-1,-1".
QString CoordText(TGridCoord c)
{
    return QStringLiteral("%1,%2").arg(c.X).arg(c.Y);
}

} // namespace

TEST_F(Grids, CellsAndPointsOfACalendarLikeGrid)
{
    // 7 x 7 cells of 20 x 15 with one fixed row and only the line under it, in 140 x 105: the last row is cut.
    auto *grid = Plain<TDrawGrid>(7, 7, 20, 15, 140, 105);
    grid->SetFixedCols(0);
    // The set replaces the default options. With no vertical line option the columns lie side by
    // side, 20 apart, while the one horizontal option gives each row a line's pixel, so rows lie
    // 16 apart: row 6 starts at 6 * 16 = 96.
    grid->SetOptions({goFixedHorzLine});
    form->Show();

    struct CellCase
    {
        const char *name;
        Integer col, row;
        TRect expected;
    };
    // Right and bottom are exclusive and leave out the line. Column 3 starts at 3 * 20 = 60; row 1
    // starts at 15 + 1 = 16. Row 6 would run from 96 to 111 but stops at the client height of 105.
    const CellCase cells[] = {
        {"header cell", 0, 0, Rect(0, 0, 20, 15)},
        {"first week row starts after the header's line", 3, 1, Rect(60, 16, 80, 31)},
        {"a cell cut by the client edge ends there", 6, 6, Rect(120, 96, 140, 105)},
    };
    for (const auto &c : cells) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(grid->CellRect(c.col, c.row), c.expected);
    }

    struct PointCase
    {
        const char *name;
        Integer x, y;
        const char *expected;
    };
    // A point on a line counts for the cell before it: y = 15 is still row 0 and y = 31 still row
    // 1. The seven columns end at 140, so x = 139 is the last pixel that has a cell.
    const PointCase points[] = {
        {"last pixel of a cell", 59, 16, "2,1"},
        {"the line under the header belongs to the header", 60, 15, "3,0"},
        {"the line under a row belongs to that row", 0, 31, "0,1"},
        {"bottom-right corner", 139, 104, "6,6"},
        {"right of the last column there is no cell", 140, 5, "-1,-1"},
    };
    for (const auto &p : points) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(CoordText(grid->MouseCoord(p.x, p.y)), QString::fromLatin1(p.expected));
    }
    // Only whole rows below the fixed one count: rows 1 to 5, the last ending at 95. Row 6 is cut
    // and row 0 is fixed.
    EXPECT_EQ(grid->VisibleRowCount(), 5);
}

TEST_F(Grids, KeysMoveTheCurrentCellAndEveryMoveIsAClick)
{
    // Five cells of 31 by 21 with their lines take 155 x 105 and fit into 160 x 110, so no move in
    // this test has to scroll.
    auto *grid = Plain<TStringGrid>(5, 5, 30, 20, 160, 110);
    // Cell 3,3 is the one cell that refuses; the handler sets canSelect for every cell it is asked
    // about.
    grid->OnSelectCell = [](TObject *, Integer col, Integer row, bool &canSelect) {
        canSelect = !(col == 3 && row == 3);
    };
    form->Show();
    grid->SetFocus();

    struct KeyCase
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers mods;
        const char *current;
    };
    // The cases are one walk, not separate trials: each starts where the one before it ended, the
    // first at 1,1. Adding or moving a step changes what the later ones expect. Left from 4,4
    // reaches 3,4, which is allowed; only the Up after it meets 3,3.
    const KeyCase keys[] = {
        {"right", Qt::Key_Right, Qt::NoModifier, "2,1"},
        {"down", Qt::Key_Down, Qt::NoModifier, "2,2"},
        {"end of the row", Qt::Key_End, Qt::NoModifier, "4,2"},
        {"home of the row: the first cell after the fixed column", Qt::Key_Home, Qt::NoModifier, "1,2"},
        {"up stops at the fixed row", Qt::Key_Up, Qt::NoModifier, "1,1"},
        {"up again: nowhere to go", Qt::Key_Up, Qt::NoModifier, "1,1"},
        {"ctrl+end", Qt::Key_End, Qt::ControlModifier, "4,4"},
        {"a cell that refuses to be selected", Qt::Key_Left, Qt::NoModifier, "3,4"},
        {"up onto the refusing cell", Qt::Key_Up, Qt::NoModifier, "3,4"},
    };
    // Taken after the form is shown and the grid focused, so that only the keys of the table are
    // counted.
    int clicksBefore = clicks;
    for (const auto &k : keys) {
        SCOPED_TRACE(k.name);
        TypeKey(grid, k.key, k.mods);
        EXPECT_EQ(CoordText({grid->Col(), grid->Row()}), QString::fromLatin1(k.current));
    }
    // Up at the top neither moves nor clicks; the refused cell is tried, which clicks without a move.
    EXPECT_EQ(clicks - clicksBefore, 8);

    // Shift extends the selection from the anchor.
    grid->SetCol(1);
    grid->SetRow(1);
    // Shift leaves the anchor at 1,1 while the current cell walks to 1,2 and then to 2,2, so the
    // selection grows to the rectangle between the two.
    TypeKey(grid, Qt::Key_Down, Qt::ShiftModifier);
    TypeKey(grid, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 2, 2}));
    EXPECT_EQ(CoordText({grid->Col(), grid->Row()}), QStringLiteral("2,2"));
}

TEST_F(Grids, APressChoosesTheCellItLandsOn)
{
    auto *grid = Plain<TStringGrid>(5, 5, 30, 20, 160, 110);
    auto *edit = new TEdit(form);
    edit->SetParent(form);
    // Places the edit below the grid, which ends at 10 + 110 = 120, so the two do not overlap.
    edit->SetTop(200);
    form->Show();
    // The focus starts elsewhere; otherwise the check that the press takes it would prove nothing.
    edit->SetFocus();
    QWidget *w = grid->Widget();

    // Cells lie 31 and 21 pixels apart including their lines, so 3 * 31 + 5 and 3 * 21 + 5 point 5
    // pixels into cell 3,3.
    ClickAt(w, QPoint(3 * 31 + 5, 3 * 21 + 5));
    EXPECT_EQ(CoordText({grid->Col(), grid->Row()}), QStringLiteral("3,3"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(FocusedControl(), grid) << "the press took the focus";

    // A press on a fixed cell neither moves nor clicks.
    ClickAt(w, QPoint(5, 2 * 21 + 5));
    EXPECT_EQ(CoordText({grid->Col(), grid->Row()}), QStringLiteral("3,3"));
    EXPECT_EQ(clicks, 1);

    // With Shift the press extends the selection.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(31 + 5, 21 + 5), w->mapToGlobal(QPointF(36, 26)),
                      Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(31 + 5, 21 + 5), w->mapToGlobal(QPointF(36, 26)),
                        Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    QApplication::sendEvent(w, &release);
    // The anchor 3,3 lies below and to the right of the pressed cell 1,1, yet the selection comes
    // out ordered, with the smaller column and row first.
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 3, 3}));
}

TEST_F(Grids, ALongGridScrollsWithTheCurrentCellAndItsScrollBar)
{
    auto *grid = Plain<TStringGrid>(3, 30, 40, 20, 200, 120);
    // Plain switched the bars off, so the vertical one has to be asked for here. The 30 rows need
    // 630 pixels and the client has 120, so the bar shows.
    grid->SetScrollBars(ssVertical);
    form->Show();
    EXPECT_EQ(grid->ClientWidth(), 200 - GetSystemMetrics(SM_CXVSCROLL)) << "the bar takes its room";
    grid->SetFocus();

    // Rows of 21 pixels after a fixed row: four rows fit; the fifth scrolls the grid by one.
    for (int i = 0; i < 4; ++i)
        TypeKey(grid, Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 5);
    // With row 1 on top, rows 1 to 4 end at 5 * 21 = 105 and row 5 would be cut at 120. Moving the
    // top to row 2 is just enough to show row 5 whole.
    EXPECT_EQ(grid->TopRow(), 2);

    grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0));
    // Rows 2 to 5 were whole, and a page makes the last whole row the new top one. The grid
    // therefore moves by three rows, not four.
    EXPECT_EQ(grid->TopRow(), 5);
    EXPECT_EQ(grid->Row(), 5) << "scrolling does not move the current cell";
    // The thumb stands at the top row's share of 0..127: rows 1 to 26 can be the top row.
    EXPECT_EQ(GetScrollPos(grid, SB_VERT), MulDiv(5 - 1, 127, 26 - 1));
    // The last four rows are 26 to 29, so 26 is the furthest top row; row 29 then stands whole at
    // the bottom.
    grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0));
    EXPECT_EQ(grid->TopRow(), 26);
    // The high word carries the thumb position; 0 means the first row after the fixed one, not row
    // 0.
    grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0));
    EXPECT_EQ(grid->TopRow(), 1);

    // When every row fits, the bar goes and gives its room back.
    grid->SetRowCount(4);
    // Four rows take 4 * 21 = 84 of the 120 pixels.
    EXPECT_EQ(grid->ClientWidth(), 200);
}

TEST_F(Grids, PaintsFixedCellsLinesAndTheSelection)
{
    // 3 x 3 cells of 20 x 10 with lines of 1 pixel: exactly 63 x 33.
    auto *grid = Plain<TStringGrid>(3, 3, 20, 10, 63, 33);
    // Gives normal cells a known colour, which the last pixel case expects.
    grid->SetColor(clWhite);
    auto *edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetTop(200);
    form->Show();
    // Takes the focus off the grid, since the case for the selected cell is that of a grid without
    // it.
    edit->SetFocus();
    // Lets pending events run before the picture is taken.
    Application->ProcessMessages();
    // The coordinates below are image pixels; they match grid coordinates only at a device pixel
    // ratio of 1.
    const QImage image = grid->Widget()->grab().toImage();
    auto at = [&](int x, int y) { return QColor(image.pixel(x, y)); };

    struct PixelCase
    {
        const char *name;
        int x, y;
        TColor expected;
    };
    // Columns start at 0, 21 and 42 with lines at 20, 41 and 62; rows start at 0, 11 and 22 with
    // lines at 10, 21 and 32. So 30,15 lies in cell 1,1, where the grid starts, and 50,25 in cell
    // 2,2.
    const PixelCase pixels[] = {
        {"inside a fixed cell", 5, 5, clBtnFace},
        {"raised edge of a fixed cell, top-left", 0, 0, clBtnHighlight},
        {"raised edge of a fixed cell, right", 19, 5, clBtnShadow},
        {"line after the fixed column", 20, 5, clBlack},
        {"line under the fixed row", 30, 10, clBlack},
        {"fixed column's line beside a normal row", 20, 15, clBlack},
        {"line between normal columns", 41, 15, clSilver},
        {"line between normal rows", 50, 21, clSilver},
        {"the selected cell of a grid without the focus", 30, 15, clHighlight},
        {"a normal cell", 50, 25, clWhite},
    };
    for (const auto &p : pixels) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(at(p.x, p.y), ColorToQColor(p.expected));
    }
}

TEST_F(Grids, ACellPastTheClientEdgeHasNoRectangle)
{
    // Five columns of 20 after a fixed one in 62 pixels: column 2 ends at 62, only its line is cut, and column 3
    // would start at 63. Its rectangle once reached over the whole row.
    auto *grid = Plain<TDrawGrid>(5, 3, 20, 10, 62, 40);
    form->Show();
    // Columns 1 and 2 count: a column whose line alone is cut is still whole, and the fixed one is
    // left out.
    EXPECT_EQ(grid->VisibleColCount(), 2);
    EXPECT_EQ(grid->CellRect(2, 1), Rect(42, 11, 62, 21));
    EXPECT_TRUE(IsRectEmpty(grid->CellRect(3, 1)));
}

TEST_F(Grids, NumbersOutsideTheGridAreRefusedWithAGermanMessage)
{
    auto *grid = Plain<TStringGrid>(3, 4, 20, 10, 100, 100);
    struct Case
    {
        const char *name;
        std::function<void()> change;
        const char *message;
    };
    // This text has umlauts, so the messages are read with fromUtf8 below; fromLatin1, which
    // serves the plain ASCII literals elsewhere, would garble them.
    const char *index = "Gitterindex außerhalb des gültigen Bereichs";
    // Valid columns are 0 to 2 and valid rows 0 to 3. A negative count of fixed columns gets the
    // index message; a count that leaves no normal column or row gets a message of its own.
    const Case cases[] = {
        {"width of a column past the last", [&] { grid->SetColWidths(3, 5); }, index},
        {"height of a negative row", [&] { grid->SetRowHeights(-1, 5); }, index},
        {"negative fixed columns", [&] { grid->SetFixedCols(-1); }, index},
        {"a current cell past the last row", [&] { grid->SetRow(4); }, index},
        {"as many fixed columns as columns", [&] { grid->SetFixedCols(3); },
         "Die Anzahl der festen Spalten muss kleiner sein als die Anzahl der Spalten"},
        {"more fixed rows than rows", [&] { grid->SetFixedRows(5); },
         "Die Anzahl der festen Zeilen muss kleiner sein als die Anzahl der Zeilen"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.change();
            // Reached only if the change did not throw. It marks the test as failed but lets the
            // remaining cases run.
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGridOperation &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
    // Nothing of the refused changes stays.
    EXPECT_EQ(grid->FixedCols(), 1);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->ColWidths(2), 20);
}

// ---- editing cells in place ----

namespace {

// A 3 x 4 string grid of names and expressions, editable, beside an edit and the form's default button.
class GridEditing : public Grids
{
protected:
    void SetUp() override
    {
        // Has to run first: Plain builds the grid on the form that the base fixture sets up.
        Grids::SetUp();
        // Two columns and three rows, with row 0 as the header. With lines they take 162 x 63, so
        // all cells show and nothing scrolls.
        grid = Plain<TStringGrid>(2, 3, 80, 20, 170, 70);
        grid->SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing});
        // Makes column 0 a normal column, so that the names in it can be edited too.
        grid->SetFixedCols(0);
        grid->SetCells(0, 0, QStringLiteral("Name"));
        grid->SetCells(1, 0, QStringLiteral("Expression"));
        grid->SetCells(0, 1, QStringLiteral("NET"));
        grid->SetCells(1, 1, QStringLiteral("100"));
        grid->SetCells(0, 2, QStringLiteral("GROSS"));
        grid->SetCells(1, 2, QStringLiteral("NET * 1.16"));
        // Notes each write as "column,row=text" in order, which shows both what was written and
        // how often.
        grid->OnSetEditText = [this](TObject *, Integer col, Integer row, const QString &value) {
            written.push_back(QStringLiteral("%1,%2=%3").arg(col).arg(row).arg(value));
        };
        edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetBounds(10, 200, 100, 24);
        button = new TButton(form);
        button->SetParent(form);
        button->SetBounds(200, 200, 75, 25);
        // A default button answers Enter on the form, so defaultClicks reveals an Enter that the
        // grid or its editor let through.
        button->SetDefault(true);
        button->OnClick = [this](TObject *) { ++defaultClicks; };
        form->Show();
        grid->SetFocus();
    }
    void Type(const QString &text)
    {
        // The focus is looked up anew for each character: the first one goes to the grid and opens
        // the editor, which takes the focus and receives the rest. The key code is 0 because only
        // the text matters.
        for (QChar c : text)
            TypeKey(FocusedControl(), 0, Qt::NoModifier, QString(c));
    }
    TStringGrid *grid = nullptr;
    TEdit *edit = nullptr;
    TButton *button = nullptr;
    QStringList written;
    int defaultClicks = 0;
};

} // namespace

TEST_F(GridEditing, TypingOpensTheEditorAndEnterWritesTheCell)
{
    grid->SetRow(1);
    grid->SetCol(0);
    Type(QStringLiteral("t"));
    // An assertion that ends the test, because the lines below use the editor.
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(FocusedControl(), grid->InplaceEditor());
    EXPECT_EQ(grid->InplaceEditor()->BoundsRect(), grid->CellRect(0, 1)) << "the editor lies over its cell";
    Type(QStringLiteral("ax"));
    EXPECT_EQ(grid->Cells(0, 1), QStringLiteral("NET")) << "nothing is written while typing";
    TypeKey(FocusedControl(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_FALSE(grid->EditorMode());
    // The first typed character replaced the old text rather than being added to it: "tax", not
    // "NETtax".
    EXPECT_EQ(grid->Cells(0, 1), QStringLiteral("tax"));
    // One entry for the whole text, so three typed characters make one write.
    EXPECT_EQ(written, QStringList{QStringLiteral("0,1=tax")});
    EXPECT_EQ(defaultClicks, 0) << "Enter ended the edit instead of pressing the default button";
    EXPECT_EQ(FocusedControl(), grid);
}

TEST_F(GridEditing, EscapeKeepsTheCellAndUnchangedTextIsNotWritten)
{
    grid->SetRow(2);
    grid->SetCol(1);
    TypeKey(grid, Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->Text(), QStringLiteral("NET * 1.16"));
    // The ten characters of "NET * 1.16" are all selected, so the next typed character would
    // replace the entire text.
    EXPECT_EQ(grid->InplaceEditor()->SelLength(), 10) << "the text starts selected";
    Type(QStringLiteral("0"));
    TypeKey(FocusedControl(), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("NET * 1.16"));

    // Opened and closed again without a change.
    TypeKey(grid, Qt::Key_F2);
    TypeKey(FocusedControl(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // Covers both halves of the test: neither Escape after typing nor Enter without a change calls
    // the handler.
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(defaultClicks, 0);
}

TEST_F(GridEditing, LeavingTheCellOrTheGridWritesTheText)
{
    struct Case
    {
        const char *name;
        std::function<void()> leave;
        const char *current;
    };
    // Each way of leaving ends on another cell: Down goes from 1,1 to 1,2, the click at y = 47
    // hits row 2 in column 0, and a change of focus leaves the current cell alone.
    const Case cases[] = {
        {"down arrow to the next row", [] { TypeKey(FocusedControl(), Qt::Key_Down); }, "1,2"},
        {"a click on another cell", [this] { ClickAt(grid->Widget(), QPoint(20, 2 * 21 + 5)); }, "0,2"},
        {"the focus going to another control", [this] { edit->SetFocus(); }, "1,1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        written.clear();
        // The case before may have left the focus on the edit and the current cell elsewhere, so
        // both are put back before F2.
        grid->SetFocus();
        grid->SetRow(1);
        grid->SetCol(1);
        TypeKey(grid, Qt::Key_F2);
        ASSERT_TRUE(grid->EditorMode());
        Type(QStringLiteral("250"));
        c.leave();
        EXPECT_FALSE(grid->EditorMode());
        EXPECT_EQ(CoordText({grid->Col(), grid->Row()}), QString::fromLatin1(c.current));
        EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("250"));
        EXPECT_EQ(written, QStringList{QStringLiteral("1,1=250")});
        // The old text has to return before the next case: with "250" still in the cell, typing
        // "250" would change nothing and no write would be noted.
        grid->SetCells(1, 1, QStringLiteral("100"));
    }
}

TEST_F(GridEditing, AHandlerMayPutTheOldTextBack)
{
    // A cell that may not change now: the handler restores it after the grid wrote it.
    grid->OnSetEditText = [this](TObject *, Integer col, Integer row, const QString &) {
        // This handler takes the place of the recording one from SetUp, so written stays empty in
        // this test.
        grid->SetCells(col, row, QStringLiteral("100"));
    };
    grid->SetRow(1);
    grid->SetCol(1);
    Type(QStringLiteral("7"));
    TypeKey(FocusedControl(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("100"));
}

TEST_F(GridEditing, ClicksAndOptionsThatOpenTheEditor)
{
    int doubleClicks = 0;
    grid->OnDblClick = [&](TObject *) { ++doubleClicks; };
    const QPoint nameOfGross(20, 2 * 21 + 5);

    // A click moves to a cell; a second click on it starts editing.
    ClickAt(grid->Widget(), nameOfGross);
    EXPECT_FALSE(grid->EditorMode());
    ClickAt(grid->Widget(), nameOfGross);
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->Text(), QStringLiteral("GROSS"));
    // Closes the editor again, so that the double click below starts from a grid that is not
    // editing.
    TypeKey(FocusedControl(), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));

    // A double click on another cell is the grid's double click, not an edit.
    grid->SetRow(1);
    // The order in which Qt reports a double click: press, release, double click, release. The
    // first press already moves from row 1 to row 2, so the double click itself lands on the
    // current cell and still must not open the editor.
    SendMouse(grid->Widget(), QEvent::MouseButtonPress, nameOfGross, Qt::LeftButton, Qt::LeftButton);
    SendMouse(grid->Widget(), QEvent::MouseButtonRelease, nameOfGross, Qt::LeftButton, Qt::NoButton);
    SendMouse(grid->Widget(), QEvent::MouseButtonDblClick, nameOfGross, Qt::LeftButton, Qt::LeftButton);
    SendMouse(grid->Widget(), QEvent::MouseButtonRelease, nameOfGross, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_FALSE(grid->EditorMode());

    // Without goEditing typed keys and F2 do nothing; fixed cells are never edited.
    grid->SetOptions({goVertLine, goHorzLine});
    Type(QStringLiteral("x"));
    TypeKey(grid, Qt::Key_F2);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(0, 2), QStringLiteral("GROSS"));

    // With goAlwaysShowEditor the editor is there whenever the grid has the focus, and follows the cell.
    grid->SetOptions({goEditing, goAlwaysShowEditor});
    edit->SetFocus();
    // Leaving and coming back lets the grid receive the focus under the new options, which is when
    // the editor is expected to appear.
    grid->SetFocus();
    EXPECT_TRUE(grid->EditorMode());
    // The key goes to the editor, which holds the focus; the grid still moves up from row 2 to row
    // 1.
    TypeKey(FocusedControl(), Qt::Key_Up);
    EXPECT_TRUE(grid->EditorMode());
    // Compared with CellRect instead of fixed numbers, because the new options have no lines and
    // so the cells lie closer together than before.
    EXPECT_EQ(grid->InplaceEditor()->BoundsRect(), grid->CellRect(grid->Col(), grid->Row()));
}
