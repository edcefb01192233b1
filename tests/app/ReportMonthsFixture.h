// The months the report tests print: an opening month, a back-dated month on sheet 0, a closed month of 100
// bookings on sheets 7 and 8 (22 of them beyond its sheets), an empty month, a closed month with DM and EUR
// bookings, and an open EUR month of 80 bookings on sheets 4 to 6 (two of them stored on a wrong sheet). The
// journal keeps every booking as written, so that tests compute their expectations from it themselves.
#pragma once

#include "tests/app/MainWindowFixture.h"

#include "app/core/KassenEing.h"

#include "platform/rtl/Currency.h"

#include <QDate>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace apptest {

struct TJournalBooking
{
    QDate Datum;
    QString Text;
    Currency Eingang, Ausgang;
    double MwstProz = 0;
    Extended MwstBetrag = 0;
    int BelegNr = 0;
    int BlattNr = 0;
    QString Whrg;
    bool MonFlag = false;
    Currency Bestand, DMBestand, EUBestand;
};

class TReportJournal
{
public:
    TReportJournal();

    // Every booking in date order, the order in which they are written.
    const std::vector<TJournalBooking> &All() const { return FAll; }
    std::vector<TJournalBooking> Month(int year, int month) const;
    void WriteTo(const QString &tableDir) const;

private:
    void AddMonth(int year, int month, int count, const QString &currency, bool closed,
                  const std::function<int(int)> &sheet);

    std::vector<TJournalBooking> FAll;
};

// The program on that journal: the data module and the main window, shown and activated.
class ReportMonthsRun : public MainWindowRun
{
protected:
    void SetUp() override;

    // Chooses the month in the main window's selectors, as the user does.
    void Choose(int year, int month);
    // The stored sheet numbers and suffixes of a month in date order, as "7", "8A".
    QStringList StoredSheets(int year, int month) const;

    TReportJournal Journal;
};

} // namespace apptest
