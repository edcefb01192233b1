// The main window with a month of the widest figures the cash book takes: the journal's cells, the amount fields
// below it and the balance show every stored figure whole, inside its place.
#include "tests/app/MainWindowFixture.h"
#include "tests/app/WideFiguresFixture.h"
#include "tests/support/Screenshot.h"

#include "app/core/BuchText.h"

#include "platform/graphics/FontEngine.h"
#include "platform/graphics/RecordingDevice.h"
#include "platform/rtl/SysUtils.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

// February 2002 after the standard bookings: amounts at the typed limit and a receipt number and sheet at the
// top of their range, so that the balance falls far below zero (VAT amounts as the before-post rule stores them).
class FiguresWhole : public MainWindowRun
{
protected:
    void SetUp() override
    {
        std::vector<TBookingRow> rows = WideFebruaryBookings();
        rows.push_back(
            {"2002-02-05", "Bareinnahme", 10000000, 0, 16, 1379310.3448275862, 32767, 32767, "EUR", false, 0, 0, 0});
        Book.Add(rows);
        ExecuteOnTableFile(
            Book.TableDir(), QStringLiteral("BText.db"),
            {QStringLiteral("INSERT INTO BText (BT_Text, BT_MwSt, BT_EAFlag) VALUES ('Vollsteuer', 100, 'E')")});
        MainWindowRun::SetUp();
    }

    TDataSet *MonthView() const { return Window->DBGrid1->DataSource()->DataSet(); }

    // What the journal writes when it paints itself.
    std::vector<TRecordedCall> PaintJournal() const
    {
        TDBGrid *grid = Window->DBGrid1;
        TCanvas dc(std::make_unique<TRecordingDevice>(TSize{grid->Width(), grid->Height()}));
        grid->Perform(WM_PAINT, WPARAM(&dc));
        return static_cast<TRecordingDevice *>(dc.Device())->Calls;
    }
};

// The text the journal wrote into a cell, found by the cell's corner; it must lie wholly inside the cell.
const TRecordedCall *CellText(const std::vector<TRecordedCall> &calls, const TRect &cell)
{
    auto it = std::find_if(calls.begin(), calls.end(), [&](const TRecordedCall &call) {
        return call.Name == u"ExtTextOut" && call.Args.size() == 7 && call.Args[3] == cell.Left &&
               call.Args[4] == cell.Top;
    });
    if (it == calls.end()) {
        ADD_FAILURE() << "nothing written into the cell";
        return nullptr;
    }
    EXPECT_GE(it->Args[0], cell.Left) << "nothing of the figure lies left of its cell";
    EXPECT_LE(it->Args[0] + FontTextExtent(it->State.Font, it->Text).cx, cell.Right);
    return &*it;
}

struct FieldCase
{
    const char *field;
    int column; // in the journal
};
const FieldCase kJournalFigures[] = {
    {"KS_BelegNr", 0},  {"KS_Eingang", 3},    {"KS_Ausgang", 4},
    {"KS_MwstProz", 5}, {"KS_MwstBetrag", 6}, {"KS_Bestand", 7},
};

} // namespace

TEST_F(FiguresWhole, JournalCellsShowTheStoredFiguresWhole)
{
    ASSERT_EQ(MonthView()->RecordCount(), 5);
    const std::vector<TRecordedCall> calls = PaintJournal();
    QStringList shown;
    MonthView()->First();
    for (int row = 1; row <= 5; ++row, MonthView()->Next()) {
        for (const FieldCase &c : kJournalFigures) {
            SCOPED_TRACE(QStringLiteral("%1 of booking %2").arg(QLatin1String(c.field)).arg(row).toStdString());
            const QString stored = MonthView()->FieldByName(QLatin1String(c.field))->DisplayText();
            const TRecordedCall *cell = CellText(calls, Window->DBGrid1->CellRect(c.column, row));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->Text, stored);
            shown << cell->Text.trimmed();
        }
    }
    // The figures themselves, as the user reads them.
    for (const char *figure : {"1.234.567.890,00", "9.999.999.999,00", "88.888.888,80", "1.379.310.344,69",
                               "1.379.310,34", "100,00", "32767", "9,99"})
        EXPECT_TRUE(shown.contains(QLatin1String(figure))) << figure;
    const QRegularExpression billionsBelowZero(QStringLiteral("^-8\\.\\d{3}\\.\\d{3}\\.\\d{3},\\d{2}$"));
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [&](const QString &s) { return billionsBelowZero.match(s).hasMatch(); }))
        << "the balance far below zero keeps its sign and all its digits: " << shown.join(u' ').toStdString();
    kbtest::SaveScreenshot(Window, QStringLiteral("figures_whole_journal.png"));
}

TEST_F(FiguresWhole, AmountFieldsAndBalanceShowTheStoredFigureWhole)
{
    MonthView()->First();
    for (int row = 1; row <= 5; ++row, MonthView()->Next()) {
        for (TDBEdit *edit : {Window->DBEingang, Window->DBAusgang, Window->DBMwstPr, Window->DBMwstBetrag}) {
            SCOPED_TRACE(QStringLiteral("%1 of booking %2").arg(edit->Name()).arg(row).toStdString());
            const QString stored = edit->Field()->DisplayText();
            EXPECT_EQ(edit->Text(), stored);
            const QString onScreen = static_cast<QLineEdit *>(edit->Widget())->text();
            EXPECT_EQ(onScreen, stored) << "the edit shows what it holds";
            EXPECT_LE(FontTextExtent(edit->Font()->Data(), onScreen).cx, edit->ClientWidth() - 4)
                << "and all of it fits the edit's width";
        }
    }
    EXPECT_EQ(Window->DBEingang->MaxLength(), 10) << "typing stays limited";
    const QString balance = Window->lblBestand->Caption();
    EXPECT_TRUE(balance.startsWith(u"-8.")) << balance.toStdString();
    // The widest balance the fields hold fits the label too.
    for (const QString &text : {balance, Format(QStringLiteral("%m"), {Currency(-99999999999.99)})})
        EXPECT_LE(FontTextExtent(Window->lblBestand->Font()->Data(), text).cx, Window->lblBestand->Width())
            << text.toStdString();
}

TEST_F(FiguresWhole, BookingTextsWindowShowsTheHighestRateWhole)
{
    auto *texts = new TfrmBuchText(nullptr);
    texts->Show();
    Application->ProcessMessages();
    ASSERT_TRUE(texts->tblBText->Locate(QStringLiteral("BT_Text"), QStringLiteral("Vollsteuer"), 0));
    // The rate field takes five typed characters; "100,00" is six.
    EXPECT_EQ(texts->DBMwst->MaxLength(), 5);
    EXPECT_EQ(static_cast<QLineEdit *>(texts->DBMwst->Widget())->text(), QStringLiteral("100,00"));
    EXPECT_LE(FontTextExtent(texts->DBMwst->Font()->Data(), QStringLiteral("100,00")).cx,
              texts->DBMwst->ClientWidth() - 4);
    TCanvas dc(std::make_unique<TRecordingDevice>(TSize{texts->DBGrid1->Width(), texts->DBGrid1->Height()}));
    texts->DBGrid1->Perform(WM_PAINT, WPARAM(&dc));
    EXPECT_TRUE(static_cast<TRecordingDevice *>(dc.Device())->Texts().filter(QStringLiteral(":100,00")).size() == 1);
    texts->Free();
}

// The running balance at its bounds, either sign, and one short of the top: a DM book of ten receipts or payments
// of the largest amount and a last booking that brings the balance to the figure. The journal's balance cell and
// the balance label show it exact, every digit, inside their place.
TEST_F(FiguresWhole, BalancesAtTheirBoundsShowExactInTheJournalAndTheLabel)
{
    struct Case
    {
        const char *name;
        double in, out; // of each of the ten bookings
        double lastIn, lastOut;
        const char *shown;
    };
    const Case cases[] = {
        {"the largest balance", 9999999999.99, 0, 0.09, 0, "99.999.999.999,99 "},
        {"the lowest balance", 0, 9999999999.99, 0, 0.09, "-99.999.999.999,99 "},
        {"a balance short of the largest", 9999999999.99, 0, 0, 341.63, "99.999.999.658,27 "},
        {"a balance short of the lowest", 0, 9999999999.99, 341.63, 0, "-99.999.999.658,27 "},
    };
    static const char *const days[] = {"2001-11-01", "2001-11-02", "2001-11-05", "2001-11-06", "2001-11-07",
                                       "2001-11-08", "2001-11-09", "2001-11-12", "2001-11-13", "2001-11-14"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Stop();
        ExecuteOnTableFile(Book.TableDir(), QStringLiteral("Kasse.DB"), {QStringLiteral("DELETE FROM Kasse")});
        std::vector<TBookingRow> rows;
        for (int i = 0; i < 10; ++i)
            rows.push_back({days[i], c.in > 0 ? "Bareinnahme" : "Wareneinkauf", c.in, c.out, 0, 0, i + 1, 11, "DM",
                            false, 0, 0, 0});
        rows.push_back({"2001-12-03", "Porto", c.lastIn, c.lastOut, 0, 0, 1, 12, "DM", false, 0, 0, 0});
        Book.Add(rows);
        SetMonthState(QString(), false, 0, 0, 0);
        BuchAnzahl = 0;
        Start();
        ASSERT_EQ(MonthView()->RecordCount(), 1) << "the window shows December 2001";
        const std::vector<TRecordedCall> calls = PaintJournal();
        const TRecordedCall *cell = CellText(calls, Window->DBGrid1->CellRect(7, 1));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->Text, QLatin1String(c.shown));
        TLabel *label = Window->lblBestand;
        EXPECT_EQ(label->Caption(), QLatin1String(c.shown));
        EXPECT_LE(FontTextExtent(label->Font()->Data(), label->Caption()).cx, label->Width());
    }
}
