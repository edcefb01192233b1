// TList and TStringList: the semantics the program relies on (indexes, sorting, duplicates, text forms).
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/classes/Lists.h"
#include "tests/platform/classes/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The lists hold pointers, so the numbers need a lasting place. Each value equals its index, which
// lets an expected order be read as positions.
int items[6] = {0, 1, 2, 3, 4, 5};

// Follows each pointer, so the list must not contain null.
QList<int> Contents(const TList &list)
{
    QList<int> result;
    for (Integer i = 0; i < list.Count(); ++i)
        result.append(*list.ItemsAs<int>(i));
    return result;
}

// Adds the strings one at a time, so a sorted list puts each in its place and applies its
// duplicates rule.
void Fill(TStrings &list, const QStringList &strings)
{
    for (const QString &s : strings)
        list.Add(s);
}

using kbtest::MessageOf;

} // namespace

TEST(List, IndexErrorsNameTheIndex)
{
    TList list;
    list.Add(&items[0]);
    list.Add(&items[1]);
    EXPECT_EQ(MessageOf<EListError>([&] { list.Items(2); }), "Listenindex überschreitet das Maximum (2)");
    // The message carries the index asked for, not the count, which is 2 here.
    EXPECT_EQ(MessageOf<EListError>([&] { list.Delete(-1); }), "Listenindex überschreitet das Maximum (-1)");
    // Insert accepts 0 to Count, so with two items 3 is refused while 2 is allowed.
    EXPECT_EQ(MessageOf<EListError>([&] { list.Insert(3, nullptr); }), "Listenindex überschreitet das Maximum (3)");
    // A capacity below the number of items held is refused rather than cutting the list.
    EXPECT_EQ(MessageOf<EListError>([&] { list.SetCapacity(1); }), "Listenkapazität überschreitet das Maximum (1)");
    // Inserting at Count appends.
    list.Insert(2, &items[2]);
    EXPECT_EQ(Contents(list), QList<int>({0, 1, 2}));
}

// Each case starts from 0, 1, 2, 3. Move counts the new index after taking the item out: Move(0,
// 2) leaves 1, 2, 3 and puts 0 at index 2, giving 1, 2, 0, 3. Remove returns the former index or
// -1, Extract the pointer or null.
TEST(List, ReorderingOperations)
{
    struct Case
    {
        const char *name;
        std::function<void(TList &)> action;
        QList<int> expected;
    };
    const Case cases[] = {
        {"move forward", [](TList &l) { l.Move(0, 2); }, {1, 2, 0, 3}},
        {"move backward", [](TList &l) { l.Move(3, 1); }, {0, 3, 1, 2}},
        {"exchange", [](TList &l) { l.Exchange(0, 3); }, {3, 1, 2, 0}},
        {"remove", [](TList &l) { EXPECT_EQ(l.Remove(&items[2]), 2); }, {0, 1, 3}},
        {"remove missing", [](TList &l) { EXPECT_EQ(l.Remove(&items[5]), -1); }, {0, 1, 2, 3}},
        {"extract", [](TList &l) { EXPECT_EQ(l.Extract(&items[1]), &items[1]); }, {0, 2, 3}},
        {"extract missing", [](TList &l) { EXPECT_EQ(l.Extract(&items[5]), nullptr); }, {0, 1, 2, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TList list;
        for (int i = 0; i < 4; ++i)
            list.Add(&items[i]);
        c.action(list);
        EXPECT_EQ(Contents(list), c.expected);
    }
}

TEST(List, SortKeepsEqualItemsInTheirOrder)
{
    struct Entry
    {
        int key;
        char tag;
    };
    Entry entries[] = {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}};
    TList list;
    for (auto &e : entries)
        list.Add(&e);
    // Only the keys are compared, so the tags show what becomes of equal items: e has key 0, b and
    // d have 1, a and c have 2, which gives "ebdac". The subtraction suits small keys; far apart
    // ones could overflow.
    list.Sort([](void *a, void *b) { return static_cast<Entry *>(a)->key - static_cast<Entry *>(b)->key; });
    QString tags;
    for (Integer i = 0; i < list.Count(); ++i)
        tags += QLatin1Char(list.ItemsAs<Entry>(i)->tag);
    EXPECT_EQ(tags, "ebdac");
}

TEST(List, SubclassIsToldOfEveryItemThatLeaves)
{
    class TOwningList : public TList
    {
    public:
        QStringList Log;
        // Clears here because in the base destructor a virtual call no longer reaches this class's
        // Notify, and items still held would leave unlogged.
        ~TOwningList() override { Clear(); }

    protected:
        void Notify(void *item, TListNotification action) override
        {
            // Indexed by the notification value, so the order must follow that of
            // TListNotification.
            static const char *names[] = {"added", "extracted", "deleted"};
            Log.append(QStringLiteral("%1 %2").arg(names[action]).arg(*static_cast<int *>(item)));
        }
    };
    TOwningList list;
    list.Add(&items[1]);
    // Null must bring no notice, neither when added nor when deleted; Notify would follow the
    // pointer.
    list.Add(nullptr);
    list.Add(&items[2]);
    list.Add(&items[3]);
    list.Extract(&items[1]);
    // After the extraction the list is null, 2, 3, so this deletes the null and logs nothing.
    // Clear then works from the end: 3 before 2.
    list.Delete(0);
    list.Clear();
    EXPECT_EQ(list.Log, QStringList({"added 1", "added 2", "added 3", "extracted 1", "deleted 3", "deleted 2"}));
}

TEST(StringList, SortedAddFollowsDuplicates)
{
    struct Case
    {
        const char *name;
        TDuplicates duplicates;
        QStringList expected;
        QString error;
    };
    const Case cases[] = {
        {"ignore keeps the first", dupIgnore, {"Apfel", "birne", "Zitrone"}, ""},
        {"accept adds after the equal ones", dupAccept, {"Apfel", "birne", "Birne", "Zitrone"}, ""},
        {"error refuses and keeps the list",
         dupError,
         {"Apfel", "birne", "Zitrone"},
         "In der Stringliste sind Duplikate nicht erlaubt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TStringList list;
        // Set before filling, so that the strings are placed in order as they are added.
        list.SetSorted(true);
        list.SetDuplicates(c.duplicates);
        Fill(list, {"birne", "Zitrone", "Apfel"});
        if (c.error.isEmpty()) {
            const Integer index = list.Add("Birne");
            // "birne" stands at 1 and equals "Birne" when case is ignored. Ignoring returns the
            // index of the present string, 1; accepting inserts behind it, at 2.
            EXPECT_EQ(index, c.duplicates == dupIgnore ? 1 : 2);
        } else {
            EXPECT_EQ(MessageOf<EStringListError>([&] { list.Add("Birne"); }), c.error);
        }
        EXPECT_EQ(list.ToStringList(), c.expected);
    }
}

TEST(StringList, CaseInsensitiveByDefaultWithUmlautsFolded)
{
    TStringList list;
    Fill(list, {"Übertrag", "Kasse"});
    EXPECT_EQ(list.IndexOf("übertrag"), 0);
    EXPECT_EQ(list.IndexOf("KASSE"), 1);
    // The same list then tells "übertrag" from "Übertrag", so the setting acts on searches without
    // refilling.
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("übertrag"), -1);
    EXPECT_EQ(list.IndexOf("Kasse"), 1);
}

TEST(StringList, FindGivesTheInsertionPointWhenAbsent)
{
    TStringList list;
    list.SetSorted(true);
    Fill(list, {"b", "d", "f"});
    Integer index = -1;
    // "e" belongs between "d" at 1 and "f" at 2, so the index is 2; "z" comes after all of them
    // and gives Count, 3.
    EXPECT_FALSE(list.Find("e", index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(list.Find("z", index));
    EXPECT_EQ(index, 3);
    EXPECT_TRUE(list.Find("D", index));
    EXPECT_EQ(index, 1);
}

TEST(StringList, SortedListRefusesPositionalChanges)
{
    TStringList list;
    Fill(list, {"c", "a", "b"});
    // Sorts the strings already present, not just those added later.
    list.SetSorted(true);
    EXPECT_EQ(list.ToStringList(), QStringList({"a", "b", "c"}));
    const QString expected = "Operation bei sortierten Stringlisten nicht erlaubt";
    EXPECT_EQ(MessageOf<EStringListError>([&] { list.Insert(0, "z"); }), expected);
    EXPECT_EQ(MessageOf<EStringListError>([&] { list.SetStrings(0, "z"); }), expected);
    // Reading by position stays allowed in a sorted list; this fails only because 3 is past the
    // last index, 2.
    EXPECT_EQ(MessageOf<EStringListError>([&] { list.Strings(3); }), "Listenindex überschreitet das Maximum (3)");
}

TEST(StringList, ObjectsTravelWithTheirStrings)
{
    // The objects live on the stack, so the list may refer to them but must not free them.
    TObject one;
    TObject two;
    TStringList list;
    list.AddObject("zwei", &two);
    list.AddObject("eins", &one);
    // Sorting moves "eins" to the front, and its object has to move with it.
    list.SetSorted(true);
    EXPECT_EQ(list.Objects(0), &one);
    EXPECT_EQ(list.IndexOfObject(&two), 1);
    TStringList copy;
    // Copies the object references along with the strings.
    copy.Assign(&list);
    EXPECT_EQ(copy.Objects(1), &two);
}

TEST(StringList, NamesAndValues)
{
    TStringList list;
    Fill(list, {"Pfad=C:\\Kasse", "Formel=a=b", "ohne Gleichheitszeichen"});
    EXPECT_EQ(list.Names(0), "Pfad");
    // A line without an equals sign has an empty name.
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.Values("PFAD"), "C:\\Kasse");
    // Only the first equals sign separates name from value, so the rest stays in the value.
    EXPECT_EQ(list.Values("Formel"), "a=b");
    EXPECT_EQ(list.Values("fehlt"), "");
    // An unknown name is appended as a new line, here at index 3.
    list.SetValues("Neu", "1");
    EXPECT_EQ(list.Strings(3), "Neu=1");
    // Finds the line whatever the case and replaces it in place, taking over the new spelling of
    // the name.
    list.SetValues("pfad", "D:\\");
    EXPECT_EQ(list.Strings(0), "pfad=D:\\");
    // An empty value removes the line, which brings the count from 4 back to 3.
    list.SetValues("Formel", "");
    EXPECT_EQ(list.IndexOfName("Formel"), -1);
    EXPECT_EQ(list.Count(), 3);
}

// A lone empty string is written as two quotes, since a bare one would look the same as an empty
// list.
TEST(StringList, CommaTextWritesQuotesWhereNeeded)
{
    struct Case
    {
        const char *name;
        QStringList items;
        QString text;
    };
    const Case cases[] = {
        {"empty list", {}, ""},
        {"one empty string", {""}, "\"\""},
        {"plain items", {"a", "b"}, "a,b"},
        {"blank, quote and comma are quoted", {"b c", "d\"e", "x,y"}, "\"b c\",\"d\"\"e\",\"x,y\""},
        {"empty item among others stays bare", {"a", "", "b"}, "a,,b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TStringList list;
        Fill(list, c.items);
        EXPECT_EQ(list.CommaText(), c.text);
    }
}

TEST(StringList, CommaTextReading)
{
    struct Case
    {
        const char *name;
        QString text;
        QStringList items;
    };
    const Case cases[] = {
        {"blanks separate unquoted items", "a b,c", {"a", "b", "c"}},
        {"quotes keep blanks, doubled quotes are one", "\"b c\",\"d\"\"e\"", {"b c", "d\"e"}},
        {"empty item between commas", "a,,b", {"a", "", "b"}},
        {"blanks around items skipped", "  a ,  b  ", {"a", "b"}},
        {"trailing comma adds nothing", "a,", {"a"}},
        {"unterminated quote takes the rest", "\"abc", {"abc"}},
        {"empty text", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TStringList list;
        // Shows that setting the text replaces the old content, even when the text is empty.
        list.Add("old");
        list.SetCommaText(c.text);
        EXPECT_EQ(list.ToStringList(), c.items);
    }
}

TEST(StringList, DelimitedTextUsesDelimiterAndQuote)
{
    TStringList list;
    list.SetDelimiter(';');
    list.SetQuoteChar('\'');
    // Within quotes the blank is kept and a doubled quote stands for one. Writing it back gives
    // the same text: "1" needs no quotes, the other two do.
    list.SetDelimitedText("1;'zwei drei';'it''s'");
    EXPECT_EQ(list.ToStringList(), QStringList({"1", "zwei drei", "it's"}));
    EXPECT_EQ(list.DelimitedText(), "1;'zwei drei';'it''s'");
}

TEST(StringList, TextSplitsAtAnyLineBreakAndJoinsWithCrLf)
{
    TStringList list;
    // Line feed, carriage return and the pair each end a line. After "drei" comes a lone carriage
    // return, then a pair that ends an empty line: four strings, with no fifth after the last
    // break.
    list.SetText("eins\nzwei\r\ndrei\r\r\n");
    EXPECT_EQ(list.ToStringList(), QStringList({"eins", "zwei", "drei", ""}));
    EXPECT_EQ(list.Text(), "eins\r\nzwei\r\ndrei\r\n\r\n");
    list.SetText("");
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, ChangeEventsFireOncePerUpdateBlock)
{
    TStringList list;
    int changing = 0;
    int changed = 0;
    list.OnChanging = [&](TObject *sender) {
        EXPECT_EQ(sender, &list);
        ++changing;
    };
    list.OnChange = [&](TObject *) { ++changed; };
    list.Add("a");
    EXPECT_EQ(changed, 1);
    list.BeginUpdate();
    list.Add("b");
    list.Add("c");
    list.Delete(0);
    // Three changes inside the block have not been reported yet; EndUpdate reports them as one.
    EXPECT_EQ(changed, 1);
    list.EndUpdate();
    // One for the first Add and one for the whole block.
    EXPECT_EQ(changing, 2);
    EXPECT_EQ(changed, 2);
    list.SetCommaText("x,y,z");
    // Replacing the content with three strings counts as a single change.
    EXPECT_EQ(changed, 3);
}
