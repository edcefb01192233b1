// The record locator over a table of booking texts: whole values, prefixes, case, and where the cursor ends up.
#include "controls/DBUtils.h"
#include "tests/controls/BookingTextFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using lookuptest::TBookingTexts;

namespace {

// Checks how a record is found by the text of one field and how a bookmark is returned to. Every
// test builds its own TBookingTexts, so a cursor move or a changed field kind does not carry over.
// The case table drives FindRecord through a locator from NewLocator and compares both the result
// and the record the cursor then stands on. A logging subclass shows which of the two searches
// ran, and it is also what the replaced LocatorFactory hands out.
struct LocateCase
{
    const char *name;
    const char *start;
    const char *field;
    const char *value;
    bool exact;
    bool caseSensitive;
    bool found;
    // Text of the current record after the call. In the rows that find nothing it equals start,
    // because a failed search must leave the cursor where it was.
    const char *landsOn;
};

const LocateCase kLocateCases[] = {
    {"whole value", "Anfangsbestand", "BT_Text", "Bankzinsen", true, false, true, "Bankzinsen"},
    {"whole value ignores case", "Anfangsbestand", "BT_Text", "bankzinsen", true, false, true, "Bankzinsen"},
    {"umlaut folds with its case", "Anfangsbestand", "BT_Text", "übertrag", true, false, true, "Übertrag"},
    {"case-sensitive whole value refuses other case", "Miete", "BT_Text", "bank", true, true, false, "Miete"},
    {"prefix finds the first in order", "Zinsen", "BT_Text", "ba", false, false, true, "Bank"},
    {"prefix is no whole value", "Zinsen", "BT_Text", "Bankg", true, false, false, "Zinsen"},
    {"longer prefix", "Anfangsbestand", "BT_Text", "Bankg", false, false, true, "Bankgebühr"},
    {"prefix with umlaut", "Anfangsbestand", "BT_Text", "BÜ", false, false, true, "Bürobedarf"},
    {"case-sensitive prefix", "Anfangsbestand", "BT_Text", "ba", false, true, false, "Anfangsbestand"},
    {"nothing found stays", "Porto", "BT_Text", "Xylophon", false, false, false, "Porto"},
    {"numeric field compares its text", "Miete", "BT_Nr", "12", true, false, true, "Anfangsbestand"},
};

TEST(RecordLocate, FindsByWholeValueAndPrefix)
{
    for (const auto &c : kLocateCases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so the outcome depends on start alone and not on where the row
        // before left the cursor.
        TBookingTexts texts;
        auto locator = NewLocator(texts.Table.get());
        texts.GoTo(QString::fromUtf8(c.start));
        EXPECT_EQ(locator->FindRecord(QString::fromUtf8(c.field), QString::fromUtf8(c.value), c.exact, c.caseSensitive),
                  c.found);
        EXPECT_EQ(texts.Current(), QString::fromUtf8(c.landsOn));
    }
}

// Records which search each field takes.
class TRecordingLocator : public TLocateObject
{
public:
    QStringList Calls;

protected:
    bool LocateByFilter() override
    {
        // Logged before the inherited search is called, so the entry is there whatever the search
        // returns, and the real search still moves the cursor.
        Calls << QStringLiteral("filter");
        return TLocateObject::LocateByFilter();
    }
    bool LocateByScan() override
    {
        Calls << QStringLiteral("scan");
        return TLocateObject::LocateByScan();
    }
};

TEST(RecordLocate, CalculatedFieldIsScannedDataFieldLocated)
{
    TBookingTexts texts;
    TRecordingLocator locator;
    locator.SetDataSet(texts.Table.get());
    EXPECT_TRUE(locator.FindRecord(QStringLiteral("BT_Text"), QStringLiteral("Porto"), true, false));
    EXPECT_EQ(texts.Current(), QStringLiteral("Porto"));
    // Changing the kind of the same field switches the next search from the filter to the scan,
    // while table, data and call stay alike.
    texts.Table->FieldByName(QStringLiteral("BT_Text"))->SetFieldKind(fkCalculated);
    EXPECT_TRUE(locator.FindRecord(QStringLiteral("BT_Text"), QStringLiteral("Miete"), true, false));
    EXPECT_EQ(texts.Current(), QStringLiteral("Miete"));
    // The current record already matches: no search, no move.
    EXPECT_TRUE(locator.FindRecord(QStringLiteral("BT_Text"), QStringLiteral("Mi"), false, false));
    // Three calls leave two entries: "Mi" is a prefix of the current "Miete", so the third is
    // answered without either search.
    EXPECT_EQ(locator.Calls, (QStringList{QStringLiteral("filter"), QStringLiteral("scan")}));
}

TEST(RecordLocate, MissingFieldRaisesBeforeMoving)
{
    TBookingTexts texts;
    texts.GoTo(QStringLiteral("Strom"));
    auto locator = NewLocator(texts.Table.get());
    EXPECT_THROW(locator->FindRecord(QStringLiteral("BT_Unknown"), QStringLiteral("x"), true, false), Exception);
    EXPECT_EQ(texts.Current(), QStringLiteral("Strom"));
    // A locator without a dataset answers false; unlike the unknown field above, it does not
    // raise.
    EXPECT_FALSE(NewLocator(nullptr)->FindRecord(QStringLiteral("BT_Text"), QStringLiteral("Bank"), true, false));
}

TEST(RecordLocate, ReturnToBookmarkOnlyWhereItCan)
{
    TBookingTexts texts;
    texts.GoTo(QStringLiteral("Telefon"));
    const TBookmark mark = texts.Table->GetBookmark();
    texts.Table->First();
    EXPECT_TRUE(ReturnToBookmark(texts.Table.get(), mark));
    EXPECT_EQ(texts.Current(), QStringLiteral("Telefon"));
    EXPECT_FALSE(ReturnToBookmark(texts.Table.get(), TBookmark()));
    EXPECT_FALSE(ReturnToBookmark(nullptr, mark));
    // The same mark worked a moment ago, so the false below comes from the closed table, not from
    // the mark.
    texts.Table->Close();
    EXPECT_FALSE(ReturnToBookmark(texts.Table.get(), mark));
    EXPECT_THROW(RaiseDatabaseError(QStringLiteral("kaputt")), EDatabaseError);
}

TEST(RecordLocate, FactorySuppliesTheLocator)
{
    TBookingTexts texts;
    bool asked = false;
    // LocatorFactory outlives this test while the lambda refers to the local asked, so it has to
    // be reset before the test returns.
    LocatorFactory = [&](TDataSet *) {
        asked = true;
        return std::make_unique<TRecordingLocator>();
    };
    auto locator = NewLocator(texts.Table.get());
    LocatorFactory = nullptr;
    EXPECT_TRUE(asked);
    EXPECT_NE(dynamic_cast<TRecordingLocator *>(locator.get()), nullptr);
    // The lambda ignores its dataset argument and returns a bare locator, so NewLocator itself
    // must have attached the table.
    EXPECT_EQ(locator->DataSet(), texts.Table.get());
}

} // namespace
