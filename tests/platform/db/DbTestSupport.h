// A throw-away table directory with a small table of known rows, and a database component pointing at it.
#pragma once

#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QTemporaryDir>

#include <memory>

namespace dbtest {

// Directory with "Shop.DB" (table Shop: Nr autoinc, Name text(10) required, Day date, Amount money,
// Rate float, Flag bool, Month smallint) and "Notes.db" (table Notes: Id autoinc, Txt text).
class TShopDirectory
{
public:
    TShopDirectory();
    QString Path() const { return FDir.path(); }
    // Adds a row directly, bypassing the data set layer.
    void AddRow(const QString &name, const QString &day, double amount, int month, bool flag = false);
    // The five rows most tests start from: two share a day, so the row number decides between them.
    void AddFiveRows();
    // A database named "Shop" on the directory, connected.
    std::unique_ptr<TDatabase> Connect() const;

private:
    QTemporaryDir FDir;
};

std::unique_ptr<TTable> OpenShop(const QString &indexFieldNames = QString(), const QString &filter = QString());

// The Name values of every row of the data set, in order (moves the cursor).
QStringList Names(TDataSet &dataSet, const QString &field = QStringLiteral("Name"));

} // namespace dbtest
