// The program as the user meets it: the cash book of the dozen standard bookings and two known booking texts,
// the data module on it and the main window shown and activated (on January 2002, the latest month).
#pragma once

#include "tests/app/CashBookFixture.h"

#include "app/core/KasseGlobal.h"
#include "app/core/KassenEing.h"

#include <gtest/gtest.h>

namespace apptest {

class MainWindowRun : public ::testing::Test
{
protected:
    explicit MainWindowRun(const QStringList &settings = TCashBook::StandardSettings()) : Book(settings) {}
    void SetUp() override
    {
        SetMonthState(QString(), false, 0, 0, 0);
        BuchAnzahl = 0;
        Book.AddStandardBookings();
        ExecuteOnTableFile(
            Book.TableDir(), QStringLiteral("BText.db"),
            {QStringLiteral("INSERT INTO BText (BT_Text, BT_MwSt, BT_EAFlag) VALUES ('Bareinnahme', 16, 'E')"),
             QStringLiteral("INSERT INTO BText (BT_Text, BT_MwSt, BT_EAFlag) VALUES ('Porto', 0, 'A')")});
        Start();
    }
    void TearDown() override { Stop(); }
    void Start()
    {
        Module = Book.CreateModule();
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

    TCashBook Book;
    std::unique_ptr<TDataModule2> Module;
    TfrmKassenEing *Window = nullptr;
};

} // namespace apptest
