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
};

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
    TDBGrid *grid = Window->DBGrid1;
    TCanvas dc(std::make_unique<TRecordingDevice>(TSize{grid->Width(), grid->Height()}));
    grid->Perform(WM_PAINT, WPARAM(&dc));
    const auto &calls = static_cast<TRecordingDevice *>(dc.Device())->Calls;
    QStringList shown;
    MonthView()->First();
    for (int row = 1; row <= 5; ++row, MonthView()->Next()) {
        for (const FieldCase &c : kJournalFigures) {
            SCOPED_TRACE(QStringLiteral("%1 of booking %2").arg(QLatin1String(c.field)).arg(row).toStdString());
            const QString stored = MonthView()->FieldByName(QLatin1String(c.field))->DisplayText();
            const TRect cell = grid->CellRect(c.column, row);
            auto it = std::find_if(calls.begin(), calls.end(), [&](const TRecordedCall &call) {
                return call.Name == u"ExtTextOut" && call.Args.size() == 7 && call.Args[3] == cell.Left &&
                       call.Args[4] == cell.Top;
            });
            ASSERT_NE(it, calls.end());
            EXPECT_EQ(it->Text, stored);
            EXPECT_GE(it->Args[0], cell.Left) << "nothing of the figure lies left of its cell";
            EXPECT_LE(it->Args[0] + FontTextExtent(it->State.Font, it->Text).cx, cell.Right);
            shown << it->Text.trimmed();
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
