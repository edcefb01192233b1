// The speed bar with its sections and items on a form: offsets, orientation, item states, groups built
// in form order, accelerators, hints, scaling and the layout in a settings file.
#include "controls/SpeedBar.h"
#include "controls/Placemnt.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "tests/support/Golden.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The class name is part of the layout's section name in the settings file, TBarForm + SpeedBar1,
// so renaming the class or the bar breaks the comparisons with the fixtures.
class TBarForm : public TForm
{
public:
    explicit TBarForm(TComponent *AOwner) : TForm(AOwner) {}
};

// A test bar that lets the scaling run as a form's change of resolution would.
class TScalableBar : public TSpeedBar
{
public:
    using TSpeedBar::TSpeedBar;
    // The new size is m / d of the old one: (2, 1) doubles. With (1, 1) nothing grows, but the
    // items are snapped to the grid again.
    void Scale(Integer m, Integer d) { ChangeScale(m, d); }
};

struct BarForm
{
    // Owns the bar and the items, which are created with this form as owner; the pointers in tests
    // are valid until it goes.
    std::unique_ptr<TBarForm> form = std::make_unique<TBarForm>(nullptr);
    TScalableBar *bar = nullptr;

    BarForm()
    {
        static_cast<TControl *>(form.get())->SetBounds(0, 0, 300, 200);
        bar = new TScalableBar(form.get());
        bar->SetName(QStringLiteral("SpeedBar1"));
        bar->SetParent(form.get());
    }
    // Items land in section 0 unless a test asks for another. The values read back can differ from
    // left and top, because the bar holds positions to its offsets.
    TSpeedItem *Add(const QString &name, int left, int top, int section = 0)
    {
        auto *item = new TSpeedItem(form.get());
        item->SetName(name);
        bar->AddItem(section, item);
        item->SetLeft(left);
        item->SetTop(top);
        item->SetVisible(true);
        return item;
    }
};

TEST(SpeedBar, DefaultBar)
{
    BarForm f;
    EXPECT_EQ(f.bar->BtnOffsetHorz(), 3);
    EXPECT_EQ(f.bar->BtnOffsetVert(), 3);
    // One row of buttons 23 high with the offset of 3 above and below: 23 + 2 * 3.
    EXPECT_EQ(f.bar->Height(), 29);
    EXPECT_EQ(f.bar->Align(), alTop);
    EXPECT_EQ(f.bar->Orientation(), boHorizontal);
    // Along the bar the step is a part of the button's width, 8 of 24; across it is the whole
    // button height, so rows do not overlap.
    EXPECT_EQ(f.bar->GridSize(), (TPoint{8, 23}));

    // A new item's button starts at the bar's left, kept off its top border.
    TSpeedItem *item = f.Add(QStringLiteral("btnNeu"), 0, 0);
    EXPECT_EQ(item->Button()->BoundsRect(), Bounds(0, 3, 24, 23));
    EXPECT_EQ(item->Button()->Parent(), f.bar);
    EXPECT_TRUE(item->Button()->Visible());
}

TEST(SpeedBar, OrientationFollowsAlign)
{
    BarForm f;
    // Makes the two offsets differ, 5 and 3. With equal ones the exchange checked after the turn
    // would go unnoticed.
    f.bar->SetBtnOffsetHorz(5);
    TSpeedItem *first = f.Add(QStringLiteral("btnA"), 5, 3);
    // 29 = 5 + 24, directly after the first button.
    TSpeedItem *second = f.Add(QStringLiteral("btnB"), 29, 3);

    // Button width and height change places, as do the two offsets, and the item positions are
    // transposed to match: (29, 3) becomes (3, 29).
    f.bar->SetAlign(alLeft);
    EXPECT_EQ(f.bar->Orientation(), boVertical);
    EXPECT_EQ(f.bar->BtnWidth(), 23);
    EXPECT_EQ(f.bar->BtnHeight(), 24);
    EXPECT_EQ(f.bar->BtnOffsetHorz(), 3);
    EXPECT_EQ(f.bar->BtnOffsetVert(), 5);
    EXPECT_EQ(first->Button()->BoundsRect(), Bounds(3, 5, 23, 24));
    EXPECT_EQ(second->Button()->BoundsRect(), Bounds(3, 29, 23, 24)) << "positions are transposed";
    EXPECT_EQ(f.bar->GridSize(), (TPoint{23, 8}));

    try {
        f.bar->SetAlign(alClient);
        FAIL() << "alClient accepted on an automatic bar";
    } catch (const ESpeedbarError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot set this property value while Position is bpAuto"));
    }
    // The refused value leaves no trace: the exception comes before the alignment changes, or the
    // change is undone.
    EXPECT_EQ(f.bar->Align(), alLeft);

    // The main window's bar: custom position on the right edge stays horizontal.
    BarForm custom;
    // Must come before the alignment. With bpCustom the orientation no longer follows the edge, so
    // the sizes set below keep their meaning on the right edge.
    custom.bar->SetPosition(bpCustom);
    custom.bar->SetAlign(alRight);
    custom.bar->SetBtnWidth(85);
    custom.bar->SetBtnHeight(40);
    EXPECT_EQ(custom.bar->Orientation(), boHorizontal);
    // A step above the usual 8: 85 = 5 * 17.
    EXPECT_EQ(custom.bar->GridSize().X, 17);
    TSpeedItem *item = custom.Add(QStringLiteral("btnDruck"), 7, 0);
    EXPECT_EQ(item->Top(), custom.bar->BtnOffsetVert());
}

TEST(SpeedBar, Sections)
{
    BarForm f;
    // NewSection makes a taken caption unique by itself, while SetCaption below refuses a
    // duplicate with an exception. Code that renames sections has to be ready for that.
    for (int i = 0; i < 3; ++i)
        f.bar->NewSection(QStringLiteral("Datei"));
    ASSERT_EQ(f.bar->SectionCount(), 3);
    EXPECT_EQ(f.bar->Sections(1)->Caption(), QStringLiteral("Datei (1)"));
    EXPECT_EQ(f.bar->Sections(2)->Caption(), QStringLiteral("Datei (2)"));
    try {
        f.bar->Sections(2)->SetCaption(QStringLiteral("Datei"));
        FAIL() << "duplicate caption accepted";
    } catch (const ESpeedbarError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("In der Stringliste sind Duplikate nicht erlaubt"));
    }

    TSpeedItem *a = f.Add(QStringLiteral("btnA"), 3, 3, 0);
    TSpeedItem *b = f.Add(QStringLiteral("btnB"), 27, 3, 2);
    TSpeedItem *c = f.Add(QStringLiteral("btnC"), 51, 3, 9);
    EXPECT_EQ(c->SectionIndex(), 2) << "a section past the end means the last";
    // X is the section and Y the place within it: b is the first item of section 2, and c was
    // added behind it.
    EXPECT_EQ(f.bar->FindItemPos(b), (TPoint{2, 0}));
    // The look-up ignores case, so two items whose names differ just in case could not be told
    // apart by it.
    EXPECT_EQ(f.bar->FindItem(QStringLiteral("BTNB")), b);
    EXPECT_EQ(b->SectionName(), QStringLiteral("Datei (2)"));

    // Moving the last section to the front shifts the others back by one, which takes a from
    // section 0 to section 1.
    f.bar->Sections(2)->SetIndex(0);
    EXPECT_EQ(b->SectionIndex(), 0);
    EXPECT_EQ(a->SectionIndex(), 1);

    // Removing keeps the items alive off the bar; deleting frees them.
    f.bar->RemoveSection(1);
    // Taken off the bar, the item still belongs to the form and the pointer stays usable, as this
    // line relies on.
    EXPECT_EQ(a->SpeedBar(), nullptr);
    EXPECT_EQ(a->Button()->Parent(), nullptr);
    // Counted after the removal, so the drop of 3 comes from DeleteSection alone: the section, b
    // and c. The detached a is still among the form's components.
    const int before = f.form->ComponentCount();
    f.bar->DeleteSection(0);
    EXPECT_EQ(f.form->ComponentCount(), before - 3) << "section and both its items freed";
    EXPECT_EQ(f.bar->ItemsCount(), 0);
}

TEST(SpeedBar, ItemEnabledVisibleDown)
{
    struct Case
    {
        const char *name;
        bool barEnabled, itemEnabled, expectedButton;
    };
    const Case cases[] = {
        {"both enabled", true, true, true},
        {"item disabled", true, false, false},
        {"bar disabled keeps an enabled item's button disabled", false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BarForm f;
        TSpeedItem *item = f.Add(QStringLiteral("btnNeu"), 3, 3);
        f.bar->SetEnabled(c.barEnabled);
        // Setting false first makes the next line a real change in the rows where the item is
        // enabled, so the last row tests enabling an item while its bar is disabled.
        item->SetEnabled(false);
        item->SetEnabled(c.itemEnabled);
        EXPECT_EQ(item->Button()->Enabled(), c.expectedButton);
        // The item's own state is remembered while the bar overrides it; enabling the bar must not
        // simply enable all buttons.
        f.bar->SetEnabled(true);
        EXPECT_EQ(item->Button()->Enabled(), c.itemEnabled) << "enabling the bar gives the item its own state";
    }

    BarForm f;
    TSpeedItem *item = f.Add(QStringLiteral("btnNeu"), 3, 3);
    item->SetVisible(false);
    EXPECT_FALSE(item->Button()->Visible());
    f.bar->SetVisible(false);
    // The wish is stored although the bar is hidden, and takes effect when the bar is shown again.
    item->SetVisible(true);
    EXPECT_FALSE(item->Button()->Visible()) << "a hidden bar hides its items' buttons";
    f.bar->SetVisible(true);
    EXPECT_TRUE(item->Button()->Visible());

    item->SetDown(true);
    EXPECT_FALSE(item->Down()) << "no group, no down state";
    // Any test that wants a pressed item has to give it a group first; without one SetDown(true)
    // is dropped silently.
    item->SetGroupIndex(3);
    item->SetDown(true);
    EXPECT_TRUE(item->Down());
}

TEST(SpeedBar, FormBuiltInDesignOrder)
{
    auto form = std::make_unique<TBarForm>(nullptr);
    // Between BeginLoading and EndLoading the properties arrive as when a stored form is read: the
    // item gets its state, position and section name before it has a bar.
    form->BeginLoading();
    auto *bar = new TSpeedBar(form.get());
    bar->SetParent(form.get());
    bar->SetOptions({sbFlatBtns, sbGrayedBtns});
    bar->SetBtnOffsetHorz(3);
    bar->SetBtnOffsetVert(3);
    bar->SetBtnWidth(24);
    bar->SetBtnHeight(24);
    auto *section = new TSpeedbarSection(form.get());
    section->SetCaption(QStringLiteral("Untitled (0)"));
    section->SetParentComponent(bar);
    auto *item = new TSpeedItem(form.get());
    item->SetGroupIndex(2);
    item->SetDown(true);
    item->SetLeft(51);
    item->SetTop(0);
    item->SetVisible(true);
    // The name can be resolved only once the item is on a bar, so it has to be kept until the
    // parent is set on the next line.
    item->SetSectionName(QStringLiteral("Untitled (0)"));
    item->SetParentComponent(bar);
    form->EndLoading();

    EXPECT_TRUE(item->Down()) << "GroupIndex is set before Down";
    // The top of 0 from before the item had a bar is raised to the offset of 3 as well.
    EXPECT_EQ(item->Button()->BoundsRect(), Bounds(51, 3, 24, 24));
    EXPECT_TRUE(item->Button()->Visible());
    EXPECT_TRUE(item->Button()->Flat());
    EXPECT_EQ(item->SectionIndex(), 0);

    int clicks = 0;
    item->SetOnClick([&](TObject *) { ++clicks; });
    // A click is a press and a release at a point inside the button. Both are sent to the button
    // itself, not to the item.
    item->Button()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam({5, 5}));
    item->Button()->Perform(WM_LBUTTONUP, 0, PointToLParam({5, 5}));
    EXPECT_TRUE(item->Down()) << "without AllowAllUp the click leaves it down";
    EXPECT_EQ(clicks, 1);
    item->SetAllowAllUp(true);
    // The second click differs from the first just in AllowAllUp, which lets the only pressed
    // button of a group come up again.
    item->Button()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam({5, 5}));
    item->Button()->Perform(WM_LBUTTONUP, 0, PointToLParam({5, 5}));
    EXPECT_FALSE(item->Down());
}

TEST(SpeedBar, AcceleratorReachesTheItem)
{
    BarForm f;
    TSpeedItem *neu = f.Add(QStringLiteral("btnNeu"), 3, 3);
    TSpeedItem *aendern = f.Add(QStringLiteral("btnAendern"), 27, 3);
    neu->SetBtnCaption(QStringLiteral("&Neu"));
    aendern->SetBtnCaption(QStringLiteral("Än&dern"));
    QString clicked;
    neu->SetOnClick([&](TObject *) { clicked += QStringLiteral("Neu;"); });
    aendern->SetOnClick([&](TObject *) { clicked += QStringLiteral("Ändern;"); });
    // The form receives the character and the buttons are reached through it. Upper-case D finds
    // the d marked in the caption, so case does not matter.
    f.form->Perform(CM_DIALOGCHAR, WPARAM(u'D'));
    // Goes to Neu and not to the other item: its caption also contains an n, but the letter after
    // the ampersand is what counts.
    f.form->Perform(CM_DIALOGCHAR, WPARAM(u'n'));
    // From here on the letter d must have no effect. The text compared below would otherwise end
    // in a second entry for the disabled item.
    aendern->SetEnabled(false);
    f.form->Perform(CM_DIALOGCHAR, WPARAM(u'd'));
    EXPECT_EQ(clicked, QStringLiteral("Ändern;Neu;"));
}

TEST(SpeedBar, CaptionKeepsTheHintInStep)
{
    struct Case
    {
        const char *name;
        const char *hintBefore;
        const char *caption;
        const char *hintAfter;
    };
    // A hint has a short part before the bar character and a long part after it. The short part is
    // replaced when it equals the old caption, which is Alt in all rows; the last row has a
    // different short part and stays as it is. A long part in the new caption wins unless it is
    // empty.
    const Case cases[] = {
        {"plain caption, hint with long part", "Alt|Lange Hilfe", "Neu", "Neu|Lange Hilfe"},
        {"plain caption, hint without bar", "Alt", "Neu", "Neu|"},
        {"caption with long part replaces the hint", "Alt|Lange Hilfe", "Neu|Neue Hilfe", "Neu|Neue Hilfe"},
        {"caption with empty long part keeps the old one", "Alt|Lange Hilfe", "Neu|", "Neu|Lange Hilfe"},
        {"hint not following the caption is left alone", "Anders|Lang", "Neu", "Anders|Lang"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BarForm f;
        TSpeedItem *item = f.Add(QStringLiteral("btnNeu"), 3, 3);
        // Has to precede the hint: the caption in force is what the hint's short part is compared
        // with at the next change.
        item->SetCaption(QStringLiteral("Alt"));
        item->SetHint(QString::fromUtf8(c.hintBefore));
        item->SetCaption(QString::fromUtf8(c.caption));
        EXPECT_EQ(item->Hint(), QString::fromUtf8(c.hintAfter));
    }
    // A fresh item's caption follows its name.
    BarForm f;
    auto *item = new TSpeedItem(f.form.get());
    // While nobody has given the item a caption of its own it takes over the name, and a second
    // renaming is followed too.
    item->SetName(QStringLiteral("btnHilfe"));
    EXPECT_EQ(item->Caption(), QStringLiteral("btnHilfe"));
    item->SetName(QStringLiteral("btnHelp"));
    EXPECT_EQ(item->Caption(), QStringLiteral("btnHelp"));
}

TEST(SpeedBar, ScalingSnapsToTheGrid)
{
    BarForm f;
    TSpeedItem *item = f.Add(QStringLiteral("btnA"), 30, 3);
    // Sizes and offset double, 24 to 48 and 3 to 6, but the item's left is not multiplied: it
    // stays at 30 because that is a grid line of the new grid, 6 + 3 * 8.
    f.bar->Scale(2, 1);
    EXPECT_EQ(f.bar->BtnWidth(), 48);
    EXPECT_EQ(f.bar->BtnHeight(), 46);
    EXPECT_EQ(f.bar->BtnOffsetHorz(), 6);
    EXPECT_EQ(f.bar->GridSize(), (TPoint{8, 46}));
    // (30 - 6) / 8 = 3 cells along; across, row 0.
    EXPECT_EQ(item->Button()->BoundsRect(), Bounds(30, 6, 48, 46));
    item->SetLeft(35);
    f.bar->Scale(1, 1);
    // (35 - 6) / 8 = 3.6 cells: 4.
    EXPECT_EQ(item->Left(), 38);
}

// ---- the layout in a settings file ----

struct LayoutFiles
{
    // The directory and its files are deleted when this object goes, so it must be declared before
    // the settings objects that use paths in it.
    QTemporaryDir dir;
    QString Path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    // Written without text mode, so line ends reach the file as they stand in the string. The file
    // is closed when the local object goes, before the caller opens it. A failed open is recorded,
    // but the test goes on.
    QString Write(const char *name, const char *text) const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }
};

// The bytes are returned untranslated, so differing line ends count as a difference. If the file
// cannot be opened, the failure is recorded and the result is empty.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Puts four items on the bar, one for each case the layout has to tell apart: two shown ones, a
// hidden one and one that is shown but marked as not stored. The result is the argument itself.
BarForm &ThreeItemBar(BarForm &f)
{
    f.bar->SetOptions({sbAllowDrag, sbAllowResize, sbGrayedBtns});
    f.Add(QStringLiteral("btnNeu"), 3, 3);
    f.Add(QStringLiteral("btnDruck"), 27, 3);
    TSpeedItem *hidden = f.Add(QStringLiteral("btnHilfe"), 51, 3);
    hidden->SetVisible(false);
    TSpeedItem *unstored = f.Add(QStringLiteral("btnTemp"), 75, 3);
    unstored->SetStored(false);
    return f;
}

TEST(SpeedBarLayout, SavedAsInTheFixture)
{
    BarForm f;
    ThreeItemBar(f);
    f.bar->SetVersion(2);
    LayoutFiles files;
    TIniFile ini(files.Path("saved.ini"));
    // A foreign section and an outdated key in the bar's own section are planted before saving.
    // The whole file is compared at the end, so it also shows what saving does to both.
    ini.WriteString(QStringLiteral("Other"), QStringLiteral("Key"), QStringLiteral("kept"));
    ini.WriteString(QStringLiteral("TBarFormSpeedBar1"), QStringLiteral("Stale"), QStringLiteral("gone"));
    // With an empty argument the section name is built from the form's class name and the bar's
    // name.
    const QString section = f.bar->LayoutSection(QString());
    EXPECT_EQ(section, QStringLiteral("TBarFormSpeedBar1"));
    f.bar->SaveLayout(&ini, section);
    EXPECT_EQ(QString::fromUtf8(ReadAll(ini.FileName())),
              QString::fromUtf8(ReadAll(kbtest::FixturePath(QStringLiteral("speedbar/layout_saved.ini")))));
}

TEST(SpeedBarLayout, RestoresTheFixture)
{
    BarForm f;
    ThreeItemBar(f);
    f.bar->SetVersion(2);
    // Height, position and visibility are moved away from the starting state first, so that a
    // restore which did nothing would fail.
    f.bar->SetHeight(50);
    f.bar->FindItem(QStringLiteral("btnNeu"))->SetLeft(120);
    f.bar->FindItem(QStringLiteral("btnDruck"))->SetVisible(false);
    LayoutFiles files;
    // The settings object works on a copy, which keeps the fixture itself from being written to.
    QFile::copy(kbtest::FixturePath(QStringLiteral("speedbar/layout_saved.ini")), files.Path("saved.ini"));
    TIniFile ini(files.Path("saved.ini"));
    f.bar->RestoreLayout(&ini, f.bar->LayoutSection(QString()));
    EXPECT_EQ(f.bar->Height(), 29);
    QStringList shown;
    // Items are visited in the bar's order, so the list checks order, visibility and position in
    // one comparison. btnTemp was visible before: it disappears because the layout does not name
    // it.
    f.bar->ForEachItem([&](TSpeedItem *item) {
        if (item->Visible())
            shown << QStringLiteral("%1 %2,%3").arg(item->Name()).arg(item->Left()).arg(item->Top());
    });
    EXPECT_EQ(shown, (QStringList{"btnNeu 3,3", "btnDruck 27,3"})) << "the unstored and hidden items stay hidden";
}

// The section of one settings file, as the lines between its header and the next one.
QString SectionText(const QString &path, const QString &section)
{
    const QString text = QString::fromUtf8(ReadAll(path));
    // The line end belongs to the search text, so a section whose name merely ends in the same
    // letters, or a line with a carriage return, does not match.
    const QString header = QLatin1Char('[') + section + QStringLiteral("]\n");
    const qsizetype start = text.indexOf(header);
    // A missing section gives an empty string, which the tests use to prove that nothing was
    // written.
    if (start < 0)
        return QString();
    // Any opening bracket ends the section, so values that contain one would be cut off here.
    const qsizetype end = text.indexOf(QLatin1Char('['), start + header.size());
    // The header is part of the result. For "[A]", "x=1", "[B]" on three lines start is 0 and end
    // is 8, giving the first two lines; the last section runs to the end of the text, by the
    // length -1.
    return text.mid(start, end < 0 ? -1 : end - start);
}

// The bar stores its layout when the form's placement saves and takes it back when it restores, in the
// placement's file under its section as set.
TEST(SpeedBarLayout, ThroughTheFormPlacement)
{
    BarForm f;
    ThreeItemBar(f);
    f.bar->SetVersion(2);
    LayoutFiles files;
    auto *placement = new TFormPlacement(f.form.get());
    placement->SetIniFileName(files.Path("Tresoria.INI"));
    // Links the bar to the placement; from here on the bar's layout is stored and read by the two
    // placement calls, with no further call to the bar.
    f.bar->SetIniStorage(placement);
    EXPECT_EQ(f.bar->IniStorage(), placement);
    // The file does not exist yet, so there is no layout to read. The bar must come through
    // unchanged, since the save that follows is compared with the fixture.
    placement->RestoreFormPlacement();
    placement->SaveFormPlacement();
    const QString fixture = kbtest::FixturePath(QStringLiteral("speedbar/layout_saved.ini"));
    const QString saved = SectionText(files.Path("Tresoria.INI"), QStringLiteral("TBarFormSpeedBar1"));
    EXPECT_FALSE(saved.isEmpty());
    EXPECT_EQ(saved, SectionText(fixture, QStringLiteral("TBarFormSpeedBar1")));

    QFile::copy(kbtest::FixturePath(QStringLiteral("speedbar/placement_layout.ini")), files.Path("Kasse.INI"));
    placement->SetIniFileName(files.Path("Kasse.INI"));
    // With a section set, the bar's own section lies below it as Kasse\TBarFormSpeedBar1. Before,
    // with none set, it was TBarFormSpeedBar1 alone.
    placement->SetIniSection(QStringLiteral("Kasse"));
    placement->RestoreFormPlacement();
    EXPECT_FALSE(f.bar->FindItem(QStringLiteral("btnNeu"))->Visible());
    EXPECT_EQ(f.bar->FindItem(QStringLiteral("btnDruck"))->Left(), 51);

    // Detached, the bar leaves the placement's file alone.
    f.bar->SetIniStorage(nullptr);
    // A new file holds nothing from the earlier saves, so an absent section proves that the bar
    // did not write.
    placement->SetIniFileName(files.Path("Ohne.INI"));
    placement->SaveFormPlacement();
    EXPECT_TRUE(SectionText(files.Path("Ohne.INI"), QStringLiteral("Kasse\\TBarFormSpeedBar1")).isEmpty());
    EXPECT_FALSE(SectionText(files.Path("Ohne.INI"), QStringLiteral("Kasse")).isEmpty()) << "the form's own section";

    // A placement that goes first takes the bar's link with it.
    f.bar->SetIniStorage(placement);
    // A component takes itself off its owner's list when it is destroyed, so the form will not
    // free the placement again. The bar has to drop its pointer at the same moment.
    delete placement;
    EXPECT_EQ(f.bar->IniStorage(), nullptr);
}

TEST(SpeedBarLayout, Restore)
{
    struct Case
    {
        const char *name;
        const char *ini;
        TAlign align;
        int height;
        // Left of btnNeu and btnDruck, -1 when hidden.
        int neuLeft, druckLeft;
        bool posChanged;
    };
    // Position 1 is top, 2 bottom and 3 left. Width is the bar's thickness, which for a top bar is
    // its height. The bar's version is 1, so a file with 0 is passed over entirely, while a
    // foreign resolution still lets the alignment through. In the row with malformed numbers
    // btnNeu keeps its left, and btnDruck's 0 is raised to the offset 3.
    const Case cases[] = {
        {"full layout",
         "[B]\nPosition=1\nWidth=40\nVersion=1\nPixelsPerInch=96\nCount=2\nButton1=btnDruck,3,3\n"
         "Button2=btnNeu,99,3\n",
         alTop, 40, 99, 3, false},
        {"lower version is ignored",
         "[B]\nPosition=2\nWidth=40\nVersion=0\nPixelsPerInch=96\nCount=1\nButton1=btnNeu,9,3\n", alTop, 29, 3, 27,
         false},
        {"other resolution restores only the alignment",
         "[B]\nPosition=2\nWidth=40\nVersion=1\nPixelsPerInch=120\nCount=1\nButton1=btnNeu,9,3\n", alBottom, 29, 3, 27,
         true},
        {"items not named are hidden, unknown names skipped",
         "[B]\nVersion=1\nPixelsPerInch=96\nCount=2\nButton1=btnFort,9,3\nButton2=btnDruck,51,3\n", alTop, 29, -1, 51,
         false},
        {"malformed numbers keep the position, offsets still hold",
         "[B]\nVersion=1\nPixelsPerInch=96\nCount=2\nButton1=btnNeu,x,3\nButton2=btnDruck,0,-5\n", alTop, 29, 3, 3,
         false},
        {"bad position gives top", "[B]\nPosition=17\nVersion=1\nPixelsPerInch=96\n", alTop, 29, 3, 27, false},
        {"no count keeps the buttons", "[B]\nPosition=3\nVersion=1\nPixelsPerInch=96\nWidth=50\n", alLeft, 29, 3, 27,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BarForm f;
        ThreeItemBar(f);
        f.bar->SetVersion(1);
        bool posChanged = false;
        // Attached after the bar is set up, so the flag can come from the restore alone.
        f.bar->OnPosChanged = [&](TObject *) { posChanged = true; };
        LayoutFiles files;
        TIniFile ini(files.Write("restore.ini", c.ini));
        f.bar->RestoreLayout(&ini, QStringLiteral("B"));
        EXPECT_EQ(f.bar->Align(), c.align);
        // The height column is compared for bars that end up at the top; for the other rows its
        // value has no effect.
        if (c.align == alTop) {
            EXPECT_EQ(f.bar->Height(), c.height);
        }
        EXPECT_EQ(posChanged, c.posChanged);
        TSpeedItem *neu = f.bar->FindItem(QStringLiteral("btnNeu"));
        TSpeedItem *druck = f.bar->FindItem(QStringLiteral("btnDruck"));
        // On a vertical bar the first item's old left is now its top, so the columns with lefts do
        // not apply and the rest of the row is skipped.
        if (c.align == alLeft) {
            // Transposed with the orientation.
            EXPECT_EQ(neu->Top(), 3);
            continue;
        }
        EXPECT_EQ(neu->Visible() ? neu->Left() : -1, c.neuLeft);
        EXPECT_EQ(druck->Visible() ? druck->Left() : -1, c.druckLeft);
        // Holds for a hidden item as well. It matters for the row that stores -5, which must not
        // leave the button above the bar's offset.
        EXPECT_GE(druck->Top(), f.bar->BtnOffsetVert());
    }
}

// ---- the picture of a form with its bars ----

// A page with lines in the accent colour: black outline, so the disabled look has something to emboss.
std::unique_ptr<TBitmap> DocumentGlyph(TColor accent)
{
    auto glyph = std::make_unique<TBitmap>(16, 16);
    TCanvas *c = glyph->Canvas();
    // The background fills the whole bitmap first and the page is painted over it, so the order of
    // these calls decides what stays visible.
    c->Brush().SetColor(clFuchsia);
    c->FillRect(Rect(0, 0, 16, 16));
    c->Brush().SetColor(clWhite);
    c->FillRect(Rect(3, 1, 13, 15));
    c->Brush().SetColor(clBlack);
    // Uses the same rectangle as the white fill and must follow it, or the page would cover its
    // own outline.
    c->FrameRect(Rect(3, 1, 13, 15));
    c->Brush().SetColor(accent);
    c->FillRect(Rect(5, 4, 11, 6));
    c->FillRect(Rect(5, 8, 11, 10));
    c->Brush().SetColor(clNavy);
    c->FillRect(Rect(5, 11, 9, 13));
    return glyph;
}

// A row of small raised buttons across the top as the chart window has, a column of flat, greyed and
// transparent captioned buttons on the right as the main window has, and a shadowed title. They lie on a
// panel of fixed size, so the picture does not depend on how the window system sizes the form.
struct PictureForm
{
    std::unique_ptr<TBarForm> form = std::make_unique<TBarForm>(nullptr);
    TPanel *surface = nullptr;
    TSpeedBar *top = nullptr;
    TSpeedBar *right = nullptr;
    TExLabel *label = nullptr;
    TSpeedItem *pressed = nullptr;
    TSpeedItem *hot = nullptr;
    // Where captions are drawn, in form co-ordinates; their pixels depend on the fonts installed.
    std::vector<TRect> textAreas;

    PictureForm()
    {
        form->SetClientWidth(400);
        form->SetClientHeight(260);
        surface = new TPanel(form.get());
        surface->SetParent(form.get());
        // Without its bevel the panel draws no frame of its own around the picture.
        surface->SetBevelOuter(bvNone);
        // Smaller than the form's client area of 400 x 260. Just this panel is rendered, so its
        // corner is also the origin for the text areas.
        surface->SetBounds(0, 0, 360, 200);

        top = new TSpeedBar(form.get());
        top->SetName(QStringLiteral("SpeedBar2"));
        top->SetParent(surface);
        top->SetBtnHeight(24);
        top->SetHeight(33);
        top->SetBoundLines({blBottom});
        AddTop("btnNormal", 3, clRed);
        pressed = AddTop("btnPressed", 27, clGreen);
        TSpeedItem *down = AddTop("btnDown", 51, clBlue);
        down->SetGroupIndex(1);
        // The group index has to be there already, or the pressed state would be refused.
        down->SetDown(true);
        AddTop("btnDisabled", 75, clRed)->SetEnabled(false);
        // No glyph and no caption: the drop-down mark sits in the middle.
        AddTop("btnMenu", 107, clNone)->SetDropDownMenu(new TPopupMenu(form.get()));

        right = new TSpeedBar(form.get());
        right->SetName(QStringLiteral("SpeedBar1"));
        // Set before the alignment so that the bar stays horizontal on the right edge and its
        // buttons remain 85 wide and 40 high.
        right->SetPosition(bpCustom);
        right->SetAlign(alRight);
        right->SetParent(surface);
        right->SetWidth(100);
        right->SetBoundLines({blLeft});
        right->SetOptions({sbFlatBtns, sbGrayedBtns, sbTransparentBtns});
        right->SetBtnOffsetHorz(9);
        right->SetBtnWidth(85);
        right->SetBtnHeight(40);
        AddRight("btnHilfe", "&Hilfe", 3, clRed);
        hot = AddRight("btnGrafik", "&Grafik", 43, clGreen);
        TSpeedItem *neu = AddRight("btnNeu", "&Neu", 83, clBlue);
        neu->SetGroupIndex(1);
        neu->SetDown(true);
        AddRight("btnZurueck", "&Zurück", 123, clRed)->SetEnabled(false);

        label = new TExLabel(form.get());
        label->SetParent(surface);
        // Keeps the label at the bounds set below whatever the caption measures, so the area left
        // out of the comparison stays the same on each machine.
        label->SetAutoSize(false);
        label->SetParentColor(false);
        label->SetColor(clWindow);
        label->SetBounds(16, 120, 220, 56);
        label->Font()->SetName(QStringLiteral("Arial"));
        label->Font()->SetHeight(-32);
        label->Font()->SetStyle({fsBold});
        label->Font()->SetColor(clNavy);
        // Silver for the shadow and navy for the text are the two exact colours that the shadow
        // test searches for; change them together with the values there.
        label->SetShadowColor(clSilver);
        label->SetShadowSize(3);
        // Together with the size of 3 this puts the shadow 3 pixels right of and 3 below the text.
        label->SetShadowPos(spRightBottom);
        label->SetLayout(tlCenter);
        label->SetAlignment(taCenter);
        label->SetCaption(QStringLiteral("Kassenbuch"));
        textAreas.push_back(label->BoundsRect());
    }

    // The colour clNone asks for a button without a glyph. The item is made visible last, once its
    // picture is in place.
    TSpeedItem *AddTop(const char *name, int left, TColor accent)
    {
        TSpeedItem *item = AddItem(top, name, left, 3);
        if (accent != clNone)
            item->SetGlyph(DocumentGlyph(accent).get());
        item->SetVisible(true);
        return item;
    }

    // The callers pass tops 40 apart, the height of a button, so the column has no gaps. The left
    // of 9 matches the bar's horizontal offset.
    TSpeedItem *AddRight(const char *name, const char *caption, int itemTop, TColor accent)
    {
        TSpeedItem *item = AddItem(right, name, 9, itemTop);
        item->SetBtnCaption(QString::fromUtf8(caption));
        // A fixed margin keeps the glyph where it is whatever the caption's font measures.
        item->SetMargin(3);
        // The temporary bitmap is freed at the end of this statement, so its pointer must not be
        // kept for later use here.
        item->SetGlyph(DocumentGlyph(accent).get());
        item->SetVisible(true);
        // Below the glyph (2 frame + 3 margin + 16 glyph), inside the face, one more row for the down shift;
        // in the surface's co-ordinates.
        const TRect b = item->Button()->BoundsRect();
        // Reads the bar's place in the panel, so the bar must have its parent, alignment and width
        // before the first item is added; moving it afterwards would leave these rectangles
        // behind. A button of 85 x 40 gives a strip 81 wide and 19 high.
        textAreas.push_back({right->Left() + b.Left + 2, right->Top() + b.Top + 20, right->Left() + b.Right - 2,
                             right->Top() + b.Top + 39});
        return item;
    }

    // Leaves the item hidden; both callers show it after setting the glyph.
    TSpeedItem *AddItem(TSpeedBar *bar, const char *name, int left, int itemTop)
    {
        auto *item = new TSpeedItem(form.get());
        item->SetName(QString::fromUtf8(name));
        bar->AddItem(0, item);
        item->SetLeft(left);
        item->SetTop(itemTop);
        return item;
    }

    // The hovered and the held-down look exist just while the mouse messages are in effect, so the
    // picture is taken between press and release.
    QImage Render()
    {
        form->Show();
        hot->Button()->Perform(CM_MOUSEENTER);
        pressed->Button()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam({5, 5}));
        QImage image = kbtest::RenderControl(surface);
        // The point (40, 40) is outside the 24-pixel button, so the release ends the press without
        // a click.
        pressed->Button()->Perform(WM_LBUTTONUP, 0, PointToLParam({40, 40}));
        form->Hide();
        return image;
    }
};

TEST(SpeedBarPicture, MatchesTheReferenceOutsideText)
{
    PictureForm f;
    QList<QRect> text;
    for (const TRect &r : f.textAreas)
        text << QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    kbtest::ExpectGoldenImage(QStringLiteral("speedbar/speedbar_form.png"), f.Render(), text);
}

// The title's shadow lies 3 pixels right of and below the text: compare where the pure colours of text and
// shadow end, which the text drawn on top cannot cover on that side.
TEST(SpeedBarPicture, ShadowOfTheTitle)
{
    PictureForm f;
    const QImage image = f.Render();
    const TRect area = f.label->BoundsRect();
    // Returns the largest x and the largest y at which the exact colour occurs; the two may come
    // from different pixels. Blended edge pixels do not count, and the alpha byte is masked out.
    // If the colour is absent the result is (-1, -1).
    const auto extent = [&](QRgb color) {
        QPoint far{-1, -1};
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF))
                    far = {std::max(far.x(), x), std::max(far.y(), y)};
        return far;
    };
    const QPoint text = extent(qRgb(0, 0, 128));
    const QPoint shadow = extent(qRgb(192, 192, 192));
    // Rules out the -1 result for the text, since a difference taken from it would say nothing
    // about the shadow.
    ASSERT_GE(text.x(), 0) << "no text drawn";
    EXPECT_EQ(shadow - text, QPoint(3, 3));
}

} // namespace
