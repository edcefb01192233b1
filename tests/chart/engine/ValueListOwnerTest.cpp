// A value list without a series: what it tells the series it belongs to, and sorting through it.
#include "chart/engine/ChartValueList.h"
#include "chart/engine/ChartValueListOwner.h"
#include "chart/engine/ChartValueLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the lists made for it and writes down every notice.
struct RecordingOwner : TChartValueListOwner
{
    // Filled by ValueListCreated, in the order in which the lists are constructed.
    TChartValueLists lists;
    std::vector<std::string> notices;

    // Runs while the list is being constructed; its name must already be set by then, as the
    // notice reads it.
    void ValueListCreated(TChartValueList *List) override
    {
        lists.Add(List);
        notices.push_back("created " + List->Name().toStdString());
    }
    void ValueModified(Integer Index) override { notices.push_back("modified " + std::to_string(Index)); }
    void ValuesRescaled() override { notices.push_back("rescaled"); }
    void ValueDisplayChanged() override { notices.push_back("display"); }
    void ValueSourceChanged() override { notices.push_back("source"); }
    // Moves the point in every list, as a series moves whole points.
    void ExchangeValuePoints(Integer A, Integer B) override
    {
        // Exchange on a list swaps that list's own values and must not report back here, or the
        // two would call each other without end.
        notices.push_back("exchange " + std::to_string(A) + " " + std::to_string(B));
        for (Integer i = 0; i < lists.Count(); ++i)
            lists[i]->Exchange(A, B);
    }
};

std::vector<double> Values(const TChartValueList &list)
{
    std::vector<double> out;
    for (Integer i = 0; i < list.Count(); ++i)
        out.push_back(list.ValueAt(i));
    return out;
}

} // namespace

TEST(ValueListOwner, NoticesReachTheOwner)
{
    struct Case
    {
        const char *name;
        // A plain function pointer, so the lambdas in the table may not capture anything.
        void (*change)(TChartValueList &);
        std::vector<std::string> notices;
    };
    const Case cases[] = {
        {"a value set by hand", [](TChartValueList &l) { l.SetValueAt(1, 9); }, {"modified 1"}},
        {"a new multiplier", [](TChartValueList &l) { l.SetMultiplier(2); }, {"rescaled"}},
        {"the same multiplier tells nothing", [](TChartValueList &l) { l.SetMultiplier(1); }, {}},
        {"dates instead of numbers", [](TChartValueList &l) { l.SetDateTime(true); }, {"display"}},
        {"the same date flag tells nothing", [](TChartValueList &l) { l.SetDateTime(false); }, {}},
        {"another source", [](TChartValueList &l) { l.SetValueSource(QStringLiteral("Menge")); }, {"source"}},
        {"a value added or deleted tells nothing",
         [](TChartValueList &l) {
             l.AddValue(4);
             l.DeleteAt(0);
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the list, so it is destroyed after it and the list's pointer to its
        // owner stays valid.
        RecordingOwner owner;
        TChartValueList list(&owner, QStringLiteral("Y"));
        list.AddValue(1);
        list.AddValue(2);
        // Shows that construction gives one notice and the two AddValue calls none. Clearing
        // afterwards leaves only what the case itself causes.
        ASSERT_EQ(owner.notices, std::vector<std::string>{"created Y"});
        owner.notices.clear();
        c.change(list);
        EXPECT_EQ(owner.notices, c.notices);
    }
}

// Only x is sorted. Its values 3, 1, 2 are paired with 30, 10, 20, so y comes out as 10, 20, 30
// only if each swap reaches both lists.
TEST(ValueListOwner, SortingMovesWholePointsThroughTheOwner)
{
    RecordingOwner owner;
    TChartValueList x(&owner, QStringLiteral("X"));
    TChartValueList y(&owner, QStringLiteral("Y"));
    for (double v : {3.0, 1.0, 2.0})
        x.AddValue(v);
    for (double v : {30.0, 10.0, 20.0})
        y.AddValue(v);
    ASSERT_EQ(owner.lists.Count(), 2);
    // Drops the two creation notices, since the loop below accepts nothing but exchanges.
    owner.notices.clear();

    x.SetOrder(loAscending);
    x.Sort();
    EXPECT_EQ(Values(x), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Values(y), (std::vector<double>{10, 20, 30})) << "the other list follows its points";
    // Without this the loop below would pass on an empty list of notices.
    EXPECT_FALSE(owner.notices.empty());
    // rfind with position 0 looks only at the beginning, so this tests for a prefix.
    for (const std::string &notice : owner.notices)
        EXPECT_EQ(notice.rfind("exchange ", 0), 0u) << notice;

    // Without an owner the list exchanges its own values only.
    TChartValueList loose(nullptr, QStringLiteral("Z"));
    for (double v : {2.0, 3.0, 1.0})
        loose.AddValue(v);
    loose.SetOrder(loDescending);
    loose.Sort();
    EXPECT_EQ(Values(loose), (std::vector<double>{3, 2, 1}));
}
