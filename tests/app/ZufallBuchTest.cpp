// The random-bookings window on a cash book with bookings: the generated rows with the test random source,
// the checks that refuse a run before anything is touched, an engine error that gives every booking back,
// and the whole way from the main window's menu to the end of the program.
#include "app/core/ZufallBuch.h"
#include "app/core/KasseBounds.h"
#include "app/core/KasseGlobal.h"
#include "app/core/KassenEing.h"
#include "platform/controls/Screen.h"
#include "tests/app/CashBookFixture.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include "platform/controls/Dialogs.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/rtl/SysUtils.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

using namespace apptest;

namespace {

struct TRow
{
    QString Date, Text, In, Out, Rate, Vat;
    int Beleg = 0;
    QString Whrg, Bestand;
    friend bool operator==(const TRow &, const TRow &) = default;
};

void PrintTo(const TRow &row, std::ostream *os)
{
    *os << (QStringList{row.Date, row.Text, row.In, row.Out, row.Rate, row.Vat, QString::number(row.Beleg), row.Whrg,
                        row.Bestand}
                .join(QStringLiteral(" | "))
                .toStdString());
}

QString Fixed(double value)
{
    return FormatFloat(QStringLiteral("0.0000"), value);
}

class RandomBookings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMonthState(QString(), false, 0, 0, 0);
        Book->AddStandardBookings();
    }
    void TearDown() override
    {
        Close();
        Application->ProcessMessages();
    }
    void Close()
    {
        if (Window)
            Window->Free();
        Window = nullptr;
        Module.reset();
    }
    // A new cash book with the standard bookings for the next case of a table.
    void Renew()
    {
        Close();
        Book = std::make_unique<TCashBook>();
        Book->AddStandardBookings();
    }

    // Booking texts in this order, each "text;rate;side".
    void AddTexts(const QStringList &texts)
    {
        QStringList inserts;
        for (const QString &text : texts) {
            const QStringList parts = text.split(u';');
            inserts << QStringLiteral("INSERT INTO BText (BT_Text, BT_MwSt, BT_EAFlag) VALUES ('%1', %2, '%3')")
                           .arg(parts[0], parts[1], parts[2]);
        }
        ExecuteOnTableFile(Book->TableDir(), QStringLiteral("BText.db"), inserts);
    }
    void AddFourTexts()
    {
        AddTexts({QStringLiteral("Anfangsbestand;0;E"), QStringLiteral("Bareinnahme;16;E"), QStringLiteral("Porto;0;A"),
                  QStringLiteral("Zinsen;0;E")});
    }

    // The data module with the main window's month view open, and the window over the days Von to Bis.
    void Start(const char *von, const char *bis)
    {
        Module = Book->CreateModule();
        ShowMonth(*Module, 1999, 8);
        Window = new TfrmZufallBuch(nullptr);
        Window->dateVon->SetText(QString::fromLatin1(von));
        Window->dateBis->SetText(QString::fromLatin1(bis));
    }

    std::vector<TRow> Rows()
    {
        TQuery query(nullptr);
        query.SetDatabaseName(QStringLiteral("Kasse"));
        query.SQL() << QStringLiteral("select * from Kasse order by KS_LfdNr");
        query.Open();
        std::vector<TRow> rows;
        auto f = [&](const char *name) { return query.FieldByName(QString::fromLatin1(name)); };
        for (; !query.Eof(); query.Next())
            rows.push_back({FormatDateTime(QStringLiteral("dd.mm.yyyy"), f("KS_Datum")->AsDateTime()),
                            f("KS_Buchungstext")->AsString(), Fixed(f("KS_Eingang")->AsFloat()),
                            Fixed(f("KS_Ausgang")->AsFloat()), Fixed(f("KS_MwstProz")->AsFloat()),
                            Fixed(f("KS_MwstBetrag")->AsFloat()), f("KS_BelegNr")->AsInteger(),
                            f("KS_Whrg")->AsString(), Fixed(f("KS_Bestand")->AsFloat())});
        return rows;
    }

    // For a test that ends the program, in its child process: the main window with the test switch on, as the
    // settings would set it.
    TfrmKassenEing *OpenMainWindowInTestMode()
    {
        Module = Book->CreateModule();
        Testmodus = true;
        auto *main = new TfrmKassenEing(nullptr);
        main->Show();
        Application->ProcessMessages();
        if (!main->Activated())
            main->FormActivate(main);
        return main;
    }
    // No booking of the standard ones (all before 2000) is left.
    static bool StandardBookingsReplaced()
    {
        TQuery count(nullptr);
        count.SetDatabaseName(QStringLiteral("Kasse"));
        count.SQL() << QStringLiteral("select count(*) as N from Kasse where KS_Datum < '2000-01-01'");
        count.Open();
        return count.FieldByName(QStringLiteral("N"))->AsInteger() == 0;
    }

    std::unique_ptr<TCashBook> Book = std::make_unique<TCashBook>();
    std::unique_ptr<TDataModule2> Module;
    TfrmZufallBuch *Window = nullptr;
};

// The test source, recording the range of every whole number drawn.
class TRecordingRandom : public IRandomService
{
public:
    Integer Random(Integer range) override
    {
        Ranges.push_back(range);
        return Inner.Random(range);
    }
    Extended RandomFloat() override { return Inner.RandomFloat(); }
    void Randomize() override { Inner.Randomize(); }
    void SetSeed(Integer seed) override { Inner.SetSeed(seed); }
    Integer Seed() const override { return Inner.Seed(); }

    TTestRandom Inner;
    std::vector<Integer> Ranges;
};

// The amounts the run draws after seeding from the clock: the test source's numbers scaled to the range.
std::vector<Extended> Amounts(int count, Extended low, Extended high)
{
    TTestRandom source;
    source.Randomize();
    std::vector<Extended> amounts;
    for (int i = 0; i < count; ++i)
        amounts.push_back(std::clamp(source.RandomFloat() * high, low, high));
    return amounts;
}

TEST_F(RandomBookings, SeededRunGivesTheseRows)
{
    AddFourTexts();
    Start("30.01.26", "02.02.26");
    // Per day the count less one, then per booking the text's place less one among the texts between the
    // first and the last.
    kbtest::RandomSource().Queue({1, 0, 1, 0, 1, 2, 0, 0, 1, 0, 0});
    ASSERT_TRUE(Window->RunGeneration());

    const std::vector<Extended> a = Amounts(7, 0.5L, 100);
    auto receipt = [&](const char *date, int i, int beleg) {
        return TRow{QString::fromLatin1(date),
                    QStringLiteral("Bareinnahme"),
                    Fixed(Currency(a[size_t(i)]).ToDouble()),
                    Fixed(0),
                    Fixed(16),
                    Fixed(double(16 * a[size_t(i)] * 0.01L)),
                    beleg,
                    QStringLiteral("DM"),
                    Fixed(0)};
    };
    auto payment = [&](const char *date, int i, int beleg) {
        return TRow{QString::fromLatin1(date),
                    QStringLiteral("Porto"),
                    Fixed(0),
                    Fixed(Currency(a[size_t(i)]).ToDouble()),
                    Fixed(0),
                    Fixed(0),
                    beleg,
                    QStringLiteral("DM"),
                    Fixed(0)};
    };
    const std::vector<TRow> expected{
        {QStringLiteral("30.01.2026"), QStringLiteral("Anfangsbestand"), Fixed(200), Fixed(0), Fixed(0), Fixed(0), 0,
         QStringLiteral("DM"), Fixed(0)},
        receipt("30.01.2026", 0, 1),
        payment("30.01.2026", 1, 2),
        payment("31.01.2026", 2, 3),
        receipt("01.02.2026", 3, 1),
        receipt("01.02.2026", 4, 2),
        payment("01.02.2026", 5, 3),
        receipt("02.02.2026", 6, 4),
    };
    EXPECT_EQ(Rows(), expected);
    EXPECT_FALSE(Module->Database1->InTransaction());
    EXPECT_FALSE(Window->Running());
}

TEST_F(RandomBookings, DaysTextsAndRanges)
{
    struct Case
    {
        const char *name;
        bool twoTexts;
        const char *von, *bis;
        const char *maxTag; // nullptr: as the window starts
        int perDayRange;    // the range the count of a day is drawn from
        int rows;           // the opening booking included; -1: not fixed
    };
    const Case cases[] = {
        {"one booking a day", false, "30.01.26", "02.02.26", "1", 1, 5},
        {"a count above the range is read as 100", false, "01.03.26", "01.03.26", "250", 100, -1},
        {"a count below the range is read as 1", false, "01.03.26", "02.03.26", "0", 1, 3},
        {"two texts: every booking takes the second", true, "30.01.26", "05.02.26", nullptr, 10, -1},
        {"a single day", false, "02.02.26", "02.02.26", "1", 1, 2},
    };
    auto recording = std::make_shared<TRecordingRandom>();
    const auto previous = Services::InstallRandom(recording);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Renew();
        recording->Ranges.clear();
        if (c.twoTexts)
            AddTexts({QStringLiteral("Anfangsbestand;0;E"), QStringLiteral("Porto;7;A")});
        else
            AddFourTexts();
        Start(c.von, c.bis);
        if (c.maxTag)
            Window->maxTag->SetText(QString::fromLatin1(c.maxTag));
        ASSERT_TRUE(Window->RunGeneration());
        const std::vector<TRow> rows = Rows();
        if (c.rows >= 0) {
            EXPECT_EQ(int(rows.size()), c.rows);
        }
        if (c.perDayRange > 0) {
            ASSERT_FALSE(recording->Ranges.empty());
            EXPECT_EQ(recording->Ranges.front(), c.perDayRange);
        } else {
            EXPECT_TRUE(recording->Ranges.empty());
        }
        EXPECT_EQ(rows.front().Text, QStringLiteral("Anfangsbestand"));
        for (size_t i = 1; i < rows.size(); ++i) {
            EXPECT_TRUE(rows[i].Text == u"Bareinnahme" || rows[i].Text == u"Porto")
                << i << ": neither the first nor the last text is drawn";
            if (c.twoTexts) {
                EXPECT_EQ(rows[i].Text, QStringLiteral("Porto"));
                EXPECT_EQ(rows[i].Rate, Fixed(7));
            }
        }
    }
    Services::InstallRandom(previous);
}

TEST_F(RandomBookings, ChecksRefuseBeforeAnythingIsTouched)
{
    struct Case
    {
        const char *name;
        QStringList texts;
        const char *von, *bis;
        QString message;
        // The amounts typed; nullptr keeps the window's.
        const char *wertMin = nullptr, *wertMax = nullptr, *anfBestand = nullptr;
    };
    const QStringList four{QStringLiteral("Anfangsbestand;0;E"), QStringLiteral("Bareinnahme;16;E"),
                           QStringLiteral("Porto;0;A"), QStringLiteral("Zinsen;0;E")};
    const Case cases[] = {
        {"no booking text", {}, "30.01.26", "02.02.26", SZufallZuWenigTexte},
        {"one booking text", {QStringLiteral("Porto;0;A")}, "30.01.26", "02.02.26", SZufallZuWenigTexte},
        {"an empty booking text",
         {QStringLiteral("Bareinnahme;16;E"), QStringLiteral(";0;A"), QStringLiteral("Porto;0;A")},
         "30.01.26",
         "02.02.26",
         SZufallLeererText},
        {"a mistyped start", four, "31.02.26", "02.02.26", Format(SZufallKeinDatum, {QStringLiteral("Von")})},
        {"a mistyped end", four, "30.01.26", "00.13.26", Format(SZufallKeinDatum, {QStringLiteral("Bis")})},
        // A reversed period or range replaced the whole book by the opening booking and reported success.
        {"an end a day before the start", four, "02.02.26", "01.02.26",
         Format(SZufallBisVorVon, {QStringLiteral("Bis"), QStringLiteral("Von")})},
        {"an end years before the start", four, "31.12.01", "01.01.00",
         Format(SZufallBisVorVon, {QStringLiteral("Bis"), QStringLiteral("Von")})},
        {"a lowest amount above the highest", four, "30.01.26", "02.02.26",
         Format(SZufallBereichVertauscht, {QStringLiteral("Wertebereich Von"), QStringLiteral("Wertebereich Bis")}),
         "100,01", "100"},
        // Amounts the booking window refuses, or that overflow the money type (before: bookings of -50, or a
        // generic floating-point message after every booking was deleted).
        {"a negative range", four, "30.01.26", "02.02.26",
         Format(SZufallBetragNegativ, {QStringLiteral("Wertebereich Von")}), "-100", "-50"},
        {"a negative end of the range", four, "30.01.26", "02.02.26",
         Format(SZufallBetragNegativ, {QStringLiteral("Wertebereich Bis")}), "0", "-50"},
        {"an end of the range of 0", four, "30.01.26", "02.02.26",
         Format(SZufallBetragNull, {QStringLiteral("Wertebereich Bis")}), "0", "0"},
        {"an end of the range of 10^15", four, "30.01.26", "02.02.26",
         Format(SZufallBetragZuGross, {QStringLiteral("Wertebereich Bis"), QStringLiteral("9.999.999.999,99")}), "1",
         "1000000000000000"},
        // The bound of every booking's amount (before: a bound of its own, a thousand times lower).
        {"a start of the range just above the largest amount", four, "30.01.26", "02.02.26",
         Format(SZufallBetragZuGross, {QStringLiteral("Wertebereich Von"), QStringLiteral("9.999.999.999,99")}),
         "10000000000", "10000000000"},
        {"an end of the range a cent above the largest amount", four, "30.01.26", "02.02.26",
         Format(SZufallBetragZuGross, {QStringLiteral("Wertebereich Bis"), QStringLiteral("9.999.999.999,99")}), "1",
         "10000000000"},
        {"a negative opening balance", four, "30.01.26", "02.02.26",
         Format(SZufallBetragNegativ, {QStringLiteral("Anfangsbestand")}), nullptr, nullptr, "-200"},
        {"an opening balance of 10^15", four, "30.01.26", "02.02.26",
         Format(SZufallBetragZuGross, {QStringLiteral("Anfangsbestand"), QStringLiteral("9.999.999.999,99")}), nullptr,
         nullptr, "1000000000000000"},
        {"an opening balance a cent above the largest amount", four, "30.01.26", "02.02.26",
         Format(SZufallBetragZuGross, {QStringLiteral("Anfangsbestand"), QStringLiteral("9.999.999.999,99")}), nullptr,
         nullptr, "10000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Renew();
        AddTexts(c.texts);
        Start(c.von, c.bis);
        for (auto [edit, text] : {std::pair{Window->wertMin, c.wertMin}, std::pair{Window->wertMax, c.wertMax},
                                  std::pair{Window->anfBestand, c.anfBestand}})
            if (text)
                edit->SetText(QString::fromLatin1(text));
        const std::vector<TRow> before = Rows();
        kbtest::Dialogs().ExpectMessageDlg(c.message, mtError, {mbOK}, mrOk);
        EXPECT_FALSE(Window->RunGeneration());
        EXPECT_EQ(Rows(), before);
        EXPECT_TRUE(Module->dsKasse->Active()) << "the main window's month view stays open";
        EXPECT_TRUE(Window->OKBtn->Enabled());
        EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0);
    }
}

TEST_F(RandomBookings, AnEngineErrorGivesEveryBookingBack)
{
    AddFourTexts();
    Start("30.01.26", "02.02.26");
    const std::vector<TRow> before = Rows();
    ASSERT_GT(before.size(), 5u);
    int posts = 0;
    Window->tblKasse->BeforePost = [&](TDataSet *) {
        if (++posts == 4)
            throw EDatabaseError(QStringLiteral("Schreibfehler"));
    };
    EXPECT_THROW(Window->RunGeneration(), EDatabaseError);
    EXPECT_EQ(posts, 4);
    EXPECT_FALSE(Module->Database1->InTransaction());
    EXPECT_EQ(Rows(), before);
    EXPECT_TRUE(Module->dsKasse->Active()) << "the main window's month view is open again";
    EXPECT_TRUE(Window->OKBtn->Enabled());
    EXPECT_TRUE(Window->CancelBtn->Enabled());
    EXPECT_FALSE(Window->ProgressBar1->Visible());
    bool canClose = true;
    Window->FormCloseQuery(Window, canClose);
    EXPECT_TRUE(canClose);
}

TEST_F(RandomBookings, WhileRunningTheWindowCannotBeLeftOrStartedAgain)
{
    AddFourTexts();
    Start("30.01.26", "30.01.26");
    kbtest::RandomSource().Queue({0, 0});
    bool checked = false;
    Window->tblKasse->AfterPost = [&](TDataSet *) {
        if (checked || Window->tblKasse->RecordCount() < 2)
            return;
        checked = true;
        EXPECT_FALSE(Window->OKBtn->Enabled());
        EXPECT_FALSE(Window->CancelBtn->Enabled());
        bool canClose = true;
        Window->FormCloseQuery(Window, canClose);
        EXPECT_FALSE(canClose);
        EXPECT_FALSE(Window->RunGeneration()) << "a second OK does not nest a run";
    };
    ASSERT_TRUE(Window->RunGeneration());
    EXPECT_TRUE(checked);
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(RandomBookings, TheLargestAmountsAreTaken)
{
    // The edges of the checks: 0 at the start of the range and the largest amount at both ends and as the opening
    // balance, which the booking window's amount fields show.
    AddFourTexts();
    Start("30.01.26", "30.01.26");
    Window->wertMin->SetText(QStringLiteral("0"));
    Window->wertMax->SetText(QStringLiteral("9999999999,99"));
    Window->anfBestand->SetText(QStringLiteral("9999999999,99"));
    kbtest::RandomSource().Queue({0, 0});
    ASSERT_TRUE(Window->RunGeneration());
    const std::vector<TRow> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].In, Fixed(9999999999.99));
}

TEST_F(RandomBookings, ABookWhoseBalanceWouldLeaveItsBoundIsNeverStored)
{
    // Every booking a receipt of the largest amount on one day: nine of them after an opening balance of 200 reach
    // 90.000.000.199,91, the tenth would take the balance past 99.999.999.999,99 (before: stored, and the next
    // start's recalculation summed balances that no window and no report shows whole).
    struct Case
    {
        const char *name;
        int bookings;
        QString message; // empty: generated
    };
    const Case cases[] = {
        {"nine receipts stay within", 9, {}},
        {"the tenth receipt leaves the bound", 10,
         Format(SZufallBestandZuGross,
                {BestandZuGrossMeldung(QStringLiteral("DM"), EncodeDate(2026, 3, 1), C("100000000199,9"))})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Renew();
        AddTexts({QStringLiteral("Anfangsbestand;0;E"), QStringLiteral("Bareinnahme;16;E")});
        Start("01.03.26", "01.03.26");
        Window->maxTag->SetText(QStringLiteral("100"));
        Window->wertMin->SetText(QStringLiteral("9999999999,99"));
        Window->wertMax->SetText(QStringLiteral("9999999999,99"));
        // The count of the day less one, then the place of each booking's text.
        std::vector<Integer> draws{c.bookings - 1};
        draws.resize(size_t(c.bookings) + 1, 0);
        kbtest::RandomSource().Queue(draws);
        const std::vector<TRow> before = Rows();
        if (c.message.isEmpty()) {
            ASSERT_TRUE(Window->RunGeneration());
            EXPECT_EQ(Rows().size(), size_t(c.bookings) + 1);
            continue;
        }
        kbtest::Dialogs().ExpectMessageDlg(c.message, mtError, {mbOK}, mrOk);
        EXPECT_FALSE(Window->RunGeneration());
        EXPECT_EQ(Rows(), before) << "every booking as it was";
        EXPECT_FALSE(Module->Database1->InTransaction());
        EXPECT_TRUE(Module->dsKasse->Active()) << "the main window's month view is open again";
        EXPECT_TRUE(Window->OKBtn->Enabled());
        EXPECT_FALSE(Window->ProgressBar1->Visible());
        EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0);
    }
}

TEST_F(RandomBookings, WindowAsShown)
{
    AddFourTexts();
    Start("30.01.26", "02.02.26");
    Window->Show();
    Application->ProcessMessages();
    EXPECT_EQ(Window->ClientWidth(), 435);
    EXPECT_EQ(Window->ClientHeight(), 363);
    EXPECT_EQ(Window->maxTag->Text(), QStringLiteral("10"));
    EXPECT_EQ(Window->wertMin->Value(), 0.5);
    EXPECT_EQ(Window->wertMax->Value(), 100);
    EXPECT_EQ(Window->anfBestand->Value(), 200);
    kbtest::SaveScreenshot(Window, QStringLiteral("zufallbuch.png"));
}

TEST_F(RandomBookings, TheRunEndsTheProgramFromTheMainWindowsMenu)
{
    // In a child process: the end of the program cannot be taken back.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AddFourTexts();
    EXPECT_EXIT(
        {
            TfrmKassenEing *main = OpenMainWindowInTestMode();
            if (!main->Zufallsbuchungen1->Visible())
                std::_Exit(4);
            kbtest::Dialogs().ExpectMessageBox(SZufallAbgeschlossen, Application->Title(), MB_OK, IDOK);
            QTimer::singleShot(0, [] {
                auto *window = dynamic_cast<TfrmZufallBuch *>(Screen->ActiveForm());
                if (!window)
                    std::_Exit(5);
                window->dateVon->SetText(QStringLiteral("30.01.26"));
                window->dateBis->SetText(QStringLiteral("31.01.26"));
                window->OKBtn->Click();
            });
            main->Zufallsbuchungen1->Click();
            // A loop that was not told to end would run this and end the process with another code.
            QTimer::singleShot(0, [] { std::_Exit(6); });
            Application->Run();
            std::_Exit(StandardBookingsReplaced() && kbtest::Dialogs().PendingCount() == 0 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RandomBookings, AfterAClickOnOKTheClosingMessageTakesTheUsersEnter)
{
    // Before: with OK clicked by the mouse, the closing message box showed black, took no key and no click, and the
    // program had to be killed. Here the real message box is answered with Enter as a user does.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AddFourTexts();
    EXPECT_EXIT(
        {
            TfrmKassenEing *main = OpenMainWindowInTestMode();
            InstallFormMessageDialogs();
            QTimer::singleShot(0, [main] {
                auto *window = dynamic_cast<TfrmZufallBuch *>(Screen->ActiveForm());
                if (!window)
                    std::_Exit(5);
                window->dateVon->SetText(QStringLiteral("30.01.26"));
                window->dateBis->SetText(QStringLiteral("31.01.26"));
                // Each round of the event loop looks for the message box; Enter is typed once, and a box still
                // showing a hundred rounds later took no key.
                auto *answer = new QTimer;
                auto *rounds = new int(-1);
                QObject::connect(answer, &QTimer::timeout, [rounds, window, main] {
                    TCustomForm *box = Screen->ActiveForm();
                    if (!box || box == window || box == main)
                        return;
                    if (*rounds < 0) {
                        *rounds = 0;
                        controltest::TypeKey(box, Qt::Key_Return);
                    } else if (++*rounds > 100) {
                        std::_Exit(7);
                    }
                });
                answer->start(0);
                controltest::ClickAt(window->OKBtn->Widget(), QPoint(10, 10));
            });
            main->Zufallsbuchungen1->Click();
            QTimer::singleShot(0, [] { std::_Exit(6); });
            Application->Run();
            std::_Exit(StandardBookingsReplaced() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
