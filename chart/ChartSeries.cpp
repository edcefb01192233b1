// The series base: points (values, colours, labels), the links to data sources and to the series that use
// this one, chart membership and copying.
#include "chart/ChartSeries.h"

#include "chart/ChartFunction.h"
#include "chart/ChartProcs.h"
#include "chart/CustomAxisPanel.h"
#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/SysUtils.h"

// Keeps a series' points in parallel lists and passes changes on to the series that read from it.
// The X list decides where a new point goes; Y, extra values, colour and label follow at the same
// index, though colours and labels may be shorter than the values. Links run both ways:
// FDataSources names what a series reads, FLinkedSeries who reads it. A change goes through
// NotifyValue to the linked series, which copy, delete or rebuild and then notify their own. The
// parent chart supplies the axes, validates sources and is asked to repaint.
TChartSeries::TChartSeries(TComponent *AOwner) : TComponent(AOwner)
{
    FMarks = std::make_unique<TSeriesMarks>(this);
    // X must be made first and Y second: the loops over extra lists start at index 2 and rely on
    // these two being in front.
    FXValues = std::make_unique<TChartValueList>(this, QStringLiteral("X"));
    FXValues->SetOrder(loAscending);
    FYValues = std::make_unique<TChartValueList>(this, QStringLiteral("Y"));
}

TChartSeries::~TChartSeries()
{
    // Set before anything is released, so that a removal notice arriving from here on does not run
    // SetDataSource on a half-freed series.
    FDestroying = true;
    FFunctionObject.reset();
    ReleaseDataSources();
    // The series that read from this one lose it as a source.
    const std::vector<TChartSeries *> linked = FLinkedSeries;
    for (TChartSeries *series : linked)
        series->RemoveDataSource(this);
    // Emptied before ClearPoints, whose scClear notice would otherwise make the linked series
    // throw away their points as well.
    FLinkedSeries.clear();
    ClearPoints();
    // Last made first. A list a series kind or a program made with this series as its owner is freed by it, as a
    // component by its owner.
    for (Integer i = FValueLists.Count() - 1; i >= 0; --i) {
        TChartValueList *list = FValueLists.Get(i);
        // X and Y belong to smart pointers and must be freed through them, or they would be
        // deleted a second time with the members.
        if (list == FYValues.get())
            FYValues.reset();
        else if (list == FXValues.get())
            FXValues.reset();
        else
            delete list;
    }
    if (FParentChart)
        SetParentChart(nullptr);
}

template <class T> void TChartSeries::Store(T &Field, const T &Value)
{
    if (Field != Value) {
        Field = Value;
        Repaint();
    }
}

// ---- chart and axes ----

void TChartSeries::Repaint()
{
    // With AutoRepaint off nothing is requested here, so a program can change many points and
    // repaint once.
    if (FParentChart && FParentChart->AutoRepaint())
        FParentChart->Invalidate();
}

void TChartSeries::CheckDataSource()
{
    if (FParentChart)
        FParentChart->CheckDataSource(this);
}

void TChartSeries::SetParentChart(TCustomAxisPanel *Value)
{
    if (FParentChart == Value)
        return;
    // The old chart lets go while FParentChart still points to it. The axes are then resolved for
    // the new chart before it is told about the series, so AttachSeries finds them ready.
    if (FParentChart)
        FParentChart->DetachSeries(this);
    FParentChart = Value;
    ResolveAxes();
    if (FParentChart)
        FParentChart->AttachSeries(this);
}

void TChartSeries::ResolveAxes()
{
    if (!FParentChart) {
        FActualHorizAxis = FActualVertAxis = nullptr;
        return;
    }
    // The bottom axis is the fallback. A custom choice without a custom axis ends here, and so
    // does aBothHorizAxis, which UsesAxis treats separately. The vertical side falls back to the
    // left axis in the same way.
    FActualHorizAxis = FParentChart->BottomAxis();
    if (FHorizAxis == aTopAxis)
        FActualHorizAxis = FParentChart->TopAxis();
    else if (FHorizAxis == aCustomHorizAxis && FCustomHorizAxis)
        FActualHorizAxis = FCustomHorizAxis;
    FActualVertAxis = FParentChart->LeftAxis();
    if (FVertAxis == aRightAxis)
        FActualVertAxis = FParentChart->RightAxis();
    else if (FVertAxis == aCustomVertAxis && FCustomVertAxis)
        FActualVertAxis = FCustomVertAxis;
}

bool TChartSeries::UsesAxis(TCustomChartAxis *Axis) const
{
    if (!NeedsAxes() || !Axis)
        return false;
    // A series set to both axes counts as using any axis of that direction, not just the one
    // resolved as the actual axis.
    if (Axis->IsHorizontal())
        return FHorizAxis == aBothHorizAxis || Axis == FActualHorizAxis;
    return FVertAxis == aBothVertAxis || Axis == FActualVertAxis;
}

void TChartSeries::SetChart3D(bool Value)
{
    if (!FParentChart)
        return;
    FParentChart->SetView3D(Value);
    FParentChart->SetClipPoints(!Value);
}

// ---- settings ----

void TChartSeries::SetActive(bool Value)
{
    Store(FActive, Value);
}

void TChartSeries::SetColorEachPoint(bool Value)
{
    if (FColorEachPoint == Value)
        return;
    FColorEachPoint = Value;
    // Turning this off also wipes colours set for single points, so the points go back to the
    // series colour.
    if (!Value)
        for (TColor &color : FPointColors)
            color = clAutomaticColor;
    Repaint();
}

void TChartSeries::SetSeriesColor(TColor Value)
{
    Store(FSeriesColor, Value);
}

void TChartSeries::SetTitle(const QString &Value)
{
    Store(FTitle, Value);
}

void TChartSeries::SetValueFormat(const QString &Value)
{
    Store(FValueFormat, Value);
}

void TChartSeries::SetPercentFormat(const QString &Value)
{
    Store(FPercentFormat, Value);
}

void TChartSeries::SetShowInLegend(bool Value)
{
    Store(FShowInLegend, Value);
}

void TChartSeries::SetHorizAxis(THorizAxis Value)
{
    if (FHorizAxis != Value) {
        FHorizAxis = Value;
        ResolveAxes();
        Repaint();
    }
}

void TChartSeries::SetVertAxis(TVertAxis Value)
{
    if (FVertAxis != Value) {
        FVertAxis = Value;
        ResolveAxes();
        Repaint();
    }
}

void TChartSeries::SetCustomHorizAxis(TChartAxis *Value)
{
    FCustomHorizAxis = Value;
    // The custom axis takes effect only while the axis choice is the custom one, but the resolved
    // pointer is renewed in any case, so it cannot stay on the previous axis.
    ResolveAxes();
    Repaint();
}

void TChartSeries::SetCustomVertAxis(TChartAxis *Value)
{
    FCustomVertAxis = Value;
    ResolveAxes();
    Repaint();
}

void TChartSeries::SetColorSource(const QString &Value)
{
    if (FColorSource != Value) {
        FColorSource = Value;
        // Another source name means other data, so the chart is asked to check the source again,
        // which a repaint alone would not do.
        CheckDataSource();
    }
}

void TChartSeries::SetXLabelsSource(const QString &Value)
{
    if (FXLabelsSource != Value) {
        FXLabelsSource = Value;
        CheckDataSource();
    }
}

void TChartSeries::SetXValues(TChartValueList &Value)
{
    FXValues->Assign(&Value);
    Repaint();
}

void TChartSeries::SetYValues(TChartValueList &Value)
{
    FYValues->Assign(&Value);
    Repaint();
}

void TChartSeries::SetDepthSlab(Integer Front, Integer Back)
{
    FFrontDepth = Front;
    FBackDepth = Back;
    FMidDepth = (Front + Back) / 2;
}

// ---- points ----

TColor TChartSeries::PointColor(Integer Index) const
{
    return Index >= 0 && Index < PointColorCount() ? FPointColors[size_t(Index)] : clAutomaticColor;
}

TColor TChartSeries::ValueColorAt(Integer Index) const
{
    if (Index >= 0 && Index < PointColorCount()) {
        // A colour stored for the point wins, including clNone. An automatic one becomes a palette
        // colour when each point has its own, so index 17 gets entry 1, clGreen; otherwise the
        // series colour is used.
        const TColor color = FPointColors[size_t(Index)];
        if (color != clAutomaticColor)
            return color;
        if (FColorEachPoint)
            return GetDefaultColor(Index);
    }
    return FSeriesColor;
}

QString TChartSeries::ValueLabelAt(Integer Index) const
{
    return Index >= 0 && Index < PointLabelCount() ? FPointLabels[size_t(Index)] : QString();
}

void TChartSeries::SetPointLabel(Integer Index, const QString &Label)
{
    if (Index < 0 || Index >= Count())
        throw EListError(SListIndexError.arg(Index));
    // Index is checked against the points, not the labels, which may be fewer. With 3 labels and
    // Index 5 the list grows to 6, and labels 3 and 4 are empty.
    if (PointLabelCount() <= Index)
        FPointLabels.resize(size_t(Index) + 1);
    FPointLabels[size_t(Index)] = Label;
    Repaint();
}

void TChartSeries::SetPointColor(Integer Index, TColor Color)
{
    if (Index < 0 || Index >= Count())
        throw EListError(SListIndexError.arg(Index));
    if (PointColorCount() <= Index)
        FPointColors.resize(size_t(Index) + 1, clAutomaticColor);
    FPointColors[size_t(Index)] = Color;
    Repaint();
}

double TChartSeries::XValueAt(Integer Index) const
{
    return FXValues->ValueAt(Index);
}

double TChartSeries::YValueAt(Integer Index) const
{
    return FYValues->ValueAt(Index);
}

void TChartSeries::InsertPointColor(Integer Index, TColor Color)
{
    // A list left short by a copy grows with automatic colours up to the new point.
    if (PointColorCount() < Index)
        FPointColors.resize(size_t(Index), clAutomaticColor);
    FPointColors.insert(FPointColors.begin() + Index, Color);
}

void TChartSeries::InsertPointLabel(Integer Index, const QString &Label)
{
    if (PointLabelCount() < Index)
        FPointLabels.resize(size_t(Index));
    FPointLabels.insert(FPointLabels.begin() + Index, Label);
}

Integer TChartSeries::AddPointXY(double X, double Y, const QString &Label, TColor Color)
{
    FXValues->SetPendingValue(X);
    FYValues->SetPendingValue(Y);
    // The values are pending before the handler is asked, so it can look at the point to come.
    // When it refuses, -1 is returned and no list has been touched.
    if (OnBeforeAdd && !OnBeforeAdd(this))
        return -1;
    // X is added first because its order decides the position. The other lists must insert at the
    // same t, or values, colours and labels would belong to different points.
    const Integer t = FXValues->AddValue(X);
    FYValues->InsertValueAt(t, Y);
    InsertPointColor(t, Color);
    InsertPointLabel(t, Label);
    AfterAddPoint(t);
    return t;
}

Integer TChartSeries::AddPoint(double Value, const QString &Label, TColor Color)
{
    // The other coordinate is the number of points so far: the fourth value added gets 3.
    if (MainValuesAreY())
        return AddPointXY(Count(), Value, Label, Color);
    return AddPointXY(Value, Count(), Label, Color);
}

Integer TChartSeries::AddHiddenPoint(const QString &Label)
{
    // clNone is not the automatic colour, so ValueColorAt returns it unchanged and neither the
    // palette nor the series colour takes its place.
    return AddPoint(0, Label, clNone);
}

Integer TChartSeries::AddHiddenPointXY(double X, double Y, const QString &Label)
{
    return AddPointXY(X, Y, Label, clNone);
}

void TChartSeries::AfterAddPoint(Integer ValueIndex)
{
    // The point is complete in its lists by now. The program's handler runs first, then the linked
    // series copy the point, and an inactive series asks for no repaint.
    if (OnAfterAdd)
        OnAfterAdd(this, ValueIndex);
    NotifyValue(scAdd, ValueIndex);
    if (FActive)
        Repaint();
}

void TChartSeries::InsertExtraValues(Integer Index)
{
    // Starts behind X and Y, which already hold the point. The caller sets the pending value of
    // each extra list beforehand; skipping this step would leave those lists one entry short and
    // shift later points.
    for (Integer k = 2; k < FValueLists.Count(); ++k) {
        TChartValueList *list = FValueLists.Get(k);
        list->InsertValueAt(Index, list->PendingValue());
    }
}

void TChartSeries::ClearValueLists()
{
    for (Integer k = 0; k < FValueLists.Count(); ++k)
        FValueLists.Get(k)->ClearValues();
    // Swapping with an empty vector gives the memory back, while clear would keep it reserved.
    std::vector<TColor>().swap(FPointColors);
    std::vector<QString>().swap(FPointLabels);
    FMarks->Positions().Clear();
}

void TChartSeries::ClearPoints()
{
    ClearValueLists();
    if (OnClearValues)
        OnClearValues(this);
    NotifyValue(scClear, 0);
    // A chart that is being destroyed is not asked to repaint.
    if (!FParentChart || !FParentChart->ComponentState().Contains(csDestroying))
        Repaint();
}

void TChartSeries::DeletePoint(Integer Index)
{
    for (Integer k = 0; k < FValueLists.Count(); ++k)
        FValueLists.Get(k)->DeleteAt(Index);
    // Colours and labels may end before this point; then there is nothing to remove. The linked
    // series are told after the point is gone from here.
    if (Index < PointColorCount())
        FPointColors.erase(FPointColors.begin() + Index);
    if (Index < PointLabelCount())
        FPointLabels.erase(FPointLabels.begin() + Index);
    FMarks->Positions().Delete(Index);
    NotifyValue(scDelete, Index);
    Repaint();
}

void TChartSeries::ExchangePoints(Integer A, Integer B)
{
    for (Integer k = 0; k < FValueLists.Count(); ++k)
        FValueLists.Get(k)->Exchange(A, B);
    // Lists left short by a copy read automatic colours and no labels beyond their end.
    const size_t high = size_t(std::max(A, B));
    // An empty list stays empty, since exchanging two automatic colours changes nothing.
    if (!FPointColors.empty()) {
        if (FPointColors.size() <= high)
            FPointColors.resize(high + 1, clAutomaticColor);
        std::swap(FPointColors[size_t(A)], FPointColors[size_t(B)]);
    }
    if (!FPointLabels.empty()) {
        if (FPointLabels.size() <= high)
            FPointLabels.resize(high + 1);
        std::swap(FPointLabels[size_t(A)], FPointLabels[size_t(B)]);
    }
}

TChartValueList *TChartSeries::ValueListByName(const QString &Name) const
{
    // The search ignores case and covers the extra lists only. A name not found among them, "X"
    // included, gives the Y list, so the result is not null for an unknown name.
    for (Integer k = 2; k < FValueLists.Count(); ++k)
        if (AnsiSameText(FValueLists.Get(k)->Name(), Name))
            return FValueLists.Get(k);
    return FYValues.get();
}

double TChartSeries::MaxXValue()
{
    return FXValues->MaxValue();
}

double TChartSeries::MaxYValue()
{
    return FYValues->MaxValue();
}

double TChartSeries::MinXValue()
{
    return FXValues->MinValue();
}

double TChartSeries::MinYValue()
{
    return FYValues->MinValue();
}

// ---- what the value lists tell ----

void TChartSeries::ValueListCreated(TChartValueList *List)
{
    // The place in this list is the order of creation, and copying between series pairs lists by
    // that place.
    FValueLists.Add(List);
}

void TChartSeries::ValueModified(Integer Index)
{
    NotifyValue(scModify, Index);
}

void TChartSeries::ValuesRescaled()
{
    NotifyValue(scRefresh, 0);
    Repaint();
}

void TChartSeries::ValueDisplayChanged()
{
    Repaint();
}

void TChartSeries::ValueSourceChanged()
{
    CheckDataSource();
}

void TChartSeries::ExchangeValuePoints(Integer A, Integer B)
{
    ExchangePoints(A, B);
}

// ---- copying points ----

Integer TChartSeries::CopyPointValues(TChartSeries *Source, Integer Index)
{
    double x = Source->XValueAt(Index), y = Source->YValueAt(Index);
    // When one series has its main values in Y and the other in X, the coordinates change places,
    // so main values stay main values.
    if (MainValuesAreY() != Source->MainValuesAreY())
        std::swap(x, y);
    const Integer t = FXValues->AddValue(x);
    FYValues->InsertValueAt(t, y);
    for (Integer k = 2; k < FValueLists.Count(); ++k) {
        // An extra list the source does not have is filled with 0, which keeps the lists equally
        // long. The returned index can differ from Index, because X may sort the point elsewhere.
        const double extra = k < Source->FValueLists.Count() ? Source->FValueLists.Get(k)->ValueAt(Index) : 0;
        FValueLists.Get(k)->InsertValueAt(t, extra);
    }
    return t;
}

void TChartSeries::CopyPointFrom(TChartSeries *Source, Integer Index)
{
    const Integer t = CopyPointValues(Source, Index);
    // An automatic colour is copied as automatic, not as the source's visible colour, so the point
    // takes on this series' own colour.
    InsertPointColor(t, Index < Source->PointColorCount() ? Source->FPointColors[size_t(Index)] : clAutomaticColor);
    InsertPointLabel(t, Source->ValueLabelAt(Index));
    AfterAddPoint(t);
}

void TChartSeries::CopyValuesFrom(TChartSeries *Source)
{
    // A refused source leaves the present points in place, as the check comes before ClearPoints.
    if (!CanCopyFrom(Source))
        return;
    ClearPoints();
    // With a function the points are calculated from the source as a whole. The date-time flags
    // are taken over first, so the results are read the same way as the source's values.
    if (FFunctionObject) {
        FXValues->SetDateTime(Source->FXValues->DateTime());
        FYValues->SetDateTime(Source->FYValues->DateTime());
        FFunctionObject->FillFromSource(Source);
    } else {
        for (Integer i = 0; i < Source->Count(); ++i)
            CopyPointFrom(Source, i);
    }
    // The refresh makes the linked series copy in turn, down the whole chain. A ring of links
    // would never end here, which is why SetDataSource has CheckCircular look at a new series
    // source.
    NotifyValue(scRefresh, 0);
}

void TChartSeries::SourcePointDeleted(TChartSeries *Source, Integer Index)
{
    (void)Source;
    DeletePoint(Index);
}

void TChartSeries::NotifyValue(TSeriesChange Change, Integer ValueIndex)
{
    // A linked series may drop its link while it reacts; walk a copy.
    const std::vector<TChartSeries *> linked = FLinkedSeries;
    for (TChartSeries *series : linked) {
        const auto &sources = series->FDataSources;
        // A series still in the copy but no longer reading from this one is passed over.
        if (std::find(sources.begin(), sources.end(), this) == sources.end())
            continue;
        const TSourceUpdates updates = series->FSourceUpdates;
        switch (Change) {
        case scClear:
            if (updates.Contains(suClear))
                series->ClearPoints();
            break;
        case scAdd:
            // One source point does not correspond to one calculated point, so a series with a
            // function ignores single additions and deletions and is recalculated by scRefresh or
            // scModify. A refresh is carried out whatever the update settings say.
            if (updates.Contains(suAdd) && !series->FFunctionObject)
                series->CopyPointFrom(this, ValueIndex);
            break;
        case scDelete:
            if (updates.Contains(suDelete) && !series->FFunctionObject)
                series->SourcePointDeleted(this, ValueIndex);
            break;
        case scRefresh:
            series->CopyValuesFrom(this);
            break;
        case scModify:
            if (updates.Contains(suModify))
                series->CopyValuesFrom(this);
            break;
        }
    }
}

// ---- data sources ----

void TChartSeries::AddDataSource(TComponent *Source)
{
    FDataSources.push_back(Source);
    // A series source keeps the way back in FLinkedSeries, entered once, and its destructor uses
    // it to undo the link. Other components announce their end through FreeNotification instead.
    if (auto *series = dynamic_cast<TChartSeries *>(Source)) {
        if (std::find(series->FLinkedSeries.begin(), series->FLinkedSeries.end(), this) == series->FLinkedSeries.end())
            series->FLinkedSeries.push_back(this);
    } else if (Source) {
        Source->FreeNotification(this);
    }
}

void TChartSeries::RemoveDataSource(TComponent *Source)
{
    // Only this side of the link is cut. The caller looks after the source's FLinkedSeries, as the
    // destructor does by clearing it.
    std::erase(FDataSources, Source);
    CheckDataSource();
}

void TChartSeries::ReplaceDataSource(TChartSeries *Old, TChartSeries *New)
{
    std::erase(Old->FLinkedSeries, this);
    const bool hasNew = std::find(FDataSources.begin(), FDataSources.end(), New) != FDataSources.end();
    const auto old = std::find(FDataSources.begin(), FDataSources.end(), Old);
    // New takes Old's place, so the order of the sources is kept: A, Old, B becomes A, New, B. If
    // New is already there, Old is just dropped, which avoids a duplicate. The points are not
    // copied again here.
    if (old != FDataSources.end()) {
        if (hasNew)
            FDataSources.erase(old);
        else
            *old = New;
    } else if (!hasNew) {
        FDataSources.push_back(New);
    }
    if (std::find(New->FLinkedSeries.begin(), New->FLinkedSeries.end(), this) == New->FLinkedSeries.end())
        New->FLinkedSeries.push_back(this);
}

void TChartSeries::ReleaseDataSources()
{
    // The sources must forget this series before the list is emptied, or they would later notify
    // one that no longer reads from them.
    for (TComponent *source : FDataSources)
        if (auto *series = dynamic_cast<TChartSeries *>(source))
            std::erase(series->FLinkedSeries, this);
    FDataSources.clear();
}

void TChartSeries::SetDataSource(TComponent *Value)
{
    if (!Value) {
        // The chart is told while the source is still linked, because DataSource is read for the
        // call. Without a source the designer shows sample values and a running program an empty
        // series.
        if (FParentChart)
            FParentChart->RemovedDataSource(this, DataSource());
        ReleaseDataSources();
        if (ComponentState().Contains(csDesigning))
            AddSampleValues(SampleValueCount());
        else
            ClearPoints();
        Repaint();
        return;
    }
    if (!FParentChart)
        throw ChartException(QStringLiteral("No ParentChart to validate DataSource"));
    if (!FParentChart->IsValidDataSource(this, Value))
        throw ChartException(QStringLiteral("No valid DataSource: %1").arg(Value->Name()));
    if (std::find(FDataSources.begin(), FDataSources.end(), Value) != FDataSources.end())
        return;
    if (dynamic_cast<TChartSeries *>(Value))
        FParentChart->CheckCircular(this, Value);
    // While loading, sources are collected one after the other and nothing is copied; Loaded does
    // that later. Otherwise the new source replaces the earlier ones and the chart checks it at
    // once.
    const bool loading = ComponentState().Contains(csLoading);
    if (!loading)
        ReleaseDataSources();
    AddDataSource(Value);
    if (!loading)
        FParentChart->CheckDataSource(this);
}

void TChartSeries::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FFunctionObject.get())
        ForgetFunction();
    // Losing the current source also clears the points copied from it. Any other component, or a
    // series already being destroyed, is just taken off the list.
    if (AComponent == DataSource() && !FDestroying)
        SetDataSource(nullptr);
    else
        std::erase(FDataSources, AComponent);
}

void TChartSeries::Loaded()
{
    TComponent::Loaded();
    if (!FPendingSourceNames.isEmpty()) {
        FDataSources.clear();
        // Names are resolved only now, because a source may be loaded after the series that refers
        // to it. A name the owner does not know is skipped.
        for (const QString &name : std::as_const(FPendingSourceNames))
            if (TComponent *source = Owner() ? Owner()->FindComponent(name) : nullptr)
                AddDataSource(source);
        FPendingSourceNames.clear();
    }
    // Points of a source set while loading are copied now.
    CheckDataSource();
}

void TChartSeries::AssignFunction(TChartFunction *Func)
{
    // The old function is freed before the new one is taken, so that its removal notice finds no function here.
    FFunctionObject.reset();
    FFunctionObject.reset(Func);
    if (Func) {
        Func->SetHostSeries(this);
        // The function may be freed by its owner before this series.
        Func->FreeNotification(this);
    }
    CheckDataSource();
}

void TChartSeries::LoadClassBitmap(TBitmap &Bitmap)
{
    ::LoadClassBitmap(Bitmap, ClassName(), QString());
}

void TChartSeries::ForgetFunction()
{
    // Gives the pointer up without deleting: the removal notice comes while the function is
    // already being freed, and a delete here would free it twice.
    static_cast<void>(FFunctionObject.release());
}

// ---- copying a whole series ----

void TChartSeries::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TChartSeries *>(Source);
    if (!source) {
        TComponent::Assign(Source);
        return;
    }
    SetTag(source->Tag());
    // Drops this series' own links and points first, so that nothing of the old data mixes with
    // the copy.
    SetDataSource(nullptr);
    if (MainValuesAreY() == source->MainValuesAreY()) {
        FXValues->Assign(source->FXValues.get());
        FYValues->Assign(source->FYValues.get());
    } else {
        FYValues->Assign(source->FXValues.get());
        FXValues->Assign(source->FYValues.get());
    }
    FXLabelsSource = source->FXLabelsSource;
    FColorSource = source->FColorSource;
    // Only lists both series have are assigned: with 4 lists here and 3 there the last shared
    // index is 2.
    const Integer lastShared = std::min(FValueLists.Count(), source->FValueLists.Count()) - 1;
    for (Integer k = 2; k <= lastShared; ++k)
        FValueLists.Get(k)->Assign(source->FValueLists.Get(k));
    // The function is moved, not copied: the source is left without one, and the function now
    // works for this series and reports its removal here. If this series already has a function,
    // both keep theirs.
    if (source->FFunctionObject && !FFunctionObject) {
        FFunctionObject = std::move(source->FFunctionObject);
        FFunctionObject->SetHostSeries(this);
        FFunctionObject->FreeNotification(this);
    }
    // A source with its own points has them copied now. One that reads from elsewhere passes on
    // its links instead, and CheckDataSource at the end deals with the data.
    if (source->FDataSources.empty()) {
        if (!source->ComponentState().Contains(csDesigning))
            CopyValuesFrom(source);
    } else {
        for (TComponent *dataSource : source->FDataSources)
            AddDataSource(dataSource);
    }
    FMarks->Assign(source->FMarks.get());
    FSeriesColor = source->FSeriesColor;
    FColorEachPoint = source->FColorEachPoint;
    FTitle = source->FTitle;
    FValueFormat = source->FValueFormat;
    FPercentFormat = source->FPercentFormat;
    FActive = source->FActive;
    FHorizAxis = source->FHorizAxis;
    FVertAxis = source->FVertAxis;
    // Must follow the two axis choices above, since the actual axes are worked out from them.
    ResolveAxes();
    FSourceUpdates = source->FSourceUpdates;
    FCursor = source->FCursor;
    FShowInLegend = source->FShowInLegend;
    FStyle = source->FStyle;
    FIdentifier = source->FIdentifier;
    CheckDataSource();
}
