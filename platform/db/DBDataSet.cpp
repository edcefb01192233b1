// Resolving the database of a data set.
#include "platform/db/DBDataSet.h"

#include "platform/rtl/ErrorTexts.h"

TDBDataSet::TDBDataSet(TComponent *AOwner) : TDataSet(AOwner) {}

TDBDataSet::~TDBDataSet()
{
    if (FDatabase)
        FDatabase->UnregisterDataSet(this);
}

void TDBDataSet::SetDatabaseName(const QString &Value)
{
    if (Value == FDatabaseName)
        return;
    // The name can change only while the data set is closed; setting the same name again passes
    // even when it is open.
    CheckInactive();
    FDatabaseName = Value;
}

TDatabase *TDBDataSet::Database()
{
    TDatabase *database = TDatabase::FindDatabase(FDatabaseName);
    if (!database)
        DatabaseError(SUnknownDatabase.arg(FDatabaseName));
    return database;
}

TSqlConnection &TDBDataSet::Connection()
{
    TDatabase *database = Database();
    // The name is resolved anew on each call. When it leads to another database, the registration
    // moves along, so that one database at a time knows this data set.
    if (FDatabase != database) {
        if (FDatabase)
            FDatabase->UnregisterDataSet(this);
        FDatabase = database;
        database->RegisterDataSet(this);
    }
    return database->Connection();
}

void TDBDataSet::InternalClose() {}

bool TDBDataSet::InternalInTransaction() const
{
    // Until Connection has run there is no FDatabase, hence no transaction.
    return FDatabase && FDatabase->InTransaction();
}

void TDBDataSet::InternalCommit()
{
    if (FDatabase)
        FDatabase->Commit();
}

void TDBDataSet::InternalRollback()
{
    if (FDatabase)
        FDatabase->Rollback();
}
