// The main window under a window manager, clicked as a person clicks: the first click after a choice from a
// drop-down list must work, and a print preview must keep its owner from a second "Druck".
#include "tests/desktop/DesktopProgram.h"

#include "app/core/KasseGlobal.h"
#include "app/core/KassenEing.h"
#include "app/reports/KabuDr.h"

#include "report/RepPreview.h"
#include "report/RepStandardPreview.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace desktop;

namespace {

// Opens a combo box's list with a click on its button and clicks the item. The combo box is looked up when the
// step runs: the windows do not exist before the program starts.
void ChooseFromList(TScenario &Scenario, const QString &What, std::function<TWinControl *()> Combo, const QString &Item)
{
    Scenario
        .Step(
            QStringLiteral("%1 to take a click").arg(What),
            [Combo] { return Combo()->Enabled() && Ready(GetParentForm(Combo())); },
            [Combo] { ClickControl(Combo(), QPoint(Combo()->Width() - 8, Combo()->Height() / 2)); })
        .Step(
            QStringLiteral("the list of %1 to open").arg(What),
            [Combo, Item] { return !ListItemCentre(WidgetOf(Combo()), Item).isNull(); },
            [Combo, Item] { ClickAt(ListItemCentre(WidgetOf(Combo()), Item)); })
        .Step(
            QStringLiteral("%1 to show %2").arg(What, Item),
            [Combo, Item] { return !ListShowing(WidgetOf(Combo())) && Combo()->Text().trimmed() == Item; }, [] {});
}

} // namespace

TEST(MainWindow, FirstClickAfterChoosingFromAListWorks)
{
    TDesktopProgram program(TDesktopProgram::StandardBook);
    TfrmKassenEing *&window = frmKassenEing;
    TScenario scenario;
    scenario.Step(
        "the main window", [&] { return program.MainWindowReady(); }, [] {});
    ChooseFromList(
        scenario, QStringLiteral("\"Jahr:\""), [&] { return window->KSJahr; }, QStringLiteral("1999"));
    ChooseFromList(
        scenario, QStringLiteral("\"Monat:\""), [&] { return window->KSMonat; }, QStringLiteral("September"));
    scenario
        .Step(
            "September 1999 in the grid",
            [&] { return program.MainWindowReady() && window->DBGrid1->DataSource()->DataSet()->RecordCount() == 4; },
            [&] { ClickControl(window->btnNeu->Button()); })
        .Step(
            "the one click on \"Neu\" after the list closed to start a booking",
            [&] { return window->EingabeModus() == 1 && HasFocus(window->KSTag); },
            [&] {
                Screenshot(QStringLiteral("new-booking-after-list"));
                ClickControl(window->btnAbbruch->Button());
            },
            5000)
        .Step(
            "the one click on \"Abbruch\" to end the input", [&] { return window->btnNeu->Enabled(); },
            [&] { program.End(); }, 5000);
    scenario.Start();
    ASSERT_TRUE(program.Startup().Start());
    program.Startup().Run();
    EXPECT_TRUE(scenario.Finished());
}

TEST(MainWindow, PreviewKeepsItsOwnerFromASecondPrint)
{
    TDesktopProgram program(TDesktopProgram::StandardBook);
    TfrmKassenEing *&window = frmKassenEing;
    int releases = 0;
    TScenario scenario;
    program.PrintAllBookings(scenario);
    scenario
        .Step(
            "the preview with its pages", [] { return PreviewFinished(); },
            [&] {
                Screenshot(QStringLiteral("preview"));
                // The preview fills the screen: the user brings the main window up through the window manager.
                RaiseWindow(WidgetOf(window));
            })
        .Step(
            "the main window raised above the preview",
            [&] { return StackIndex(WidgetOf(window)) > StackIndex(WidgetOf(ShownForm<TRepStandardPreview>())); },
            [&] {
                releases = ButtonReleases();
                ClickControl(window->btnDruck->Button());
            })
        .Step(
            "the click on the main window's \"Druck\" to arrive", [&] { return ButtonReleases() > releases; },
            [&] {
                Screenshot(QStringLiteral("second-druck"));
                if (ShownForm<TfrmKabuDr>())
                    Abandon(QStringLiteral("a second \"Druck\" while the preview showed opened the report selection"));
                EXPECT_TRUE(ShownForm<TRepStandardPreview>()) << "the preview closed";
            })
        .Step(
            "the preview still showing", [] { return ShownForm<TRepStandardPreview>(); },
            // Its "Schliessen" lies outside the main window.
            [] { ClickControl(ShownForm<TRepStandardPreview>()->ExitButton); })
        .Step(
            "the preview to close and the main window to take clicks",
            [&] { return !ShownForm<TRepStandardPreview>() && program.MainWindowReady(); },
            [&] { ClickControl(window->btnDruck->Button()); })
        .Step(
            "the report selection after the preview closed", [] { return Ready(ShownForm<TfrmKabuDr>()); },
            [] { PressKeys({QStringLiteral("Escape")}); })
        .Step(
            "the report selection to close", [&] { return !ShownForm<TfrmKabuDr>() && program.MainWindowReady(); },
            [&] { program.End(); });
    scenario.Start();
    ASSERT_TRUE(program.Startup().Start());
    program.Startup().Run();
    EXPECT_TRUE(scenario.Finished());
}
