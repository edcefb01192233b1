// The screenshot harness on a small form of standard controls: later windows are looked at the same way.
#include "tests/support/Screenshot.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Grids.h"
#include "platform/controls/Mask.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/FontEngine.h"
#include "tests/support/TestEnvironment.h"

#include <QFileInfo>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The parent doubles as the constructor's owner argument, so callers never free what they get
// back; the test's one form->Free() ends it. Returning the typed pointer lets a caller set a
// caption in the same expression.
template <class T> T *Place(TWinControl *parent, Integer left, Integer top, Integer width, Integer height)
{
    auto *control = new T(parent);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
}

} // namespace

// The probes near the end repeat coordinates given to Place here. Moving or resizing the edit,
// list, shape, panel or progress bar means changing its probe too.
TEST(Screenshot, ASmallFormOfStandardControlsRendersToPngWithEachControlInPlace)
{
    auto *form = new TForm(nullptr);
    form->SetCaption(QStringLiteral("Buchung"));
    form->SetBounds(40, 40, 420, 330);
    form->Font()->SetName(QStringLiteral("Arial"));
    form->Font()->SetHeight(-11);
    auto *menu = new TMainMenu(form);
    for (const char *caption : {"&Datei", "&Extras", "&Hilfe"}) {
        auto *item = new TMenuItem(form);
        item->SetCaption(QString::fromUtf8(caption));
        menu->Items()->Add(item);
    }
    form->SetMenu(menu);

    // The width of 0 is a placeholder: alTop stretches the panel across the form. The probe at
    // (400, 30) relies on that and on the height of 36.
    auto *panel = Place<TPanel>(form, 0, 0, 0, 36);
    panel->SetAlign(alTop);
    panel->SetCaption(QStringLiteral("Orvia Kontoria Kassenbuch"));
    Place<TLabel>(form, 8, 46, 40, 16)->SetCaption(QStringLiteral("&Tag:"));
    auto *day = Place<TComboBox>(form, 60, 44, 60, 22);
    for (int d = 1; d <= 31; ++d)
        day->Items()->Add(QString::number(d));
    // The index counts from 0, so 14 shows "15", the day of the date entered below.
    day->SetItemIndex(14);
    Place<TLabel>(form, 130, 46, 40, 16)->SetCaption(QStringLiteral("Text:"));
    Place<TEdit>(form, 170, 44, 150, 22)->SetText(QStringLiteral("Büromaterial"));
    Place<TLabel>(form, 8, 76, 50, 16)->SetCaption(QStringLiteral("Datum:"));
    auto *date = Place<TMaskEdit>(form, 60, 74, 90, 22);
    // The mask is set before the text, so that the text is taken under it. The text includes its
    // separators, as the 1 in the mask's middle field keeps literals in the value.
    date->SetEditMask(QStringLiteral("!99/99/9999;1; "));
    date->SetText(QStringLiteral("15.03.1999"));
    auto *receipt = Place<TLabel>(form, 170, 76, 60, 16);
    receipt->SetCaption(QStringLiteral("Eingang:"));
    receipt->Font()->SetColor(clBlue);
    Place<TCheckBox>(form, 250, 76, 140, 18)->SetCaption(QStringLiteral("Monat abgeschlossen"));
    auto *side = Place<TRadioGroup>(form, 8, 104, 150, 64);
    side->SetCaption(QStringLiteral("Seite"));
    side->Items()->Add(QStringLiteral("Eingang"));
    side->Items()->Add(QStringLiteral("Ausgang"));
    side->SetItemIndex(0);
    auto *grid = Place<TStringGrid>(form, 170, 104, 230, 96);
    // Three columns of 70 pixels take 210 of the 230 available, but six rows of 18 need 108 and
    // the grid is 96 high, so not every row fits.
    grid->SetColCount(3);
    grid->SetRowCount(6);
    grid->SetDefaultColWidth(70);
    grid->SetDefaultRowHeight(18);
    grid->SetCells(0, 0, QStringLiteral("Nr."));
    grid->SetCells(1, 0, QStringLiteral("Datum"));
    grid->SetCells(2, 0, QStringLiteral("Betrag"));
    grid->SetCells(1, 1, QStringLiteral("15.03.1999"));
    grid->SetCells(2, 1, QStringLiteral("12,50"));
    auto *shape = Place<TShape>(form, 8, 180, 30, 30);
    shape->SetShape(stCircle);
    shape->Brush()->SetColor(clRed);
    Place<TBevel>(form, 50, 180, 110, 30)->SetShape(bsFrame);
    auto *progress = Place<TProgressBar>(form, 170, 210, 230, 16);
    progress->SetPosition(45);
    auto *list = Place<TListBox>(form, 8, 220, 150, 50);
    list->Items()->Add(QStringLiteral("Miete"));
    list->Items()->Add(QStringLiteral("Porto"));
    auto *ok = Place<TBitBtn>(form, 236, 240, 80, 25);
    ok->SetKind(bkOK);
    auto *cancel = Place<TButton>(form, 320, 240, 80, 25);
    cancel->SetCaption(QStringLiteral("Abbrechen"));

    // The picture is read back from the saved file, so the checks below judge the PNG as written
    // and not the live widget. Converting it to one pixel format makes the colour lookups
    // independent of how it was stored.
    const QString path = kbtest::SaveScreenshot(form, QStringLiteral("controls_form"));
    ASSERT_FALSE(path.isEmpty());
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    // The image is the form's widget: its client area with the menu bar above it.
    EXPECT_EQ(image.width(), form->ClientWidth());
    EXPECT_EQ(image.height(), form->Widget()->height());
    // What the image has beyond the client height is the menu bar. It must be above zero, or the
    // probes could not tell a correct offset from a missing one.
    const int bar = image.height() - form->ClientHeight();
    ASSERT_GT(bar, 0);
    // Each control is drawn at its place in the client area, below the bar: an image without the bar's offset
    // (or a blank one) misses the circle, the edit's and the list's white and the panel.
    const auto at = [&](int x, int y) { return QColor(image.pixel(x, bar + y)).name(); };
    // Coordinates are in the form's client area; the lookup adds the bar. The name goes into the
    // failure trace.
    struct Probe
    {
        const char *name;
        int x, y;
        TColor color;
    };
    // Each point keeps clear of text and borders. For the list at (8, 220), 150 by 50, the point
    // (148, 260) is ten pixels from the right and bottom edges.
    const Probe probes[] = {
        {"middle of the red circle", 8 + 15, 180 + 15, clRed},
        {"inside the edit, right of its text", 170 + 140, 44 + 11, clWindow},
        {"inside the list, right of its items", 8 + 140, 220 + 40, clWindow},
        {"the panel above the controls", 400, 30, clBtnFace},
    };
    for (const Probe &p : probes) {
        SCOPED_TRACE(p.name);
        // Both sides become "#rrggbb" names, which read well in a failure. ColorToQColor resolves
        // system colours such as clWindow, so no fixed value is assumed for them.
        EXPECT_EQ(at(p.x, p.y), ColorToQColor(p.color).name());
    }
    // The progress bar at 45 is filled on its left part only.
    EXPECT_NE(at(170 + 20, 210 + 8), at(170 + 210, 210 + 8));
    form->Free();
    // Lets events still queued after the form is freed run here and not during a later test.
    Application->ProcessMessages();
}
