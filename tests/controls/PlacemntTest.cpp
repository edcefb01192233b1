// Window placement: storage names and quoting, the placement keys, the round trip of a form through its file,
// what is and is not restored (other screens, other resolutions, dialogs, main forms, centred forms, positions
// off every screen), tracking limits and the fixed size, the active control, failures and links.
#include "controls/Placemnt.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Screen.h"
#include "platform/controls/StdCtrls.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Lets a smart pointer give a component up through Free() instead of a plain delete. The tests
// wrap just those components that were made with a null owner. A component made with an owner,
// such as an edit created with the form as its argument, stays a raw pointer, because its owner
// frees it and a second release through Owned would free it twice.
struct FreeComponent
{
    void operator()(TComponent *c) const { c->Free(); }
};
template <class T> using Owned = std::unique_ptr<T, FreeComponent>;

// A form built as the application builds its windows: inside loading, with its placement component.
class TfrmPlaced : public TForm
{
public:
    using TSetup = std::function<void(TfrmPlaced &)>;
    // Setup runs after the default bounds and the file name are in place and before EndLoading, so
    // whatever it sets replaces those defaults and still counts as part of loading. A test that
    // needs another border style, position or option has to set it there, as a streamed form
    // would.
    explicit TfrmPlaced(const QString &IniFile, const TSetup &Setup = {}) : TForm(nullptr)
    {
        BeginLoading();
        // These are the designed bounds that the tests expect wherever nothing was restored: left
        // 200, top 150, width 400, height 300, hence right 600 and bottom 450.
        SetBounds(200, 150, 400, 300);
        Placement = new TFormPlacement(this);
        Placement->SetIniFileName(IniFile);
        if (Setup)
            Setup(*this);
        EndLoading();
    }
    // Owned by the form, so the pointer is valid just as long as the form lives.
    TFormPlacement *Placement = nullptr;
};

// A file that cannot be opened reads as an empty string, the same as an empty file. Tests that
// care about the difference ask QFile::exists instead.
QString ReadText(const QString &FileName)
{
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Truncates, so a case that reuses a file name starts without the keys of the case before. The
// function has to return void because of ASSERT_TRUE, and a failed assertion leaves this helper
// but not the test that called it.
void WriteText(const QString &FileName, const QString &Text)
{
    QFile file(FileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(Text.toUtf8());
}

QString Fixture(const char *Name)
{
    return kbtest::FixturePath(QStringLiteral("placement/") + QLatin1String(Name));
}

// Every test keeps its files, and the user configuration directory, in a directory of its own, on one
// 1024 x 768 screen.
class Placement : public ::testing::Test
{
protected:
    // Both overrides must be in place before a test builds a form. The environment variable
    // decides where default storage ends up, and the monitor rectangle gives the key suffix
    // (1024x768) as well as the area used to decide whether a stored position is off screen.
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FSavedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", ConfigHome().toLocal8Bit());
        Screen->OverrideMonitorRects({Rect(0, 0, 1024, 768)});
    }
    // Screen is global, so the made-up monitor is taken away again here; otherwise later tests in
    // the same process would run on it.
    void TearDown() override
    {
        Screen->OverrideMonitorRects({});
        qputenv("XDG_CONFIG_HOME", FSavedConfigHome);
    }
    QString File(const QString &Name) const { return FDir.path() + u'/' + Name; }
    QString ConfigHome() const { return FDir.path() + QStringLiteral("/config"); }
    // A copy of a fixture to be read and written by a form.
    QString CopyOf(const char *Name)
    {
        // QFile::copy does not overwrite, so a target left over from an earlier case would stay as
        // it is; callers that loop remove it first. The copy also takes over the permissions of
        // the source, and the explicit owner rights make it writable even when the fixtures are
        // read-only.
        const QString target = File(QLatin1String(Name));
        QFile::copy(Fixture(Name), target);
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

private:
    QTemporaryDir FDir;
    QByteArray FSavedConfigHome;
};

// ---- Names and storage ----

TEST_F(Placement, StorageNames)
{
    Owned<TfrmPlaced> form(new TfrmPlaced(File("x.ini")));
    auto *edit = new TEdit(form.get());
    edit->SetName(QStringLiteral("Edit1"));
    edit->SetParent(form.get());
    // The panel has no owner and no parent, so the search for a form above Edit9 finds none and
    // the name has to come from the panel.
    Owned<TPanel> panel(new TPanel(nullptr));
    panel->SetName(QStringLiteral("Panel1"));
    auto *inPanel = new TEdit(panel.get());
    inPanel->SetName(QStringLiteral("Edit9"));
    inPanel->SetParent(panel.get());
    auto *timer = new TTimer(form.get());
    timer->SetName(QStringLiteral("Timer1"));
    Owned<TTimer> lonely(new TTimer(nullptr));
    lonely->SetName(QStringLiteral("Lonely"));

    struct Case
    {
        const char *name;
        TComponent *component;
        QString expected;
    };
    const Case cases[] = {
        {"none", nullptr, ""},
        {"a form: its class", form.get(), "TfrmPlaced"},
        {"a control on a form: form class and name", edit, "TfrmPlacedEdit1"},
        {"a control without form: parent's name and name", inPanel, "Panel1Edit9"},
        {"a component of a form", timer, "TfrmPlaced.Timer1"},
        {"a component without owner", lonely.get(), "Lonely"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DefaultSectionName(c.component), c.expected);
    }
    // No section was set, so the placement falls back to the same name that DefaultSectionName
    // gives for its form.
    EXPECT_EQ(form->Placement->IniSection(), QStringLiteral("TfrmPlaced"));

    EXPECT_EQ(DefaultIniFileName(), QStringLiteral("kb_controls_tests.INI"));
    EXPECT_EQ(DefaultRegistryKey(), QStringLiteral("Software\\kb_controls_tests"));
    EXPECT_EQ(ScreenSuffix(), QStringLiteral("(1024x768)"));
    // Key parts that would climb out of the registry folder are dropped.
    EXPECT_EQ(TRegIniFile::KeyFileName(QStringLiteral("Software\\..\\..\\Other")),
              ConfigHome() + QStringLiteral("/kb_controls_tests/registry/Software/Other.ini"));
}

// A value is wrapped in an extra pair of double quotes when its first and last characters are the
// same quote character, since profile reading takes one matching pair away. 'abc' is written as
// "'abc'" and reads back as 'abc'. A lone ' is its own first and last character and is wrapped
// too, while 'abc" has two different ends and is written unchanged.
TEST_F(Placement, QuotedValuesReadBackAsWritten)
{
    struct Case
    {
        const char *name;
        QString value;
        QString profileLine;
    };
    const Case cases[] = {
        {"plain", "abc", "Key=abc"},
        {"single quotes get a pair of double quotes", "'abc'", "Key=\"'abc'\""},
        {"double quotes get another pair", "\"abc\"", "Key=\"\"abc\"\""},
        {"one quote character", "'", "Key=\"'\""},
        {"different quotes stay as they are", "'abc\"", "Key='abc\""},
        {"empty", "", "Key="},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from no file, so that the line looked at below is the one this case wrote.
        QFile::remove(File("p.ini"));
        TIniFile profile(File("p.ini"));
        StorageWriteString(&profile, QStringLiteral("S"), QStringLiteral("Key"), c.value);
        EXPECT_EQ(ReadText(File("p.ini")).split(u'\n').value(1), c.profileLine);
        // The default "?" differs from the values in the table, so a key that was not found cannot
        // pass for the empty value.
        EXPECT_EQ(StorageReadString(&profile, QStringLiteral("S"), QStringLiteral("Key"), QStringLiteral("?")),
                  c.value);

        TRegIniFile registry(QStringLiteral("Software\\Test"));
        StorageWriteString(&registry, QStringLiteral("S"), QStringLiteral("Key"), c.value);
        EXPECT_EQ(StorageReadString(&registry, QStringLiteral("S"), QStringLiteral("Key"), QStringLiteral("?")),
                  c.value);
    }
    // Registry values come back exactly, blanks included.
    TRegIniFile registry(QStringLiteral("Software\\Test"));
    StorageWriteString(&registry, QStringLiteral("S"), QStringLiteral("Blanks"), QStringLiteral(" a b "));
    EXPECT_EQ(StorageReadString(&registry, QStringLiteral("S"), QStringLiteral("Blanks"), QString()),
              QStringLiteral(" a b "));
    // Without a storage object nothing is written and reads give the default.
    StorageWriteString(static_cast<TIniFile *>(nullptr), QStringLiteral("S"), QStringLiteral("Key"),
                       QStringLiteral("x"));
    EXPECT_EQ(StorageReadInteger(static_cast<TIniFile *>(nullptr), QStringLiteral("S"), QStringLiteral("Key"), 7), 7);
}

TEST_F(Placement, ScreenKeysFallBackToThePlainKey)
{
    struct Case
    {
        const char *name;
        QString file;
        QString expected;
    };
    const Case cases[] = {
        {"this screen's key wins", "[S]\nNormPos(1024x768)=1,1,1,1\nNormPos=2,2,2,2\n", "1,1,1,1"},
        {"another screen's key: the plain one", "[S]\nNormPos(1600x1200)=3,3,3,3\nNormPos=2,2,2,2\n", "2,2,2,2"},
        {"only another screen's key", "[S]\nNormPos(1600x1200)=3,3,3,3\n", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(File("s.ini"), c.file);
        TIniFile storage(File("s.ini"));
        // Set to something the file does not contain: the last case expects an empty string, which
        // proves that ReadScreenString assigns the variable even when it finds no key, instead of
        // leaving the old content.
        QString value = QStringLiteral("?");
        ReadScreenString(&storage, QStringLiteral("S"), QStringLiteral("NormPos"), value);
        EXPECT_EQ(value, c.expected);
    }
}

// ---- The form's round trip ----

TEST_F(Placement, RoundTripThroughTheFile)
{
    const QString ini = File("placement.ini");
    {
        Owned<TfrmPlaced> form(new TfrmPlaced(ini));
        form->Show();
        form->SetBounds(120, 80, 500, 400);
        // Close hides the form and saves its placement, in the course of which Saved() becomes
        // true. The destruction at the end of the block relies on that flag to tell that nothing
        // is left to write.
        form->Close();
        EXPECT_FALSE(form->Visible());
        EXPECT_TRUE(form->Placement->Saved());
    }
    // Saved once, at the close: the destruction afterwards does not save again ("Visible" stays 0).
    EXPECT_EQ(ReadText(ini), ReadText(Fixture("round-trip.ini")));

    Owned<TfrmPlaced> again(new TfrmPlaced(ini));
    // Loading alone does not move the form. The stored bounds are applied by Show, so code that
    // reads the bounds between construction and Show still sees the designed ones.
    EXPECT_EQ(again->BoundsRect(), Bounds(200, 150, 400, 300));
    again->Show();
    EXPECT_EQ(again->BoundsRect(), Bounds(120, 80, 500, 400));
    EXPECT_EQ(again->WindowState(), wsNormal);
}

// Saving requires that the form has been shown. Without that rule a form built and dropped unseen
// would replace the user's stored rectangle by its designed one. A window handle is not enough,
// and neither is a direct call of SaveFormPlacement, so the file has to equal the fixture after
// each of the four actions.
TEST_F(Placement, FormNeverShownKeepsItsStoredPlacement)
{
    struct Case
    {
        const char *name;
        std::function<void(TfrmPlaced &)> act;
    };
    const Case cases[] = {
        {"destroyed", [](TfrmPlaced &) {}},
        {"closed", [](TfrmPlaced &f) { f.Close(); }},
        {"window made, closed",
         [](TfrmPlaced &f) {
             f.HandleNeeded();
             f.Close();
         }},
        {"saved by hand", [](TfrmPlaced &f) { f.Placement->SaveFormPlacement(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString ini = CopyOf("round-trip.ini");
        {
            // The inner block destroys the form before the file is compared, so a save from the
            // destructor would be noticed as well.
            Owned<TfrmPlaced> form(new TfrmPlaced(ini));
            c.act(*form);
        }
        EXPECT_EQ(ReadText(ini), ReadText(Fixture("round-trip.ini")));
        // CopyOf cannot replace an existing file, so the next case gets a fresh copy just because
        // this one is removed.
        QFile::remove(ini);
    }
}

TEST_F(Placement, FormDestroyedWithoutCloseIsSavedAsVisible)
{
    const QString ini = File("end.ini");
    TRect bounds;
    {
        Owned<TfrmPlaced> form(new TfrmPlaced(ini));
        form->Show();
        form->SetLeft(10);
        // Taken from the live form after the move. With nothing stored, showing the form may
        // change its outer size to suit the real frame, so right and bottom cannot be written down
        // as constants.
        bounds = form->BoundsRect();
    }
    TIniFile storage(ini);
    EXPECT_EQ(storage.ReadString(QStringLiteral("TfrmPlaced"), QStringLiteral("Visible"), QString()), "1");
    // NormPos holds the four edges left, top, right, bottom and not a width and height. A form at
    // left 10 and top 150 that is 400 wide and 300 high would be stored as 10,150,410,450.
    EXPECT_EQ(storage.ReadString(QStringLiteral("TfrmPlaced"), QStringLiteral("NormPos"), QString()),
              QStringLiteral("10,%1,%2,%3").arg(bounds.Top).arg(bounds.Right).arg(bounds.Bottom));
}

TEST_F(Placement, DefaultStorageLivesInTheConfigurationDirectory)
{
    struct Case
    {
        const char *name;
        bool useRegistry;
        QString file;
    };
    const Case cases[] = {
        {"settings file named after the program", false, "/kb_controls_tests/kb_controls_tests.INI"},
        {"registry key named after the program", true, "/kb_controls_tests/registry/Software/kb_controls_tests.ini"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto setup = [&c](TfrmPlaced &f) { f.Placement->SetUseRegistry(c.useRegistry); };
        {
            // An empty file name selects the default storage. The second form is built with the
            // same setup, since the registry switch decides which of the two places it reads from.
            Owned<TfrmPlaced> form(new TfrmPlaced(QString(), setup));
            form->Show();
            form->SetBounds(30, 40, 350, 250);
            form->Close();
        }
        EXPECT_TRUE(QFile::exists(ConfigHome() + c.file));
        Owned<TfrmPlaced> again(new TfrmPlaced(QString(), setup));
        again->Show();
        EXPECT_EQ(again->BoundsRect(), Bounds(30, 40, 350, 250));
    }
}

// ---- What a restore does ----

TEST_F(Placement, RestoredBounds)
{
    struct Case
    {
        const char *name;
        TFormBorderStyle border;
        TPosition position;
        QString stored;
        TRect expected;
    };
    const QString saved = ReadText(Fixture("other-screen.ini"));
    // Stored numbers are edges, expected values are position and size. For "40,30" the missing
    // right and bottom come from the designed form, 600 and 450, which gives a width of 600 - 40 =
    // 560 and a height of 450 - 30 = 420. The rectangle 2000,1500,2400,1800 is 400 x 300 and moves
    // to 1024 - 400 = 624 and 768 - 300 = 468. In 40,30,40,330 left equals right, so it counts as
    // empty. An expected TRect{} means that the client area is compared instead.
    const Case cases[] = {
        {"saved on another screen: found through the plain keys", bsSizeable, poDesigned, saved,
         Bounds(40, 30, 400, 300)},
        {"a dialog takes the position but keeps its size", bsDialog, poDesigned, saved, Bounds(40, 30, 300, 200)},
        {"a centred form is not centred again", bsSizeable, poScreenCenter, saved, Bounds(40, 30, 400, 300)},
        // Without a stored rectangle the form keeps its designed client area whatever the real frame is.
        {"nothing stored: the designed form", bsSizeable, poDesigned, "", TRect{}},
        {"an empty rectangle is not applied", bsSizeable, poDesigned, "[TfrmPlaced]\nNormPos=40,30,40,330\n", TRect{}},
        {"missing numbers fall back to the form's", bsSizeable, poDesigned, "[TfrmPlaced]\nNormPos=40,30\n",
         Bounds(40, 30, 560, 420)},
        {"off every screen: moved onto the nearest one", bsSizeable, poDesigned,
         "[TfrmPlaced]\nNormPos=2000,1500,2400,1800\n", Bounds(624, 468, 400, 300)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(File("r.ini"), c.stored);
        Owned<TfrmPlaced> form(new TfrmPlaced(File("r.ini"), [&c](TfrmPlaced &f) {
            f.SetBorderStyle(c.border);
            // The dialog is designed smaller, 300 x 200, so that taking over the stored size of
            // 400 x 300 would be seen.
            f.SetBounds(200, 150, c.border == bsDialog ? 300 : 400, c.border == bsDialog ? 200 : 300);
            f.SetPosition(c.position);
        }));
        // Must be read before Show, as it is the reference for the cases in which nothing is
        // applied.
        const TRect designedClient = form->ClientRect();
        form->Show();
        if (IsRectEmpty(c.expected))
            EXPECT_EQ(form->ClientRect(), designedClient);
        else
            EXPECT_EQ(form->BoundsRect(), c.expected);
    }
}

TEST_F(Placement, OtherResolutionLeavesThePositionButAppliesTheState)
{
    Owned<TfrmPlaced> form(new TfrmPlaced(CopyOf("other-resolution.ini")));
    form->Show();
    EXPECT_EQ(form->WindowState(), wsMaximized);
    // The form is maximized at this point, so BoundsRect would give the maximized rectangle. The
    // normal rectangle, the one it returns to, has to be asked for through the window placement.
    EXPECT_EQ(form->GetWindowPlacement().rcNormalPosition, Bounds(200, 150, 400, 300));
}

// ShowCmd holds the Windows show commands: 1 normal, 2 minimized, 3 maximized. A stored command
// outranks poDefault, which leads to a maximized main form only when the file has none.
TEST_F(Placement, MainFormState)
{
    struct Case
    {
        const char *name;
        QString stored;
        TPosition position;
        TWindowState expected;
        bool iconicAfterPosting;
    };
    const Case cases[] = {
        {"stored minimized: starts normal, the application minimizes", "ShowCmd=2", poDesigned, wsNormal, true},
        {"nothing stored with default position: maximized", "", poDefault, wsMaximized, false},
        {"nothing stored with designed position: normal", "", poDesigned, wsNormal, false},
        {"stored normal with default position", "ShowCmd=1", poDefault, wsNormal, false},
        {"stored maximized", "ShowCmd=3", poDesigned, wsMaximized, false},
    };
    TCustomForm *savedMain = Application->MainForm();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(File("m.ini"), QStringLiteral("[TfrmPlaced]\n") + c.stored + u'\n');
        Owned<TfrmPlaced> form(new TfrmPlaced(File("m.ini"), [&c](TfrmPlaced &f) { f.SetPosition(c.position); }));
        // Has to come before Show, because Show restores the state and the restore treats the main
        // form differently.
        Application->SetMainForm(form.get());
        form->Show();
        EXPECT_EQ(form->WindowState(), c.expected);
        // Minimizing is posted and not done inside Show, so the application is not iconic yet,
        // even in the first case. It becomes so once the posted messages are processed.
        EXPECT_FALSE(Application->IsIconic());
        ProcessPostedMessages();
        EXPECT_EQ(Application->IsIconic(), c.iconicAfterPosting);
        if (Application->IsIconic()) {
            // A minimized application stores its main form as minimized.
            form->Placement->SaveFormPlacement();
            EXPECT_EQ(TIniFile(File("m.ini")).ReadInteger(QStringLiteral("TfrmPlaced"), QStringLiteral("ShowCmd"), 0),
                      SW_SHOWMINIMIZED);
            // The application outlives the case; left iconic, it would fail the check after Show
            // in the next one.
            Application->Restore();
        }
        // The main form is handed back before the form is freed at the end of the iteration, so
        // the application does not keep a pointer to a destroyed form.
        Application->SetMainForm(savedMain);
    }
}

// Needs no fixture, since the function takes the screens as an argument and does not ask the
// global Screen.
TEST(PlacementScreens, MoveOntoNearestScreen)
{
    const std::vector<TRect> one = {Rect(0, 0, 1024, 768)};
    // Rect takes edges: the second screen lies left of the primary, 1280 wide and 1024 high, and
    // so has negative x coordinates.
    const std::vector<TRect> two = {Rect(0, 0, 1024, 768), Rect(-1280, 0, 0, 1024)};
    struct Case
    {
        const char *name;
        std::vector<TRect> screens;
        TRect stored;
        TRect expected;
    };
    // A rectangle that overlaps a screen stays where it is, even if just 124 x 68 pixels of it
    // show, as at 900,700. Otherwise it moves by the least amount that brings it fully onto the
    // nearest screen: left 1500 becomes 1024 - 400 = 624 while top 100 is kept, and below the left
    // screen top 1100 becomes 1024 - 300 = 724. Left 1024 is already outside because the right
    // edge does not belong to the screen. Without screens the rectangle comes back unchanged.
    const Case cases[] = {
        {"on the screen", one, Bounds(100, 100, 400, 300), Bounds(100, 100, 400, 300)},
        {"partly on the screen stays", one, Bounds(900, 700, 400, 300), Bounds(900, 700, 400, 300)},
        {"right of the screen", one, Bounds(1500, 100, 400, 300), Bounds(624, 100, 400, 300)},
        {"above and left", one, Bounds(-900, -700, 400, 300), Bounds(0, 0, 400, 300)},
        {"touching the edge only is outside", one, Bounds(1024, 0, 400, 300), Bounds(624, 0, 400, 300)},
        {"larger than the screen shrinks to it", one, Bounds(2000, 100, 1600, 1200), Bounds(0, 0, 1024, 768)},
        {"left of the primary, onto the left screen", two, Bounds(-2000, 200, 400, 300), Bounds(-1280, 200, 400, 300)},
        {"below the left screen", two, Bounds(-600, 1100, 400, 300), Bounds(-600, 724, 400, 300)},
        {"no screens known", {}, Bounds(5000, 5000, 10, 10), Bounds(5000, 5000, 10, 10)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MoveOntoNearestScreen(c.stored, c.screens), c.expected);
    }
}

// ---- Tracking limits and the fixed size ----

TEST_F(Placement, TrackingLimits)
{
    // Equal minimum and maximum fix the width at 800. The height has a lower limit alone, as no
    // maximum height is set.
    Owned<TfrmPlaced> form(new TfrmPlaced(File("t.ini"), [](TfrmPlaced &f) {
        f.Placement->MinMaxInfo()->SetMinTrackWidth(800);
        f.Placement->MinMaxInfo()->SetMinTrackHeight(600);
        f.Placement->MinMaxInfo()->SetMaxTrackWidth(800);
    }));
    TMinMaxInfo info{};
    // Values as the window system might fill them in. The placement replaces those it has a limit
    // for and leaves the others, so the maximum height stays at 5000.
    info.ptMaxTrackSize = {5000, 5000};
    info.ptMinTrackSize = {112, 27};
    EXPECT_EQ(form->Perform(WM_GETMINMAXINFO, 0, LPARAM(&info)), 1);
    EXPECT_EQ(info.ptMinTrackSize, (TPoint{800, 600}));
    EXPECT_EQ(info.ptMaxTrackSize, (TPoint{800, 5000}));

    form->Show();
    // The limits hold for bounds set in code too: 300 x 200 grows to 800 x 600, and below 1000 x
    // 700 is cut to 800 in width but keeps its height.
    form->SetBounds(10, 10, 300, 200);
    EXPECT_EQ(form->BoundsRect(), Bounds(10, 10, 800, 600));
    form->SetBounds(10, 10, 1000, 700);
    EXPECT_EQ(form->BoundsRect(), Bounds(10, 10, 800, 700));

    // Without limits the form's window is left alone.
    form->Placement->MinMaxInfo()->SetMinTrackWidth(0);
    form->Placement->MinMaxInfo()->SetMinTrackHeight(0);
    form->Placement->MinMaxInfo()->SetMaxTrackWidth(0);
    form->SetBounds(10, 10, 300, 200);
    EXPECT_EQ(form->BoundsRect(), Bounds(10, 10, 300, 200));
    EXPECT_EQ(form->WindowProc.Id, static_cast<TControl *>(form.get()));
}

TEST_F(Placement, PreventResize)
{
    Owned<TfrmPlaced> form(new TfrmPlaced(File("f.ini"), [](TfrmPlaced &f) { f.Placement->SetPreventResize(true); }));
    // The maximize button goes as soon as the property is set, before the form has a chance to be
    // shown.
    EXPECT_FALSE(form->BorderIcons().Contains(biMaximize));
    form->Show();
    ProcessPostedMessages();

    // The size to hold is that of the shown form after its posted messages, so it is read here and
    // not assumed to be the designed 400 x 300.
    const TPoint size{form->Width(), form->Height()};
    TMinMaxInfo info{};
    info.ptMaxTrackSize = {5000, 5000};
    EXPECT_EQ(form->Perform(WM_GETMINMAXINFO, 0, LPARAM(&info)), 1);
    EXPECT_EQ(info.ptMinTrackSize, size);
    EXPECT_EQ(info.ptMaxTrackSize, size);
    // Moving is still allowed: the new position 0,0 is accepted and the size 900 x 700 is not.
    form->SetBounds(0, 0, 900, 700);
    EXPECT_EQ(form->BoundsRect(), Bounds(0, 0, size.X, size.Y));

    // The sizing borders answer as if they were not there; the rest of the window as before.
    Owned<TExWindowHook> border(new TExWindowHook(nullptr));
    LRESULT hit = 0;
    // Supplies the hit-test answer that the window would give, so the loop can try the codes
    // without a real frame or mouse position. The variable is captured by reference, and each pass
    // sets it before sending the message.
    border->AfterMessage = [&hit](TObject *, TMessage &Msg, bool &) {
        if (Msg.Msg == WM_NCHITTEST)
            Msg.Result = hit;
    };
    border->SetWinControl(form.get());
    const std::pair<LRESULT, LRESULT> hits[] = {{HTLEFT, HTNOWHERE},    {HTBOTTOMRIGHT, HTNOWHERE},
                                                {HTTOP, HTNOWHERE},     {HTCLIENT, HTCLIENT},
                                                {HTCAPTION, HTCAPTION}, {HTSYSMENU, HTSYSMENU}};
    for (const auto &[from, to] : hits) {
        SCOPED_TRACE(from);
        hit = from;
        EXPECT_EQ(form->Perform(WM_NCHITTEST), to);
    }
    // The hook is declared before the variable its handler refers to and would outlive it. Ending
    // it here also leaves the form with the placement's own hooking for the rest of the test.
    border.reset();

    form->Placement->SetPreventResize(false);
    EXPECT_TRUE(form->BorderIcons().Contains(biMaximize));
    // The maximize button is back at once, but the posted messages are processed before the size
    // is tried again.
    ProcessPostedMessages();
    form->SetBounds(0, 0, 900, 700);
    EXPECT_EQ(form->BoundsRect(), Bounds(0, 0, 900, 700));
}

// ---- Active control, failures, the form's own events, links ----

TEST_F(Placement, ActiveControlIsStoredAndRestored)
{
    struct Case
    {
        const char *name;
        QString stored;
        QString expected;
    };
    // Edit1 is the expected answer whenever the stored name is refused, since it is the control
    // that gets the focus without a restore.
    const Case cases[] = {
        {"a focusable edit", "Edit2", "Edit2"},
        {"a hidden edit is ignored", "Edit3", "Edit1"},
        {"a label cannot take the focus", "Label1", "Edit1"},
        {"an unknown name is ignored", "Nobody", "Edit1"},
    };
    const auto setup = [](TfrmPlaced &f) {
        f.Placement->SetOptions({fpState, fpPosition, fpActiveControl});
        for (int i = 1; i <= 3; ++i) {
            auto *edit = new TEdit(&f);
            edit->SetName(QStringLiteral("Edit%1").arg(i));
            edit->SetParent(&f);
            // Edit3 exists but is hidden, which separates a control that cannot take the focus
            // from a name that is not found.
            edit->SetVisible(i != 3);
        }
        auto *label = new TLabel(&f);
        label->SetName(QStringLiteral("Label1"));
        label->SetParent(&f);
    };
    {
        Owned<TfrmPlaced> form(new TfrmPlaced(File("a.ini"), setup));
        form->Show();
        form->SetActiveControl(static_cast<TWinControl *>(form->FindComponent(QStringLiteral("Edit2"))));
        form->Close();
        EXPECT_EQ(TIniFile(File("a.ini")).ReadString(QStringLiteral("TfrmPlaced"), QStringLiteral("ActiveControl"), {}),
                  QStringLiteral("Edit2"));
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, because the form of the case before was destroyed while
        // shown and so saved its own active control.
        TIniFile(File("a.ini")).WriteString(QStringLiteral("TfrmPlaced"), QStringLiteral("ActiveControl"), c.stored);
        Owned<TfrmPlaced> form(new TfrmPlaced(File("a.ini"), setup));
        form->Show();
        // Has to be an ASSERT, as the next line dereferences the pointer.
        ASSERT_NE(form->ActiveControl(), nullptr);
        EXPECT_EQ(form->ActiveControl()->Name(), c.expected);
    }
}

TEST_F(Placement, FailuresGoToTheApplicationAndNeverStopTheForm)
{
    QStringList shown;
    auto saved = Application->OnException;
    Application->OnException = [&shown](TObject *, const std::exception &E) { shown << QString::fromUtf8(E.what()); };
    bool ownShow = false;
    {
        Owned<TfrmPlaced> form(new TfrmPlaced(File("e.ini"), [&ownShow](TfrmPlaced &f) {
            f.OnShow = [&ownShow](TObject *) { ownShow = true; };
            f.Placement->OnRestorePlacement = [](TObject *) { throw Exception(QStringLiteral("Lesen")); };
            f.Placement->OnSavePlacement = [](TObject *) { throw Exception(QStringLiteral("Schreiben")); };
        }));
        form->Show();
        EXPECT_TRUE(form->Visible());
        EXPECT_TRUE(ownShow);
        form->Close();
        EXPECT_FALSE(form->Visible());
    }
    // Put back only after the block, because the form's destruction reports the third exception
    // through the handler. It also has to go before the list it captures does.
    Application->OnException = saved;
    // The failed save at the close leaves the form unsaved: its destruction tries again.
    EXPECT_EQ(shown, QStringList({"Lesen", "Schreiben", "Schreiben"}));
}

TEST_F(Placement, TheFormsOwnEventsStillRun)
{
    QStringList calls;
    // Both variables live outside the block, since the handlers refer to them and OnDestroy still
    // fires when the form is freed at its end.
    bool canClose = false;
    {
        Owned<TfrmPlaced> form(new TfrmPlaced(File("o.ini"), [&](TfrmPlaced &f) {
            f.OnShow = [&calls](TObject *) { calls << QStringLiteral("show"); };
            f.OnCloseQuery = [&](TObject *, bool &CanClose) {
                calls << QStringLiteral("closequery");
                CanClose = canClose;
            };
            f.OnDestroy = [&calls](TObject *) { calls << QStringLiteral("destroy"); };
        }));
        form->Show();
        form->Close();
        // Refused: the form stays and nothing is saved.
        EXPECT_TRUE(form->Visible());
        // The save waits for the answer of OnCloseQuery. A file at this point would mean that a
        // refused close had already been stored.
        EXPECT_FALSE(QFile::exists(File("o.ini")));
        canClose = true;
        form->Close();
        EXPECT_TRUE(QFile::exists(File("o.ini")));
    }
    EXPECT_EQ(calls, QStringList({"show", "closequery", "closequery", "destroy"}));
}

TEST_F(Placement, LinksSaveAndLoadWithThePlacement)
{
    // Declared outside the block on purpose: the link outlives the form and its placement, which
    // must clear the link's storage pointer when it is destroyed.
    TIniLink link;
    QStringList calls;
    link.OnSave = [&](TObject *) {
        calls << QStringLiteral("save");
        // The storage object is available to the link while the placement saves or loads. Outside
        // these events IniObject() is null, as checked further down, so handlers must not keep the
        // pointer.
        ASSERT_NE(link.IniObject(), nullptr);
        link.IniObject()->WriteInteger(link.RootSection() + QStringLiteral("Bar"), QStringLiteral("Count"), 3);
    };
    link.OnLoad = [&](TObject *) {
        ASSERT_NE(link.IniObject(), nullptr);
        calls << QStringLiteral("load %1").arg(
            link.IniObject()->ReadInteger(link.RootSection() + QStringLiteral("Bar"), QStringLiteral("Count"), 0));
    };
    {
        Owned<TfrmPlaced> form(new TfrmPlaced(File("l.ini")));
        link.SetStorage(form->Placement);
        // Unlike IniSection(), which falls back to the form's class, the root section stays empty
        // until a section is set explicitly. With "Haupt" it becomes "Haupt\", and the link's
        // values go to the section "Haupt\Bar".
        EXPECT_EQ(link.RootSection(), QString());
        form->Placement->SetIniSection(QStringLiteral("Haupt"));
        EXPECT_EQ(link.RootSection(), QStringLiteral("Haupt\\"));
        EXPECT_EQ(link.IniObject(), nullptr);
        // The first Show finds no count and loads the default 0, Close writes 3, and the second
        // Show reads that 3 back.
        form->Show();
        form->Close();
        form->Show();
    }
    // The placement went first and let the link go.
    EXPECT_EQ(link.Storage(), nullptr);
    // Shown again and then destroyed without a close: saved from the destruction.
    EXPECT_EQ(calls, QStringList({"load 0", "save", "load 3", "save"}));
    EXPECT_EQ(TIniFile(File("l.ini")).ReadInteger(QStringLiteral("Haupt\\Bar"), QStringLiteral("Count"), 0), 3);

    // Moving a link between placements, and freeing it while attached.
    Owned<TfrmPlaced> first(new TfrmPlaced(File("l.ini")));
    Owned<TfrmPlaced> second(new TfrmPlaced(File("l.ini")));
    auto moved = std::make_unique<TIniLink>();
    moved->SetStorage(first->Placement);
    moved->SetStorage(second->Placement);
    EXPECT_EQ(moved->Storage(), second->Placement);
    bool called = false;
    moved->OnLoad = [&called](TObject *) { called = true; };
    // Attaching the link to the second placement must have detached it from the first, so a
    // restore of the first does not reach it.
    first->Placement->RestoreFormPlacement();
    EXPECT_FALSE(called);
    moved.reset();
    // There is nothing to compare here: the call must simply get through without touching the link
    // freed above, which requires that the link signed off from its placement when it was
    // destroyed.
    second->Placement->RestoreFormPlacement();
}

TEST_F(Placement, StringAccessOpensTheStorageForTheCall)
{
    Owned<TfrmPlaced> form(new TfrmPlaced(QString(), [](TfrmPlaced &f) { f.Placement->SetUseRegistry(true); }));
    // The form is never shown, yet the string is written: the rule that protects the stored
    // placement does not cover these direct calls. The quoted value also takes the path through
    // the quoting of the storage functions.
    form->Placement->PlacementWriteString(QStringLiteral("Extra"), QStringLiteral("Name"), QStringLiteral("'x'"));
    // The storage is closed again after the call, so the read that follows has to open it itself
    // and gets the value from what was really stored.
    EXPECT_EQ(form->Placement->Storage(), nullptr);
    EXPECT_EQ(form->Placement->PlacementReadString(QStringLiteral("Extra"), QStringLiteral("Name"), QString()),
              QStringLiteral("'x'"));
    EXPECT_EQ(
        form->Placement->PlacementReadString(QStringLiteral("Extra"), QStringLiteral("None"), QStringLiteral("d")),
        QStringLiteral("d"));
}

} // namespace
