// Tables: order, filters, moves, edits written through, field rules and the table file handling.
#include "tests/platform/db/DbTestSupport.h"

#include "platform/db/Query.h"
#include "platform/db/SqlConnection.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace dbtest;

namespace {

// Each test gets its own directory with the five sample rows and an open connection. Rows are
// numbered in insertion order, Miete 1, Bank 2, Öl 3, apfel 4, Zins 5, and the expected lists, row
// positions and new numbers below all build on that. By date the order is Bank, Miete, apfel,
// Zins, Öl.
class TableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Dir.AddFiveRows();
        Database = Dir.Connect();
    }

    // Members are destroyed in reverse order of declaration, so the connection goes before the
    // directory object. Swapping these two would take the directory away under an open database.
    TShopDirectory Dir;
    std::unique_ptr<TDatabase> Database;
};

TEST_F(TableTest, OrdersByIndexFieldsWithRowNumberAsTieBreak)
{
    struct Case
    {
        const char *name;
        QString index;
        QStringList expected;
    };
    // Miete and apfel carry the same day, so the second case only holds if row number decides
    // between them: Miete is row 1, apfel row 4. The third case would put apfel last if text were
    // compared by character code, where every capital comes before the small letters.
    const Case cases[] = {
        {"insertion order without index", {}, {"Miete", "Bank", "Öl", "apfel", "Zins"}},
        {"date order, same day by row number", "Day", {"Bank", "Miete", "apfel", "Zins", "Öl"}},
        // Case folded, umlauts beside their base letter.
        {"text order of a German reader", "Name", {"apfel", "Bank", "Miete", "Öl", "Zins"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto table = OpenShop(c.index);
        EXPECT_EQ(Names(*table), c.expected);
    }
}

TEST_F(TableTest, SecondaryIndexGivesItsOrder)
{
    // Built by hand because the order here comes from a named index instead of a list of fields.
    // The expected result equals the one for the field Day. A name that does not exist is accepted
    // by the setter and refused when the table opens.
    TTable table(nullptr);
    table.SetDatabaseName(QStringLiteral("Shop"));
    table.SetTableName(QStringLiteral("shop.db"));
    table.SetIndexName(QStringLiteral("Ix_Day"));
    table.Open();
    EXPECT_EQ(Names(table), (QStringList{"Bank", "Miete", "apfel", "Zins", "Öl"}));
    table.Close();
    table.SetIndexName(QStringLiteral("Ix_Missing"));
    EXPECT_THROW(table.Open(), EDatabaseError);
}

TEST_F(TableTest, FilterSelectsRowsAndFollowsChanges)
{
    struct Case
    {
        const char *name;
        QString filter;
        QStringList expected;
    };
    // In the third case the parentheses pick Zins and Öl by month and Bank by name, then "not
    // Amount<2" takes out Zins with its amount of 1. The date case works on plain text because the
    // stored form starts with the year, so text order is date order; the form shown to users, such
    // as 02.10.1999, would not sort that way.
    const Case cases[] = {
        {"month", "Month=9", {"Bank", "Miete", "apfel"}},
        {"month and amount", "Month=9 and Amount>10", {"Bank", "Miete"}},
        {"or with parentheses", "(Month=10 or Name='Bank') and not Amount<2", {"Bank", "Öl"}},
        {"text compared exactly", "Name='bank'", {}},
        {"date as stored text", "Day>='1999-10-01'", {"Zins", "Öl"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto table = OpenShop(QStringLiteral("Day"), c.filter);
        EXPECT_EQ(Names(*table), c.expected);
        EXPECT_EQ(table->RecordCount(), c.expected.size());
    }

    // On an open table a new filter takes effect without closing it. Turning filtering off brings
    // back all five rows, whatever filter text is still set.
    auto table = OpenShop(QStringLiteral("Day"), QStringLiteral("Month=9"));
    table->SetFilter(QStringLiteral("Month=10"));
    EXPECT_EQ(Names(*table), (QStringList{"Zins", "Öl"}));
    table->SetFiltered(false);
    EXPECT_EQ(table->RecordCount(), 5);
}

TEST_F(TableTest, BadFiltersAreRefused)
{
    // Each text breaks a different rule: a comparison without its value, a dangling "and", an
    // unknown field, a closing parenthesis too many, an unclosed text and a number where a field
    // name belongs. None of them may be read as "no filter", which would show every row.
    for (const char *filter : {"Month=", "Month=9 and", "Nope=1", "Month=9)", "Name='open", "9=9"}) {
        SCOPED_TRACE(filter);
        EXPECT_THROW(OpenShop(QString(), QString::fromUtf8(filter)), EDatabaseError);
    }
}

TEST_F(TableTest, MovesSetBeginningAndEndAsTheClassLibraryDoes)
{
    // Beginning and end are states of the cursor, not just positions. Prior on the first record
    // and Next on the last one leave the record where it is, which is why the field still reads
    // Bank at one end and Öl at the other.
    auto table = OpenShop(QStringLiteral("Day"));
    EXPECT_TRUE(table->Bof());
    EXPECT_FALSE(table->Eof());
    table->Prior();
    EXPECT_TRUE(table->Bof());
    EXPECT_EQ(table->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Bank"));
    // MoveBy returns the distance really moved. From record 1 a move by 3 lands on record 4; a
    // move by 10 from there finds only one more record, returns 1 and sets the end state.
    EXPECT_EQ(table->MoveBy(3), 3);
    EXPECT_EQ(table->RecNo(), 4);
    EXPECT_EQ(table->MoveBy(10), 1);
    EXPECT_TRUE(table->Eof());
    EXPECT_EQ(table->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Öl"));
    table->Next();
    EXPECT_EQ(table->RecNo(), 5);
    // A step back from the end state goes to record 4, not just back onto record 5, because the
    // cursor was standing on the last record all along.
    table->Prior();
    EXPECT_FALSE(table->Eof());
    EXPECT_EQ(table->RecNo(), 4);

    // With no matching row both ends are true together and stay so after a move. Reading a field
    // gives null instead of failing, while Delete, which needs a record, throws.
    auto empty = OpenShop(QString(), QStringLiteral("Month=1"));
    EXPECT_TRUE(empty->Bof());
    EXPECT_TRUE(empty->Eof());
    EXPECT_TRUE(empty->IsEmpty());
    empty->Last();
    EXPECT_TRUE(empty->Bof() && empty->Eof());
    EXPECT_TRUE(empty->FieldByName(QStringLiteral("Name"))->IsNull());
    EXPECT_THROW(empty->Delete(), EDatabaseError);
}

TEST_F(TableTest, PostedRecordIsOnDiskAndInItsPlace)
{
    {
        auto table = OpenShop(QStringLiteral("Day"), QStringLiteral("Month=9"));
        table->Append();
        EXPECT_EQ(table->State(), dsInsert);
        table->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Porto"));
        // The fraction is the time of day, 0.75 being 18:00. The field holds dates only, so the
        // checks after the reconnect expect the bare day.
        table->FieldByName(QStringLiteral("Day"))->SetAsDateTime(EncodeDate(1999, 9, 2) + 0.75);
        table->FieldByName(QStringLiteral("Amount"))->SetAsFloat(1.1);
        // The view is filtered to month 9, so the new record needs this value to stay visible
        // after the post. Without it the position and the list checked below would not contain
        // Porto.
        table->FieldByName(QStringLiteral("Month"))->SetAsInteger(9);
        table->Post();
        EXPECT_EQ(table->State(), dsBrowse);
        // Between Bank (1st) and Miete (3rd); the table numbered it.
        EXPECT_EQ(table->RecNo(), 2);
        // The number was never assigned by the test. It comes from the table's own counter, which
        // stood at 5 after the five sample rows.
        EXPECT_EQ(table->FieldByName(QStringLiteral("Nr"))->AsInteger(), 6);
        EXPECT_EQ(Names(*table), (QStringList{"Bank", "Porto", "Miete", "apfel"}));
    }
    // A second connection sees it at once, with the time of day dropped.
    Database->Close();
    auto again = Dir.Connect();
    auto table = OpenShop(QStringLiteral("Day"), QStringLiteral("Name='Porto'"));
    ASSERT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(table->FieldByName(QStringLiteral("Day"))->AsDateTime(), EncodeDate(1999, 9, 2));
    EXPECT_EQ(table->FieldByName(QStringLiteral("Day"))->AsString(), QStringLiteral("02.09.1999"));
    EXPECT_DOUBLE_EQ(table->FieldByName(QStringLiteral("Amount"))->AsFloat(), 1.1);
}

TEST_F(TableTest, EditMovesRecordAndRecordLeavingTheFilterGoes)
{
    // Bank starts as the first of three September records. Moving its day to the 30th makes it the
    // last one, and the cursor goes along with it to position 3.
    auto table = OpenShop(QStringLiteral("Day"), QStringLiteral("Month=9"));
    ASSERT_TRUE(table->Locate(QStringLiteral("Name"), QStringLiteral("Bank"), 0));
    table->Edit();
    table->FieldByName(QStringLiteral("Day"))->SetAsString(QStringLiteral("30.09.1999"));
    table->Post();
    EXPECT_EQ(table->RecNo(), 3);
    EXPECT_EQ(Names(*table), (QStringList{"Miete", "apfel", "Bank"}));

    // apfel and Miete share a day: a change outside the order fields keeps the record between them.
    ASSERT_TRUE(table->Locate(QStringLiteral("Name"), QStringLiteral("apfel"), 0));
    table->Edit();
    table->FieldByName(QStringLiteral("Amount"))->SetAsFloat(4);
    table->Post();
    EXPECT_EQ(table->RecNo(), 2);
    EXPECT_EQ(Names(*table), (QStringList{"Miete", "apfel", "Bank"}));

    ASSERT_TRUE(table->Locate(QStringLiteral("Name"), QStringLiteral("Miete"), 0));
    table->Edit();
    table->FieldByName(QStringLiteral("Month"))->SetAsInteger(11);
    // With month 11 the record no longer passes the filter, so it drops out of the view although
    // it remains in the table. The cursor lands on apfel, the record that followed it. The later
    // Refresh shows that a new read gives the same two records.
    table->Post();
    EXPECT_EQ(table->RecordCount(), 2);
    EXPECT_EQ(table->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("apfel"));
    table->Refresh();
    EXPECT_EQ(Names(*table), (QStringList{"apfel", "Bank"}));
}

TEST_F(TableTest, CancelAndDeleteLeaveTheCursorOnANeighbour)
{
    // Where the cursor lands depends on what is left. Giving up an appended record returns to the
    // one it was started from, Öl. Deleting Miete in the middle goes on to the following record,
    // apfel. Deleting the last record has nothing after it, so the cursor falls back to Zins.
    auto table = OpenShop(QStringLiteral("Day"));
    table->Last();
    table->Append();
    table->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Weg"));
    table->Cancel();
    EXPECT_EQ(table->RecordCount(), 5);
    EXPECT_EQ(table->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Öl"));

    table->First();
    table->Next();
    table->Delete();
    EXPECT_EQ(table->RecordCount(), 4);
    EXPECT_EQ(table->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("apfel"));
    table->Last();
    table->Delete();
    EXPECT_EQ(table->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Zins"));
    table->Refresh();
    EXPECT_EQ(Names(*table), (QStringList{"Bank", "apfel", "Zins"}));
}

TEST_F(TableTest, RowsWrittenByAnotherComponentShowOnNavigationAndRefresh)
{
    // Two components on one table, as the month view and the whole journal are.
    auto view = OpenShop(QStringLiteral("Day"));
    auto other = OpenShop(QStringLiteral("Day"));
    // The field object belongs to the view and reads whatever record the view stands on at that
    // moment, so one pointer serves for the whole test.
    TField *name = view->FieldByName(QStringLiteral("Name"));

    // Deleted elsewhere while the view stands before it: the next step skips it.
    view->First();
    ASSERT_TRUE(other->Locate(QStringLiteral("Name"), QStringLiteral("Miete"), 0));
    other->Delete();
    view->Next();
    EXPECT_EQ(name->AsString(), QStringLiteral("apfel"));

    // Deleted elsewhere while the view stands on it: the next step goes to the record that followed it,
    // the step back to the one before it.
    ASSERT_TRUE(other->Locate(QStringLiteral("Name"), QStringLiteral("apfel"), 0));
    other->Delete();
    view->Next();
    EXPECT_EQ(name->AsString(), QStringLiteral("Zins"));
    ASSERT_TRUE(other->Locate(QStringLiteral("Name"), QStringLiteral("Zins"), 0));
    other->Delete();
    view->Prior();
    EXPECT_EQ(name->AsString(), QStringLiteral("Bank"));
    EXPECT_EQ(Names(*view), (QStringList{"Bank", "Öl"})) << "no record of NULLs";
    EXPECT_EQ(view->RecordCount(), 2);

    // An edit of a record that another component deleted is refused instead of vanishing.
    view->Last();
    other->Last();
    other->Delete();
    // The refusal also brings the view up to date: it stays in browse state, the vanished Öl is
    // gone from it, and the cursor stands on Bank, the only record left.
    EXPECT_THROW(view->Edit(), EDatabaseError);
    EXPECT_EQ(view->State(), dsBrowse);
    EXPECT_EQ(name->AsString(), QStringLiteral("Bank"));

    // Added elsewhere: Refresh shows it in its place.
    other->Append();
    other->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Neu"));
    other->FieldByName(QStringLiteral("Day"))->SetAsString(QStringLiteral("01.01.1999"));
    other->Post();
    view->Refresh();
    EXPECT_EQ(Names(*view), (QStringList{"Neu", "Bank"}));

    // Our own writes keep the view as it is: no reload that would move the cursor.
    view->First();
    // Only the name changes and not the day, so the record keeps its first place. The next step
    // must therefore reach Bank, as it would if nothing had been written.
    view->Edit();
    name->SetAsString(QStringLiteral("Alt"));
    view->Post();
    view->Next();
    EXPECT_EQ(name->AsString(), QStringLiteral("Bank"));
}

TEST_F(TableTest, FieldRulesOnWrite)
{
    auto table = OpenShop();
    TField *name = table->FieldByName(QStringLiteral("Name"));
    TField *rate = table->FieldByName(QStringLiteral("Rate"));
    TField *month = table->FieldByName(QStringLiteral("Month"));
    // Fields take values only while the data set is being edited or a record is being inserted.
    // This line has to come before the call of Edit below.
    EXPECT_THROW(name->SetAsString(QStringLiteral("x")), EDatabaseError) << "browse state";
    EXPECT_THROW(table->FieldByName(QStringLiteral("Nope")), EDatabaseError);
    // The two ways to find a field differ on a miss: FindField returns a null pointer, FieldByName
    // throws. Upper and lower case make no difference to the name.
    EXPECT_EQ(table->FindField(QStringLiteral("nope")), nullptr);
    EXPECT_EQ(table->FindField(QStringLiteral("name")), name);

    // The range is a property of this field object, and an assignment outside it throws. Both
    // limits count as allowed, at least 0 does, since the loop below stores it in this field.
    static_cast<TFloatField *>(rate)->SetMinValue(0);
    static_cast<TFloatField *>(rate)->SetMaxValue(100);
    table->Edit();
    // The text has 14 characters and the field holds 10. The count goes by characters and not by
    // bytes, since "ö" takes two bytes in UTF-8 and yet "Zwölf Zeic" is kept in full.
    name->SetAsString(QStringLiteral("Zwölf Zeichen!"));
    EXPECT_EQ(name->AsString(), QStringLiteral("Zwölf Zeic")) << "cut to the field's size";
    name->SetAsString(QString());
    EXPECT_TRUE(name->IsNull()) << "an empty text is null";

    // The message starts as written here: German, and worded as the run-time library's conversions word it.
    struct Case
    {
        const char *name;
        TField *field;
        QString text;
        const char *message;
    };
    // SetText takes input as a German reader types it, with a decimal comma and no thousands
    // separators. The value 40000 is a proper integer but lies above 32767, the end of a 16-bit
    // field. Only the start of each message is compared, so the limits named after "Der erlaubte
    // Bereich" are left open.
    const Case refused[] = {
        {"rate above its range", rate, "150", "150 ist kein gültiger Wert für das Feld 'Rate'. Der erlaubte Bereich"},
        {"rate below its range", rate, "-0,01", "-0,01 ist kein gültiger Wert für das Feld 'Rate'"},
        {"not a number", rate, "abc", "''abc'' ist kein gültiger Gleitkommawert"},
        {"thousands separators", rate, "1.000,5", "''1.000,5'' ist kein gültiger Gleitkommawert"},
        {"small integer overflow", month, "40000", "40000 ist kein gültiger Wert für das Feld 'Month'"},
        {"not an integer", month, "9,5", "''9,5'' ist kein gültiger Integerwert"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        // Puts a known value in place first, one both fields accept, so that the check after the
        // refusal can tell an untouched field from one that was cleared or partly written.
        c.field->SetAsFloat(0);
        try {
            c.field->SetText(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.message))) << e.Message().toStdString();
        }
        EXPECT_EQ(c.field->AsFloat(), 0) << "a refused value leaves the old one";
    }
    rate->SetText(QStringLiteral("19,5"));
    EXPECT_EQ(rate->AsFloat(), 19.5);
    EXPECT_EQ(rate->AsCurrency(), Currency(19.5));
    // Name was emptied above and an empty text counts as null, so the required-field rule stops
    // the post. The record stays in edit state with its values, and it takes the Cancel to leave
    // it.
    EXPECT_THROW(table->Post(), EDatabaseError) << "Name is required";
    EXPECT_EQ(table->State(), dsEdit);
    table->Cancel();
}

TEST_F(TableTest, TextEventsAndValidation)
{
    auto table = OpenShop(QStringLiteral("Day"));
    TField *amount = table->FieldByName(QStringLiteral("Amount"));
    QString seen;
    // The handler takes over the storing of entered text: "7" arrives here, but what the field
    // ends up with is the 42 assigned by the handler. Assigning through SetAsFloat does not come
    // back into this handler, or it would never end.
    amount->OnSetText = [&](TField *field, const QString &text) {
        seen = text;
        field->SetAsFloat(42);
    };
    // The handler receives the text already formatted and may change it. The flag tells the two
    // uses apart: true for DisplayText, false for Text, the form meant for editing.
    amount->OnGetText = [](TField *, QString &text, bool display) {
        text = QString::fromUtf8(display ? "D:" : "E:") + text;
    };
    // While this runs the field already reads as the new value, which is how 5000 can be judged
    // here. Throwing takes the assignment back, so the field reads 42 again afterwards.
    amount->OnValidate = [](TField *field) {
        if (field->AsFloat() > 1000)
            throw EDatabaseError(QStringLiteral("too much"));
    };
    table->Edit();
    amount->SetText(QStringLiteral("7"));
    EXPECT_EQ(seen, QStringLiteral("7"));
    EXPECT_EQ(amount->AsFloat(), 42);
    EXPECT_THROW(amount->SetAsFloat(5000), EDatabaseError);
    EXPECT_EQ(amount->AsFloat(), 42);
    EXPECT_EQ(amount->Text(), QStringLiteral("E:42,00"));
    // The pattern is written with a point for decimals and a comma for thousands, whatever the
    // reader's language. The output follows the German separators, so 999.5 shows as "999,50".
    static_cast<TFloatField *>(amount)->SetDisplayFormat(QStringLiteral("#,##0.00"));
    amount->SetAsFloat(999.5);
    EXPECT_EQ(amount->DisplayText(), QStringLiteral("D:999,50"));
    // Cancel drops both assignments made since Edit. The current record is Bank, first by day, and
    // its stored amount of 20.5 shows again.
    table->Cancel();
    EXPECT_EQ(table->FieldByName(QStringLiteral("Amount"))->AsFloat(), 20.5);
}

TEST_F(TableTest, EventsOfOneEditingCycle)
{
    TTable table(nullptr);
    table.SetDatabaseName(QStringLiteral("Shop"));
    table.SetTableName(QStringLiteral("Shop.DB"));
    table.SetIndexFieldNames(QStringLiteral("Day"));
    QStringList events;
    // Makes a handler that appends the given name to the shared list. The list is captured by
    // reference so that all handlers write to the same one, while the name is copied, because the
    // parameter is gone once this function returns.
    auto record = [&](const char *name) {
        return [&events, name](TDataSet *) { events << QString::fromLatin1(name); };
    };
    table.BeforeOpen = record("BeforeOpen");
    table.AfterOpen = record("AfterOpen");
    table.BeforeInsert = record("BeforeInsert");
    table.AfterInsert = record("AfterInsert");
    table.OnNewRecord = [&](TDataSet *dataSet) {
        events << QStringLiteral("OnNewRecord");
        // Defaults set here do not count as a change of the new record.
        dataSet->FieldByName(QStringLiteral("Month"))->SetAsInteger(12);
    };
    table.BeforeEdit = record("BeforeEdit");
    table.BeforePost = record("BeforePost");
    table.AfterPost = record("AfterPost");
    table.BeforeCancel = record("BeforeCancel");
    table.AfterCancel = record("AfterCancel");
    table.BeforeDelete = record("BeforeDelete");
    table.AfterDelete = record("AfterDelete");
    table.AfterScroll = record("AfterScroll");

    struct Step
    {
        const char *name;
        std::function<void()> run;
        QStringList expected;
    };
    // The steps run in this order on one open table and build on each other: the cancel ends the
    // append before it, and the delete removes the record that the locate found. A step can't be
    // moved or left out alone.
    const Step steps[] = {
        {"open", [&] { table.Open(); }, {"BeforeOpen", "AfterOpen", "AfterScroll"}},
        {"append",
         [&] {
             table.Append();
             EXPECT_FALSE(table.Modified());
             EXPECT_EQ(table.FieldByName(QStringLiteral("Month"))->AsInteger(), 12);
         },
         {"BeforeInsert", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        {"cancel", [&] { table.Cancel(); }, {"BeforeCancel", "AfterCancel", "AfterScroll"}},
        {"edit and post",
         [&] {
             // The amount plays no part in the order by day, so the record keeps its place and no
             // AfterScroll is expected from this step.
             table.Edit();
             table.FieldByName(QStringLiteral("Amount"))->SetAsFloat(8);
             table.Post();
         },
         {"BeforeEdit", "BeforePost", "AfterPost"}},
        {"locate", [&] { table.Locate(QStringLiteral("Name"), QStringLiteral("Zins"), 0); }, {"AfterScroll"}},
        {"delete", [&] { table.Delete(); }, {"BeforeDelete", "AfterDelete", "AfterScroll"}},
        {"move past the end",
         [&] {
             // AfterScroll is raised for each of the two calls, even for the Next that has no
             // further record to go to. A handler must not take the event as proof that the record
             // changed.
             table.Last();
             table.Next();
         },
         {"AfterScroll", "AfterScroll"}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        events.clear();
        s.run();
        EXPECT_EQ(events, s.expected);
    }

    // An empty data set has no record to scroll to.
    table.Close();
    table.SetFilter(QStringLiteral("Month=1"));
    table.SetFiltered(true);
    events.clear();
    table.Open();
    EXPECT_EQ(events, (QStringList{"BeforeOpen", "AfterOpen"}));
}

TEST_F(TableTest, BeforePostAbortKeepsTheInsert)
{
    auto table = OpenShop(QStringLiteral("Day"));
    int afterPost = 0;
    // An exception from BeforePost leaves Post before anything is written. The record stays in
    // insert state with the value typed so far and AfterPost does not run, so the same record can
    // be posted once the handler is taken off.
    table->BeforePost = [](TDataSet *) { throw EAbort(); };
    table->AfterPost = [&](TDataSet *) { ++afterPost; };
    table->Append();
    table->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Neu"));
    EXPECT_THROW(table->Post(), EAbort);
    EXPECT_EQ(table->State(), dsInsert);
    EXPECT_EQ(table->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Neu"));
    EXPECT_EQ(afterPost, 0);
    table->BeforePost = nullptr;
    table->Post();
    EXPECT_EQ(afterPost, 1);
    EXPECT_EQ(table->RecordCount(), 6);
}

// Rows read by another connection on the same file, as a second program would read them.
int RowsSeenByAnotherConnection(const QString &directory)
{
    TSqlConnection other(QDir(directory).filePath(QStringLiteral("Shop.DB")));
    auto count = other.Prepare(QStringLiteral("SELECT COUNT(*) FROM Shop"));
    // The count query yields one row whatever it counts, so -1 can only mean that no row came
    // back, and it can't be mistaken for an empty table. Rows of a transaction still open
    // elsewhere are not counted.
    return count->Step() ? int(count->ColumnInt64(0)) : -1;
}

// A handler that opens a transaction before the write (to read under the write lock what the record takes) has
// it ended by the post: committed before the record counts as posted, given up when the post does not happen. A
// transaction the caller opened stays the caller's.
TEST(TableTransactions, APostEndsTheTransactionItsHandlersOpened)
{
    enum TOutcome { posted, aborted, writeRefused };
    struct Case
    {
        const char *name;
        bool callerTransaction;
        TOutcome outcome;
    };
    const Case cases[] = {
        {"the write succeeds: committed with it", false, posted},
        {"the handler aborts after opening it: given up", false, aborted},
        {"the engine refuses the write: given up, the record stays to be posted again", false, writeRefused},
        {"the caller's own transaction stays open", true, posted},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TShopDirectory dir;
        dir.AddFiveRows();
        auto database = dir.Connect();
        auto table = OpenShop(QStringLiteral("Day"));
        // A temporary trigger exists only for the connection that made it, so the counting
        // connection is not affected. ABORT undoes just the failing statement and leaves an open
        // transaction open. If the transaction is gone afterwards, it was the post that gave it up
        // and not the engine.
        if (c.outcome == writeRefused)
            database->Connection().Exec(QStringLiteral("CREATE TEMP TRIGGER Verweigert BEFORE INSERT ON Shop "
                                                       "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
        if (c.callerTransaction)
            database->StartTransaction();
        // Opens a transaction only where there is none. In the last case it finds the caller's and
        // adds nothing, so the post has nothing of its own to end. For the abort the throw comes
        // after the start, which leaves a transaction behind for the post to clean up.
        table->BeforePost = [&](TDataSet *) {
            if (!database->InTransaction())
                database->StartTransaction();
            if (c.outcome == aborted)
                throw EAbort();
        };
        table->Append();
        table->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Neu"));
        if (c.outcome == posted)
            table->Post();
        else
            EXPECT_ANY_THROW(table->Post());
        EXPECT_EQ(database->InTransaction(), c.callerTransaction);
        EXPECT_EQ(table->State(), c.outcome == posted ? dsBrowse : dsInsert);
        // The caller's transaction outlives the post, so the new row stays invisible to other
        // connections until this commit. Only then can the count reach 6.
        if (c.callerTransaction)
            database->Commit();
        EXPECT_EQ(RowsSeenByAnotherConnection(dir.Path()), c.outcome == posted ? 6 : 5);
        // The refused record is still waiting in insert state with its values. With the trigger
        // gone a second post runs the same handler, opens a new transaction, commits it and stores
        // the row exactly once.
        if (c.outcome == writeRefused) {
            database->Connection().Exec(QStringLiteral("DROP TRIGGER Verweigert"));
            table->Post();
            EXPECT_FALSE(database->InTransaction());
            EXPECT_EQ(RowsSeenByAnotherConnection(dir.Path()), 6);
            EXPECT_EQ(table->RecordCount(), 6);
        }
    }
}

// A writing transaction takes the write lock when it starts: a busy file makes it wait there, never after it has
// read what it decides on.
TEST_F(TableTest, AWritingTransactionHoldsTheWriteLockFromItsStart)
{
    // Nothing is read or written after this call, so the lock that the other connection runs into
    // can only come from the start itself.
    Database->StartTransaction();
    TSqlConnection other(QDir(Dir.Path()).filePath(QStringLiteral("Shop.DB")));
    // Without a timeout the second connection fails at once instead of waiting for a lock that
    // this same thread would have to release.
    other.Exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    int code = 0;
    try {
        other.Exec(QStringLiteral("INSERT INTO Shop (Name) VALUES ('Zweiter')"));
    } catch (const ESqlError &error) {
        // SQLite may put more detail into the higher bits of an error code; the low byte is the
        // basic code. An extended code such as 517 gives 5 this way. If the insert went through,
        // the value would stay 0 and the check would fail.
        code = error.Code() & 0xff;
    }
    EXPECT_EQ(code, 5) << "the engine's busy code";
    Database->Rollback();
}

// When the engine gives a transaction up itself (a full disk, a failing medium), the rows a table read in it are
// gone with it: the table reads them again instead of showing what was never stored.
TEST_F(TableTest, RowsOfATransactionTheEngineGaveUpAreReadAgain)
{
    auto table = OpenShop(QStringLiteral("Day"));
    table->First();
    const QString before = table->FieldByName(QStringLiteral("Name"))->AsString();
    Database->StartTransaction();
    table->Edit();
    table->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Geändert"));
    table->Post();
    TSqlConnection &connection = Database->Connection();
    // ROLLBACK in a trigger ends the whole transaction, not just the statement, which is what a
    // full disk can do too. The trigger fires on the DELETE below, after the changed name has been
    // posted but before anything is committed.
    connection.Exec(QStringLiteral("CREATE TEMP TRIGGER Aufgegeben BEFORE DELETE ON Shop "
                                   "BEGIN SELECT RAISE(ROLLBACK, 'database or disk is full'); END"));
    EXPECT_THROW(connection.Exec(QStringLiteral("DELETE FROM Shop")), ESqlError);
    // Nobody called Rollback on the database, so this shows that its state follows the engine's.
    // The table must then drop the posted name it holds and read the old one from the file.
    ASSERT_FALSE(Database->InTransaction());
    table->First();
    EXPECT_EQ(table->FieldByName(QStringLiteral("Name"))->AsString(), before);
}

TEST_F(TableTest, LocateLookupAndBookmarks)
{
    auto table = OpenShop(QStringLiteral("Day"));
    struct Case
    {
        const char *name;
        QString fields;
        QVariant values;
        TLocateOptions options;
        QString expected; // empty: not found
    };
    // Without options text must match in full and in case. With several fields the names are
    // joined by semicolons and every value must match: Öl is in month 10 as well, but only Zins
    // also has the amount 1. A date may be given as the text a German reader writes.
    const Case cases[] = {
        {"exact text", "Name", "Miete", 0, "Miete"},
        {"case differs", "Name", "miete", 0, ""},
        {"case ignored", "Name", "MIETE", loCaseInsensitive, "Miete"},
        {"umlaut folded", "Name", "öL", loCaseInsensitive, "Öl"},
        {"prefix", "Name", "Mi", loPartialKey, "Miete"},
        {"number", "Amount", 3.25, 0, "apfel"},
        {"two fields", "Month;Amount", QVariantList{10, 1}, 0, "Zins"},
        {"date as text", "Day", "02.10.1999", 0, "Öl"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts on Bank, so a search without result can be seen to leave the cursor
        // there.
        table->First();
        const bool found = table->Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, !c.expected.isEmpty());
        EXPECT_EQ(table->FieldByName(QStringLiteral("Name"))->AsString(), found ? c.expected : QStringLiteral("Bank"));
    }

    table->First();
    EXPECT_EQ(table->Lookup(QStringLiteral("Name"), QStringLiteral("Zins"), QStringLiteral("Amount")).toDouble(), 1.0);
    EXPECT_TRUE(table->Lookup(QStringLiteral("Name"), QStringLiteral("Nix"), QStringLiteral("Amount")).isNull());
    EXPECT_EQ(table->RecNo(), 1) << "Lookup does not move";

    table->MoveBy(2);
    const TBookmark mark = table->GetBookmark();
    table->Last();
    table->GotoBookmark(mark);
    EXPECT_EQ(table->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("apfel"));
    EXPECT_TRUE(table->BookmarkValid(mark));
    // An empty bookmark sorts before one that marks a record.
    EXPECT_LT(table->CompareBookmarks(TBookmark(), mark), 0);
    // A bookmark stands for the record and not for its position. After the delete another record
    // occupies that place, yet the mark is invalid and going to it throws instead of landing on
    // the neighbour.
    table->Delete();
    EXPECT_FALSE(table->BookmarkValid(mark));
    EXPECT_THROW(table->GotoBookmark(mark), EDatabaseError);
}

TEST_F(TableTest, NullsReadAsZeroFalseAndEmpty)
{
    auto table = OpenShop();
    table->First();
    struct Case
    {
        const char *field;
    };
    for (const char *field : {"Rate"}) {
        SCOPED_TRACE(field);
        // Without an index the first record is row 1, Miete, which has no rate. Each reading form
        // gives its own zero or empty value without throwing, so only IsNull can tell a missing
        // value from a stored 0.
        TField *f = table->FieldByName(QString::fromUtf8(field));
        EXPECT_TRUE(f->IsNull());
        EXPECT_EQ(f->AsFloat(), 0);
        EXPECT_EQ(f->AsInteger(), 0);
        EXPECT_EQ(f->AsString(), QString());
        EXPECT_EQ(f->AsCurrency(), Currency(0));
    }
    EXPECT_FALSE(table->FieldByName(QStringLiteral("Flag"))->AsBoolean());
}

TEST(TableFiles, NamesResolveIgnoringCaseAndStrangersAreIgnored)
{
    QTemporaryDir dir;
    ExecuteOnTableFile(dir.path(), QStringLiteral("shop.db"),
                       {QStringLiteral("CREATE TABLE Shop (Nr INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT)"),
                        QStringLiteral("INSERT INTO Shop (Name) VALUES ('a')")});
    // The file is in capitals, the table inside is "Notes", and it is later opened as "Notes.db".
    // Files, tables and the database name, given below as "shop", must all be matched without
    // regard to case.
    ExecuteOnTableFile(dir.path(), QStringLiteral("NOTES.DB"),
                       {QStringLiteral("CREATE TABLE Notes (Id INTEGER PRIMARY KEY AUTOINCREMENT, Txt TEXT)"),
                        QStringLiteral("INSERT INTO Notes (Txt) VALUES ('n')")});
    // A file of another kind with the same extension must not break the connection.
    QFile stranger(QDir(dir.path()).filePath(QStringLiteral("Thumbs.db")));
    ASSERT_TRUE(stranger.open(QIODevice::WriteOnly));
    stranger.write("not a table file at all, just some bytes");
    stranger.close();

    TDatabase database(nullptr);
    database.SetDatabaseName(QStringLiteral("Shop"));
    database.SetParamValue(QStringLiteral("Path"), dir.path());
    database.Open();
    EXPECT_TRUE(database.TableExists(QStringLiteral("Shop.DB")));
    EXPECT_TRUE(database.TableExists(QStringLiteral("notes.db")));
    EXPECT_FALSE(database.TableExists(QStringLiteral("Thumbs.db")));

    TTable notes(nullptr);
    notes.SetDatabaseName(QStringLiteral("shop"));
    notes.SetTableName(QStringLiteral("Notes.db"));
    notes.Open();
    EXPECT_EQ(dbtest::Names(notes, QStringLiteral("Txt")), QStringList{"n"});
    // Both files keep a write-ahead journal.
    notes.Append();
    notes.FieldByName(QStringLiteral("Txt"))->SetAsString(QStringLiteral("m"));
    notes.Post();
    // This has to be checked while the database is open, because SQLite normally removes the
    // journal when the last connection closes. The journal carries the name of the file as it
    // stands on disk, not as the table was asked for.
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("NOTES.DB-wal"))));

    TTable missing(nullptr);
    missing.SetDatabaseName(QStringLiteral("Shop"));
    missing.SetTableName(QStringLiteral("Nothing.db"));
    EXPECT_THROW(missing.Open(), EDatabaseError);

    database.Close();
    EXPECT_FALSE(notes.Active()) << "closing the database closes its data sets";
}

TEST(TableFiles, MissingMainFileIsNotCreated)
{
    QTemporaryDir dir;
    TDatabase database(nullptr);
    database.SetDatabaseName(QStringLiteral("Kasse"));
    database.SetParamValue(QStringLiteral("PATH"), dir.path());
    // SQLite by default creates a file that it is asked to open and can't find. Here the
    // connection opens without its main file, reports the table as missing and leaves the folder
    // empty.
    database.Open();
    EXPECT_TRUE(database.Connected());
    EXPECT_FALSE(database.TableExists(QStringLiteral("Kasse.DB")));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(TableWalk, BlocksOfRowsReadAndWrittenBackAndForth)
{
    // More rows than one block of reading, inserted out of date order.
    TShopDirectory dir;
    QStringList inserts;
    // Row i gets the name N with three digits, the amount i, month 1 + 7i mod 12 and day 1 + i mod
    // 28. Row 40 thus becomes N040 on 1999-05-13. Days stop at 28, so each date is valid in every
    // month. Dates repeat after 84 rows, so many days are shared and the row number has to decide.
    for (int i = 0; i < 150; ++i)
        inserts << QStringLiteral("INSERT INTO Shop (Name, Day, Amount, Month) VALUES ('N%1', '1999-%2-%3', %4, 1)")
                       .arg(i, 3, 10, QLatin1Char('0'))
                       .arg(1 + (i * 7) % 12, 2, 10, QLatin1Char('0'))
                       .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                       .arg(i);
    ExecuteOnTableFile(dir.Path(), QStringLiteral("Shop.DB"), inserts);
    auto database = dir.Connect();
    auto table = OpenShop(QStringLiteral("Day"));
    TField *day = table->FieldByName(QStringLiteral("Day"));
    TField *amount = table->FieldByName(QStringLiteral("Amount"));

    QStringList forward;
    double lastDay = 0;
    // The end state is only set by the Next that finds no further record, so the last row is still
    // visited. The backward walk ends in the same way at the beginning and puts each name in
    // front, which makes both lists comparable row by row.
    for (table->First(); !table->Eof(); table->Next()) {
        forward << table->FieldByName(QStringLiteral("Name"))->AsString();
        EXPECT_GE(day->AsDateTime(), lastDay);
        lastDay = day->AsDateTime();
    }
    QStringList backward;
    for (table->Last(); !table->Bof(); table->Prior())
        backward.prepend(table->FieldByName(QStringLiteral("Name"))->AsString());
    EXPECT_EQ(forward.size(), 150);
    EXPECT_EQ(backward, forward);

    // Some fields of a run of rows across blocks, in the view's order, without moving the cursor; a row
    // deleted by another component meanwhile reads as nulls.
    table->MoveBy(3);
    const int recNo = table->RecNo();
    ExecuteOnTableFile(dir.Path(), QStringLiteral("Shop.DB"),
                       {QStringLiteral("DELETE FROM Shop WHERE Name = '%1'").arg(forward[40])});
    std::vector<QVariant> values;
    // The first argument counts rows from 0, so this reads records 11 to 130 of the view. The
    // values come row by row, two for each: name at 2i, amount at 2i + 1, 240 in all. The deleted
    // row 40 is i = 30, and its places 60 and 61 hold nulls, so later rows do not shift.
    table->ReadFieldValues(10, 120, {table->FieldByName(QStringLiteral("Name")), amount}, values);
    ASSERT_EQ(values.size(), 240u);
    for (int i = 0; i < 120; ++i) {
        const bool gone = 10 + i == 40;
        EXPECT_EQ(values[size_t(2 * i)].toString(), gone ? QString() : forward[10 + i]) << i;
        EXPECT_EQ(values[size_t(2 * i + 1)].isNull(), gone) << i;
        if (!gone) {
            // The digits in the name are the amount the row was inserted with: "N040" without its
            // first letter gives 40. That ties both values of a pair to the same row.
            EXPECT_EQ(values[size_t(2 * i + 1)].toDouble(), forward[10 + i].mid(1).toInt()) << i;
        }
    }
    EXPECT_EQ(table->RecNo(), recNo) << "the cursor stays";
    // Rows 100 to 150 would be needed, but the last of the 150 rows is 149. The call throws
    // instead of returning a shorter run.
    EXPECT_THROW(table->ReadFieldValues(100, 51, {amount}, values), EDatabaseError);
    forward.removeAt(40);
    table->Refresh();

    // A rewrite of every record in one transaction, then a change of the order key in the middle.
    database->StartTransaction();
    int k = 0;
    // Only the amount changes, so each record keeps its place and Next reaches every record once.
    // Changing the day in such a loop would move records ahead of or behind the cursor. The record
    // at position n, counted from 0, ends up with the amount 1000 + n.
    for (table->First(); !table->Eof(); table->Next()) {
        table->Edit();
        amount->SetAsFloat(1000 + k++);
        table->Post();
    }
    database->Commit();
    table->First();
    table->MoveBy(70);
    const QString moved = table->FieldByName(QStringLiteral("Name"))->AsString();
    table->Edit();
    // The generated days end at the 28th, so this date lies after all others and the record goes
    // to the end. One row was deleted above, which makes that place 149.
    day->SetAsString(QStringLiteral("31.12.1999"));
    table->Post();
    EXPECT_EQ(table->RecNo(), 149) << "the record moves to its place";

    auto fresh = OpenShop(QStringLiteral("Day"));
    QStringList expected = forward;
    expected.removeAll(moved);
    expected << moved;
    EXPECT_EQ(Names(*fresh), expected);
    int n = 0;
    for (fresh->First(); !fresh->Eof(); fresh->Next(), ++n) {
        // Records before position 70 keep 1000 + n. The one with 1070 went to the end, so those
        // behind it moved up by one: position 70 now holds 1071. The last record has to be tested
        // first, since the general rule would not give its 1070.
        const double want = fresh->RecNo() == 149 ? 1070 : 1000 + (n < 70 ? n : n + 1);
        EXPECT_EQ(fresh->FieldByName(QStringLiteral("Amount"))->AsFloat(), want) << n;
    }
}

QByteArray FileBytes(const QString &path)
{
    // A file that can't be opened gives an empty array, the same as an empty file. The test that
    // damages a file checks the size before it relies on the content.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(TableFiles, OnlyTheTablesTheProgramNamesAreOpened)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // The main file lacks its table; a user's copy beside it has a table of that name.
    ExecuteOnTableFile(dir.path(), QStringLiteral("Shop.DB"), {QStringLiteral("CREATE TABLE Other (X)")});
    ExecuteOnTableFile(dir.path(), QStringLiteral("Kopie.db"),
                       {QStringLiteral("CREATE TABLE Shop (Nr INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT)"),
                        QStringLiteral("INSERT INTO Shop (Name) VALUES ('Kopie')")});
    // More files sorting before the notes than SQLite can attach at once.
    QStringList strangers{QStringLiteral("Kopie.db")};
    // SQLite attaches at most ten databases by default. Going through the folder by name, A00 to
    // A10 alone would use up the places before Notes.db is reached.
    for (int i = 0; i < 11; ++i) {
        strangers << QStringLiteral("A%1.db").arg(i, 2, 10, QLatin1Char('0'));
        ExecuteOnTableFile(dir.path(), strangers.last(), {QStringLiteral("CREATE TABLE T (X)")});
    }
    // Another program's file with a rollback journal.
    {
        // The inner block closes this connection before the bytes of the file are recorded.
        // Switching a file to a write-ahead journal changes its header, so the comparison at the
        // end would notice it even if no row was touched.
        TSqlConnection foreign(folder.filePath(QStringLiteral("Fremd.db")));
        foreign.Exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        foreign.Exec(QStringLiteral("CREATE TABLE Shop (Y)"));
    }
    strangers << QStringLiteral("Fremd.db");
    ExecuteOnTableFile(dir.path(), QStringLiteral("Notes.db"),
                       {QStringLiteral("CREATE TABLE Notes (Id INTEGER PRIMARY KEY AUTOINCREMENT, Txt TEXT)"),
                        QStringLiteral("INSERT INTO Notes (Txt) VALUES ('n')")});
    // Taken after all files are complete. Shop.DB and Notes.db are left out, because the program
    // names them and may write to them.
    std::vector<QByteArray> before;
    for (const QString &file : strangers)
        before.push_back(FileBytes(folder.filePath(file)));

    {
        TDatabase database(nullptr);
        database.SetDatabaseName(QStringLiteral("Shop"));
        database.SetParamValue(QStringLiteral("PATH"), dir.path());
        database.Open();
        EXPECT_FALSE(database.TableExists(QStringLiteral("Shop.DB"))) << "the copy's table is not the shop";
        TTable shop(nullptr);
        shop.SetDatabaseName(QStringLiteral("Shop"));
        shop.SetTableName(QStringLiteral("Shop.DB"));
        EXPECT_THROW(shop.Open(), EDatabaseError);

        TTable notes(nullptr);
        notes.SetDatabaseName(QStringLiteral("Shop"));
        notes.SetTableName(QStringLiteral("Notes.db"));
        notes.Open();
        EXPECT_EQ(Names(notes, QStringLiteral("Txt")), QStringList{"n"});
        notes.Append();
        notes.FieldByName(QStringLiteral("Txt"))->SetAsString(QStringLiteral("m"));
        notes.Post();

        // A query names its tables too.
        TQuery query(nullptr);
        query.SetDatabaseName(QStringLiteral("Shop"));
        query.SQL() << QStringLiteral("select count(*) as N from Notes");
        query.Open();
        EXPECT_EQ(query.FieldByName(QStringLiteral("N"))->AsInteger(), 2);
        query.Close();
        // The statement is replaced only after the query was closed. Kopie.db does exist but
        // contains a table named Shop and none named Kopie, so the file alone is not enough. It is
        // also among the files whose bytes are compared afterwards.
        query.SQL().clear();
        query.SQL() << QStringLiteral("select * from Kopie");
        EXPECT_THROW(query.Open(), EDatabaseError) << "a file without the table it is named after";
    }
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(strangers[qsizetype(i)].toStdString());
        EXPECT_EQ(FileBytes(folder.filePath(strangers[qsizetype(i)])), before[i]) << "a file not named is not touched";
        EXPECT_FALSE(QFile::exists(folder.filePath(strangers[qsizetype(i)] + QStringLiteral("-wal"))));
    }
}

TEST(TableFiles, TableLackingAFieldOrDamagedIsNotOpenedAndNotWritten)
{
    TShopDirectory dir;
    const QString notesPath = QDir(dir.Path()).filePath(QStringLiteral("Notes.db"));
    auto database = dir.Connect();

    // A field the program needs that the file lacks stops the opening, naming the file.
    {
        TTable notes(nullptr);
        notes.SetDatabaseName(QStringLiteral("Shop"));
        notes.SetTableName(QStringLiteral("Notes.db"));
        // A field added before opening is a demand on the table: its column must exist. The table
        // is passed as owner and frees the field, so there is no delete here. The field must be
        // attached to the data set as well, since owning it alone does not do that.
        auto *stamp = new TStringField(&notes);
        stamp->SetFieldName(QStringLiteral("Stamp"));
        stamp->SetDataSet(&notes);
        try {
            notes.Open();
            ADD_FAILURE() << "opened without its field";
        } catch (const EDatabaseError &error) {
            EXPECT_EQ(
                error.Message(),
                QStringLiteral("Der Tabelle „Notes.db“ fehlt das Feld „Stamp“. Die Tabelle wird nicht geöffnet."));
        }
        EXPECT_FALSE(notes.Active());
    }
    database->Close();

    // A damaged page: the engine's quick check finds it before anything is read or written.
    QByteArray bytes = FileBytes(notesPath);
    ASSERT_GE(bytes.size(), 8192);
    // The first 4096 bytes, with the file header, stay as they were, so the file still looks like
    // a proper database. Only the page behind them is overwritten, at the same length, and it
    // takes a check of the content to find that.
    bytes.replace(4096, 4096, QByteArray(4096, 'x'));
    {
        QFile file(notesPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Opening the database succeeds in spite of the damage; it is the opening of the table that
    // reports it. The bytes compared at the end show that the failed attempt left the file exactly
    // as it was.
    database->Open();
    TTable notes(nullptr);
    notes.SetDatabaseName(QStringLiteral("Shop"));
    notes.SetTableName(QStringLiteral("Notes.db"));
    try {
        notes.Open();
        ADD_FAILURE() << "a damaged file was opened";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Die Tabelle „Notes.db“ kann nicht geöffnet werden: die Datei ist beschädigt."));
    }
    database->Close();
    EXPECT_EQ(FileBytes(notesPath), bytes);
}

TEST(TableFiles, EngineErrorsAreGivenInGermanNamingTheFile)
{
    TShopDirectory dir;
    QFile file(QDir(dir.Path()).filePath(QStringLiteral("Notes.db")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Here even the header is wrong, unlike in the test above where only a later page is. The
    // engine can't recognise a database at all, and the message says so in different words.
    file.write(QByteArray(4096, 'x'));
    file.close();
    auto database = dir.Connect();
    TTable notes(nullptr);
    notes.SetDatabaseName(QStringLiteral("Shop"));
    notes.SetTableName(QStringLiteral("Notes.db"));
    try {
        notes.Open();
        ADD_FAILURE() << "a file that is no table was opened";
    } catch (const EDatabaseError &error) {
        // What failed on which file and why, without the engine's English words.
        EXPECT_EQ(error.Message(), QStringLiteral("Die Tabelle „Notes.db“ kann nicht geöffnet werden: die Datei ist "
                                                  "keine Tabelle oder ist beschädigt."));
    }
}

TEST(TextCollation, AgreesWithTheCaseInsensitiveComparison)
{
    struct Case
    {
        const char *a;
        const char *b;
        int expected;
    };
    // An umlaut follows its base letter but comes before the next one: Äpfel is after Apfel and
    // before Bank. Case matters only when the texts are otherwise equal, and then the small letter
    // comes later.
    const Case cases[] = {
        {"apfel", "Bank", -1}, {"Äpfel", "Apfel", 1}, {"Äpfel", "Bank", -1}, {"Öl", "Zins", -1},
        {"bank", "Bank", 1},   {"Bank", "Bank", 0},   {"", "a", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(CompareCollatedText(a, b), c.expected);
        // The comparison that ignores case calls "bank" and "Bank" equal, while the collation
        // still orders them. The two can therefore only be held against each other where the first
        // one sees a difference.
        if (AnsiCompareText(a, b) != 0) {
            EXPECT_EQ(CompareCollatedText(a, b) < 0, AnsiCompareText(a, b) < 0);
        }
    }
}

TEST(TextCollation, TheEngineSortsAsTheLayerCompares)
{
    // The engine hands the collation UTF-8 bytes; the order must be the layer's comparison of the texts.
    TShopDirectory dir;
    // The mix covers case pairs, umlauts against their spelled-out forms, ß against ss, digits,
    // the empty text, and characters of two, three and four UTF-8 bytes. The emoji is also a pair
    // of UTF-16 units, where an order by bytes and one by units could part.
    const char *names[] = {"Öl",    "ol",    "Ol",    "Oel",     "öl",   "Straße", "Strasse", "strasse",
                           "Äpfel", "apfel", "Apfel", "Zins",    "zins", "é",      "e",       "E",
                           "1a",    "a1",    "",      "Ölkanne", "€",    "😀x",     "x"};
    QStringList inserts;
    for (const char *name : names)
        inserts << QStringLiteral("INSERT INTO Shop (Name) VALUES ('%1')").arg(QString::fromUtf8(name));
    ExecuteOnTableFile(dir.Path(), QStringLiteral("Shop.DB"), inserts);
    auto database = dir.Connect();
    auto table = OpenShop(QStringLiteral("Name"));
    QStringList expected;
    for (const char *name : names)
        expected << QString::fromUtf8(name);
    // A stable sort keeps texts that compare equal in the order they were inserted, which is the
    // row number order the table uses for ties.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString &a, const QString &b) { return CompareCollatedText(a, b) < 0; });
    EXPECT_EQ(Names(*table), expected);
}

} // namespace

namespace {

// Before: a table whose counter stood at the last 32-bit number numbered the next record 2147483648, which every
// reader of the table then refused (or, at the counter's end, failed with "der Datenträger ist voll").
TEST_F(TableTest, AnInsertBeyondTheLastRunningNumberIsRefused)
{
    struct Case
    {
        const char *name;
        const char *statement;
        long long next; // 0: refused
    };
    // SQLite keeps the counter of an AUTOINCREMENT table in sqlite_sequence and numbers the next
    // row one above the larger of that counter and the highest existing number. The last case
    // needs that: the counter says 5, but a row already holds 2147483647. The first case shows
    // that this last number itself may still be given out.
    const Case cases[] = {
        {"the counter one below the last number", "UPDATE sqlite_sequence SET seq = 2147483646 WHERE name = 'Shop'",
         2147483647},
        {"the counter at the last number", "UPDATE sqlite_sequence SET seq = 2147483647 WHERE name = 'Shop'", 0},
        {"the counter at its end", "UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'Shop'", 0},
        {"a record with the last number, the counter behind", "UPDATE Shop SET Nr = 2147483647 WHERE Nr = 5", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Database->Close();
        // The first statements bring the file back to rows 1 to 5 with the counter at 5, also
        // after the pass that stored a sixth record. The statement of the case runs last, so it
        // acts on that known state. The connection is closed meanwhile and made anew afterwards.
        ExecuteOnTableFile(Dir.Path(), QStringLiteral("Shop.DB"),
                           {QStringLiteral("DELETE FROM Shop WHERE Nr > 5"),
                            QStringLiteral("UPDATE Shop SET Nr = 5 WHERE Nr = 2147483647"),
                            QStringLiteral("UPDATE sqlite_sequence SET seq = 5 WHERE name = 'Shop'"),
                            QString::fromLatin1(c.statement)});
        Database = Dir.Connect();
        auto table = OpenShop();
        table->Append();
        table->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Letzte"));
        if (c.next != 0) {
            table->Post();
            EXPECT_EQ(table->FieldByName(QStringLiteral("Nr"))->AsInteger(), c.next);
            continue;
        }
        try {
            table->Post();
            ADD_FAILURE() << "numbered " << table->FieldByName(QStringLiteral("Nr"))->AsInteger();
        } catch (const Exception &error) {
            EXPECT_EQ(error.Message(),
                      QStringLiteral("Die Tabelle „Shop.DB“ hat keine laufende Nummer mehr frei: Nummern gehen bis "
                                     "2147483647."));
        }
        // The refused record is still pending in insert state. Cancel drops it, and the count of 5
        // shows that nothing of it reached the table.
        table->Cancel();
        EXPECT_EQ(table->RecordCount(), 5);
    }
}

} // namespace
