// A table directory with the program's two tables, a settings file beside the "executable", a dozen
// bookings, and a stand-in for the main window that the data module reads.
#pragma once

#include "app/core/DataModule.h"
#include "app/core/DataModuleContext.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/SysUtils.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>
#include <vector>

namespace apptest {

// An amount as the tests write it: "12,50".
inline Currency C(const char *text)
{
    return Currency(StrToFloat(QString::fromLatin1(text)));
}

class TFakeMainWindow : public TDataModuleContext
{
public:
    QString Caption = QStringLiteral("DM");
    QString Text;
    QString Balance;
    int Mode = 0;

    QString CurrencyLabelCaption() const override { return Caption; }
    QString BookingText() const override { return Text; }
    void SetBookingText(const QString &text) override { Text = text; }
    int InputMode() const override { return Mode; }
    void SetBalanceCaption(const QString &caption) override { Balance = caption; }
};

struct TBookingRow
{
    const char *Date; // "YYYY-MM-DD"
    const char *Text;
    double In, Out, Rate, Vat;
    int Beleg, Blatt;
    const char *Whrg;
    bool MonFlag;
    double Bestand, DMBestand, EUBestand;
};

class TCashBook
{
public:
    // Settings lines of "Tresoria.ini"; "%DIR%" stands for the table directory. No lines: no settings file.
    explicit TCashBook(const QStringList &settings = StandardSettings(), bool createTables = true);

    static QStringList StandardSettings();
    QString AppDir() const { return FDir.path(); }
    QString TableDir() const;
    void Add(std::initializer_list<TBookingRow> rows) { Add(std::vector<TBookingRow>(rows)); }
    void Add(const std::vector<TBookingRow> &rows);
    // The dozen bookings: August 1999 (DM, closed, with the opening balance), September 1999 (DM, open,
    // receipt 4 deleted), January 2002 (EUR); two bookings share a day in each month.
    void AddStandardBookings();

    std::unique_ptr<TDataModule2> CreateModule() const;

private:
    QTemporaryDir FDir;
};

// Resets the month state to a month and its whole-journal balances.
void SetMonthState(const QString &currency, bool closed, int sheet, double kasseDM, double kasseEU);

// Shows the month in the module's month view (the after-open rule runs).
void ShowMonth(TDataModule2 &module, int year, int month);

} // namespace apptest
