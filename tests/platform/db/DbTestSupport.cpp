/*
 * Creates table files with plain SQL and opens them through the layer's database and table
 * classes, so the tests work on real data. The directory object comes first, since its constructor
 * creates the tables that rows are added to. Connect must precede OpenShop: the table gets no
 * pointer to the database, only the same database name.
 */
#include "tests/platform/db/DbTestSupport.h"

#include <gtest/gtest.h>

namespace dbtest {

TShopDirectory::TShopDirectory()
{
    ExecuteOnTableFile(Path(), QStringLiteral("Shop.DB"),
                       {QStringLiteral("CREATE TABLE Shop (Nr INTEGER PRIMARY KEY AUTOINCREMENT, "
                                       "Name VARCHAR(10) NOT NULL COLLATE KBTEXT, Day DATE, Amount MONEY REAL, "
                                       "Rate FLOAT, Flag BOOLEAN, Month SMALLINT)"),
                        QStringLiteral("CREATE INDEX Ix_Day ON Shop (Day)")});
    ExecuteOnTableFile(Path(), QStringLiteral("Notes.db"),
                       {QStringLiteral("CREATE TABLE Notes (Id INTEGER PRIMARY KEY AUTOINCREMENT, Txt TEXT)")});
}

void TShopDirectory::AddRow(const QString &name, const QString &day, double amount, int month, bool flag)
{
    // Nr is left out and numbers itself; Rate stays null. The amount is formatted with a decimal
    // point whatever the locale, as SQL needs.
    ExecuteOnTableFile(
        Path(), QStringLiteral("Shop.DB"),
        {QStringLiteral("INSERT INTO Shop (Name, Day, Amount, Month, Flag) VALUES ('%1', '%2', %3, %4, %5)")
             .arg(name, day)
             .arg(amount)
             .arg(month)
             .arg(flag ? 1 : 0)});
}

// Added in neither name nor date order, with two rows on 1999-09-03, a lower-case name and an
// umlaut, so sorting and ties have something to show.
void TShopDirectory::AddFiveRows()
{
    AddRow(QStringLiteral("Miete"), QStringLiteral("1999-09-03"), 500, 9);
    AddRow(QStringLiteral("Bank"), QStringLiteral("1999-09-01"), 20.5, 9);
    AddRow(QStringLiteral("Öl"), QStringLiteral("1999-10-02"), 7, 10);
    AddRow(QStringLiteral("apfel"), QStringLiteral("1999-09-03"), 3.25, 9);
    AddRow(QStringLiteral("Zins"), QStringLiteral("1999-10-01"), 1, 10);
}

std::unique_ptr<TDatabase> TShopDirectory::Connect() const
{
    auto database = std::make_unique<TDatabase>(nullptr);
    database->SetDatabaseName(QStringLiteral("Shop"));
    database->SetParamValue(QStringLiteral("PATH"), Path());
    database->Open();
    return database;
}

std::unique_ptr<TTable> OpenShop(const QString &indexFieldNames, const QString &filter)
{
    auto table = std::make_unique<TTable>(nullptr);
    table->SetDatabaseName(QStringLiteral("Shop"));
    table->SetTableName(QStringLiteral("Shop.DB"));
    table->SetIndexFieldNames(indexFieldNames);
    table->SetFilter(filter);
    // An empty filter leaves filtering off.
    table->SetFiltered(!filter.isEmpty());
    table->Open();
    return table;
}

QStringList Names(TDataSet &dataSet, const QString &field)
{
    QStringList names;
    // Starts from the first record wherever the cursor was, and leaves it at the end. An empty
    // data set gives an empty list.
    dataSet.First();
    while (!dataSet.Eof()) {
        names << dataSet.FieldByName(field)->AsString();
        dataSet.Next();
    }
    return names;
}

} // namespace dbtest
