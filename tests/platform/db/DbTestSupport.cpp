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
    ExecuteOnTableFile(
        Path(), QStringLiteral("Shop.DB"),
        {QStringLiteral("INSERT INTO Shop (Name, Day, Amount, Month, Flag) VALUES ('%1', '%2', %3, %4, %5)")
             .arg(name, day)
             .arg(amount)
             .arg(month)
             .arg(flag ? 1 : 0)});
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
    table->SetFiltered(!filter.isEmpty());
    table->Open();
    return table;
}

QStringList Names(TDataSet &dataSet, const QString &field)
{
    QStringList names;
    dataSet.First();
    while (!dataSet.Eof()) {
        names << dataSet.FieldByName(field)->AsString();
        dataSet.Next();
    }
    return names;
}

} // namespace dbtest
