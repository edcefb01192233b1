/*
 * Keeps one process-wide list of series and function kinds, and builds series and functions from
 * such kinds. Registration goes through RegisterSeriesType, which also makes the classes known by
 * name to the component system and keeps one entry for each pair of series and function class.
 * Creation does not consult the list: callers pass a class holding a name and a factory, and the
 * new component gets an owner and then a unique name. ReplaceSeriesClass builds on that creation
 * path, moving the old series' state, readers and chart position to the new one before freeing the
 * old.
 */
#include "chart/SeriesRegistry.h"

#include "chart/AddChartFunction.h"
#include "chart/AreaSeries.h"
#include "chart/AverageChartFunction.h"
#include "chart/BarSeries.h"
#include "chart/ChartSeriesList.h"
#include "chart/CustomAxisPanel.h"
#include "chart/DivideChartFunction.h"
#include "chart/HighChartFunction.h"
#include "chart/HorizBarSeries.h"
#include "chart/LineSeries.h"
#include "chart/LowChartFunction.h"
#include "chart/MultiplyChartFunction.h"
#include "chart/PointSeries.h"
#include "chart/SeriesBezier.h"
#include "chart/SeriesFastLine.h"
#include "chart/SeriesPie.h"
#include "chart/SubtractChartFunction.h"

#include <memory>

namespace {

// A local static is built on first use, so registering during static initialisation works whatever
// the order of source files. Returning the pointer by reference lets callers create and reset the
// list.
std::unique_ptr<std::vector<TChartSeriesType>> &Registry()
{
    static std::unique_ptr<std::vector<TChartSeriesType>> registry;
    return registry;
}

// Counted in UTF-16 units, as QString::left does.
constexpr qsizetype MaxKindText = 20;

template <class Base> void RegisterWithClasses(const TChartKindClass<Base> &Class)
{
    // An empty class is normal here, since a pure series kind has no function class and the
    // reverse. The lambda holds its own copy of the factory, so it does not depend on the registry
    // staying alive.
    if (Class)
        RegisterClass(Class.Name,
                      [create = Class.Create](TComponent *AOwner) -> TComponent * { return create(AOwner); });
}

QString NewName(TComponent *Owner, const QString &Prefix)
{
    // The lowest free number wins, so gaps are reused: with Series1 and Series3 present the result
    // is Series2. Without an owner there is nothing to clash with and the number is 1.
    for (Integer i = 1;; ++i) {
        const QString name = Prefix + QString::number(i);
        if (!Owner || !Owner->FindComponent(name))
            return name;
    }
}

} // namespace

const std::vector<TChartSeriesType> *ChartSeriesTypes()
{
    // The pointer is valid only until FreeChartSeriesTypes, and a later registration can move the
    // entries.
    return Registry().get();
}

void FreeChartSeriesTypes()
{
    Registry().reset();
}

void RegisterSeriesType(const TChartSeriesClass &SeriesClass, const TChartFunctionClass &FunctionClass,
                        const QString &Description, const QString &GalleryPage, Integer GallerySeriesCount)
{
    RegisterWithClasses(SeriesClass);
    RegisterWithClasses(FunctionClass);
    auto &registry = Registry();
    if (!registry)
        registry = std::make_unique<std::vector<TChartSeriesType>>();
    // Classes compare by name only. The first registration of a pair wins, so a repeat with
    // another description, page or count changes nothing; the same series class with a different
    // function is a separate entry.
    for (const TChartSeriesType &type : *registry)
        if (type.SeriesClass == SeriesClass && type.FunctionClass == FunctionClass)
            return;
    registry->push_back(
        {SeriesClass, FunctionClass, Description.left(MaxKindText), GalleryPage.left(MaxKindText), GallerySeriesCount});
}

void RegisterSeriesKind(const TChartSeriesClass &SeriesClass, const QString &Description, const QString &GalleryPage,
                        Integer GallerySeriesCount)
{
    RegisterSeriesType(SeriesClass, {}, Description, GalleryPage, GallerySeriesCount);
}

void RegisterFunctionKind(const TChartFunctionClass &FunctionClass, const QString &Description,
                          const QString &GalleryPage, Integer GallerySeriesCount)
{
    RegisterSeriesType({}, FunctionClass, Description, GalleryPage, GallerySeriesCount);
}

void RegisterBasicFunction(const TChartFunctionClass &FunctionClass, const QString &Description)
{
    RegisterFunctionKind(FunctionClass, Description, QStringLiteral("Functions"), 2);
}

void UnregisterKind(bool IsSeries, const QString &ClassName)
{
    // With no registry there is nothing to remove. Removing the last entry leaves an empty list,
    // not a null one.
    if (auto &registry = Registry())
        std::erase_if(*registry, [&](const TChartSeriesType &type) {
            // The class must be present as well as match, so an entry lacking that kind of class
            // is not taken for one with an empty name.
            return IsSeries ? type.SeriesClass && type.SeriesClass.Name == ClassName
                            : type.FunctionClass && type.FunctionClass.Name == ClassName;
        });
}

void UnregisterSeriesKinds(std::initializer_list<TChartSeriesClass> Classes)
{
    for (const TChartSeriesClass &seriesClass : Classes)
        UnregisterKind(true, seriesClass.Name);
}

// Calling this again adds no duplicates, but kinds removed in between return at the end of the
// list.
void RegisterStandardChartKinds()
{
    const QString standard = QStringLiteral("Standard");
    RegisterSeriesKind(SeriesClassOf<TLineSeries>(QStringLiteral("TLineSeries")), QStringLiteral("Line"), standard, 2);
    RegisterSeriesKind(SeriesClassOf<TBarSeries>(QStringLiteral("TBarSeries")), QStringLiteral("Bar"), standard, 2);
    RegisterSeriesKind(SeriesClassOf<THorizBarSeries>(QStringLiteral("THorizBarSeries")), QStringLiteral("Horiz. Bar"),
                       standard, 2);
    RegisterSeriesKind(SeriesClassOf<TAreaSeries>(QStringLiteral("TAreaSeries")), QStringLiteral("Area"), standard, 2);
    RegisterSeriesKind(SeriesClassOf<TPointSeries>(QStringLiteral("TPointSeries")), QStringLiteral("Point"), standard,
                       2);
    RegisterSeriesKind(SeriesClassOf<TPieSeries>(QStringLiteral("TPieSeries")), QStringLiteral("Pie"), standard, 1);
    RegisterSeriesKind(SeriesClassOf<TFastLineSeries>(QStringLiteral("TFastLineSeries")), QStringLiteral("Fast Line"),
                       standard, 2);
    RegisterSeriesKind(SeriesClassOf<TBezierSeries>(QStringLiteral("TBezierSeries")), QStringLiteral("Bezier"),
                       QStringLiteral("Extended"), 1);
    RegisterBasicFunction(FunctionClassOf<TAddChartFunction>(QStringLiteral("TAddChartFunction")),
                          QStringLiteral("Add"));
    RegisterBasicFunction(FunctionClassOf<TSubtractChartFunction>(QStringLiteral("TSubtractChartFunction")),
                          QStringLiteral("Subtract"));
    RegisterBasicFunction(FunctionClassOf<TMultiplyChartFunction>(QStringLiteral("TMultiplyChartFunction")),
                          QStringLiteral("Multiply"));
    RegisterBasicFunction(FunctionClassOf<TDivideChartFunction>(QStringLiteral("TDivideChartFunction")),
                          QStringLiteral("Divide"));
    RegisterBasicFunction(FunctionClassOf<THighChartFunction>(QStringLiteral("THighChartFunction")),
                          QStringLiteral("High"));
    RegisterBasicFunction(FunctionClassOf<TLowChartFunction>(QStringLiteral("TLowChartFunction")),
                          QStringLiteral("Low"));
    RegisterBasicFunction(FunctionClassOf<TAverageChartFunction>(QStringLiteral("TAverageChartFunction")),
                          QStringLiteral("Average"));
}

QString GetNewSeriesName(TComponent *Owner)
{
    return NewName(Owner, QStringLiteral("Series"));
}

QString GetNewFunctionName(TComponent *Owner)
{
    return NewName(Owner, QStringLiteral("ChartFunction"));
}

TChartSeries *CreateSeriesOfClass(TComponent *Owner, TCustomAxisPanel *Chart, const TChartSeriesClass &SeriesClass,
                                  const TChartFunctionClass &FunctionClass)
{
    // The name below must be unique within the actual owner, so the fallback to Chart is settled
    // first.
    TComponent *owner = Owner ? Owner : Chart;
    TChartSeries *series = SeriesClass.Create(owner);
    series->SetParentChart(Chart);
    series->SetName(GetNewSeriesName(owner));
    if (FunctionClass)
        CreateNewFunction(series, FunctionClass);
    return series;
}

TChartFunction *CreateNewFunction(TChartSeries *Series, const TChartFunctionClass &FunctionClass)
{
    // The function belongs to the series' owner, not to the series, so its name is chosen among
    // that owner's components.
    TChartFunction *function = FunctionClass.Create(Series->Owner());
    function->AttachToSeries(Series);
    function->SetName(GetNewFunctionName(Series->Owner()));
    return function;
}

void ReplaceSeriesClass(TChartSeries *&Series, const TChartSeriesClass &NewClass)
{
    // Same kind: the caller's series stays as it is, with its pointer still valid.
    if (Series->ClassName() == NewClass.Name)
        return;
    TChartSeries *old = Series;
    TCustomAxisPanel *chart = old->ParentChart();
    // The new series starts under a temporary unique name, because the old one still holds the
    // name it will take over.
    TChartSeries *series = CreateSeriesOfClass(old->Owner(), chart, NewClass);
    series->Assign(old);
    series->OnBeforeAdd = old->OnBeforeAdd;
    series->OnAfterAdd = old->OnAfterAdd;
    series->OnClearValues = old->OnClearValues;
    series->OnGetMarkText = old->OnGetMarkText;
    series->BeforeDrawValues = old->BeforeDrawValues;
    series->AfterDrawValues = old->AfterDrawValues;
    series->OnClick = old->OnClick;
    series->OnDblClick = old->OnDblClick;
    const QString name = old->Name();
    // The series reading from the old one read from the new one, each source in its old place (a
    // subtraction keeps its order).
    while (!old->LinkedSeries().empty())
        old->LinkedSeries().front()->ReplaceDataSource(old, series);
    if (chart) {
        TChartSeriesList &list = chart->SeriesList();
        // Swapping puts the new series in the old one's place: A, old, B, new becomes A, new, B,
        // old.
        list.Exchange(list.IndexOf(old), list.IndexOf(series));
    }
    // Everything needed from old, its name included, has been taken by now. Freeing it before
    // SetName releases the name within the owner.
    old->Free();
    // Only the caller's variable is updated; any other pointer to the old series is now dangling.
    Series = series;
    series->SetName(name);
    // Sample points are added only at design time, and only for a series that does not read from
    // another.
    if (!series->DataSource() && series->ComponentState().Contains(csDesigning))
        series->AddSampleValues(series->SampleValueCount());
    series->NotifyValue(scRefresh, 0);
}
