// The data-aware date edit on a two-row table with a date and a date-and-time column: it writes its field only
// when the record is posted or the edit is left, keeps the field's time, refuses letters, Escape restores.
#include "controls/DBDateEdit.h"
#include "controls/DateUtil.h"
#include "platform/controls/WindowSystem.h"
#include "platform/db/Database.h"
#include "platform/db/Fields.h"
#include "platform/db/Table.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace controltest;

namespace {

// Turns a date into text down to the minute (nn stands for minutes), so one comparison covers both
// the date and the kept time.
QString Stamp(TDateTime value)
{
    return FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), value);
}

// The fixture links database, table, data source and edit, each by the one before it. The first
// row has both columns filled and the second has them null, for the tests with empty fields.
class DBDateEditTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        // The file is created and filled before the database is opened on the same directory.
        ExecuteOnTableFile(dir.path(), QStringLiteral("Termine.db"),
                           {QStringLiteral("CREATE TABLE Termine (Nr INTEGER PRIMARY KEY AUTOINCREMENT, "
                                           "Tag DATE, Zeit DATETIME)"),
                            QStringLiteral("INSERT INTO Termine (Tag, Zeit) VALUES ('2003-12-24', "
                                           "'2003-12-24 10:30:00')"),
                            QStringLiteral("INSERT INTO Termine (Tag, Zeit) VALUES (NULL, NULL)")});
        database = std::make_unique<TDatabase>(nullptr);
        // The table finds its database by this name, so both have to use the same one, and the
        // path has to be set before Open.
        database->SetDatabaseName(QStringLiteral("Termine"));
        database->SetParamValue(QStringLiteral("PATH"), dir.path());
        database->Open();
        table = std::make_unique<TTable>(nullptr);
        table->SetDatabaseName(QStringLiteral("Termine"));
        table->SetTableName(QStringLiteral("Termine.db"));
        table->Open();
        source = std::make_unique<TDataSource>(nullptr);
        source->SetDataSet(table.get());
        edit = new TDBDateEdit(form);
        edit->SetParent(form);
        edit->SetBounds(10, 10, 120, 21);
        edit->SetYearDigits(dyFour);
        edit->SetDataSource(source.get());
        other = new TEdit(form);
        other->SetParent(form);
        other->SetBounds(10, 60, 120, 21);
        // The form must be visible before Bind can give the edit the focus.
        Show();
        SetBeepHandler([this] { ++beeps; });
    }
    void TearDown() override
    {
        SetBeepHandler(nullptr);
        // The form's teardown runs while the data source still exists, since the edit on it refers
        // to that source. After that come source, table and database, each before the object it
        // depends on.
        FormTest::TearDown();
        source.reset();
        table.reset();
        database.reset();
    }
    void Bind(const char *field)
    {
        edit->SetDataField(QString::fromLatin1(field));
        edit->SetFocus();
    }
    void Type(const QString &keys)
    {
        // The key code is 0 because only the character matters for these keys; special keys go
        // through TypeKey directly.
        for (QChar key : keys)
            TypeKey(edit, 0, Qt::NoModifier, QString(key));
    }
    TField *Field(const char *name) { return table->FieldByName(QString::fromLatin1(name)); }

    // Declared first and so destroyed last, which keeps the directory until the objects using its
    // files are gone.
    QTemporaryDir dir;
    std::unique_ptr<TDatabase> database;
    std::unique_ptr<TTable> table;
    std::unique_ptr<TDataSource> source;
    TDBDateEdit *edit = nullptr;
    TEdit *other = nullptr;
    int beeps = 0;
};

TEST_F(DBDateEditTest, TheFieldIsWrittenOnlyWhenLeftOrPosted)
{
    Bind("Tag");
    EXPECT_EQ(edit->Text(), QStringLiteral("24.12.2003"));
    // Taking the focus alone does not put the table into edit state.
    EXPECT_EQ(table->State(), dsBrowse);
    edit->SelectAll();
    // Eight digits are enough: the edit supplies the points between day, month and year.
    Type(QStringLiteral("01012004"));
    EXPECT_EQ(table->State(), dsEdit) << "a digit starts the edit";
    EXPECT_EQ(edit->Text(), QStringLiteral("01.01.2004"));
    EXPECT_EQ(Stamp(Field("Tag")->AsDateTime()), QStringLiteral("24.12.2003 00:00")) << "not while typing";
    other->SetFocus();
    EXPECT_EQ(Stamp(Field("Tag")->AsDateTime()), QStringLiteral("01.01.2004 00:00")) << "on leaving";
    edit->SetFocus();
    edit->SelectAll();
    Type(QStringLiteral("02022005"));
    // The focus is still in the edit, so posting itself has to fetch the pending text; otherwise
    // the record would be stored with 01.01.2004.
    table->Post();
    EXPECT_EQ(Stamp(Field("Tag")->AsDateTime()), QStringLiteral("02.02.2005 00:00")) << "on posting";
    // Reading the table again shows that the date was really stored and not just left in the edit.
    table->Refresh();
    EXPECT_EQ(edit->Text(), QStringLiteral("02.02.2005"));
}

TEST_F(DBDateEditTest, LettersBeepEscapeRestoresAndSeparatorsAreTyped)
{
    Bind("Tag");
    edit->SelectAll();
    Type(QStringLiteral("3x"));
    EXPECT_EQ(beeps, 1);
    // The 3 replaced the whole selected date, and the refused x left the blank of the second day
    // position untouched.
    EXPECT_EQ(edit->Text().left(2), QStringLiteral("3 "));
    Type(QStringLiteral("."));
    EXPECT_EQ(beeps, 1) << "the date separator is allowed";
    TypeKey(edit, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_EQ(edit->Text(), QStringLiteral("24.12.2003"));
    // Leaving after Escape must not write anything, because the typed text has been dropped.
    other->SetFocus();
    EXPECT_EQ(Stamp(Field("Tag")->AsDateTime()), QStringLiteral("24.12.2003 00:00"));
}

TEST_F(DBDateEditTest, ACalendarChoiceKeepsTheStoredTime)
{
    Bind("Zeit");
    EXPECT_EQ(edit->Text(), QStringLiteral("24.12.2003"));
    TypeKey(edit, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(edit->PopupOpen());
    // One step to the right moves the calendar from the 24th to the 25th, and Return takes that
    // day. Unlike typing, the choice reaches the field at once, while the edit still has the
    // focus.
    TypeKey(edit, Qt::Key_Right);
    TypeKey(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_FALSE(edit->PopupOpen());
    EXPECT_EQ(table->State(), dsEdit);
    EXPECT_EQ(Stamp(Field("Zeit")->AsDateTime()), QStringLiteral("25.12.2003 10:30"));
    EXPECT_EQ(edit->Text(), QStringLiteral("25.12.2003"));
    // Typing a new date keeps the time too.
    edit->SelectAll();
    Type(QStringLiteral("31122003"));
    other->SetFocus();
    // Only the date part is replaced: the 10:30 stored in the row survives both the calendar
    // choice and the typed date.
    EXPECT_EQ(Stamp(Field("Zeit")->AsDateTime()), QStringLiteral("31.12.2003 10:30"));
}

TEST_F(DBDateEditTest, EmptyFieldsWithAndWithoutDefaultToday)
{
    // The last row is the one with the null columns.
    table->Last();
    Bind("Zeit");
    EXPECT_FALSE(edit->HasDateText()) << "an empty field shows nothing without DefaultToday";
    edit->SetDefaultToday(true);
    edit->RefreshDateMask();
    EXPECT_EQ(edit->Text(), QStringLiteral("15.03.1999"));
    // Today's date is only displayed; the field stays null until the record is edited. The
    // expected values rely on the test clock standing at 15.03.1999 10:00.
    EXPECT_TRUE(Field("Zeit")->IsNull());
    table->Edit();
    EXPECT_EQ(Stamp(Field("Zeit")->AsDateTime()), QStringLiteral("15.03.1999 10:00"))
        << "starting to edit writes the current date and time";
    // Drops the date just written, so the null row stays as it was.
    table->Cancel();

    // Cleared and left: null without DefaultToday, today (with the stored time) with it.
    table->First();
    edit->SetDefaultToday(false);
    edit->SetFocus();
    edit->SelectAll();
    TypeKey(edit, Qt::Key_Delete);
    EXPECT_EQ(table->State(), dsEdit);
    other->SetFocus();
    EXPECT_TRUE(Field("Zeit")->IsNull());
    // Cancelling brings back the stored 24.12.2003 10:30. The second round needs that time,
    // because the first has just set the field to null.
    table->Cancel();
    edit->SetDefaultToday(true);
    edit->SetFocus();
    edit->SelectAll();
    TypeKey(edit, Qt::Key_Delete);
    other->SetFocus();
    // The date comes from the clock and the time from the field: 10:30, not the clock's 10:00.
    EXPECT_EQ(Stamp(Field("Zeit")->AsDateTime()), QStringLiteral("15.03.1999 10:30"));
}

} // namespace
