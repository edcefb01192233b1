// The first start and the booking cycle as a typist meets them under a window manager: the opening balance must
// be the window on top and take a date typed with its dots; days typed into the day box must be the days
// booked.
#include "tests/desktop/DesktopProgram.h"

#include "app/core/KasseGlobal.h"
#include "app/core/KassenAB.h"
#include "app/core/KassenEing.h"
#include "app/core/Splash.h"

#include "platform/dbctrls/DBCtrls.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

using namespace desktop;

// Off until the start's second activation is mended: on a slow machine (1 of 6 lane runs on two cores) the
// window manager activates the opening-balance window again after it has the keyboard; its activation handler
// appends the record anew and the date typed meanwhile is lost ("15.11.2001" stays).
TEST(FirstStart, OpeningBalanceComesOnTopAndTakesADateTypedWithDots)
{
    TDesktopProgram program(TDesktopProgram::FirstRun);
    TScenario scenario;
    scenario
        .Step(
            "the opening-balance window with the focus in its date",
            [] {
                auto *opening = ShownForm<TfrmKassenAB>();
                return Ready(opening) && HasFocus(opening->edtDatum);
            },
            [] {
                auto *opening = ShownForm<TfrmKassenAB>();
                QWidget *window = WidgetOf(opening);
                Screenshot(QStringLiteral("opening-balance"));
                if (frmSplashScreen && frmSplashScreen->Showing()) {
                    EXPECT_GT(StackIndex(window), StackIndex(WidgetOf(frmSplashScreen)))
                        << "the window manager stacks the splash above the first question";
                }
                // What a person sees where the window is, against what the window paints.
                EXPECT_GT(VisibleShare(window), 0.9) << "the opening-balance window is not what shows at its place";
                EXPECT_EQ(FocusedXWindow(), XWindowOf(window)) << "the keys go to another window";
                TypeText(QStringLiteral("01.11.2001"));
            })
        // Apart from the Tab, so that a date the keys never reached and one the leaving lost tell apart.
        .Step(
            "the typed date in the date box",
            [] { return ShownForm<TfrmKassenAB>()->edtDatum->Text() == QStringLiteral("01.11.2001"); },
            [] {
                EXPECT_EQ(FocusedXWindow(), XWindowOf(WidgetOf(ShownForm<TfrmKassenAB>())))
                    << "the keyboard went to another window while the date was typed";
                PressKeys({QStringLiteral("Tab")});
            })
        .Step(
            "the focus in the amount", [] { return HasFocus(ShownForm<TfrmKassenAB>()->DBEdit1); },
            [] {
                EXPECT_EQ(ShownForm<TfrmKassenAB>()->edtDatum->Text(), QStringLiteral("01.11.2001"));
                TypeText(QStringLiteral("1000"));
                PressKeys({QStringLiteral("Return")});
            })
        .Step(
            "the opening-balance window closed", [] { return !ShownForm<TfrmKassenAB>(); }, [] {});
    scenario.Start();
    ASSERT_TRUE(program.Startup().Start()) << "the start ended the program";
    EXPECT_TRUE(scenario.Finished());
    EXPECT_TRUE(program.MainWindow()->Visible());
    Screenshot(QStringLiteral("main-window"));
    program.Close();
    EXPECT_EQ(program.Rows(QStringLiteral("Kasse.DB"),
                           QStringLiteral("select KS_Buchungstext, KS_Datum, KS_Eingang, KS_BelegNr from Kasse")),
              QStringList{QStringLiteral("Anfangsbestand|2001-11-01|1000.0|0")});
}

TEST(Booking, DaysTypedIntoTheDayBoxAreTheDaysBooked)
{
    struct TTyped
    {
        const char *Day;
        const char *Text;
    };
    // " 1".." 9" and "10".."31" are the day box's items: a day of one digit must not complete to the first item
    // that starts with it, nor be typed behind the day the box showed.
    const TTyped typed[] = {{"2", "Miete"}, {"7", "Kaffee"}, {"12", "Strom"}};

    TDesktopProgram program(TDesktopProgram::OpeningBalanceOnly);
    TfrmKassenEing *&window = frmKassenEing;
    TScenario scenario;
    scenario.Step(
        "the main window", [&] { return program.MainWindowReady(); }, [&] { ClickControl(window->btnNeu->Button()); });
    for (const TTyped &booking : typed) {
        const QString day = QString::fromLatin1(booking.Day);
        const bool last = &booking == &typed[std::size(typed) - 1];
        scenario
            .Step(
                QStringLiteral("the focus in the day box for day %1").arg(day),
                [&] { return window->KSTag->Enabled() && HasFocus(window->KSTag); },
                [day] {
                    TypeText(day);
                    PressKeys({QStringLiteral("Tab")});
                })
            .Step(
                QStringLiteral("the focus in the booking text after day %1").arg(day),
                [&] { return HasFocus(window->lcbBuText); },
                [&, day, booking] {
                    EXPECT_EQ(window->KSTag->Text().trimmed(), day) << "the day box after typing " << booking.Day;
                    TypeText(QString::fromLatin1(booking.Text));
                    PressKeys({QStringLiteral("Tab")});
                })
            .Step(
                QStringLiteral("the focus in the receipt after %1").arg(QString::fromLatin1(booking.Text)),
                [&] { return HasFocus(window->DBEingang); },
                [] {
                    TypeText(QStringLiteral("10"));
                    PressKeys({QStringLiteral("Return")});
                })
            .Message(QStringLiteral("Weitere Eingabe"), [last](const QString &) {
                // Yes is the default button, No the cancel button.
                PressKeys({last ? QStringLiteral("Escape") : QStringLiteral("Return")});
            });
    }
    scenario.Step(
        "the input closed",
        [&] { return window->btnNeu->Enabled() && !window->btnSpeichern->Enabled() && !MessageForm(); },
        [&] {
            Screenshot(QStringLiteral("three-bookings"));
            program.End();
        });
    scenario.Start();
    ASSERT_TRUE(program.Startup().Start());
    program.Startup().Run();
    EXPECT_TRUE(scenario.Finished());
    program.Close();
    EXPECT_EQ(program.Rows(QStringLiteral("Kasse.DB"),
                           QStringLiteral("select KS_Datum, KS_Buchungstext, KS_Eingang from Kasse "
                                          "where KS_BelegNr > 0 order by KS_LfdNr")),
              (QStringList{QStringLiteral("2001-11-02|Miete|10.0"), QStringLiteral("2001-11-07|Kaffee|10.0"),
                           QStringLiteral("2001-11-12|Strom|10.0")}));
}
