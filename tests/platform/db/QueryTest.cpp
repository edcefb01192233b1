// Queries: parameters by name, from code or from a master record, result types, and filters in memory.
#include "tests/platform/db/DbTestSupport.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

using namespace dbtest;

namespace {

// Runs statements against three rows, two of September and one of October 1999, and checks how
// parameters get their values and what the result fields give back. A query reaches its database
// by the name Shop, so the connection is made before the first Open. Parameter values are set by
// name or taken from the current record of a linked master before the query opens. Persistent
// fields, too, have to be attached before Open, since they decide which columns the query offers.
class QueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Dir.AddRow(QStringLiteral("Miete"), QStringLiteral("1999-09-03"), 500, 9);
        Dir.AddRow(QStringLiteral("Bank"), QStringLiteral("1999-09-01"), 20.5, 9);
        Dir.AddRow(QStringLiteral("Bank"), QStringLiteral("1999-10-02"), 7, 10);
        Database = Dir.Connect();
        Query.SetDatabaseName(QStringLiteral("Shop"));
    }

    TShopDirectory Dir;
    std::unique_ptr<TDatabase> Database;
    TQuery Query{nullptr};
};

TEST(ParamNames, FoundOutsideQuotesAndComments)
{
    struct Case
    {
        const char *name;
        const char *sql;
        QStringList expected;
    };
    // A name that returns in another case is the same parameter and keeps its first spelling: :x
    // and :X give one x. A colon inside quotes or a comment starts no name, so '10:30' yields
    // nothing.
    const Case cases[] = {
        {"two names", "select * from t where a = :KSJ and b = :KSM", {"KSJ", "KSM"}},
        {"repeated name once", "where a=:x or b=:X", {"x"}},
        {"quoted colon", "where a=':no' and b=:yes", {"yes"}},
        {"comment", "-- :no\nwhere b=:yes /* :nor */", {"yes"}},
        {"time literal", "where t='10:30'", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseParamNames(QString::fromUtf8(c.sql)), c.expected);
    }
}

TEST_F(QueryTest, NamedParametersAndGroupedResult)
{
    Query.SQL() << "Select Name, Sum(Amount) as Total, Count(*) as N"
                << "From Shop"
                << "WHERE Month >= :M  and  Month <= :M"
                << "group by Name order by Name";
    // M stands twice in the statement but is one parameter, so the single value 9 bounds the month
    // on both sides and leaves Miete and the first Bank row.
    ASSERT_EQ(Query.ParamCount(), 1);
    Query.ParamByName(QStringLiteral("M"))->SetAsSmallInt(9);
    Query.Open();
    ASSERT_EQ(Query.RecordCount(), 2);
    EXPECT_EQ(Query.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Bank"));
    EXPECT_EQ(Query.FieldByName(QStringLiteral("Total"))->DataType(), ftFloat);
    EXPECT_EQ(Query.FieldByName(QStringLiteral("N"))->DataType(), ftInteger);
    EXPECT_DOUBLE_EQ(Query.FieldByName(QStringLiteral("Total"))->AsFloat(), 20.5);
    Query.Next();
    EXPECT_DOUBLE_EQ(Query.FieldByName(QStringLiteral("Total"))->AsFloat(), 500);
    // A grouped row stands for no single stored row, so editing it has to fail.
    EXPECT_THROW(Query.Edit(), EDatabaseError);
    Query.Close();

    EXPECT_THROW(Query.ParamByName(QStringLiteral("Nope")), EDatabaseError);
    TQuery unset(nullptr);
    unset.SetDatabaseName(QStringLiteral("Shop"));
    unset.SQL() << "select * from Shop where Month = :M";
    EXPECT_THROW(unset.Open(), EDatabaseError) << "a parameter without a value";
}

TEST_F(QueryTest, MaxOverNoRowsIsNullAndReadsZero)
{
    Query.SQL() << "select Max(Amount) As Top"
                << "from Shop"
                << "where (Month = :Month)";
    struct Case
    {
        const char *name;
        int month;
        bool null;
        int top;
    };
    const Case cases[] = {{"month with rows", 9, false, 500}, {"empty month", 1, true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Query.ParamByName(QStringLiteral("Month"))->SetAsInteger(c.month);
        Query.Open();
        // An aggregate without group by gives one row even when no row matches; its value is then
        // null.
        ASSERT_EQ(Query.RecordCount(), 1);
        EXPECT_EQ(Query.FieldByName(QStringLiteral("Top"))->IsNull(), c.null);
        // Null reads as 0 in arithmetic: the empty month gives 0 + 1 = 1, month 9 gives 500 + 1 =
        // 501.
        EXPECT_EQ(Query.FieldByName(QStringLiteral("Top"))->AsInteger() + 1, c.top + 1);
        Query.Close();
    }
}

TEST_F(QueryTest, ParametersComeFromTheMasterRecordEvenWhileItIsInserted)
{
    auto master = OpenShop(QStringLiteral("Day"));
    TDataSource source(nullptr);
    source.SetDataSet(master.get());
    Query.SetDataSource(&source);
    Query.SQL() << "select Count(*) As N from Shop where (Month = :Month) and (Day < :Day)";

    master->Last(); // 02.10.1999, month 10
    Query.Open();
    // The single row of month 10 is the master's own, and its day is not before itself.
    EXPECT_EQ(Query.FieldByName(QStringLiteral("N"))->AsInteger(), 0);
    Query.Close();

    master->Append();
    master->FieldByName(QStringLiteral("Month"))->SetAsInteger(9);
    // Typed the German way but compared as 1999-09-02, so the Bank row of 1 September counts and
    // Miete of 3 September does not. Bound as typed, the text would sort below every stored day
    // and the count would be 0.
    master->FieldByName(QStringLiteral("Day"))->SetAsString(QStringLiteral("02.09.1999"));
    Query.Open();
    EXPECT_EQ(Query.FieldByName(QStringLiteral("N"))->AsInteger(), 1) << "dates bind as they are stored";
    Query.Close();
    master->Cancel();

    // A value set by code wins over the master's field.
    Query.ParamByName(QStringLiteral("Month"))->SetAsInteger(10);
    // No master record has a day after 02.10.1999, so a day taken from the master would give 0.
    // The later day set here lets the October row count. The added 0.5 is noon of that day.
    Query.ParamByName(QStringLiteral("Day"))->SetAsDate(EncodeDate(1999, 12, 31) + 0.5);
    Query.Open();
    EXPECT_EQ(Query.FieldByName(QStringLiteral("N"))->AsInteger(), 1);
}

TEST_F(QueryTest, PersistentFieldsAndFilterInMemory)
{
    TCurrencyField total(nullptr);
    total.SetFieldName(QStringLiteral("Amount"));
    total.SetDisplayFormat(QStringLiteral("#,0.00"));
    TDateField day(nullptr);
    day.SetFieldName(QStringLiteral("Day"));
    // Attached before Open, these two fields replace the ones the query would otherwise make from
    // its three columns.
    total.SetDataSet(&Query);
    day.SetDataSet(&Query);
    Query.SQL() << "select Day, Amount, Name from Shop order by Day";
    Query.Open();
    EXPECT_EQ(Query.FieldCount(), 2) << "only the persistent fields";
    EXPECT_EQ(Query.FindField(QStringLiteral("Name")), nullptr);
    Query.Last();
    EXPECT_EQ(total.DisplayText(), QStringLiteral("7,00"));
    EXPECT_EQ(day.AsDateTime(), EncodeDate(1999, 10, 2));

    // Set while the query is open and stands on the last row, amount 7, which the filter drops.
    // 20.5 and 500 remain, and the cursor goes to the earlier of them, 1 September.
    Query.SetFilter(QStringLiteral("Amount > 10"));
    Query.SetFiltered(true);
    EXPECT_EQ(Query.RecordCount(), 2);
    EXPECT_EQ(day.AsDateTime(), EncodeDate(1999, 9, 1)) << "a changed filter goes to the first record";
    Query.Close();

    TQuery wrong(nullptr);
    TFloatField missing(nullptr);
    missing.SetFieldName(QStringLiteral("Nothing"));
    missing.SetDataSet(&wrong);
    wrong.SetDatabaseName(QStringLiteral("Shop"));
    wrong.SQL() << "select * from Shop";
    // A persistent field without a matching column makes Open fail, and the query must not be left
    // half open.
    EXPECT_THROW(wrong.Open(), EDatabaseError);
    EXPECT_FALSE(wrong.Active());
}

TEST_F(QueryTest, ExecSqlChangesRowsInOneTransaction)
{
    Database->StartTransaction();
    Query.SQL() << "update Shop set Amount = Amount * 2 where Name = :N";
    Query.ParamByName(QStringLiteral("N"))->SetAsString(QStringLiteral("Bank"));
    Query.ExecSQL();
    EXPECT_EQ(Query.RowsAffected(), 2);
    Database->Rollback();
    auto table = OpenShop(QString(), QStringLiteral("Name='Bank'"));
    // Both Bank rows had been doubled inside the transaction; without the rollback the first would
    // read 41.
    EXPECT_DOUBLE_EQ(table->FieldByName(QStringLiteral("Amount"))->AsFloat(), 20.5);
}

} // namespace
