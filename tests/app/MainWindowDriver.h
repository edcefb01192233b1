// The main booking window on a cash book: the data module on the book and the window shown and activated on it,
// and, for the tests that drive it as the user does, months chosen, text typed key by key, buttons clicked and
// messages expected.
#pragma once

#include "tests/app/CashBookFixture.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include "app/core/KasseGlobal.h"
#include "app/core/KassenEing.h"

#include <gtest/gtest.h>

#include <memory>

namespace apptest {

class MainWindowShown : public ::testing::Test
{
protected:
    // The month state is global: no test takes over the month, count or sheet another one left behind.
    void SetUp() override
    {
        SetMonthState(QString(), false, 0, 0, 0);
        BuchAnzahl = 0;
        ErstesBlatt = 0;
    }
    void TearDown() override { Stop(); }

    void Start(const TCashBook &book)
    {
        Module = book.CreateModule();
        ASSERT_TRUE(Module->DatabaseFound());
        Window = new TfrmKassenEing(nullptr);
        Window->Show();
        Application->ProcessMessages();
        if (!Window->Activated())
            Window->FormActivate(Window);
    }
    void Stop()
    {
        if (Window)
            Window->Free();
        Window = nullptr;
        Module.reset();
        Application->ProcessMessages();
    }

    // Texts known before the test: "Bareinnahme" a receipt text at 16 %, "Porto" a payment text at 0 %.
    static void AddKnownTexts(const TCashBook &book)
    {
        ExecuteOnTableFile(
            book.TableDir(), QStringLiteral("BText.db"),
            {QStringLiteral("INSERT INTO BText (BT_Text, BT_MwSt, BT_EAFlag) VALUES ('Bareinnahme', 16, 'E')"),
             QStringLiteral("INSERT INTO BText (BT_Text, BT_MwSt, BT_EAFlag) VALUES ('Porto', 0, 'A')")});
    }

    std::unique_ptr<TDataModule2> Module;
    TfrmKassenEing *Window = nullptr;
};

// The user's hand on the window. Apart from MainWindowShown: fixtures built on that one have helpers of these names
// that work otherwise (a click with the mouse, a month by its number), and a member would hide them.
class MainWindowDriver : public MainWindowShown
{
protected:
    void Choose(int year, const char *month)
    {
        Window->KSJahr->SetItemIndex(Window->KSJahr->Items()->IndexOf(QString::number(year)));
        Window->lcbJahrMonatWechsel(Window->KSJahr);
        Window->KSMonat->SetItemIndex(Window->KSMonat->Items()->IndexOf(QString::fromUtf8(month)));
        Window->lcbJahrMonatWechsel(Window->KSMonat);
    }

    static void Type(TWinControl *control, const QString &text)
    {
        control->SetFocus();
        for (QChar c : text) {
            const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
            controltest::TypeKey(control, c.unicode() < 128 ? key : Qt::Key_unknown, Qt::NoModifier, QString(c));
        }
    }

    static void Click(TSpeedItem *item)
    {
        ASSERT_TRUE(item->Enabled()) << item->Name().toStdString();
        // As after a real click, a refused rule's silent abort ends the handler and nothing is shown.
        try {
            item->ClickButton();
        } catch (const EAbort &) {
        }
        Application->ProcessMessages();
    }

    static void ExpectInfo(const QString &text, int answer = mrOk)
    {
        kbtest::Dialogs().ExpectMessageDlg(text, mtInformation,
                                           answer == mrOk ? TMsgDlgButtons{mbOK} : TMsgDlgButtons{mbYes, mbNo}, answer);
    }
};

} // namespace apptest
