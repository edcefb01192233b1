// The application's speed bars stay where their windows put them: none may be dragged to another edge, and a
// stored layout cannot move one.
#include "tests/app/CashBookFixture.h"
#include "tests/controls/MouseMessages.h"
#include "tests/support/TestEnvironment.h"

#include "app/charts/GrafAusw.h"
#include "app/charts/Grafik.h"
#include "app/core/About.h"
#include "app/core/BuchText.h"
#include "app/core/KassenAB.h"
#include "app/core/KassenEing.h"
#include "app/core/NeuMonat.h"
#include "app/reports/Einlesen.h"
#include "app/reports/Exportieren.h"
#include "app/reports/KabuDr.h"
#include "app/reports/Sichern.h"
#include "controls/SpeedBar.h"
#include "platform/rtl/IniFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace apptest;
using namespace controltest;

namespace {

// Looks through the components the form owns, so a bar is found wherever it sits in the window.
// The pointers belong to the form and are invalid once it is freed.
std::vector<TSpeedBar *> SpeedBarsOf(const TComponent *form)
{
    std::vector<TSpeedBar *> bars;
    for (Integer i = 0; i < form->ComponentCount(); ++i)
        if (auto *bar = dynamic_cast<TSpeedBar *>(form->Components(i)))
            bars.push_back(bar);
    return bars;
}

// Every window of the program that carries a speed bar.
// The chart selection takes its period from the main window.
TfrmGrafikAuswahl *NewChartSelection()
{
    // Needed while the selection is being constructed and freed right after; the caller receives
    // the selection alone and has to free it.
    auto *main = new TfrmKassenEing(nullptr);
    auto *selection = new TfrmGrafikAuswahl(nullptr);
    main->Free();
    return selection;
}

struct WindowCase
{
    const char *name;
    std::function<TForm *()> create;
};

TEST(ApplicationSpeedBars, StayAtTheirEdge)
{
    // The windows work on the tables of this module, so it has to exist before the first is
    // created and outlive the last.
    TCashBook book;
    const auto module = book.CreateModule();
    ASSERT_TRUE(module->DatabaseFound());
    const WindowCase windows[] = {
        {"main booking window", [] { return new TfrmKassenEing(nullptr); }},
        {"new month",
         [] { return new TfrmNeuerMonat(nullptr, QStringLiteral("1999"), QStringLiteral("Oktober"), 10); }},
        {"opening balance", [] { return new TfrmKassenAB(nullptr); }},
        {"booking texts", [] { return new TfrmBuchText(nullptr); }},
        {"about", [] { return new TfrmAbout(nullptr); }},
        {"backup", [] { return new TfrmSichern(nullptr); }},
        {"restore", [] { return new TfrmSicherungEinlesen(nullptr); }},
        {"export", [] { return new TfrmExport(nullptr); }},
        {"report selection", [] { return new TfrmKabuDr(nullptr); }},
        {"chart selection", [] { return NewChartSelection(); }},
        // Owned by the selection, which goes with it.
        {"chart evaluation",
         [] {
             // The selection is taken over before the evaluation window is built from it. As its
             // owner, the selection must stay alive as long as that window.
             TfrmGrafikAuswahl *selection = NewChartSelection();
             selection->AuswahlUebernehmen();
             return new TfrmGrafischeAuswertung(selection);
         }},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const WindowCase &w : windows) {
        SCOPED_TRACE(w.name);
        TForm *form = w.create();
        const std::vector<TSpeedBar *> bars = SpeedBarsOf(form);
        // A window without bars would skip the loop below and pass without having tested anything.
        EXPECT_FALSE(bars.empty());
        for (TSpeedBar *bar : bars) {
            SCOPED_TRACE(bar->Name().toStdString());
            EXPECT_FALSE(bar->Options().Contains(sbAllowDrag));
            const TAlign align = bar->Align();
            const TRect bounds = bar->BoundsRect();

            // Pressed on the bar and carried to the middle of the opposite edge.
            const TRect client = form->ClientRect();
            // Bars at the bottom or right aim 5 pixels inside the left edge at half height, the
            // others 5 pixels inside the lower right corner: (595, 395) in a client area of 600 by
            // 400. The detour over screen coordinates turns the point into the bar's own, which
            // the mouse messages expect.
            const TPoint target = bar->ScreenToClient(form->ClientToScreen(
                align == alBottom || align == alRight ? TPoint{5, client.Height() / 2}
                                                      : TPoint{client.Width() - 5, client.Height() - 5}));
            Press(bar, 2, 2);
            Move(bar, target.X, target.Y);
            EXPECT_FALSE(bar->Dragging());
            // The drag would take effect on release, so edge and bounds are compared after it.
            Release(bar, target.X, target.Y);
            EXPECT_EQ(bar->Align(), align);
            EXPECT_EQ(bar->BoundsRect(), bounds);

            // A stored layout naming another edge is not followed.
            TIniFile ini(dir.filePath(QStringLiteral("layout.ini")));
            // Picks an edge the bar does not have: left for a bar at the top, top for any other.
            // Otherwise an obeyed layout would look the same as an ignored one.
            ini.WriteInteger(QStringLiteral("Bar"), QStringLiteral("Position"),
                             Integer(alTop == align ? alLeft : alTop));
            bar->RestoreLayout(&ini, QStringLiteral("Bar"));
            EXPECT_EQ(bar->Align(), align);
        }
        // Read before the form is freed, as it cannot be asked afterwards. The form goes first,
        // because freeing the owner would take the form with it and leave a second Free on a dead
        // object. Of these windows, the chart evaluation is the one created with an owner.
        auto *owner = dynamic_cast<TForm *>(form->Owner());
        form->Free();
        if (owner)
            owner->Free();
    }
}

} // namespace
