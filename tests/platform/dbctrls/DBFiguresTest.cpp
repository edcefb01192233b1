// Figures too wide for their place: a grid cell and a data edit show the stored figure whole or, where a cell
// cannot, a mark that is plainly no figure; never a figure with its sign or leading digits cut off.
#include "platform/dbctrls/DBCtrls.h"
#include "platform/dbctrls/DBGrids.h"

#include "tests/platform/dbctrls/ShopSourceFixture.h"

#include "platform/db/Database.h"
#include "platform/graphics/FontEngine.h"
#include "platform/graphics/RecordingDevice.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>

#include <cmath>

#include <gtest/gtest.h>

using namespace controltest;
using namespace dbtest;

namespace {

struct FigureCase
{
    const char *name;
    const char *stored; // as SQL writes it
    const char *shown;  // the field's display text
};

// The edges of what the cash book stores: the typed limit of an amount, balances far below zero and up to the
// largest the balance fields reach.
const FigureCase kFigureCases[] = {
    {"zero", "0", "0,00 "},
    {"a few cents", "9.99", "9,99 "},
    {"largest amount typed", "9999999999", "9.999.999.999,00 "},
    {"ten million below zero", "-10000000", "-10.000.000,00 "},
    {"negative balance", "-88888003.85", "-88.888.003,85 "},
    {"a billion", "1234567890", "1.234.567.890,00 "},
    {"largest balance", "99999999999.99", "99.999.999.999,99 "},
};

class DBFigures : public dbctrltest::ShopSourceTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        // One record a day, in the order of the table.
        QStringList rows;
        for (int day = 1; const FigureCase &c : kFigureCases) {
            rows << QStringLiteral("INSERT INTO Shop (Name, Day, Amount, Month) VALUES ('%1', '1999-09-%2', %3, 9)")
                        .arg(day)
                        .arg(day, 2, 10, QLatin1Char('0'))
                        .arg(QLatin1String(c.stored));
            ++day;
        }
        ExecuteOnTableFile(Dir.Path(), QStringLiteral("Shop.DB"), rows);
        OpenSource();
    }

    // The amounts in a right-aligned column of the given width, in the main window's cell font.
    TDBGrid *AmountGrid(Integer width)
    {
        auto *grid = new TDBGrid(form);
        grid->SetParent(form);
        grid->SetBounds(10, 10, 300, 250);
        grid->SetParentFont(false);
        grid->Font()->SetName(QStringLiteral("Arial"));
        grid->Font()->SetHeight(-13);
        TColumn *name = grid->Columns().Add();
        name->SetFieldName(QStringLiteral("Name"));
        name->SetWidth(40);
        TColumn *amount = grid->Columns().Add();
        amount->SetFieldName(QStringLiteral("Amount"));
        amount->SetWidth(width);
        grid->SetDataSource(Source);
        return grid;
    }

    // What the grid writes into the amount cell of each record row, painted on a recorder.
    static std::vector<TRecordedCall> AmountCells(TDBGrid *grid, int rows)
    {
        TCanvas dc(std::make_unique<TRecordingDevice>(TSize{grid->Width(), grid->Height()}));
        grid->Perform(WM_PAINT, WPARAM(&dc));
        std::vector<TRecordedCall> cells;
        for (int row = 1; row <= rows; ++row) {
            const TRect cell = grid->CellRect(1, row);
            for (const TRecordedCall &call : static_cast<TRecordingDevice *>(dc.Device())->Calls)
                if (call.Name == u"ExtTextOut" && call.Args.size() == 7 && call.Args[3] == cell.Left &&
                    call.Args[4] == cell.Top)
                    cells.push_back(call);
        }
        return cells;
    }
};

// Whether a line edit shows all of its text: the caret at the text's start and at its end lie the text's width
// apart, so the edit did not have to scroll between the two.
bool ShowsWhole(QLineEdit *line)
{
    auto caretAt = [line](int position) {
        line->setCursorPosition(position);
        // The edit scrolls to its caret when it paints.
        line->repaint();
        return line->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    };
    const int kept = line->cursorPosition();
    const int start = caretAt(0);
    const int end = caretAt(int(line->text().size()));
    line->setCursorPosition(kept);
    const int width = qRound(QFontMetricsF(line->font(), line).horizontalAdvance(line->text()));
    return std::abs(end - start - width) <= 1;
}

// Left and right edge of the recorded text, in the font it was written with.
std::pair<Integer, Integer> InkSpan(const TRecordedCall &call)
{
    return {call.Args[0], call.Args[0] + FontTextExtent(call.State.Font, call.Text).cx};
}

} // namespace

TEST_F(DBFigures, GridCellShowsEveryFigureWholeInsideTheCell)
{
    // The main window's amount and balance columns are 79 to 95 pixels wide.
    for (Integer width : {95, 86, 79}) {
        SCOPED_TRACE(width);
        TDBGrid *grid = AmountGrid(width);
        Show();
        const auto cells = AmountCells(grid, std::size(kFigureCases));
        ASSERT_EQ(cells.size(), std::size(kFigureCases));
        for (size_t i = 0; i < cells.size(); ++i) {
            SCOPED_TRACE(kFigureCases[i].name);
            const TRecordedCall &cell = cells[i];
            EXPECT_EQ(cell.Text, QString::fromUtf8(kFigureCases[i].shown));
            const auto [left, right] = InkSpan(cell);
            EXPECT_GE(left, cell.Args[3]) << "the sign and the leading digits lie inside the cell";
            EXPECT_LE(right, cell.Args[5]);
            EXPECT_LE(-cell.State.Font.Height, 13);
            EXPECT_GE(-cell.State.Font.Height, 8) << "a figure set smaller stays readable";
        }
        // A figure that fits keeps the cell's type; only the wide ones are set smaller.
        EXPECT_EQ(cells[1].State.Font.Height, -13);
        grid->Free();
    }
}

TEST_F(DBFigures, GridCellTooNarrowForAFigureShowsAMarkInstead)
{
    TDBGrid *grid = AmountGrid(36);
    Show();
    const auto cells = AmountCells(grid, std::size(kFigureCases));
    ASSERT_EQ(cells.size(), std::size(kFigureCases));
    EXPECT_EQ(cells[1].Text, QStringLiteral("9,99 ")) << "a figure that fits shows";
    for (size_t i : {2u, 4u, 6u}) {
        SCOPED_TRACE(kFigureCases[i].name);
        EXPECT_FALSE(cells[i].Text.isEmpty());
        EXPECT_EQ(cells[i].Text, QString(cells[i].Text.size(), QLatin1Char('#'))) << "no digit of a cut figure shows";
        const auto [left, right] = InkSpan(cells[i]);
        EXPECT_GE(left, cells[i].Args[3]);
        EXPECT_LE(right, cells[i].Args[5]);
    }
}

TEST_F(DBFigures, DataEditShowsAStoredFigureLongerThanWhatCanBeTyped)
{
    auto *edit = new TDBEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 140, 24);
    edit->SetMaxLength(10);
    edit->SetDataSource(Source);
    edit->SetDataField(QStringLiteral("Amount"));
    auto *other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 50, 140, 24);
    Show();
    other->SetFocus();
    for (const FigureCase &c : kFigureCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(edit->Text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(static_cast<QLineEdit *>(edit->Widget())->text(), QString::fromUtf8(c.shown)) << "what shows";
        Table->Next();
    }
    // Entering the edit shows the figure to be changed, all of it, not the first ten characters.
    Table->Last();
    edit->SetFocus();
    EXPECT_EQ(edit->Text(), QStringLiteral("99999999999,99"));
    other->SetFocus();
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Amount"))->AsFloat(), 99999999999.99);
}

TEST_F(DBFigures, EditLimitHoldsForTypingAndPastingOnly)
{
    struct LimitCase
    {
        const char *name;
        const char *before;
        bool selectAll;
        const char *typed; // one key, or a paste when longer
        const char *after;
    };
    const LimitCase cases[] = {
        {"room left takes the key", "123456789", false, "7", "1234567897"},
        {"a full edit refuses the key", "1234567890", false, "7", "1234567890"},
        {"a longer text set by code stays whole and takes no key", "1.234.567.890,00", false, "7", "1.234.567.890,00"},
        {"a selection makes room", "1234567890", true, "5", "5"},
        {"a paste takes what fits", "12", false, "34567890123", "1234567890"},
        {"a paste into a full edit takes nothing", "1234567890", false, "55", "1234567890"},
    };
    auto *edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 140, 24);
    edit->SetMaxLength(10);
    Show();
    edit->SetFocus();
    for (const LimitCase &c : cases) {
        SCOPED_TRACE(c.name);
        edit->SetText(QString::fromLatin1(c.before));
        EXPECT_EQ(edit->Text(), QString::fromLatin1(c.before)) << "text set by code is never cut";
        if (c.selectAll)
            edit->SelectAll();
        else
            edit->SetSelStart(edit->Text().size());
        const QString typed = QString::fromLatin1(c.typed);
        if (typed.size() == 1) {
            TypeKey(edit, Qt::Key_0 + (typed[0].unicode() - u'0'), Qt::NoModifier, typed);
        } else {
            QGuiApplication::clipboard()->setText(typed);
            edit->PasteFromClipboard();
        }
        EXPECT_EQ(edit->Text(), QString::fromLatin1(c.after));
    }
}

TEST_F(DBFigures, DataEditOfTheMainWindowsAmountWidthShowsEveryFigureWhole)
{
    // The widest figure the balance fields reach, below zero: 19 characters with its blank.
    Table->Append();
    Table->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("8"));
    Table->FieldByName(QStringLiteral("Amount"))->SetAsFloat(-99999999999.99);
    Table->Post();
    // The main window's type and its amount edit.
    form->Font()->SetName(QStringLiteral("Arial"));
    form->Font()->SetHeight(-11);
    auto *edit = new TDBEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 74, 100, 24);
    edit->SetMaxLength(10);
    edit->SetDataSource(Source);
    edit->SetDataField(QStringLiteral("Amount"));
    auto *other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 120, 100, 24);
    Show();
    other->SetFocus();
    auto *line = static_cast<QLineEdit *>(edit->Widget());
    const QFont normal = MakeQFont(edit->Font()->Data());
    bool widest = false;
    for (Table->First(); !Table->Eof(); Table->Next()) {
        const QString shown = edit->Text();
        SCOPED_TRACE(shown.toStdString());
        widest = widest || shown == QStringLiteral("-99.999.999.999,99 ");
        EXPECT_EQ(line->text(), shown) << "never cut";
        EXPECT_TRUE(ShowsWhole(line));
        EXPECT_GE(line->font().pixelSize(), (normal.pixelSize() * 3 + 4) / 5);
        // A short figure keeps the edit's type, also right after the widest (the first record).
        if (shown == QStringLiteral("0,00 ") || shown == QStringLiteral("9,99 ")) {
            EXPECT_EQ(line->font(), normal);
        }
    }
    EXPECT_TRUE(widest);
}
