// The random-bookings run of the test mode, from the menu to its closing message and the program's end: the
// message must be painted and answerable, and the program must end when it is answered.
#include "tests/desktop/DesktopProgram.h"

#include "app/core/KasseGlobal.h"
#include "app/core/KassenEing.h"
#include "app/core/ZufallBuch.h"

#include "platform/controls/Forms.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

using namespace desktop;

namespace {

double BlackShare(const QImage &Image)
{
    const QImage image = Image.convertToFormat(QImage::Format_RGB32);
    qint64 black = 0;
    for (int row = 0; row < image.height(); ++row)
        for (int col = 0; col < image.width(); ++col)
            black += (image.pixel(col, row) & 0xffffff) == 0;
    return image.isNull() ? 1 : double(black) / (double(image.width()) * image.height());
}

} // namespace

TEST(RandomBookings, RunToTheClosingMessageAndTheProgramsEnd)
{
    TDesktopProgram program(TDesktopProgram::TestModeBook);
    TScenario scenario;
    scenario
        .Step(
            "the main window with its menu",
            [&] {
                return program.MainWindowReady() &&
                       !MenuBarItemCentre(WidgetOf(program.MainWindow()), QStringLiteral("Datei")).isNull();
            },
            [&] { ClickAt(MenuBarItemCentre(WidgetOf(program.MainWindow()), QStringLiteral("Datei"))); })
        .Step(
            "the file menu", [] { return !OpenMenuItemCentre(QStringLiteral("Zufallsbuchungen")).isNull(); },
            [] { ClickAt(OpenMenuItemCentre(QStringLiteral("Zufallsbuchungen"))); })
        .Step(
            "the random-bookings window", [] { return Ready(ShownForm<TfrmZufallBuch>()); },
            [] {
                // Both dates are today's: one day of bookings. "OK" clicked with the mouse: the run and its
                // closing message then run inside the button's click.
                Screenshot(QStringLiteral("random-bookings"));
                ClickControl(ShownForm<TfrmZufallBuch>()->OKBtn);
            })
        .Message(QStringLiteral("Zufallsbuchungen abgeschlossen"), [](const QString &) {
            QWidget *message = WidgetOf(MessageForm());
            Screenshot(QStringLiteral("closing-message"));
            const QImage shown = GrabScreen(QRect(message->mapToGlobal(QPoint(0, 0)), message->size()));
            EXPECT_LT(BlackShare(shown), 0.5) << "the closing message shows black";
            EXPECT_GT(VisibleShare(message), 0.9) << "the closing message is not what shows at its place";
            PressKeys({QStringLiteral("Return")});
        });
    scenario.Start();
    ASSERT_TRUE(program.Startup().Start());
    // Returns only when the program ends.
    program.Startup().Run();
    // The last step sees the message gone once events are handled again.
    EXPECT_TRUE(WaitUntil([&] { return scenario.Finished(); }, 5000));
    EXPECT_TRUE(Application->Terminated());
    program.Close();

    // The opening booking of 200 with the first text, then the generated ones, all of today.
    const QStringList rows =
        program.Rows(QStringLiteral("Kasse.DB"),
                     QStringLiteral("select KS_Datum, KS_Buchungstext, KS_Eingang, KS_BelegNr from Kasse "
                                    "order by KS_LfdNr"));
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows.first(), QStringLiteral("2001-11-15|Bareinnahme|200.0|0"));
    for (const QString &row : rows)
        EXPECT_TRUE(row.startsWith(QStringLiteral("2001-11-15|"))) << row.toStdString();
}
