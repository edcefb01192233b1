// The booking-texts window driven as a user drives it: the side shown for the current text, a new text with
// the settings' default rate, changing with its confirmation, refusing an empty text, deleting without a
// question, the controls enabled and coloured for browsing and input, and the module's list read again when
// the window closes.
#include "platform/controls/Screen.h"
#include "tests/app/CashBookFixture.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include "app/core/BuchText.h"
#include "app/core/KasseGlobal.h"
#include "app/core/KassenEing.h"

#include "platform/db/SqlConnection.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace apptest;
using namespace controltest;

namespace {

// Sends the text as single key presses, so the control's own key handling runs as it does for a
// user. Qt's codes for letter keys are those of the upper-case characters, so 'o' goes out as
// Key_O while the text argument keeps the small "o". Any other character, such as the digits of
// "19", serves as its own key code. The focus is set first because the keys are meant for the
// focused control.
void Type(TWinControl *control, const QString &text)
{
    control->SetFocus();
    for (QChar c : text)
        TypeKey(control, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode(), Qt::NoModifier,
                QString(c));
}

class BuchTextWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The month state lives in globals and would otherwise carry over from an earlier test in
        // the same process.
        SetMonthState(QString(), false, 0, 0, 0);
        // Porto goes in first although Bareinnahme sorts before it, so a test that finds
        // Bareinnahme on the first row sees the order by text and not the order of insertion.
        ExecuteOnTableFile(
            Book.TableDir(), QStringLiteral("BText.db"),
            {QStringLiteral("INSERT INTO BText (BT_Text, BT_MwSt, BT_EAFlag) VALUES ('Porto', 0, 'A')"),
             QStringLiteral("INSERT INTO BText (BT_Text, BT_MwSt, BT_EAFlag) VALUES ('Bareinnahme', 7, 'E')")});
        // The module's own list is opened here, before a window exists. The last test relies on
        // that: it changes the table through the window and then looks at this list.
        Module = Book.CreateModule();
        Module->tblBText->Open();
    }
    void TearDown() override
    {
        // The window is made without an owner, so it has to be freed here. It stays null in the
        // test that opens the window through the main form.
        if (Window)
            Window->Free();
        // Released by hand so that the pending messages are processed with both the window and the
        // module gone, while the table directory still exists.
        Module.reset();
        Application->ProcessMessages();
    }
    void Open()
    {
        Window = new TfrmBuchText(nullptr);
        Window->Show();
        Application->ProcessMessages();
    }
    // The stored texts in their order: "text rate flag".
    QStringList Stored()
    {
        // A table object of its own reads what is stored, so an input still open in the window
        // does not show. That is how a test can see the old rate while the window is in edit
        // state.
        TTable table(nullptr);
        table.SetDatabaseName(QStringLiteral("Kasse"));
        table.SetTableName(QStringLiteral("BText.db"));
        // The index gives the order by text that the expected lists are written in.
        table.SetIndexFieldNames(QStringLiteral("BT_Text"));
        table.Open();
        QStringList rows;
        // The rate is formatted without trailing zeros, so a row reads "Bareinnahme 7 E" and not
        // "7.00".
        for (; !table.Eof(); table.Next())
            rows << QStringLiteral("%1 %2 %3")
                        .arg(table.FieldByName(QStringLiteral("BT_Text"))->AsString())
                        .arg(table.FieldByName(QStringLiteral("BT_MwSt"))->AsFloat())
                        .arg(table.FieldByName(QStringLiteral("BT_EAFlag"))->AsString());
        return rows;
    }
    void ExpectBrowsing()
    {
        // Grid and input fields swap their colours with the mode: the part that can be used has
        // clWindow, the other one white. ExpectInput checks the reverse.
        EXPECT_TRUE(Window->DBGrid1->Enabled());
        EXPECT_EQ(Window->DBGrid1->Color(), clWindow);
        EXPECT_FALSE(Window->DBBuchText->Enabled());
        EXPECT_EQ(Window->DBBuchText->Color(), clWhite);
        EXPECT_FALSE(Window->chkEingang->Enabled()) << "the sides change only during an input";
        EXPECT_TRUE(Window->btnNeu->Enabled());
        EXPECT_FALSE(Window->btnSpeichern->Enabled());
    }
    void ExpectInput()
    {
        EXPECT_FALSE(Window->DBGrid1->Enabled());
        EXPECT_EQ(Window->DBGrid1->Color(), clWhite);
        EXPECT_TRUE(Window->DBBuchText->Enabled());
        EXPECT_TRUE(Window->DBMwst->Enabled());
        EXPECT_EQ(Window->DBMwst->Color(), clWindow);
        EXPECT_TRUE(Window->chkEingang->Enabled());
        EXPECT_TRUE(Window->chkAusgang->Enabled());
        EXPECT_FALSE(Window->btnNeu->Enabled());
        // The window cannot be left with OK while an input is open; it has to be saved or
        // cancelled first.
        EXPECT_FALSE(Window->btnOK->Enabled());
        EXPECT_TRUE(Window->btnSpeichern->Enabled());
        EXPECT_TRUE(Window->btnAbbruch->Enabled());
    }

    // Declared before the module so that it is destroyed after it: the module works on tables in
    // this object's temporary directory.
    TCashBook Book;
    std::unique_ptr<TDataModule2> Module;
    TfrmBuchText *Window = nullptr;
};

TEST_F(BuchTextWindow, TheCurrentTextsSideIsCheckedAndBrowsingKeepsTheInputOff)
{
    Open();
    ExpectBrowsing();
    EXPECT_TRUE(Window->btnAendern->Enabled());
    EXPECT_TRUE(Window->btnLoeschen->Enabled());
    EXPECT_EQ(Window->tblBTextFields.BT_Text->AsString(), QStringLiteral("Bareinnahme"));
    EXPECT_TRUE(Window->chkEingang->Checked());
    // Moving to another row is enough to switch the two side boxes; no button is involved.
    Window->tblBText->Next();
    EXPECT_TRUE(Window->chkAusgang->Checked()) << "Porto is a payment text";
    EXPECT_FALSE(Window->chkEingang->Checked());
    kbtest::SaveScreenshot(Window, QStringLiteral("booking_texts.png"));
}

TEST_F(BuchTextWindow, ANewTextTakesTheDefaultRateAndTheCurrentSideAndIsSavedWithoutAQuestion)
{
    Open();
    Window->tblBText->Last(); // Porto, a payment text
    Window->btnNeu->ClickButton();
    ExpectInput();
    // The 16 comes from the line "MwSt=16" of the fixture's standard settings, not from Porto,
    // whose rate is 0.
    EXPECT_EQ(Window->tblBTextFields.BT_MwSt->AsFloat(), 16.0) << "the settings' rate";
    EXPECT_TRUE(Window->chkAusgang->Checked());
    Type(Window->DBBuchText, QStringLiteral("Kopierpapier"));
    kbtest::SaveScreenshot(Window, QStringLiteral("booking_texts_input.png"));
    // The expected dialog and its answer have to be registered before the key press, because the
    // question comes up while the key is still being handled.
    kbtest::Dialogs().ExpectMessageDlg(SWeitereEingabe, mtInformation, {mbYes, mbNo}, mrNo);
    TypeKey(Window->DBBuchText, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); // Enter saves
    ExpectBrowsing();
    // The new row combines three sources: the typed text, the rate from the settings and the side
    // "A" taken over from Porto.
    EXPECT_EQ(Stored(), (QStringList{QStringLiteral("Bareinnahme 7 E"), QStringLiteral("Kopierpapier 16 A"),
                                     QStringLiteral("Porto 0 A")}));

    // "Yes" starts the next one at once; the side may be switched during the input.
    Window->btnNeu->ClickButton();
    Type(Window->DBBuchText, QStringLiteral("Zinsen"));
    // Switched away from the payment side, so the stored "E" can only come from this click.
    Window->chkEingang->SetChecked(true);
    kbtest::Dialogs().ExpectMessageDlg(SWeitereEingabe, mtInformation, {mbYes, mbNo}, mrYes);
    Window->btnSpeichern->ClickButton();
    ExpectInput();
    EXPECT_EQ(Window->NeuEingabe(), 1);
    // Cancels the second input that "Yes" opened. The count of four below shows that it left no
    // row behind.
    Window->btnAbbruch->ClickButton();
    ExpectBrowsing();
    EXPECT_TRUE(Stored().contains(QStringLiteral("Zinsen 16 E")));
    EXPECT_EQ(Stored().size(), 4);
}

TEST_F(BuchTextWindow, AChangeIsConfirmedAnEmptyTextRefusedADeletionAsksNothing)
{
    Open();
    Window->btnAendern->ClickButton(); // Bareinnahme
    ExpectInput();
    EXPECT_EQ(Window->DBBuchText->Font()->Color(), TColor(0x000000)) << "black while changing";
    Window->DBMwst->SetFocus();
    // Without the selection the typed "19" would be added to the 7 already in the field instead of
    // replacing it.
    Window->DBMwst->SelectAll();
    Type(Window->DBMwst, QStringLiteral("19"));
    kbtest::Dialogs().ExpectMessageDlg(SSpeichernBestaetigen, mtWarning, {mbYes, mbNo}, mrNo);
    Window->btnSpeichern->ClickButton();
    EXPECT_EQ(Window->tblBText->State(), dsEdit) << "refused: the change goes on";
    // The window still holds the typed 19 at this point, but nothing has been written yet.
    EXPECT_EQ(Stored().first(), QStringLiteral("Bareinnahme 7 E"));
    kbtest::Dialogs().ExpectMessageDlg(SSpeichernBestaetigen, mtWarning, {mbYes, mbNo}, mrYes);
    Window->btnSpeichern->ClickButton();
    EXPECT_EQ(Stored().first(), QStringLiteral("Bareinnahme 19 E"));
    ExpectBrowsing();

    // No text is typed, so saving brings up the message instead of storing a row, and the table
    // stays in insert state until the input is cancelled.
    Window->btnNeu->ClickButton();
    kbtest::Dialogs().ExpectMessageDlg(SBuchungstextMussEingegebenWerden, mtInformation, {mbOK}, mrOk);
    Window->btnSpeichern->ClickButton();
    EXPECT_EQ(Window->tblBText->State(), dsInsert);
    Window->btnAbbruch->ClickButton();
    EXPECT_EQ(Window->DBBuchText->Font()->Color(), TColor(0xFF0000)) << "blue again";

    // Back to Bareinnahme, the first text in order, so that Porto is the one left after the
    // deletion.
    Window->tblBText->First();
    Window->btnLoeschen->ClickButton(); // no dialog is expected
    EXPECT_EQ(Stored(), QStringList{QStringLiteral("Porto 0 A")});
    ExpectBrowsing();
}

TEST_F(BuchTextWindow, TheModulesListIsReadAgainWhenTheWindowCloses)
{
    auto *main = new TfrmKassenEing(nullptr);
    // Queued before the click below, because that click returns only after the window has been
    // closed. The function therefore runs while the window is open and finds it as the active
    // form.
    QTimer::singleShot(0, [] {
        auto *window = dynamic_cast<TfrmBuchText *>(Screen->ActiveForm());
        ASSERT_NE(window, nullptr);
        window->btnLoeschen->ClickButton(); // Bareinnahme
        window->btnNeu->ClickButton();
        Type(window->DBBuchText, QStringLiteral("Miete"));
        kbtest::Dialogs().ExpectMessageDlg(SWeitereEingabe, mtInformation, {mbYes, mbNo}, mrNo);
        window->btnSpeichern->ClickButton();
        window->btnOK->ClickButton();
    });
    main->btnBuchText->ClickButton();
    QStringList listed;
    // This is the table opened in SetUp, when it listed Bareinnahme and Porto. It shows Miete only
    // if it was read again after the window closed.
    TTable &texts = *Module->tblBText;
    for (texts.First(); !texts.Eof(); texts.Next())
        listed << Module->tblBTextFields.BT_Text->AsString();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Miete"), QStringLiteral("Porto")}));
    // TearDown frees only Window, so the main form made here is freed by the test itself.
    main->Free();
}

} // namespace
