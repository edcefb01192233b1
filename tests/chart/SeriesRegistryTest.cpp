// The registry of series kinds and functions, new series and functions with unique names, and replacing a
// series by one of another kind in place: each kind by each other keeps points, colour, title, settings,
// events, sources and readers.
#include "chart/SeriesRegistry.h"
#include "chart/AddChartFunction.h"
#include "chart/AreaSeries.h"
#include "chart/AverageChartFunction.h"
#include "chart/BarSeries.h"
#include "chart/ChartProcs.h"
#include "chart/HighChartFunction.h"
#include "chart/HorizBarSeries.h"
#include "chart/LineSeries.h"
#include "chart/PointSeries.h"
#include "chart/SeriesBezier.h"
#include "chart/SeriesFastLine.h"
#include "chart/SeriesPie.h"
#include "chart/SubtractChartFunction.h"
#include "tests/chart/ChartTestFixture.h"

#include <gtest/gtest.h>

using namespace charttest;

namespace {

// Brings the standard registry back, whatever a test did to it.
struct StandardRegistry
{
    // Runs at the end of the test body even when an ASSERT returns early, so later tests in the
    // same process still find the standard kinds.
    ~StandardRegistry()
    {
        // Emptying comes first because registering a listed class again changes nothing: an entry
        // left with an altered description would otherwise stay.
        FreeChartSeriesTypes();
        RegisterStandardChartKinds();
    }
};

// Adds nothing but a distinct type. It lets the last test tell an exact class comparison from an
// "is derived from" check.
class TMyLineSeries : public TLineSeries
{
public:
    using TLineSeries::TLineSeries;
};

// Written out by hand instead of read from the registry, so the replacement test doesn't depend on
// what is registered. A further kind is covered there only once it is added here.
std::vector<TChartSeriesClass> StandardSeriesClasses()
{
    // Each string has to equal what ClassName() returns for the created object, since the
    // replacement test compares the two.
    return {SeriesClassOf<TLineSeries>(QStringLiteral("TLineSeries")),
            SeriesClassOf<TBarSeries>(QStringLiteral("TBarSeries")),
            SeriesClassOf<THorizBarSeries>(QStringLiteral("THorizBarSeries")),
            SeriesClassOf<TAreaSeries>(QStringLiteral("TAreaSeries")),
            SeriesClassOf<TPointSeries>(QStringLiteral("TPointSeries")),
            SeriesClassOf<TPieSeries>(QStringLiteral("TPieSeries")),
            SeriesClassOf<TFastLineSeries>(QStringLiteral("TFastLineSeries")),
            SeriesClassOf<TBezierSeries>(QStringLiteral("TBezierSeries"))};
}

} // namespace

TEST(SeriesRegistry, TheLibraryRegistersItsKindsInTheGallerysOrder)
{
    StandardRegistry restore;
    // Starts from no registry at all, so the entries found below can only come from
    // StartChartLibrary.
    EndChartLibrary();
    EXPECT_EQ(ChartSeriesTypes(), nullptr);
    StartChartLibrary();
    ASSERT_NE(ChartSeriesTypes(), nullptr);
    QStringList entries;
    for (const TChartSeriesType &type : *ChartSeriesTypes()) {
        // An empty SeriesClass marks a pure function entry, which is then listed under its
        // function's name.
        const QString name = type.SeriesClass ? type.SeriesClass.Name : type.FunctionClass.Name;
        // The first arg call fills %1 to %3 in one pass, so text inside a name or description is
        // not taken for a placeholder; the count then goes into %4.
        entries
            << QStringLiteral("%1 %2 %3 %4").arg(name, type.Description, type.GalleryPage).arg(type.GallerySeriesCount);
        // The name is the class' own, and form files find it.
        std::unique_ptr<TComponent> made(type.SeriesClass ? static_cast<TComponent *>(type.SeriesClass.Create(nullptr))
                                                          : type.FunctionClass.Create(nullptr));
        // The object was made with a null owner, so the unique_ptr is what deletes it after each
        // round.
        EXPECT_EQ(made->ClassName(), name);
        EXPECT_TRUE(GetClass(name));
    }
    // Compared as one ordered list: a moved, missing or extra entry fails as much as a wrong text
    // or count.
    EXPECT_EQ(entries, (QStringList{"TLineSeries Line Standard 2", "TBarSeries Bar Standard 2",
                                    "THorizBarSeries Horiz. Bar Standard 2", "TAreaSeries Area Standard 2",
                                    "TPointSeries Point Standard 2", "TPieSeries Pie Standard 1",
                                    "TFastLineSeries Fast Line Standard 2", "TBezierSeries Bezier Extended 1",
                                    "TAddChartFunction Add Functions 2", "TSubtractChartFunction Subtract Functions 2",
                                    "TMultiplyChartFunction Multiply Functions 2",
                                    "TDivideChartFunction Divide Functions 2", "THighChartFunction High Functions 2",
                                    "TLowChartFunction Low Functions 2", "TAverageChartFunction Average Functions 2"}));
    EndChartLibrary();
    EXPECT_EQ(ChartSeriesTypes(), nullptr);
}

TEST(SeriesRegistry, EntriesAreAddedOnceAndRemovedByClass)
{
    StandardRegistry restore;
    FreeChartSeriesTypes();
    // The flag chooses which class the name is matched against: true for series kinds, false for
    // functions, as with THighChartFunction below.
    UnregisterKind(true, QStringLiteral("TLineSeries")); // no registry: nothing happens
    const TChartSeriesClass line = SeriesClassOf<TLineSeries>(QStringLiteral("TLineSeries"));
    RegisterSeriesKind(line, QStringLiteral("Eine Beschreibung mit 25"), QStringLiteral("Standard"), 2);
    // Same class, different description: the first entry wins and the list stays at one.
    RegisterSeriesKind(line, QStringLiteral("Line"), QStringLiteral("Standard"), 2);
    ASSERT_EQ(ChartSeriesTypes()->size(), 1u);
    // Descriptions are cut to 20 characters: "Eine Beschreibung " takes 18, which leaves room for
    // "mi".
    EXPECT_EQ(ChartSeriesTypes()->front().Description, QStringLiteral("Eine Beschreibung mi"));
    // The same class with a function is another entry.
    RegisterSeriesType(line, FunctionClassOf<TAverageChartFunction>(QStringLiteral("TAverageChartFunction")),
                       QStringLiteral("Mittel"), QStringLiteral("Functions"), 2);
    RegisterBasicFunction(FunctionClassOf<THighChartFunction>(QStringLiteral("THighChartFunction")),
                          QStringLiteral("High"));
    ASSERT_EQ(ChartSeriesTypes()->size(), 3u);
    // Removal goes by series class alone, so both the plain line entry and the one paired with the
    // average function go, and 3 entries become 1.
    UnregisterSeriesKinds({line});
    ASSERT_EQ(ChartSeriesTypes()->size(), 1u);
    // Taking out the last entry leaves an empty list, unlike EndChartLibrary, after which the
    // pointer is null.
    UnregisterKind(false, QStringLiteral("THighChartFunction"));
    EXPECT_TRUE(ChartSeriesTypes()->empty());
}

TEST(SeriesRegistry, NewSeriesAndFunctionsGetUniqueNames)
{
    ChartFixture f;
    f.AddSeries<TLineSeries>(QStringLiteral("Series1"));
    f.AddSeries<TLineSeries>(QStringLiteral("Series3"));
    // The lowest free number is used: with 1 and 3 taken the gap gives 2, not 4. The call only
    // works out a name and reserves nothing, so the series created below gets Series2 as well.
    EXPECT_EQ(GetNewSeriesName(f.owner.get()), QStringLiteral("Series2"));
    // Without an owner there are no names to clash with, so counting starts at 1.
    EXPECT_EQ(GetNewSeriesName(nullptr), QStringLiteral("Series1"));
    TChartSeries *series =
        CreateSeriesOfClass(f.owner.get(), f.chart, SeriesClassOf<TBarSeries>(QStringLiteral("TBarSeries")),
                            FunctionClassOf<TAddChartFunction>(QStringLiteral("TAddChartFunction")));
    EXPECT_EQ(series->Name(), QStringLiteral("Series2"));
    EXPECT_EQ(series->Owner(), f.owner.get());
    EXPECT_EQ(f.chart->SeriesAt(f.chart->SeriesCount() - 1), series);
    ASSERT_NE(series->FunctionObject(), nullptr);
    EXPECT_EQ(series->FunctionObject()->Name(), QStringLiteral("ChartFunction1"));
    EXPECT_EQ(series->FunctionObject()->HostSeries(), series);
    EXPECT_EQ(GetNewFunctionName(f.owner.get()), QStringLiteral("ChartFunction2"));
    // Without an owner the chart owns the series.
    TChartSeries *owned =
        CreateSeriesOfClass(nullptr, f.chart, SeriesClassOf<TPieSeries>(QStringLiteral("TPieSeries")));
    EXPECT_EQ(owned->Owner(), f.chart);
}

TEST(SeriesRegistry, ReplacingEachKindByEachOtherKeepsTheSeries)
{
    const std::vector<TChartSeriesClass> kinds = StandardSeriesClasses();
    // Eight kinds give 64 pairs, 8 of them a kind with itself, where the series has to stay the
    // same object.
    for (const TChartSeriesClass &from : kinds)
        for (const TChartSeriesClass &to : kinds) {
            SCOPED_TRACE((from.Name + QStringLiteral(" -> ") + to.Name).toStdString());
            // A new fixture for each pair keeps the hidden axes and turned view of one pie from
            // reaching the next pair.
            ChartFixture f;
            // This series and the reader added later enclose the tested one at index 1, so a
            // replacement merely appended at the end would be noticed.
            f.AddSeries<TLineSeries>(QStringLiteral("Vorher"));
            TChartSeries *series = from.Create(f.owner.get());
            series->SetName(QStringLiteral("Umsatz"));
            series->SetParentChart(f.chart);
            const double values[] = {120, 80, 45};
            const char *labels[] = {"Jan", "Feb", "Mär"};
            for (int i = 0; i < 3; ++i)
                series->AddPoint(values[i], QString::fromUtf8(labels[i]));
            // Everything set from here on goes through the TChartSeries pointer, so each kind can
            // carry it over to any other.
            series->SetSeriesColor(clRed);
            series->SetTitle(QStringLiteral("Umsätze"));
            series->SetValueFormat(QStringLiteral("#,##0.00"));
            series->Marks().SetVisible(true);
            int clicks = 0;
            series->OnClick = [&](TChartSeries *, Integer, TMouseButton, TShiftState, Integer, Integer) { ++clicks; };
            auto *reader = f.AddSeries<TLineSeries>(QStringLiteral("Leser"));
            // Linked before the replacement, so the reader's source has to be redirected from the
            // old object to the new one.
            reader->SetDataSource(series);
            // Kept only to compare addresses; ReplaceSeriesClass takes its pointer by reference
            // and makes it point to the new object.
            TChartSeries *const before = series;

            ReplaceSeriesClass(series, to);

            EXPECT_EQ(series->ClassName(), to.Name);
            EXPECT_EQ(series == before, from == to);
            ASSERT_EQ(f.chart->SeriesCount(), 3);
            EXPECT_EQ(f.chart->SeriesAt(1), series) << "in the old place";
            EXPECT_EQ(series->Name(), QStringLiteral("Umsatz"));
            // Two components of one owner can't share a name, so a replacement existing beside the
            // old series needs another one for a while. Series1 would be the first free name here.
            EXPECT_EQ(f.owner->FindComponent(QStringLiteral("Series1")), nullptr) << "no temporary name left";
            // Stops here on a wrong count, so the loop doesn't read points that don't exist.
            ASSERT_EQ(series->Count(), 3);
            for (Integer i = 0; i < 3; ++i) {
                EXPECT_EQ(series->MainValueAt(i), values[i]);
                EXPECT_EQ(series->ValueLabelAt(i), QString::fromUtf8(labels[size_t(i)]));
            }
            EXPECT_EQ(series->SeriesColor(), clRed);
            EXPECT_EQ(series->Title(), QStringLiteral("Umsätze"));
            EXPECT_EQ(series->ValueFormat(), QStringLiteral("#,##0.00"));
            EXPECT_TRUE(series->Marks().Visible());
            ASSERT_TRUE(series->OnClick);
            // Calling the handler shows that the original lambda came across with its captured
            // counter, not just that some handler is set.
            series->OnClick(series, 0, mbLeft, {}, 0, 0);
            EXPECT_EQ(clicks, 1);
            EXPECT_EQ(reader->DataSource(), series);
            // The link is held from both ends, and the old series' list has to arrive with exactly
            // one entry for the reader.
            EXPECT_EQ(series->LinkedSeries(), (std::vector<TChartSeries *>{reader}));
            EXPECT_EQ(reader->Count(), 3);
            // A pie hides the axes and turns the view; any other kind gives the axes back.
            const bool pie = dynamic_cast<TPieSeries *>(series) != nullptr;
            // Covers both directions: line to pie must hide the axes, pie to line must show them
            // again, and pie to pie leaves them hidden.
            EXPECT_EQ(f.chart->AxisVisible(), !pie);
            if (pie) {
                EXPECT_FALSE(f.chart->View3DOptions().Orthogonal());
                EXPECT_EQ(f.chart->View3DOptions().Rotation(), 360);
                EXPECT_EQ(f.chart->View3DOptions().Elevation(), 315);
            }
            f.Record();
        }
}

TEST(SeriesRegistry, ReplacingKeepsFunctionsAndTheOrderOfSources)
{
    ChartFixture f;
    auto *a = f.AddSeries<TBarSeries>(QStringLiteral("A"));
    auto *b = f.AddSeries<TBarSeries>(QStringLiteral("B"));
    a->AddPoint(10);
    a->AddPoint(20);
    b->AddPoint(3);
    b->AddPoint(5);
    auto *difference = f.AddSeries<TBarSeries>(QStringLiteral("Differenz"));
    CreateNewFunction(difference, FunctionClassOf<TSubtractChartFunction>(QStringLiteral("TSubtractChartFunction")));
    difference->AddDataSource(a);
    difference->AddDataSource(b);
    difference->CheckDataSource();
    // 20 - 5 = 15. Subtraction is used because it depends on the order of its sources: swapped,
    // they would give -15.
    ASSERT_EQ(difference->YValueAt(1), 15);
    // Remembered to show later that this very function object moves to the new series instead of
    // being created anew.
    TChartFunction *function = difference->FunctionObject();

    // The first source changes its kind: the difference is still A - B.
    TChartSeries *first = a;
    // The call rewrites first but not a, so from here on only first may be used for this series.
    ReplaceSeriesClass(first, SeriesClassOf<TLineSeries>(QStringLiteral("TLineSeries")));
    // The new series must take the old one's position; removed and appended again, it would come
    // after b and the first value would be 3 - 10 = -7 instead of 7.
    EXPECT_EQ(difference->DataSources(), (std::vector<TComponent *>{first, b}));
    EXPECT_EQ(difference->YValueAt(0), 7);
    EXPECT_EQ(difference->YValueAt(1), 15);

    // The computed series changes its kind: it keeps its function and its sources.
    TChartSeries *computed = difference;
    ReplaceSeriesClass(computed, SeriesClassOf<TAreaSeries>(QStringLiteral("TAreaSeries")));
    EXPECT_EQ(computed->FunctionObject(), function);
    // The function's link back to its series has to follow as well, not only the series' link to
    // the function.
    EXPECT_EQ(function->HostSeries(), computed);
    EXPECT_EQ(computed->DataSources(), (std::vector<TComponent *>{first, b}));
    EXPECT_EQ(computed->YValueAt(1), 15);
    first->AddPoint(1);
    // The source is brought up to date before the series computed from it. With 3 points in first
    // and 2 in b, the result has as many points as the longer source.
    first->CheckDataSource();
    computed->CheckDataSource();
    EXPECT_EQ(computed->Count(), 3);

    // Its own class changes nothing; a subclass is another class.
    TChartSeries *same = computed;
    ReplaceSeriesClass(same, SeriesClassOf<TAreaSeries>(QStringLiteral("TAreaSeries")));
    EXPECT_EQ(same, computed);
    TChartSeries *mine = f.AddSeries<TMyLineSeries>(QStringLiteral("Meine"));
    // A TMyLineSeries already is a TLineSeries by inheritance, so a dynamic_cast test would skip
    // this replacement; the classes have to be compared exactly.
    ReplaceSeriesClass(mine, SeriesClassOf<TLineSeries>(QStringLiteral("TLineSeries")));
    EXPECT_EQ(mine->ClassName(), QStringLiteral("TLineSeries"));
    EXPECT_EQ(mine->Name(), QStringLiteral("Meine"));
}
