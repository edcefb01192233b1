// Data sets that work on a database named by DatabaseName.
#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"

class TDBDataSet : public TDataSet
{
public:
    explicit TDBDataSet(TComponent *AOwner);
    ~TDBDataSet() override;

    const QString &DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString &Value);
    // The database of that name; raises EDatabaseError when none exists.
    TDatabase *Database();

protected:
    TSqlConnection &Connection();
    void InternalClose() override;
    bool InternalInTransaction() const override;
    void InternalCommit() override;
    void InternalRollback() override;

private:
    friend class TDatabase;
    QString FDatabaseName;
    TDatabase *FDatabase = nullptr;
};
