// The series kinds and calculation functions the library offers (each with a description and a gallery
// page), new series and functions with unique component names, and replacing a series by one of another
// kind in place.
#pragma once

#include "chart/ChartSeries.h"

#include <functional>
#include <initializer_list>

// A class known by name that the registry can create.
template <class Base> struct TChartKindClass
{
    QString Name;
    std::function<Base *(TComponent *AOwner)> Create;
    explicit operator bool() const { return static_cast<bool>(Create); }
    bool operator==(const TChartKindClass &Other) const { return Name == Other.Name; }
};
using TChartSeriesClass = TChartKindClass<TChartSeries>;
using TChartFunctionClass = TChartKindClass<TChartFunction>;

// Name is T's own class name.
template <class T> TChartSeriesClass SeriesClassOf(const QString &Name)
{
    return {Name, [](TComponent *AOwner) -> TChartSeries * { return new T(AOwner); }};
}
template <class T> TChartFunctionClass FunctionClassOf(const QString &Name)
{
    return {Name, [](TComponent *AOwner) -> TChartFunction * { return new T(AOwner); }};
}

// One registry entry: a series kind, a function kind, or both.
struct TChartSeriesType
{
    TChartSeriesClass SeriesClass;
    TChartFunctionClass FunctionClass;
    // At most 20 characters each.
    QString Description;
    QString GalleryPage;
    Integer GallerySeriesCount = 0;
};

// The registry in registration order; null before the first registration and after it is freed.
const std::vector<TChartSeriesType> *ChartSeriesTypes();
void FreeChartSeriesTypes();

void RegisterSeriesType(const TChartSeriesClass &SeriesClass, const TChartFunctionClass &FunctionClass,
                        const QString &Description, const QString &GalleryPage, Integer GallerySeriesCount);
void RegisterSeriesKind(const TChartSeriesClass &SeriesClass, const QString &Description, const QString &GalleryPage,
                        Integer GallerySeriesCount);
void RegisterFunctionKind(const TChartFunctionClass &FunctionClass, const QString &Description,
                          const QString &GalleryPage, Integer GallerySeriesCount);
void RegisterBasicFunction(const TChartFunctionClass &FunctionClass, const QString &Description);
// Removes every entry of the series (IsSeries) or function class named ClassName.
void UnregisterKind(bool IsSeries, const QString &ClassName);
void UnregisterSeriesKinds(std::initializer_list<TChartSeriesClass> Classes);
// The library's series kinds and functions, in the gallery's order.
void RegisterStandardChartKinds();

// "Series1", "Series2", ...: the first that Owner does not hold.
QString GetNewSeriesName(TComponent *Owner);
// "ChartFunction1", ...
QString GetNewFunctionName(TComponent *Owner);

// Owned by Owner (by Chart when Owner is nil), on Chart, uniquely named; with a new function when one is given.
TChartSeries *CreateSeriesOfClass(TComponent *Owner, TCustomAxisPanel *Chart, const TChartSeriesClass &SeriesClass,
                                  const TChartFunctionClass &FunctionClass = {});
TChartFunction *CreateNewFunction(TChartSeries *Series, const TChartFunctionClass &FunctionClass);
// Series becomes a series of NewClass at the same place in its chart, with its name, points, colours,
// title, settings, events, sources and the series that read from it.
void ReplaceSeriesClass(TChartSeries *&Series, const TChartSeriesClass &NewClass);
