// Data sources and links: notifications, the buffer window of a link and gathering while controls are off.
#include "tests/platform/db/DbTestSupport.h"

#include "platform/db/DataSource.h"

#include <gtest/gtest.h>

using namespace dbtest;

namespace {

// Writes each notification down as text, so a test can compare the whole sequence at once. A
// record change without a field is noted as "-".
class TRecordingLink : public TDataLink
{
public:
    QStringList Events;

protected:
    void ActiveChanged() override { Events << (Active() ? "active" : "inactive"); }
    void DataSetChanged() override { Events << "changed"; }
    void DataSetScrolled(int distance) override { Events << QStringLiteral("scrolled %1").arg(distance); }
    void EditingChanged() override { Events << (Editing() ? "editing" : "browsing"); }
    void RecordChanged(TField *field) override { Events << "record " + (field ? field->FieldName() : "-"); }
};

class DataLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Name, day and amount all rise with i: R3 has the day 1999-09-03 and the amount 3.
        // Padding the day to two digits keeps the dates well formed.
        for (int i = 1; i <= 8; ++i)
            Dir.AddRow(QStringLiteral("R%1").arg(i), QStringLiteral("1999-09-%1").arg(i, 2, 10, QLatin1Char('0')), i,
                       9);
        Database = Dir.Connect();
        // Ordered by day, so the digit in a name is also the record's position, and a posted
        // record moves to where its date belongs.
        Table = OpenShop(QStringLiteral("Day"));
        Source.SetDataSet(Table.get());
    }

    TShopDirectory Dir;
    std::unique_ptr<TDatabase> Database;
    std::unique_ptr<TTable> Table;
    // Members are destroyed in reverse order, so the source goes before the table it points to,
    // and the table before its database.
    TDataSource Source{nullptr};
};

TEST_F(DataLinkTest, WindowMovesAsLittleAsPossible)
{
    TRecordingLink link;
    link.SetBufferCount(3);
    link.SetDataSource(&Source);
    struct Step
    {
        const char *name;
        std::function<void(TDataSet &)> move;
        // Slot of the current record inside the window, counted from 0.
        int activeRecord;
        int firstShown; // number of the record in the first slot
    };
    // Each step starts where the previous one ended. From records 1 to 3, MoveBy(2) reaches record
    // 3 in slot 2; Next needs record 4, so the window becomes 2 to 4 and the slot stays 2. Last
    // shows 6 to 8, and going from 7 back to 2 puts record 2 in slot 0.
    const Step steps[] = {
        {"start at the top", [](TDataSet &) {}, 0, 1},
        {"down inside the window", [](TDataSet &d) { d.MoveBy(2); }, 2, 1},
        {"one below scrolls by one", [](TDataSet &d) { d.Next(); }, 2, 2},
        {"up inside keeps the window", [](TDataSet &d) { d.Prior(); }, 1, 2},
        {"last fills from the end", [](TDataSet &d) { d.Last(); }, 2, 6},
        {"up by one stays", [](TDataSet &d) { d.Prior(); }, 1, 6},
        {"far up puts the record on top", [](TDataSet &d) { d.MoveBy(-5); }, 0, 2},
        {"first", [](TDataSet &d) { d.First(); }, 0, 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.move(*Table);
        EXPECT_EQ(link.ActiveRecord(), s.activeRecord);
        EXPECT_EQ(link.RecordCount(), 3);
        const int old = link.ActiveRecord();
        // Choosing a slot makes the fields read that slot's record. The old slot has to be put
        // back before the cursor is checked and the next step moves.
        link.SetActiveRecord(0);
        EXPECT_EQ(Table->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("R%1").arg(s.firstShown));
        link.SetActiveRecord(old);
        // RecNo counts from 1: on record 4 in slot 2, 4 - 2 gives record 2 as the first one shown.
        EXPECT_EQ(Table->RecNo() - s.activeRecord, s.firstShown) << "the cursor itself did not move";
    }
}

TEST_F(DataLinkTest, RecordBeingInsertedHasARowOfItsOwn)
{
    TRecordingLink link;
    link.SetBufferCount(3);
    link.SetDataSource(&Source);
    // The names in the window's slots, as a grid paints them; "" is the new record.
    auto shown = [&] {
        QStringList names;
        // Remembered because the loop leaves the fields on the last slot; without restoring it,
        // later edits and the ActiveRecord check would see the wrong row.
        const int active = link.ActiveRecord();
        for (int slot = 0; slot < link.RecordCount(); ++slot) {
            link.SetActiveRecord(slot);
            names << Table->FieldByName(QStringLiteral("Name"))->AsString();
        }
        link.SetActiveRecord(active);
        return names;
    };
    struct Step
    {
        const char *name;
        std::function<void(TDataSet &)> action;
        QStringList window;
        int activeRecord;
    };
    // The steps build on each other. The new record takes up a slot, so Append pushes R6 out at
    // the top. For Insert, Prior first goes to R7 in slot 1; the new record takes slot 1, R7 moves
    // to slot 2 and R8 drops out.
    const Step steps[] = {
        {"last records", [](TDataSet &d) { d.Last(); }, {"R6", "R7", "R8"}, 2},
        {"append below the last", [](TDataSet &d) { d.Append(); }, {"R7", "R8", ""}, 2},
        {"cancel fills the window again", [](TDataSet &d) { d.Cancel(); }, {"R6", "R7", "R8"}, 2},
        {"insert at R7 pushes it down",
         [](TDataSet &d) {
             d.Prior();
             d.Insert();
         },
         {"R6", "", "R7"},
         1},
        {"the posted record takes its place by date",
         [](TDataSet &d) {
             d.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("N"));
             // 30 September is later than R8's 8 September, so the record inserted before R7 ends
             // up last once posted.
             d.FieldByName(QStringLiteral("Day"))->SetAsString(QStringLiteral("30.09.1999"));
             d.Post();
         },
         {"R7", "R8", "N"},
         2},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.action(*Table);
        EXPECT_EQ(shown(), s.window);
        EXPECT_EQ(link.ActiveRecord(), s.activeRecord);
    }

    // The amounts given are 1 to 8, so no record passes and the inserted one stands alone.
    Table->SetFilter(QStringLiteral("Amount > 100"));
    Table->SetFiltered(true);
    Table->Append();
    EXPECT_EQ(shown(), QStringList{""}) << "an empty view shows only the new record";
    Table->Cancel();
    EXPECT_EQ(link.RecordCount(), 0);
}

TEST_F(DataLinkTest, WindowShrinksWithTheRows)
{
    TRecordingLink link;
    link.SetBufferCount(5);
    link.SetDataSource(&Source);
    // Only R7 and R8 pass. The buffer count of 5 is an upper limit, not the number of rows
    // reported.
    Table->SetFilter(QStringLiteral("Amount > 6"));
    Table->SetFiltered(true);
    EXPECT_EQ(link.RecordCount(), 2);
    Table->Last();
    EXPECT_EQ(link.ActiveRecord(), 1);
    // Filtering is already on, so the new condition takes effect at once; with no rows left the
    // active slot falls back to 0.
    Table->SetFilter(QStringLiteral("Amount > 100"));
    EXPECT_EQ(link.RecordCount(), 0);
    EXPECT_EQ(link.ActiveRecord(), 0);
}

TEST_F(DataLinkTest, NotificationsInOrder)
{
    TRecordingLink link;
    link.SetDataSource(&Source);
    QStringList sourceEvents;
    Source.OnStateChange = [&](TObject *) { sourceEvents << "state"; };
    Source.OnDataChange = [&](TObject *, TField *field) {
        sourceEvents << "data " + (field ? field->FieldName() : "-");
    };
    // Drops what attaching the link recorded, so the lists below start with Next.
    link.Events.clear();

    Table->Next();
    Table->Edit();
    Table->FieldByName(QStringLiteral("Amount"))->SetAsFloat(3);
    Table->Post();
    // Next gives the scroll, Edit the state and then the whole record as "-", the assignment its
    // field, and Post the state and then the data. The source's handler hears a scroll as "data -"
    // too.
    EXPECT_EQ(link.Events, (QStringList{"scrolled 1", "editing", "record -", "record Amount", "browsing", "changed"}));
    EXPECT_EQ(sourceEvents, (QStringList{"data -", "state", "data -", "data Amount", "state", "data -"}));

    link.Events.clear();
    sourceEvents.clear();
    Table->Close();
    EXPECT_EQ(link.Events, QStringList{"inactive"});
    Table->Open();
    // The list was not cleared after Close, so "inactive" is still the entry from closing.
    // Likewise the two "state" entries below belong to Close and Open.
    EXPECT_EQ(link.Events, (QStringList{"inactive", "active"}));
    // Opening is a data change for the source's handler too, which shows the first record from it.
    EXPECT_EQ(sourceEvents, (QStringList{"state", "state", "data -"}));
}

TEST_F(DataLinkTest, DisabledControlsHearOneChangeAtTheEnd)
{
    TRecordingLink link;
    link.SetDataSource(&Source);
    link.Events.clear();
    Table->DisableControls();
    // The calls nest: two disables need two enables, and the first EnableControls must stay
    // silent.
    Table->DisableControls();
    while (!Table->Eof())
        Table->Next();
    Table->EnableControls();
    EXPECT_TRUE(link.Events.isEmpty());
    Table->EnableControls();
    EXPECT_EQ(link.Events, QStringList{"changed"});
    EXPECT_FALSE(Table->ControlsDisabled());
}

TEST_F(DataLinkTest, FieldLinkFollowsItsFieldAndWritesOnUpdate)
{
    TFieldDataLink link;
    int shown = 0;
    // Text as a user types it, with a decimal comma; the field reads it as 7.5.
    QString edited = QStringLiteral("7,5");
    link.OnDataChange = [&](TObject *) { ++shown; };
    // Runs during Post, which is when the edited text reaches the field.
    link.OnUpdateData = [&](TObject *) { link.Field()->SetText(edited); };
    link.SetDataSource(&Source);
    link.SetFieldName(QStringLiteral("Amount"));
    ASSERT_NE(link.Field(), nullptr);
    // Attaching the source and choosing the field may already have called the handler; only the
    // move to R2 should count.
    shown = 0;
    Table->Next();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(link.Edit());
    // Marks the link as holding input not yet written. Post collects it, turning R2's amount from
    // 2 into 7.5, and clears the mark.
    link.SetModified();
    Table->Post();
    EXPECT_DOUBLE_EQ(Table->FieldByName(QStringLiteral("Amount"))->AsFloat(), 7.5);
    EXPECT_FALSE(link.Modified());

    EXPECT_THROW(link.SetFieldName(QStringLiteral("Nope")), EDatabaseError);
}

} // namespace
