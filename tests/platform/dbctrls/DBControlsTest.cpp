// The data grid and the data edit on the shop table: what they show, how they follow the data set and how the
// user moves it, edits through them and leaves them.
#include "platform/dbctrls/DBCtrls.h"
#include "platform/dbctrls/DBGrids.h"

#include "tests/platform/dbctrls/ShopSourceFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include "platform/db/Database.h"
#include "platform/graphics/FontEngine.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

using namespace controltest;
using namespace dbtest;

namespace {

// Each test starts from 30 records whose names give their position, R1 to R30, so the current
// record can be checked by its name. A test puts its own controls on the form and then calls Show;
// row counts and cell positions are read after that. Keys, mouse and scroll messages go in at the
// control, and the result is read from Table and from the grid, which must agree.
class DBControls : public dbctrltest::ShopSourceTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        // Row 3 becomes R3, 1999-09-03, 4.5. The loop counter is also the day of September, so 30
        // is the most rows that give valid dates. They go in before OpenSource, so the table opens
        // with all of them.
        for (int i = 1; i <= 30; ++i)
            Dir.AddRow(QStringLiteral("R%1").arg(i), QStringLiteral("1999-09-%1").arg(i, 2, 10, QLatin1Char('0')),
                       i * 1.5, 9);
        OpenSource();
    }

    // Name is column 0 and Amount column 1; the tests address cells by these indexes. At 80 and 90
    // pixels both columns fit into the 300 of the grid, whose lower edge at 210 leaves room for an
    // edit at 240.
    TDBGrid *Grid(TDBGridOptions options)
    {
        auto *grid = new TDBGrid(form);
        grid->SetParent(form);
        grid->SetBounds(10, 10, 300, 200);
        grid->SetOptions(options);
        TColumn *name = grid->Columns().Add();
        name->SetFieldName(QStringLiteral("Name"));
        name->Title().SetCaption(QStringLiteral("Name"));
        name->SetWidth(80);
        TColumn *amount = grid->Columns().Add();
        amount->SetFieldName(QStringLiteral("Amount"));
        amount->Title().SetCaption(QStringLiteral("Betrag"));
        amount->Title().SetAlignment(taCenter);
        amount->SetWidth(90);
        amount->SetAlignment(taRightJustify);
        grid->SetDataSource(Source);
        return grid;
    }

    QString CurrentName() const { return Table->FieldByName(QStringLiteral("Name"))->AsString(); }
};

// The tests for deleting and for leaving a new record rest on dgConfirmDelete and dgCancelOnExit
// in this set. The Tab test takes its own set without dgRowSelect, because it steps through single
// cells.
const TDBGridOptions kMainOptions{dgTitles,    dgColumnResize,        dgColLines,      dgRowLines,    dgTabs,
                                  dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit};

} // namespace

TEST_F(DBControls, GridRowsAreTheLinksWindowAndFollowTheDataSet)
{
    TDBGrid *grid = Grid(kMainOptions);
    Show();
    // Only the rows that fit are read: the window of the link, not the 30 records.
    const int window = grid->DataLink()->BufferCount();
    ASSERT_GT(window, 3);
    // With all 30 records in the window Last would not scroll, and the page up step would expect a
    // record R0.
    ASSERT_LT(window, 30);
    EXPECT_EQ(grid->RowCount(), 1 + window);
    // CellText takes the record's row first and counts without the titles, while Row and CellRect
    // count the title row as 0. Record 3 is therefore CellText(2, ...) but grid row 3.
    EXPECT_EQ(grid->CellText(0, 0), QStringLiteral("R1"));
    EXPECT_EQ(grid->CellText(2, 1).trimmed(), QStringLiteral("4,50")) << "cells show the field's display text";

    struct Step
    {
        const char *name;
        std::function<void()> act;
        QString current;
        int row;
    };
    // The steps share one data set, and each starts where the one before ended, so their order
    // matters. With a window of 9, Last shows R22 to R30, and page up then lands on R21 (30 - 9)
    // in row 1.
    const Step steps[] = {
        {"the data set moves: the row follows", [&] { Table->MoveBy(2); }, "R3", 3},
        {"arrow down moves the data set", [&] { TypeKey(grid, Qt::Key_Down); }, "R4", 4},
        {"last record: the window ends with it", [&] { Table->Last(); }, "R30", window},
        {"page up moves a window's height", [&] { TypeKey(grid, Qt::Key_PageUp); },
         QStringLiteral("R%1").arg(30 - window), 1},
        {"Ctrl+Home goes to the first record", [&] { TypeKey(grid, Qt::Key_Home, Qt::ControlModifier); }, "R1", 1},
        {"choosing a row moves the data set", [&] { grid->SetRow(5); }, "R5", 5},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(CurrentName(), s.current);
        EXPECT_EQ(grid->Row(), s.row);
        EXPECT_EQ(grid->CellText(grid->Row() - 1, 0), s.current);
    }
}

TEST_F(DBControls, GridWindowHoldsTheRowsThatShowWhole)
{
    // The link reads as many records as rows show whole below the titles: none cut off or out of sight, and no
    // room left for one more. A row whose line alone is cut shows whole, as the grid counts it; without row lines
    // the rows keep the room of their line. Every record's row has the same height, also where the titles were
    // switched off.
    struct Case
    {
        const char *name;
        TDBGridOptions options;
    };
    const Case cases[] = {
        {"row lines", {dgTitles, dgColLines, dgRowLines}},
        {"no row lines", {dgTitles, dgColLines}},
        {"no titles", {dgColLines, dgRowLines}},
    };
    for (const Case &c : cases) {
        TDBGrid *grid = Grid(c.options);
        Show();
        const Integer pitch = grid->DefaultRowHeight() + grid->GridLineWidth();
        // Two pitches of heights, one pixel apart, bring every remainder of a partly visible row.
        // With a pitch of 20 the heights run from 100 to 139.
        for (Integer height = 100; height < 100 + 2 * pitch; ++height) {
            SCOPED_TRACE(QStringLiteral("%1, height %2").arg(QString::fromUtf8(c.name)).arg(height).toStdString());
            grid->SetHeight(height);
            const Integer window = grid->DataLink()->BufferCount();
            // FixedRows takes the title row out of the count, and is 0 where the titles are
            // switched off.
            EXPECT_EQ(grid->RowCount() - grid->FixedRows(), window);
            for (Integer row = grid->FixedRows(); row < grid->RowCount(); ++row)
                EXPECT_EQ(grid->RowHeights(row), grid->DefaultRowHeight()) << "row " << row;
            EXPECT_EQ(grid->VisibleRowCount(), window) << "every row of the window shows whole";
            const TRect last = grid->CellRect(0, grid->RowCount() - 1);
            // This is the other half of the check above: that one finds a window too large, this
            // one a window too small. With a pitch of 20, a last row ending at 180 and a client
            // height of 195, the next row would end at 200. An equal value would still fit, hence
            // the strict comparison.
            EXPECT_GT(last.Bottom + pitch, grid->ClientHeight()) << "one more row would not show whole";
        }
        // The next case puts its grid in the same place, so the old one goes first and only one
        // grid follows Source.
        delete grid;
    }
}

TEST_F(DBControls, GridScrollBarStandsForThePositionInTheDataSet)
{
    TDBGrid *grid = Grid(kMainOptions);
    Show();
    EXPECT_EQ(GetScrollPos(grid, SB_VERT), 0);
    grid->Perform(WM_VSCROLL, MAKELONG(SB_BOTTOM, 0));
    EXPECT_EQ(CurrentName(), QStringLiteral("R30"));
    // Positions count from 0 and records from 1: R30 stands at 29, and thumb position 10 below
    // leads to R11.
    EXPECT_EQ(GetScrollPos(grid, SB_VERT), 29);
    grid->Perform(WM_VSCROLL, MAKELONG(SB_THUMBPOSITION, 10));
    EXPECT_EQ(CurrentName(), QStringLiteral("R11"));
    grid->Perform(WM_VSCROLL, MAKELONG(SB_LINEUP, 0));
    EXPECT_EQ(CurrentName(), QStringLiteral("R10"));
    EXPECT_EQ(GetScrollPos(grid, SB_VERT), 9);
}

TEST_F(DBControls, GridScrollsThroughALargeDataSet)
{
    // These rows join the 30 of SetUp, which makes 100030 records. The integer division i / 50
    // puts 50 records on a day, beginning in 2001 and so after the September rows.
    ExecuteOnTableFile(
        Dir.Path(), QStringLiteral("Shop.DB"),
        {QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 100000) "
                        "INSERT INTO Shop (Name, Day, Amount, Month) "
                        "SELECT 'L' || i, date('2001-01-01', '+' || (i / 50) || ' days'), i, 1 FROM c")});
    // The table was opened in SetUp, before the rows were written past it into its file.
    Table->Refresh();
    TDBGrid *grid = Grid(kMainOptions);
    Show();
    // A thumb position beyond 16 bits of records is mapped onto the data set.
    grid->Perform(WM_VSCROLL, MAKELONG(SB_THUMBPOSITION, 32767));
    EXPECT_TRUE(Table->Eof() || Table->RecNo() == Table->RecordCount());
    grid->Perform(WM_VSCROLL, MAKELONG(SB_THUMBPOSITION, 16384));
    // The message has 16 bits for the position, so 32767 stands for the end. 16384 is just over
    // half of that: 100030 * 16384 / 32767 is about 50016, and the tolerance takes up the
    // rounding.
    EXPECT_NEAR(Table->RecNo(), 50016, 10);
    EXPECT_EQ(grid->CellText(grid->Row() - 1, 0), CurrentName());
}

TEST_F(DBControls, GridColumnIsSizedByDraggingItsTitleLine)
{
    TDBGrid *grid = Grid(kMainOptions);
    Show();
    // The line after the first column, in the title row.
    QWidget *w = grid->Widget();
    const TRect title = grid->CellRect(0, 0);
    // CellRect gives client coordinates, but the mouse events need those of the widget. Going
    // through the screen keeps the point right where the two origins differ, as with a border.
    auto at = [&](int x) {
        const TPoint screen = grid->ClientToScreen(TPoint{x, title.Top + 3});
        return w->mapFromGlobal(QPoint(screen.X, screen.Y));
    };
    SendMouse(w, QEvent::MouseButtonPress, at(title.Right), Qt::LeftButton, Qt::LeftButton);
    // A Qt move event names no button of its own; the held left button is passed in the button
    // state, which makes the move a drag.
    SendMouse(w, QEvent::MouseMove, at(title.Right + 25), Qt::NoButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, at(title.Right + 25), Qt::LeftButton, Qt::NoButton);
    // The column had 80 pixels and the line was dragged by 25.
    EXPECT_EQ(grid->Columns()[0]->Width(), 105);
    EXPECT_EQ(grid->ColWidths(0), 105);
    EXPECT_EQ(CurrentName(), QStringLiteral("R1")) << "sizing a column does not move the data set";
}

TEST_F(DBControls, GridTabWalksColumnsThenRecords)
{
    TDBGrid *grid = Grid({dgTitles, dgColLines, dgRowLines, dgTabs});
    auto *after = new TEdit(form);
    after->SetParent(form);
    after->SetBounds(10, 240, 100, 24);
    Show();
    grid->SetFocus();
    TypeKey(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->Col(), 1);
    TypeKey(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->Col(), 0);
    EXPECT_EQ(CurrentName(), QStringLiteral("R2"));
    // Last and SetCol(1) together reach the last cell of all, the one place where Tab has no
    // further cell to go to.
    Table->Last();
    grid->SetCol(1);
    TypeKey(grid, Qt::Key_Tab);
    EXPECT_TRUE(after->Focused()) << "past the last cell the focus goes on";
}

TEST_F(DBControls, GridCtrlDeleteAsksFirst)
{
    TDBGrid *grid = Grid(kMainOptions);
    Show();
    grid->SetFocus();
    Table->MoveBy(4);
    // The answer is set up before the key is typed, since the question is asked while the key is
    // handled.
    kbtest::Dialogs().ExpectMessageDlg(SDeleteRecordQuestion, mtConfirmation, mbOKCancel, mrCancel);
    TypeKey(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Table->RecordCount(), 30);
    kbtest::Dialogs().ExpectMessageDlg(SDeleteRecordQuestion, mtConfirmation, mbOKCancel, mrOk);
    TypeKey(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Table->RecordCount(), 29);
    // MoveBy(4) went from R1 to R5; once that is deleted, the record after it becomes the current
    // one.
    EXPECT_EQ(CurrentName(), QStringLiteral("R6"));
}

TEST_F(DBControls, GridCancelsAnUntouchedNewRecordWhenLeft)
{
    TDBGrid *grid = Grid(kMainOptions);
    auto *after = new TEdit(form);
    after->SetParent(form);
    after->SetBounds(10, 240, 100, 24);
    Show();
    // The grid needs the focus before Append, as it is the leaving that cancels the record.
    grid->SetFocus();
    Table->Append();
    after->SetFocus();
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(Table->RecordCount(), 30);
    grid->SetFocus();
    Table->Append();
    // A value in one field is enough for the record to count as touched, so leaving the grid no
    // longer cancels it.
    Table->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Neu"));
    after->SetFocus();
    EXPECT_EQ(Table->State(), dsInsert) << "a record with data is kept for its owner to post";
    Table->Cancel();
}

TEST_F(DBControls, GridPaintsTitlesAndAlwaysShowsTheSelectedRow)
{
    form->SetColor(clBtnFace);
    TDBGrid *grid = Grid(kMainOptions);
    grid->SetColor(clWhite);
    grid->TitleFont()->SetStyle({fsBold});
    auto *other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 240, 100, 24);
    Show();
    other->SetFocus();
    Table->MoveBy(2);
    const QImage image = kbtest::RenderControl(grid);
    kbtest::SaveScreenshot(grid, QStringLiteral("dbgrid"));
    // MoveBy(2) made R3 current, which is grid row 3 below the titles; row 2 serves as the
    // unselected one.
    const TRect selected = grid->CellRect(1, 3);
    const TRect plain = grid->CellRect(1, 2);
    const TRect title = grid->CellRect(1, 0);
    auto pixel = [&](const TRect &r) {
        // Half the difference between outer and client height is the border, which moves client
        // coordinates to those of the image. This holds only with equal borders and no horizontal
        // scroll bar.
        const int dx = (grid->Height() - grid->ClientHeight()) / 2;
        // The point lies near the lower left corner of the cell. The amounts are right-aligned and
        // the title is centred, so it meets the background and not a letter.
        return QColor(image.pixel(r.Left + dx + 3, r.Bottom + dx - 2));
    };
    EXPECT_EQ(pixel(selected), QColor(ColorToQColor(clHighlight))) << "the row shows while another control is focused";
    EXPECT_EQ(pixel(plain), QColor(Qt::white));
    EXPECT_EQ(pixel(title), QColor(ColorToQColor(clBtnFace)));
}

TEST_F(DBControls, EditShowsWritesBackAndResetsItsField)
{
    auto *edit = new TDBEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 120, 24);
    edit->SetDataSource(Source);
    edit->SetDataField(QStringLiteral("Name"));
    auto *other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 50, 120, 24);
    Show();
    EXPECT_EQ(edit->Text(), QStringLiteral("R1"));
    EXPECT_EQ(edit->MaxLength(), 10) << "a string field limits the text to its size";
    Table->Next();
    EXPECT_EQ(edit->Text(), QStringLiteral("R2"));

    // Without AutoEdit the edit is read-only while the data set browses.
    Source->SetAutoEdit(false);
    edit->SetFocus();
    TypeKey(edit, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(edit->Text(), QStringLiteral("R2"));

    // AutoEdit is still off, so the edit state has to be set by hand before the text may change.
    Table->Edit();
    edit->SetText(QStringLiteral("Zwei"));
    EXPECT_EQ(CurrentName(), QStringLiteral("R2")) << "the field gets the text only on leaving or posting";
    // Leaving hands the text to the field but does not post the record.
    other->SetFocus();
    EXPECT_EQ(CurrentName(), QStringLiteral("Zwei"));

    edit->SetFocus();
    edit->SetText(QStringLiteral("Falsch"));
    TypeKey(edit, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_EQ(edit->Text(), QStringLiteral("Zwei")) << "Escape shows the field's text again";

    edit->SetText(QStringLiteral("Gebucht"));
    // The edit still has the focus here, so the text has not reached the field by leaving; Post
    // itself has to fetch it.
    Table->Post();
    EXPECT_EQ(CurrentName(), QStringLiteral("Gebucht")) << "posting takes the text being typed";
    EXPECT_EQ(Table->State(), dsBrowse);
}

TEST_F(DBControls, EditTypingStartsTheEditAndAFieldErrorKeepsTheFocus)
{
    auto *edit = new TDBEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 120, 24);
    edit->SetDataSource(Source);
    edit->SetDataField(QStringLiteral("Amount"));
    auto *other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 50, 120, 24);
    Show();
    EXPECT_EQ(edit->Text(), QStringLiteral("1,50"));
    edit->SetFocus();
    TypeKey(edit, Qt::Key_9, Qt::NoModifier, QStringLiteral("9"));
    EXPECT_EQ(Table->State(), dsEdit) << "with AutoEdit typing starts the edit";

    edit->SetText(QStringLiteral("abc"));
    // Leaving converts the text for the number field, and the error comes out of the SetFocus call
    // of the other control.
    EXPECT_THROW(other->SetFocus(), EConvertError);
    EXPECT_TRUE(edit->Focused()) << "a text the field refuses keeps the focus in the edit";
    // Cancel and not Post, because posting would take the text being typed, and this one cannot be
    // converted.
    Table->Cancel();
}
