// The main window typed through as a typist does, key by key with Tab between the fields: the day box takes the
// day typed, and Tab after the booking text lands on the field that the text's side leaves open.
#include "tests/app/MainWindowFixture.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include "platform/controls/Dialogs.h"
#include "platform/rtl/SysUtils.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace apptest;
using namespace controltest;

namespace {

// A test goes through one booking at a time: New starts it with the focus on the day box, Type and
// Tab fill the fields, and Cancel or the save button ends it. Type sends its keys to the control
// it is given, while Tab asks for the focused one, so the order of the calls has to follow the
// focus.
class Typist : public MainWindowRun
{
protected:
    static void Type(TWinControl *control, const QString &text)
    {
        for (QChar c : text) {
            // The key code is counted from the first of its row: 'p' becomes 'P', 15 places after
            // 'A', and so Qt::Key_A + 15. This holds for A to Z only; an umlaut would need a case
            // of its own.
            const int key = c.isLetter()  ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                            : c.isDigit() ? Qt::Key_0 + (c.unicode() - '0')
                                          : Qt::Key_unknown;
            TypeKey(control, key, Qt::NoModifier, QString(c));
        }
    }
    // Tab from the control that has the focus, as the keyboard sends it there.
    static void Tab()
    {
        TWinControl *focused = FocusedControl();
        // A fatal assertion in a helper leaves the helper, not the test that called it, so the
        // tests check the focus again themselves.
        ASSERT_NE(focused, nullptr);
        TypeKey(focused, Qt::Key_Tab);
    }
    void New()
    {
        Window->btnNeu->ClickButton();
        Application->ProcessMessages();
        ASSERT_EQ(FocusedControl(), Window->KSTag) << "Neu puts the focus on the day";
    }
    void Cancel()
    {
        Window->btnAbbruch->ClickButton();
        Application->ProcessMessages();
    }
};

TEST_F(Typist, TheDayTypedIsTheDayBooked)
{
    struct Case
    {
        const char *name;
        int shownDay; // the day the box shows when Neu is clicked
        const char *typed;
        const char *day;
    };
    const Case cases[] = {
        {"a digit that begins other days", 31, "2", "2"},
        {"typed over a day shown with its blank", 5, "7", "7"},
        {"two digits over two", 31, "14", "14"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Items count from 0, so day 31 is item 30.
        Window->KSTag->SetItemIndex(c.shownDay - 1);
        New();
        Type(Window->KSTag, QString::fromLatin1(c.typed));
        // Reads the edit field inside the Qt combo box, so the text on screen is checked before
        // Tab leaves the box and apart from what Text() reports afterwards.
        auto *shown = qobject_cast<QComboBox *>(Window->KSTag->Widget())->lineEdit();
        EXPECT_EQ(shown->text(), QString::fromLatin1(c.day)) << "what the box shows";
        Tab();
        EXPECT_EQ(FocusedControl(), Window->lcbBuText);
        EXPECT_EQ(Window->KSTag->Text(), QString::fromLatin1(c.day));
        // Ends the booking unsaved, so the next case can pick its own day and click Neu again.
        Cancel();
    }

    // Saved, the booking carries the day typed.
    Window->KSTag->SetItemIndex(30);
    New();
    Type(Window->KSTag, QStringLiteral("2"));
    Tab();
    Type(Window->lcbBuText, QStringLiteral("Bareinnahme"));
    Tab();
    ASSERT_EQ(FocusedControl(), Window->DBEingang);
    Type(Window->DBEingang, QStringLiteral("4711"));
    // The answer must be queued before the click that brings the question up; No ends the entry
    // after this one booking. A pending count of 0 afterwards shows that the question was really
    // asked.
    kbtest::Dialogs().ExpectMessageDlg(QStringLiteral("Weitere Eingabe vornehmen ?"), mtInformation, {mbYes, mbNo},
                                       mrNo);
    Window->btnSpeichern->ClickButton();
    Application->ProcessMessages();
    EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0) << "saved";
    TTable &view = *Module->dsKasse;
    const TKasseFields &f = Module->dsKasseFields;
    QStringList dates;
    // Every match is collected, so a booking saved twice fails as well as one that is missing.
    // 4711 is a whole number, which a double holds exactly.
    for (view.First(); !view.Eof(); view.Next())
        if (f.KS_Eingang->AsFloat() == 4711)
            dates << FormatDateTime(QStringLiteral("dd.mm.yyyy"), f.KS_Datum->AsDateTime());
    EXPECT_EQ(dates, QStringList{QStringLiteral("02.01.2002")});
}

TEST_F(Typist, TabAfterTheTextLandsOnTheFieldItsSideLeavesOpen)
{
    // Known texts: "Bareinnahme" a receipt, "Porto" a payment.
    struct Case
    {
        const char *name;
        const char *typed;
        const char *text;
        const char *lands; // "Eingang" or "Ausgang"
    };
    const Case cases[] = {
        {"a new text that begins like a known payment", "Privateinlage", "Privateinlage", "Eingang"},
        {"a new text after the known one was completed and cut back", "Portokasse", "Portokasse", "Eingang"},
        {"a payment text completed", "Po", "Porto", "Ausgang"},
        {"a receipt text typed whole", "Bareinnahme", "Bareinnahme", "Eingang"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        New();
        Type(Window->KSTag, QStringLiteral("3"));
        Tab();
        ASSERT_EQ(FocusedControl(), Window->lcbBuText);
        Type(Window->lcbBuText, QString::fromLatin1(c.typed));
        Tab();
        EXPECT_EQ(Window->lcbBuText->Text(), QString::fromLatin1(c.text));
        // "Portokasse" passes through the known "Porto" while it is typed, yet must end on the
        // receipt field: the whole text decides, not its beginning.
        TDBEdit *expected = qstrcmp(c.lands, "Eingang") == 0 ? Window->DBEingang : Window->DBAusgang;
        EXPECT_EQ(FocusedControl(), expected) << c.lands;
        EXPECT_EQ(Window->DBEingang->Enabled(), qstrcmp(c.text, "Porto") != 0);
        Cancel();
    }
}

} // namespace
