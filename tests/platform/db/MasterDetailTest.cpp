// A table as the detail of a master: the range follows the master's moves and the linking field as it is
// written, also before the master posts; a filter works inside the range. Closing a database's data sets
// keeps the database connected.
#include "tests/platform/db/DbTestSupport.h"

#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"

#include <gtest/gtest.h>

using namespace dbtest;

namespace {

// Links two tables over the same five rows: the master runs in Name order and passes its current
// record through the data source, and the detail shows the rows of that record's month. Both reach
// the database by the name Shop, so the connection is made first. The detail is left closed, so
// that a test can change the master before the first range is set.
class MasterDetailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Dir.AddFiveRows();
        Database = Dir.Connect();
        Master = OpenShop(QStringLiteral("Name"));
        Source.SetDataSet(Master.get());
        Detail = std::make_unique<TTable>(nullptr);
        Detail->SetDatabaseName(QStringLiteral("Shop"));
        Detail->SetTableName(QStringLiteral("Shop.DB"));
        // The linking field Month leads the order, so the rows of one month lie together; Name
        // then sorts them within it.
        Detail->SetIndexFieldNames(QStringLiteral("Month;Name"));
        Detail->SetMasterFields(QStringLiteral("Month"));
        Detail->SetMasterSource(&Source);
    }
    QString DetailName() { return Detail->FieldByName(QStringLiteral("Name"))->AsString(); }

    TShopDirectory Dir;
    std::unique_ptr<TDatabase> Database;
    std::unique_ptr<TTable> Master;
    TDataSource Source{nullptr};
    std::unique_ptr<TTable> Detail;
};

TEST_F(MasterDetailTest, RangeFollowsTheMastersMoves)
{
    Detail->Open();
    EXPECT_EQ(Names(*Detail), (QStringList{"apfel", "Bank", "Miete"})) << "the master stands on apfel, month 9";
    Master->Last();
    EXPECT_EQ(Names(*Detail), (QStringList{"Öl", "Zins"}));
    Master->Prior();
    // Reading the names left the detail at its end, on Zins. Öl is also of month 10, so the range
    // is not set anew; a fresh range would put the detail on Öl.
    EXPECT_EQ(DetailName(), QStringLiteral("Zins")) << "a move to another record of the same month leaves it";
    Master->First();
    EXPECT_EQ(Detail->RecordCount(), 3);

    Detail->SetFilter(QStringLiteral("Amount > 5"));
    Detail->SetFiltered(true);
    EXPECT_EQ(Names(*Detail), (QStringList{"Bank", "Miete"})) << "the filter within the range";
}

TEST_F(MasterDetailTest, LinkingFieldWrittenBeforeThePost)
{
    Detail->Open();
    Detail->Next();
    Master->Insert();
    EXPECT_EQ(Detail->RecordCount(), 0) << "the new record has no month yet";
    Master->FieldByName(QStringLiteral("Month"))->SetAsInteger(10);
    EXPECT_EQ(DetailName(), QStringLiteral("Öl")) << "the detail stands on the month just written";
    // Moves off the first row of month 10, so that a range set again by the next write would show
    // as a jump back to Öl.
    Detail->Next();
    Master->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Neu"));
    EXPECT_EQ(DetailName(), QStringLiteral("Zins")) << "another field leaves the detail where it is";
    Master->Cancel();
    EXPECT_EQ(Names(*Detail), (QStringList{"apfel", "Bank", "Miete"})) << "back on apfel";
}

TEST_F(MasterDetailTest, MasterClosedMeansNoRange)
{
    Master->Close();
    Detail->Open();
    EXPECT_EQ(Detail->RecordCount(), 5);
    Master->Open();
    EXPECT_EQ(Detail->RecordCount(), 3);
    // Three linking fields cannot be matched against Month;Name, which has two.
    EXPECT_THROW(Detail->SetMasterFields(QStringLiteral("Month;Name;Day")), EDatabaseError)
        << "more linking fields than the order has";
}

TEST_F(MasterDetailTest, ClosingTheDataSetsKeepsTheConnection)
{
    Detail->Open();
    Database->CloseDataSets();
    EXPECT_FALSE(Master->Active());
    EXPECT_FALSE(Detail->Active());
    EXPECT_TRUE(Database->Connected());
    Master->Open();
    Detail->Open();
    // The link outlives the close: the master reopens on apfel, and month 9 again gives three
    // rows.
    EXPECT_EQ(Detail->RecordCount(), 3);
}

} // namespace
