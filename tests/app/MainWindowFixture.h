// The program as the user meets it: the cash book of the dozen standard bookings and two known booking texts,
// the data module on it and the main window shown and activated (on January 2002, the latest month).
#pragma once

#include "tests/app/MainWindowDriver.h"

namespace apptest {

class MainWindowRun : public MainWindowShown
{
protected:
    explicit MainWindowRun(const QStringList &settings = TCashBook::StandardSettings()) : Book(settings) {}
    void SetUp() override
    {
        MainWindowShown::SetUp();
        Book.AddStandardBookings();
        AddKnownTexts(Book);
        Start();
    }
    void Start() { MainWindowShown::Start(Book); }

    TCashBook Book;
};

} // namespace apptest
