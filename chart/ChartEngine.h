// The chart engine: value lists and series marks, the series base, the axes (range, scale, labels, drawing)
// and the axis panel, the chart panel that owns series and axes and paints a chart body in a fixed order.
#pragma once

#include "chart/ChartProcs.h"

#include "platform/classes/Lists.h"
#include "platform/rtl/DateTime.h"

#include <functional>
#include <memory>
#include <vector>

class TChartSeries;
class TCustomAxisPanel;
class TCustomChartAxis;
class TChartAxis;

// $80000000: for a series the chart picks a free colour when it joins; for a point the series' colour.
constexpr TColor clAutomaticColor = TColor(0x80000000u);

// ---- value lists ----

enum TChartListOrder { loNone, loAscending, loDescending };

// The numbers of one dimension of a series: raw values kept in order when asked, scaled by Multiplier on
// reading, with cached statistics.
class TChartValueList : public TPersistent
{
public:
    // Appends itself to Owner's value lists.
    TChartValueList(TChartSeries *Owner, const QString &Name);
    ~TChartValueList() override;

    void Assign(TPersistent *Source) override;
    // Raw value times Multiplier.
    virtual double ValueAt(Integer Index) const;
    // Stores Value raw: no multiplier, no re-ordering.
    virtual void SetValueAt(Integer Index, double Value);
    virtual void ClearValues();
    // Ordered insertion; equal values go after the last of them. The index of the new value.
    virtual Integer AddValue(double Value);
    virtual void InsertValueAt(Integer Index, double Value);
    virtual Integer Count() const { return Integer(FValues.size()); }
    virtual void DeleteAt(Integer Index);
    // The first value moves to the end.
    virtual void ScrollValues();

    double MaxValue();
    double MinValue();
    double Total();
    double TotalAbsolute();
    // Overrides the cached absolute total until the next change (a pie's "other" slice is counted once).
    void SetTotalAbsolute(double Value);
    double LastValue() const { return ValueAt(Count() - 1); }
    // The first index whose ValueAt equals Value exactly, -1 when none.
    Integer IndexOfValue(double Value) const;
    void FillWithIndices();
    // Quicksort of whole points (through the owner) by this list; nothing for loNone.
    void Sort();
    // Exchanges two raw values (the series' ExchangePoints moves whole points through this).
    void Exchange(Integer A, Integer B);

    bool DateTime() const { return FDateTime; }
    void SetDateTime(bool Value);
    double Multiplier() const { return FMultiplier; }
    void SetMultiplier(double Value);
    const QString &Name() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }
    TChartListOrder Order() const { return FOrder; }
    void SetOrder(TChartListOrder Value) { FOrder = Value; }
    TChartSeries *OwnerSeries() const { return FOwner; }
    double PendingValue() const { return FPendingValue; }
    void SetPendingValue(double Value) { FPendingValue = Value; }
    const QString &ValueSource() const { return FValueSource; }
    void SetValueSource(const QString &Value);
    bool StatisticsStale() const { return FStatisticsStale; }

private:
    void CheckIndex(Integer Index) const;
    void RecalcStats();
    Integer CompareValues(Integer A, Integer B) const;
    void SortRange(Integer L, Integer R);

    bool FDateTime = false;
    std::vector<double> FValues;
    double FMaxValue = 0, FMinValue = 0;
    double FMultiplier = 1.0;
    QString FName;
    TChartListOrder FOrder = loNone;
    TChartSeries *FOwner;
    double FPendingValue = 0;
    double FTotal = 0, FTotalAbsolute = 0;
    QString FValueSource;
    bool FStatisticsStale = true;
};

// The value lists of a series in creation order: 0 XValues, 1 YValues, then the lists of series kinds.
class TChartValueLists
{
public:
    Integer Count() const { return Integer(FLists.size()); }
    TChartValueList *Get(Integer Index) const;
    TChartValueList *operator[](Integer Index) const { return Get(Index); }
    void Add(TChartValueList *List) { FLists.push_back(List); }
    void Remove(TChartValueList *List);

private:
    std::vector<TChartValueList *> FLists;
};

// ---- marks ----

enum TSeriesMarksStyle {
    smsValue,
    smsPercent,
    smsLabel,
    smsLabelPercent,
    smsLabelValue,
    smsLegend,
    smsPercentTotal,
    smsLabelPercentTotal,
    smsXValue
};

// Where one mark sits; a mark moved by hand (Custom) keeps its place.
class TSeriesMarkPosition
{
public:
    TPoint ArrowStart;
    TPoint ArrowEnd;
    bool Custom = false;
    Integer Height = 0;
    TPoint TopLeft;
    Integer Width = 0;

    TRect Bounds() const { return {TopLeft.X, TopLeft.Y, TopLeft.X + Width, TopLeft.Y + Height}; }
    // The geometry, never Custom.
    void Assign(const TSeriesMarkPosition &Source);
};

class TSeriesMarksPositions
{
public:
    ~TSeriesMarksPositions();
    Integer Count() const { return Integer(FItems.size()); }
    // Null beyond the list or where nothing is stored.
    TSeriesMarkPosition *Position(Integer Index) const;
    // A custom entry gives its geometry to Position; any other takes Position's.
    void StorePosition(Integer Index, TSeriesMarkPosition &Position);
    // Removes entry Index (skipped when the list is shorter).
    void Delete(Integer Index);
    void Clear();

private:
    std::vector<std::unique_ptr<TSeriesMarkPosition>> FItems;
};

class TSeriesMarks : public TPersistent
{
public:
    explicit TSeriesMarks(TChartSeries *Series);
    ~TSeriesMarks() override;

    void Assign(TPersistent *Source) override;
    // Draws one mark: arrow, box and text lines, at the stored place when it was put there by hand.
    void DrawItem(Integer ValueIndex, TColor AColor, TSeriesMarkPosition &Position, const QString &Text);

    TChartArrowPen &Arrow() { return *FArrow; }
    void SetArrow(const TChartPen &Value) { FArrow->Assign(Value); }
    Integer ArrowLength() const { return FArrowLength; }
    void SetArrowLength(Integer Value);
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);
    bool Clip() const { return FClip; }
    void SetClip(bool Value);
    TFont &Font() { return *FFont; }
    void SetFont(const TFont &Value) { FFont->Assign(Value); }
    TChartPen &Frame() { return *FFrame; }
    void SetFrame(const TChartPen &Value) { FFrame->Assign(Value); }
    TSeriesMarksStyle Style() const { return FStyle; }
    void SetStyle(TSeriesMarksStyle Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    TChartSeries *HostSeries() const { return FSeries; }
    TSeriesMarksPositions &Positions() { return FPositions; }
    Integer ZPosition() const { return FZPosition; }
    void SetZPosition(Integer Value) { FZPosition = Value; }

private:
    template <class T> void Store(T &Field, T Value);
    void Repaint();

    std::unique_ptr<TChartArrowPen> FArrow;
    Integer FArrowLength = 8;
    TColor FBackColor = 0x80FFFF;
    bool FTransparent = false;
    bool FClip = false;
    std::unique_ptr<TChartPen> FFrame;
    std::unique_ptr<TFont> FFont;
    TSeriesMarksStyle FStyle = smsLabel;
    TChartSeries *FSeries;
    TSeriesMarksPositions FPositions;
    bool FVisible = false;
    Integer FZPosition = 0;
};

// A brush whose colour starts automatic.
class TChartBrush : public TBrush
{
public:
    explicit TChartBrush(TNotifyEvent ChangeHandler);
};

// ---- series ----

enum THorizAxis { aTopAxis, aBottomAxis, aBothHorizAxis, aCustomHorizAxis };
enum TVertAxis { aLeftAxis, aRightAxis, aBothVertAxis, aCustomVertAxis };
enum TSourceUpdate { suDelete, suModify, suAdd, suClear };
enum TSeriesChange { scClear, scAdd, scDelete, scRefresh, scModify };
enum TLegendTextStyle { ltsPlain, ltsLeftValue, ltsRightValue, ltsLeftPercent, ltsRightPercent, ltsXValue };

using TSourceUpdates = TEnumSet<TSourceUpdate>;

using TSeriesOnBeforeAdd = std::function<bool(TChartSeries *Sender)>;
using TSeriesOnAfterAdd = std::function<void(TChartSeries *Sender, Integer ValueIndex)>;
using TSeriesOnClear = std::function<void(TChartSeries *Sender)>;
using TSeriesOnGetMarkText = std::function<void(TChartSeries *Sender, Integer ValueIndex, QString &MarkText)>;
using TSeriesClick = std::function<void(TChartSeries *Sender, Integer ValueIndex, TMouseButton Button,
                                        TShiftState Shift, Integer X, Integer Y)>;

enum TFunctionPeriodStyle { psNumPoints, psRange };
// Scoped: the menus of the controls have a paCenter of their own.
enum class TFunctionPeriodAlign { paFirst, paCenter, paLast };

// Computes all points of its host series from the host's sources: over the whole source, per period of
// points or of X values, or point by point across several sources. The kinds of function (ChartFunctions.h)
// supply the value.
class TChartFunction : public TComponent
{
public:
    explicit TChartFunction(TComponent *AOwner) : TComponent(AOwner) {}
    void Assign(TPersistent *Source) override;

    virtual void AddPeriodPoint(TChartSeries *Source, Integer First, Integer Last, double X);
    virtual void AddWholeSeriesPoints(TChartSeries *Source, TChartValueList *List);
    virtual void AddPointsByPeriod(TChartSeries *Source, TChartValueList *List);
    // First = -1: all points.
    virtual double ComputeValue(TChartSeries *Source, Integer First, Integer Last);
    virtual double ComputeAcrossSources(const std::vector<TComponent *> &Sources, Integer ValueIndex);
    virtual void FillFromSource(TComponent *Source);

    void AttachToSeries(TChartSeries *Series);
    void RecomputeParent();
    // A is the position, B the computed value; turned for a source whose positions are Y values.
    void AddResultPoint(bool SourceMainIsY, double A, double B);
    TChartValueList *SourceValueList(TChartSeries *Source) const;

    TChartSeries *HostSeries() const { return FHostSeries; }
    void SetHostSeries(TChartSeries *Value) { FHostSeries = Value; }
    double Period() const { return FPeriod; }
    void SetPeriod(double Value);
    TFunctionPeriodStyle PeriodStyle() const { return FPeriodStyle; }
    void SetPeriodStyle(TFunctionPeriodStyle Value);
    TFunctionPeriodAlign PeriodAlign() const { return FPeriodAlign; }
    void SetPeriodAlign(TFunctionPeriodAlign Value);

private:
    // Start moved on by one period of X values; false when it did not grow.
    bool StepRangeStart(double &Start, Integer StepIndex) const;

    double FPeriod = 0;
    TFunctionPeriodStyle FPeriodStyle = psNumPoints;
    TFunctionPeriodAlign FPeriodAlign = TFunctionPeriodAlign::paCenter;
    TChartSeries *FHostSeries = nullptr;
};

// The base of every series kind: the points (value lists, colours, labels), the look shared by them, the
// links to data sources, the chart and axes it is drawn on, and the drawing frame the kinds fill in.
class TChartSeries : public TComponent
{
public:
    explicit TChartSeries(TComponent *AOwner);
    ~TChartSeries() override;

    void Assign(TPersistent *Source) override;

    // ---- introduced virtual operations ----
    virtual Integer CopyPointValues(TChartSeries *Source, Integer Index);
    virtual void CopyPointFrom(TChartSeries *Source, Integer Index);
    virtual void CopyValuesFrom(TChartSeries *Source);
    virtual void ClearValueLists();
    virtual void SourcePointDeleted(TChartSeries *Source, Integer Index);
    virtual void DoAfterDrawValues();
    virtual void PrepareDrawing() {}
    virtual void DoBeforeDrawValues();
    virtual void DrawAllValues();
    virtual void DrawMark(Integer ValueIndex, const QString &Text, TSeriesMarkPosition &Position);
    virtual void DrawValue(Integer ValueIndex) { (void)ValueIndex; }
    virtual TColor ValueColorAt(Integer Index) const;
    virtual QString ValueLabelAt(Integer Index) const;
    virtual double XValueAt(Integer Index) const;
    virtual double YValueAt(Integer Index) const;
    virtual void AfterAddPoint(Integer ValueIndex);
    virtual bool SharesDepth() const;
    virtual void SetActive(bool Value);
    virtual void SetColorEachPoint(bool Value);
    virtual void SetParentChart(TCustomAxisPanel *Value);
    virtual void SetSeriesColor(TColor Value);
    virtual Integer AddPoint(double Value, const QString &Label = {}, TColor Color = clAutomaticColor);
    virtual Integer AddHiddenPoint(const QString &Label);
    virtual Integer AddHiddenPointXY(double X, double Y, const QString &Label);
    virtual Integer AddPointXY(double X, double Y, const QString &Label = {}, TColor Color = clAutomaticColor);
    virtual bool UsesAxis(TCustomChartAxis *Axis) const;
    virtual void ClearPoints();
    virtual Integer PointCount() const { return Count(); }
    virtual void DeletePoint(Integer Index);
    virtual void AddSampleValues(Integer NumValues);
    virtual void SetChart3D(bool Value);
    virtual bool CanCopyFrom(TChartSeries *Source) const { return Source != this; }
    virtual bool AcceptsSource(TComponent *Source) const
    {
        (void)Source;
        return true;
    }
    virtual Integer LegendToValueIndex(Integer LegendIndex) const { return LegendIndex; }
    virtual TColor LegendItemColor(Integer LegendIndex) const;
    virtual QString LegendItemText(Integer LegendIndex, TLegendTextStyle TextStyle) const;
    virtual double MaxXValue();
    virtual double MaxYValue();
    virtual double MaxZValue() { return ZOrder(); }
    virtual double MinXValue();
    virtual double MinYValue();
    virtual double MinZValue() { return ZOrder(); }
    virtual Integer SampleValueCount() const { return 26; }
    virtual void PrepareForGallery(bool Flag);
    virtual QString EditorClassName() const { return {}; }
    virtual Integer ScreenXOf(Integer Index) const;
    virtual Integer ScreenYOf(Integer Index) const;
    virtual void InsertExtraValues(Integer Index);
    virtual TChartValueList *ValueListByName(const QString &Name) const;
    virtual Integer HitTestValue(Integer X, Integer Y) const
    {
        (void)X;
        (void)Y;
        return -1;
    }
    virtual double MarkValue(Integer Index) const { return MainValueAt(Index); }
    virtual double MainValueAt(Integer Index) const { return MainValueList()->ValueAt(Index); }
    virtual double PointOrigin(Integer Index, bool SumAll) const;
    virtual TChartValueList *MainValueList() const { return FYValues; }
    virtual bool DrawValuesForward() const { return true; }
    virtual bool DrawSeriesForward(Integer ValueIndex) const
    {
        (void)ValueIndex;
        return true;
    }
    virtual void ExchangePoints(Integer A, Integer B);
    virtual void AssignZOrder();
    virtual void SeriesMouseMove(TShiftState Shift, Integer X, Integer Y, bool Active)
    {
        (void)Shift, (void)X, (void)Y, (void)Active;
    }
    virtual bool DoSeriesClick(TChartSeries *Sender, Integer ValueIndex, TMouseButton Button, TShiftState Shift,
                               Integer X, Integer Y);
    virtual void SeriesMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
    {
        (void)Button, (void)Shift, (void)X, (void)Y;
    }
    virtual void ResetPendingValue(TChartValueList *List) { List->SetPendingValue(0); }
    virtual void DrawLegendItem(Integer ValueIndex, const TRect &Rect);
    virtual void DrawLegendShape(Integer ValueIndex, const TRect &Rect);
    virtual void PrepareLegendCanvas(Integer ValueIndex, TColor &BackColor, TBrushStyle &BrushStyle)
    {
        (void)ValueIndex, (void)BackColor, (void)BrushStyle;
    }
    virtual void GetHorizMargins(Integer &Left, Integer &Right) { Left = Right = 0; }
    virtual void GetVertMargins(Integer &Top, Integer &Bottom) { Top = Bottom = 0; }
    virtual bool NeedsAxes() const { return true; }
    virtual void AssignFunction(TChartFunction *Func);
    virtual void RepaintSeries() { Repaint(); }
    virtual void LoadClassBitmap(TBitmap &Bitmap);
    // Other is of this series' class or descends from it; every kind overrides it with a dynamic_cast to
    // itself (series of one kind stack on each other).
    virtual bool KindIncludes(const TChartSeries *Other) const { return Other != nullptr; }

    // ---- points ----
    Integer Count() const { return FXValues->Count(); }
    bool MainValuesAreY() const { return MainValueList() == FYValues; }
    Integer ZOrder() const { return FFixedZOrder != -1 ? FFixedZOrder : FDepthIndex; }
    void Repaint();
    void CheckDataSource();
    // Passes a change of this series on to the series that use it as a source.
    void NotifyValue(TSeriesChange Change, Integer ValueIndex);
    void ResolveAxes();
    double ValueAtAxis(bool IsX, Integer Index) const { return IsX ? XValueAt(Index) : YValueAt(Index); }
    void SetPointColor(Integer Index, TColor Color);
    TChartValueList *XValues() const { return FXValues; }
    void SetXValues(TChartValueList &Value);
    TChartValueList *YValues() const { return FYValues; }
    void SetYValues(TChartValueList &Value);
    TChartValueLists &ValueLists() { return FValueLists; }
    const TChartValueLists &ValueLists() const { return FValueLists; }
    // Point colours and labels as stored; a missing entry reads automatic / empty.
    Integer PointColorCount() const { return Integer(FPointColors.size()); }
    TColor PointColor(Integer Index) const;
    Integer PointLabelCount() const { return Integer(FPointLabels.size()); }
    void SetPointLabel(Integer Index, const QString &Label);

    // ---- drawing frame (the kinds and the chart) ----
    void CalcFirstLastVisible();
    void DrawMarks();
    QString GetMarkText(Integer ValueIndex) const;
    QString PercentText(Integer ValueIndex, bool AddTotal) const;
    Integer XScreenPos(double Value) const;
    Integer YScreenPos(double Value) const;
    double XScreenToValue(Integer Position) const;
    Integer MainScreenPos(double Value) const { return MainValuesAreY() ? YScreenPos(Value) : XScreenPos(Value); }
    bool IsFirstOfDepthGroup() const;

    // ---- data sources ----
    TComponent *DataSource() const { return FDataSources.empty() ? nullptr : FDataSources.front(); }
    void SetDataSource(TComponent *Value);
    const std::vector<TComponent *> &DataSources() const { return FDataSources; }
    void AddDataSource(TComponent *Source);
    void RemoveDataSource(TComponent *Source);
    // New takes Old's place among the sources (a function's order of sources stays); Old no longer has this
    // series as a reader, New has.
    void ReplaceDataSource(TChartSeries *Old, TChartSeries *New);
    void ReleaseDataSources();
    const std::vector<TChartSeries *> &LinkedSeries() const { return FLinkedSeries; }
    // Names of several sources given while the series is loading; Loaded finds them among the owner's
    // components.
    void SetPendingSourceNames(const QStringList &Names) { FPendingSourceNames = Names; }
    TChartFunction *FunctionObject() const { return FFunctionObject; }

    // ---- settings ----
    bool Active() const { return FActive; }
    TColor SeriesColor() const { return FSeriesColor; }
    bool ColorEachPoint() const { return FColorEachPoint; }
    const QString &ColorSource() const { return FColorSource; }
    void SetColorSource(const QString &Value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value) { FCursor = Value; }
    Integer FirstVisibleIndex() const { return FFirstVisibleIndex; }
    Integer LastVisibleIndex() const { return FLastVisibleIndex; }
    TCustomChartAxis *ActualHorizAxis() const { return FActualHorizAxis; }
    TCustomChartAxis *ActualVertAxis() const { return FActualVertAxis; }
    const QString &XLabelsSource() const { return FXLabelsSource; }
    void SetXLabelsSource(const QString &Value);
    TSeriesMarks &Marks() { return *FMarks; }
    const TSeriesMarks &Marks() const { return *FMarks; }
    void SetMarks(TSeriesMarks &Value) { FMarks->Assign(&Value); }
    TCustomAxisPanel *ParentChart() const { return FParentChart; }
    const QString &PercentFormat() const { return FPercentFormat; }
    void SetPercentFormat(const QString &Value);
    bool ShowInLegend() const { return FShowInLegend; }
    void SetShowInLegend(bool Value);
    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &Value);
    const QString &ValueFormat() const { return FValueFormat; }
    void SetValueFormat(const QString &Value);
    THorizAxis HorizAxis() const { return FHorizAxis; }
    void SetHorizAxis(THorizAxis Value);
    TVertAxis VertAxis() const { return FVertAxis; }
    void SetVertAxis(TVertAxis Value);
    TChartAxis *CustomHorizAxis() const { return FCustomHorizAxis; }
    void SetCustomHorizAxis(TChartAxis *Value);
    TChartAxis *CustomVertAxis() const { return FCustomVertAxis; }
    void SetCustomVertAxis(TChartAxis *Value);
    Integer FixedZOrder() const { return FFixedZOrder; }
    void SetFixedZOrder(Integer Value) { FFixedZOrder = Value; }
    TSourceUpdates SourceUpdates() const { return FSourceUpdates; }
    void SetSourceUpdates(TSourceUpdates Value) { FSourceUpdates = Value; }
    Byte Style() const { return FStyle; }
    void SetStyle(Byte Value) { FStyle = Value & 0x3F; }
    const QString &Identifier() const { return FIdentifier; }
    void SetIdentifier(const QString &Value) { FIdentifier = Value; }
    Integer DepthIndex() const { return FDepthIndex; }
    void SetDepthIndex(Integer Value) { FDepthIndex = Value; }
    bool UseVisibleRange() const { return FUseVisibleRange; }
    bool KeepPointBeyondEdge() const { return FKeepPointBeyondEdge; }
    bool SingleFunctionPoint() const { return FSingleFunctionPoint; }
    Integer FrontDepth() const { return FFrontDepth; }
    Integer MidDepth() const { return FMidDepth; }
    Integer BackDepth() const { return FBackDepth; }
    void SetDepthSlab(Integer Front, Integer Back);

    TSeriesOnBeforeAdd OnBeforeAdd;
    TSeriesOnAfterAdd OnAfterAdd;
    TSeriesOnClear OnClearValues;
    TSeriesOnGetMarkText OnGetMarkText;
    TNotifyEvent BeforeDrawValues;
    TNotifyEvent AfterDrawValues;
    TSeriesClick OnClick;
    TSeriesClick OnDblClick;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void Loaded() override;

    // For the kinds' constructors.
    void SetUseVisibleRange(bool Value) { FUseVisibleRange = Value; }
    void SetKeepPointBeyondEdge(bool Value) { FKeepPointBeyondEdge = Value; }
    void SetSingleFunctionPoint(bool Value) { FSingleFunctionPoint = Value; }

private:
    friend class TCustomAxisPanel;
    // A function moving to another series leaves this one without freeing itself.
    friend class TChartFunction;
    template <class T> void Store(T &Field, const T &Value);
    void InsertPointColor(Integer Index, TColor Color);
    void InsertPointLabel(Integer Index, const QString &Label);
    QString LabelOrValue(Integer ValueIndex) const;
    QString XValueText(Integer ValueIndex) const;

    bool FActive = true;
    TColor FSeriesColor = clAutomaticColor;
    bool FColorEachPoint = false;
    std::vector<TColor> FPointColors;
    QString FColorSource;
    TCursor FCursor = 0;
    std::vector<TComponent *> FDataSources;
    QStringList FPendingSourceNames;
    Integer FFirstVisibleIndex = -1, FLastVisibleIndex = -1;
    TCustomChartAxis *FActualHorizAxis = nullptr;
    TCustomChartAxis *FActualVertAxis = nullptr;
    QString FXLabelsSource;
    std::vector<TChartSeries *> FLinkedSeries;
    std::unique_ptr<TSeriesMarks> FMarks;
    TCustomAxisPanel *FParentChart = nullptr;
    QString FPercentFormat = QStringLiteral("##0.## %");
    bool FShowInLegend = true;
    QString FTitle;
    QString FValueFormat = QStringLiteral("#,##0.###");
    TChartValueLists FValueLists;
    TChartValueList *FXValues = nullptr;
    // A label is a private copy of its text; an empty text is no label.
    std::vector<QString> FPointLabels;
    TChartValueList *FYValues = nullptr;
    THorizAxis FHorizAxis = aBottomAxis;
    TChartAxis *FCustomHorizAxis = nullptr;
    TChartAxis *FCustomVertAxis = nullptr;
    Integer FFixedZOrder = -1;
    TVertAxis FVertAxis = aLeftAxis;
    TSourceUpdates FSourceUpdates{suDelete, suModify, suAdd, suClear};
    TChartFunction *FFunctionObject = nullptr;
    Byte FStyle = 0;
    QString FIdentifier;
    Integer FDepthIndex = 0;
    bool FUseVisibleRange = true;
    bool FKeepPointBeyondEdge = false;
    bool FSingleFunctionPoint = true;
    Integer FFrontDepth = 0, FMidDepth = 0, FBackDepth = 0;
    bool FDestroying = false;
};

// The chart's series in list order.
class TChartSeriesList : public TList
{
public:
    explicit TChartSeriesList(TCustomAxisPanel *Owner) : FOwner(Owner) {}
    TChartSeries *Get(Integer Index) const { return ItemsAs<TChartSeries>(Index); }
    Integer CountActive() const;
    TCustomAxisPanel *OwnerChart() const { return FOwner; }

private:
    TCustomAxisPanel *FOwner;
};

// ---- axes ----

enum TAxisLabelStyle { talAuto, talNone, talValue, talMark, talText };

KB_DECLARE_EXCEPTION(AxisException, ChartException)

class TChartAxisTitle : public TChartFontObject
{
public:
    TChartAxisTitle(TCustomAxisPanel *Chart, TCustomChartAxis *Axis);
    Integer Angle() const { return FAngle; }
    void SetAngle(Integer Value);
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    TCustomChartAxis *Axis() const { return FAxis; }
    // Written only when it differs from the axis' default title angle.
    bool StoreAngle() const;
    void Assign(TPersistent *Source) override;

private:
    friend class TCustomAxisPanel;
    Integer FAngle = 0;
    TCustomChartAxis *FAxis;
    QString FCaption;
    TCustomAxisPanel *FChart;
};

// The 25 date steps in days; index 25 stands for no step of the table.
constexpr Integer DateTimeStepCount = 25;
double DateTimeStep(Integer Index);
// The 1-2-5 sequence: 1 -> 2 -> 5 -> 10; only for Step > 0.
double NextRoundStep(double Step);
double NextDateStep(double Step);
Integer DateStepIndex(double Step);
// Whole days of the calendar from the half month (18) to the year (24); other indices keep the date.
TDateTime TruncDateToStep(Integer StepIndex, TDateTime Value);

// An axis as a scale, with its labels, ticks, grid, title and line.
class TCustomChartAxis : public TPersistent
{
public:
    // Appends itself to the chart's axis list.
    explicit TCustomChartAxis(TCustomAxisPanel *Chart);
    ~TCustomChartAxis() override;

    void Assign(TPersistent *Source) override;
    virtual void DrawAxisLine(Integer WallSize) = 0;

    // ---- scale ----
    void AdjustRange();
    void ComputeAutoRange(double &Minimum, double &Maximum);
    void AdjustRangeForMargins(const TRect &Rect);
    void CalcPixelRange();
    Integer XPixelOf(double Value) const;
    Integer YPixelOf(double Value) const;
    Integer PixelOf(double Value) const { return FIsHorizontal ? XPixelOf(Value) : YPixelOf(Value); }
    Integer DepthPixelOf(double Value) const;
    double ValueAtPixel(Integer Position) const;
    bool AxisDateTime() const;
    double CalcIncrement(Integer MaxLabels) const;
    double CalcLabelsIncrement(Integer LabelSize) const;
    double LabelsIncrement();
    Integer LabelWidth(double Value);
    Integer LabelHeight(double Value);
    // Calendar-exact on an exact date-time axis for the steps 18-24; otherwise plus or minus Increment.
    void StepDateTime(bool Up, double &Value, double Increment, Integer StepIndex) const;
    void SetAxisRange(double AMin, double AMax);

    // ---- labels and drawing ----
    QString FormatAxisValue(double Value) const;
    TAxisLabelStyle EffectiveLabelStyle() const;
    Integer WidestLabel();
    Integer TickSpace() const;
    Integer TitleSpace();
    Integer LabelsSpace();
    Integer TextSpace(TFont &Font, Integer Angle, Integer FixedSize, const QString &Text);
    void ReserveSpace(TRect &R, bool Inflate);
    Integer RectEdge(const TRect &R) const;
    Integer ShiftByPositionPercent(Integer Pos, const TRect &R) const;
    void DrawAxis(bool CalcPosAxis);
    void DrawLabelText(Integer X, Integer Y, Integer Angle, const QString &Text);
    void DrawTitle();
    bool ContainsPoint(Integer X, Integer Y) const;

    // ---- settings ----
    bool Automatic() const { return FAutomatic; }
    void SetAutomatic(bool Value);
    bool AutomaticMaximum() const { return FAutomaticMaximum; }
    void SetAutomaticMaximum(bool Value);
    bool AutomaticMinimum() const { return FAutomaticMinimum; }
    void SetAutomaticMinimum(bool Value);
    double Increment() const { return FIncrement; }
    void SetIncrement(double Value);
    double Maximum() const { return FMaximum; }
    void SetMaximum(double Value);
    double Minimum() const { return FMinimum; }
    void SetMinimum(double Value);
    bool Logarithmic() const { return FLogarithmic; }
    void SetLogarithmic(bool Value);
    Integer LogarithmicBase() const { return FLogarithmicBase; }
    void SetLogarithmicBase(Integer Value);
    TChartAxisPen &Axis() { return *FAxis; }
    void SetAxis(const TChartPen &Value) { FAxis->Assign(Value); }
    Integer AxisLinePos() const { return FAxisLinePos; }
    TChartAxisTitle &Title() { return *FTitle; }
    void SetTitle(TChartAxisTitle &Value) { FTitle->Assign(&Value); }
    Integer TitleSize() const { return FTitleSize; }
    void SetTitleSize(Integer Value);
    Integer TitlePos() const { return FTitlePos; }
    TDottedGrayPen &Grid() { return *FGrid; }
    void SetGrid(const TChartPen &Value) { FGrid->Assign(Value); }
    bool GridCentered() const { return FGridCentered; }
    void SetGridCentered(bool Value);
    bool Labels() const { return FLabels; }
    void SetLabels(bool Value);
    Integer LabelsAngle() const { return FLabelsAngle; }
    void SetLabelsAngle(Integer Value);
    TFont &LabelsFont() { return *FLabelsFont; }
    void SetLabelsFont(const TFont &Value) { FLabelsFont->Assign(Value); }
    bool LabelsOnAxis() const { return FLabelsOnAxis; }
    void SetLabelsOnAxis(bool Value);
    Integer LabelsSeparation() const { return FLabelsSeparation; }
    void SetLabelsSeparation(Integer Value);
    Integer LabelsSize() const { return FLabelsSize; }
    void SetLabelsSize(Integer Value);
    TAxisLabelStyle LabelStyle() const { return FLabelStyle; }
    void SetLabelStyle(TAxisLabelStyle Value);
    Integer LabelsPos() const { return FLabelsPos; }
    const QString &AxisValuesFormat() const { return FAxisValuesFormat; }
    void SetAxisValuesFormat(const QString &Value);
    const QString &DateTimeFormat() const { return FDateTimeFormat; }
    void SetDateTimeFormat(const QString &Value);
    bool ExactDateTime() const { return FExactDateTime; }
    void SetExactDateTime(bool Value);
    bool RoundFirstLabel() const { return FRoundFirstLabel; }
    void SetRoundFirstLabel(bool Value);
    bool LabelsMultiLine() const { return FLabelsMultiLine; }
    void SetLabelsMultiLine(bool Value);
    Integer MinorTickCount() const { return FMinorTickCount; }
    void SetMinorTickCount(Integer Value);
    Integer MinorTickLength() const { return FMinorTickLength; }
    void SetMinorTickLength(Integer Value);
    TDarkGrayPen &MinorTicks() { return *FMinorTicks; }
    void SetMinorTicks(const TChartPen &Value) { FMinorTicks->Assign(Value); }
    TDarkGrayPen &Ticks() { return *FTicks; }
    void SetTicks(const TChartPen &Value) { FTicks->Assign(Value); }
    TDarkGrayPen &TicksInner() { return *FTicksInner; }
    void SetTicksInner(const TChartPen &Value) { FTicksInner->Assign(Value); }
    Integer TickInnerLength() const { return FTickInnerLength; }
    void SetTickInnerLength(Integer Value);
    Integer TickLength() const { return FTickLength; }
    void SetTickLength(Integer Value);
    bool TickOnLabelsOnly() const { return FTickOnLabelsOnly; }
    void SetTickOnLabelsOnly(bool Value);
    bool Inverted() const { return FInverted; }
    void SetInverted(bool Value);
    bool IsHorizontal() const { return FIsHorizontal; }
    void SetHorizontal(bool Value) { FIsHorizontal = Value; }
    bool IsOtherSide() const { return FIsOtherSide; }
    void SetOtherSide(bool Value) { FIsOtherSide = Value; }
    bool IsDepth() const { return FIsDepth; }
    void SetDepth(bool Value) { FIsDepth = Value; }
    TCustomAxisPanel *ParentChart() const { return FParentChart; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    double StartPosition() const { return FStartPosition; }
    void SetStartPosition(double Value);
    double EndPosition() const { return FEndPosition; }
    void SetEndPosition(double Value);
    double PositionPercent() const { return FPositionPercent; }
    void SetPositionPercent(double Value);
    double ScaleMaximum() const { return FScaleMaximum; }
    double ScaleMinimum() const { return FScaleMinimum; }
    double ScaleRange() const { return FScaleRange; }
    bool DateTimeScale() const { return FDateTimeScale; }
    Integer CenterPixel() const { return FCenterPixel; }
    Integer DefaultTitleAngle() const { return FDefaultTitleAngle; }
    void SetDefaultTitleAngle(Integer Value) { FDefaultTitleAngle = Value; }
    Integer StartPixel() const { return FStartPixel; }
    Integer EndPixel() const { return FEndPixel; }
    Integer LengthPixels() const { return FLengthPixels; }
    // Written to a form file only where they are not automatic / not the default.
    bool StoreMaximum() const { return !FAutomatic && !FAutomaticMaximum; }
    bool StoreMinimum() const { return !FAutomatic && !FAutomaticMinimum; }
    bool StoreLabelsFont() const { return !IsDefaultFont(*FLabelsFont); }

protected:
    TCustomAxisPanel *FParentChart;
    bool FIsHorizontal = false;
    bool FIsOtherSide = false;
    bool FIsDepth = false;
    Integer FAxisLinePos = 0;
    Integer FStartPixel = 0, FEndPixel = 0, FLengthPixels = 0, FCenterPixel = 0;

private:
    friend class TCustomAxisPanel;
    // Stores through the chart, which invalidates it on a change.
    void StoreDouble(double &Field, double Value);
    void StoreInteger(Integer &Field, Integer Value);
    void StoreBoolean(bool &Field, bool Value);
    void StoreString(QString &Field, const QString &Value);
    bool ChartReading() const;
    Integer LinearPixelOf(bool FromEnd, double Value) const;
    void CalcLogRange(double &LogMin, double &LogMax, double &Range) const;
    Integer LogPixelOf(bool IsX, double Value) const;
    Integer LabelExtent(double Value, bool ByWidth);
    QString LabelText(double Value, bool WithEvent) const;
    enum TAxisSide { sideBottom, sideTop, sideLeft, sideRight, sideDepth };
    TAxisSide Side() const;
    // +1 where the outside of the chart lies at larger coordinates (bottom, right, depth), else -1.
    Integer Outwards() const;
    bool HasLabelledSeries(bool ForText, TChartSeries *Series) const;
    // The drawing pass over the labels.
    struct TDrawPass;
    void DrawTicksAndGrid(TDrawPass &Pass, Integer P);
    void DrawTick(Integer P, Integer Offset, Integer Length, Integer WallSize);
    void DrawGridLine(Integer P);
    void DrawValueLabel(TDrawPass &Pass, double Value);
    void DrawLabelAt(Integer P, const QString &Text);
    // Font, a clear brush in the chart's colour; a white font turns black on paper.
    void PrepareTextCanvas(TFont &Font);
    void ValueLoop(TDrawPass &Pass);
    void LogarithmicLoop(TDrawPass &Pass);
    void CustomLoop(TDrawPass &Pass);
    void SeriesLoop(TDrawPass &Pass, bool MarkTexts);
    void DepthLoop(TDrawPass &Pass);
    void InvalidateChart();

    bool FAutomatic = true, FAutomaticMaximum = true, FAutomaticMinimum = true;
    double FIncrement = 0;
    double FMaximum = 0, FMinimum = 0;
    bool FLogarithmic = false;
    Integer FLogarithmicBase = 10;
    std::unique_ptr<TChartAxisPen> FAxis;
    std::unique_ptr<TChartAxisTitle> FTitle;
    Integer FTitleSize = 0;
    Integer FTitlePos = 0;
    std::unique_ptr<TDottedGrayPen> FGrid;
    bool FGridCentered = false;
    bool FLabels = true;
    Integer FLabelsAngle = 0;
    std::unique_ptr<TFont> FLabelsFont;
    bool FLabelsOnAxis = true;
    Integer FLabelsSeparation = 10;
    Integer FLabelsSize = 0;
    TAxisLabelStyle FLabelStyle = talAuto;
    Integer FLabelsPos = 0;
    QString FAxisValuesFormat = QStringLiteral("#,##0.###");
    QString FDateTimeFormat;
    bool FExactDateTime = true;
    bool FRoundFirstLabel = true;
    bool FLabelsMultiLine = false;
    Integer FMinorTickCount = 3;
    Integer FMinorTickLength = 2;
    std::unique_ptr<TDarkGrayPen> FMinorTicks;
    std::unique_ptr<TDarkGrayPen> FTicks;
    std::unique_ptr<TDarkGrayPen> FTicksInner;
    Integer FTickInnerLength = 0;
    Integer FTickLength = 4;
    bool FTickOnLabelsOnly = true;
    bool FInverted = false;
    bool FVisible = true;
    double FStartPosition = 0, FEndPosition = 100, FPositionPercent = 0;
    double FScaleMaximum = 0, FScaleMinimum = 0, FScaleRange = 0;
    bool FDateTimeScale = false;
    Integer FDefaultTitleAngle = 0;
};

class TChartAxis : public TCustomChartAxis
{
public:
    using TCustomChartAxis::TCustomChartAxis;
    void DrawAxisLine(Integer WallSize) override;
};

class TChartDepthAxis : public TCustomChartAxis
{
public:
    using TCustomChartAxis::TCustomChartAxis;
    void DrawAxisLine(Integer WallSize) override;
};

// ---- the axis panel ----

// Sender is any of the chart's axes, the depth axis included.
using TAxisOnGetLabel =
    std::function<void(TCustomChartAxis *Sender, TChartSeries *Series, Integer ValueIndex, QString &LabelText)>;
using TAxisOnGetNextLabel =
    std::function<void(TCustomChartAxis *Sender, Integer LabelIndex, double &LabelValue, bool &Stop)>;

// The chart panel that owns series and axes; the concrete chart lays out the area, the margins, walls,
// titles and legend.
class TCustomAxisPanel : public TCustomChartPanelExtended
{
public:
    explicit TCustomAxisPanel(TComponent *AOwner);
    ~TCustomAxisPanel() override;

    void Assign(TPersistent *Source) override;
    void DrawChartBody(const TRect &Rect) override;

    // ---- left to the chart ----
    virtual void ComputeChartArea() = 0;
    virtual void ComputeSeriesMargins() = 0;
    virtual Integer AxisWallSize(TCustomChartAxis *Axis) = 0;
    virtual void PaintTitlesAndLegend() = 0;
    virtual void PaintWalls() = 0;
    virtual void SetPage(Integer Value);
    virtual void CheckDataSource(TChartSeries *Series);
    virtual QString FormatLegendText(TChartSeries *Series, Integer ValueIndex)
    {
        (void)Series, (void)ValueIndex;
        return {};
    }
    virtual bool ColorIsFree(TColor Color, bool CheckBackground) = 0;
    virtual bool IsValidDataSource(TChartSeries *Series, TComponent *Source);
    virtual void RemovedDataSource(TChartSeries *Series, TComponent *Source) { (void)Series, (void)Source; }
    virtual Integer NumberOfPages();

    // ---- series ----
    TChartSeriesList &SeriesList() { return *FSeriesList; }
    const TChartSeriesList &SeriesList() const { return *FSeriesList; }
    TChartSeries *SeriesAt(Integer Index) const { return FSeriesList->Get(Index); }
    Integer SeriesCount() const { return FSeriesList ? FSeriesList->Count() : 0; }
    void AttachSeries(TChartSeries *Series);
    void DetachSeries(TChartSeries *Series);
    void DestroyAllSeries();
    TChartSeries *FirstActiveSeriesOnAxis(TCustomChartAxis *Axis) const;
    double SeriesExtreme(TCustomChartAxis *Axis, bool IsMin, bool IsX) const;
    double SeriesMaxX(TCustomChartAxis *Axis) const { return SeriesExtreme(Axis, false, true); }
    double SeriesMaxY(TCustomChartAxis *Axis) const { return SeriesExtreme(Axis, false, false); }
    double SeriesMinX(TCustomChartAxis *Axis) const { return SeriesExtreme(Axis, true, true); }
    double SeriesMinY(TCustomChartAxis *Axis) const { return SeriesExtreme(Axis, true, false); }
    Integer LargestPointCount() const;
    TColor PickFreeColor(bool CheckBackground);
    void CheckCircular(TChartSeries *Series, TComponent *Source);
    TChartSeries *LegendSeries(Integer Index) const;
    QString LegendSeriesTitle(Integer Index) const;
    Integer WidestLabelText();
    Integer WidestMarkText();
    void ComputeDepthSize();

    // ---- axes ----
    bool AxisShown(const TCustomChartAxis *Axis) const;
    const std::vector<TCustomChartAxis *> &AxisList() const { return FAxisList; }
    TChartAxis *BottomAxis() const { return FBottomAxis; }
    void SetBottomAxis(TChartAxis &Value) { FBottomAxis->Assign(&Value); }
    TChartAxis *TopAxis() const { return FTopAxis; }
    void SetTopAxis(TChartAxis &Value) { FTopAxis->Assign(&Value); }
    TChartAxis *LeftAxis() const { return FLeftAxis; }
    void SetLeftAxis(TChartAxis &Value) { FLeftAxis->Assign(&Value); }
    TChartAxis *RightAxis() const { return FRightAxis; }
    void SetRightAxis(TChartAxis &Value) { FRightAxis->Assign(&Value); }
    TChartDepthAxis *DepthAxis() const { return FDepthAxis; }
    void SetDepthAxis(TChartDepthAxis &Value) { FDepthAxis->Assign(&Value); }

    // ---- settings and the state of the pass ----
    bool View3DWalls() const { return FView3DWalls; }
    void SetView3DWalls(bool Value) { SetBooleanProperty(FView3DWalls, Value); }
    bool ClipPoints() const { return FClipPoints; }
    void SetClipPoints(bool Value) { SetBooleanProperty(FClipPoints, Value); }
    bool AxisVisible() const { return FAxisVisible; }
    void SetAxisVisible(bool Value) { SetBooleanProperty(FAxisVisible, Value); }
    Integer Page() const { return FPage; }
    Integer MaxPointsPerPage() const { return FMaxPointsPerPage; }
    void SetMaxPointsPerPage(Integer Value);
    bool ScaleLastPage() const { return FScaleLastPage; }
    void SetScaleLastPage(bool Value) { SetBooleanProperty(FScaleLastPage, Value); }
    Integer HighestZOrder() const { return FHighestZOrder; }
    void SetHighestZOrder(Integer Value) { FHighestZOrder = Value; }
    Integer SeriesDepth() const { return FSeriesDepth; }
    Integer SeriesDepthY() const { return FSeriesDepthY; }
    TColor LegendColor() const { return FLegendColor; }
    void SetLegendColor(TColor Value) { FLegendColor = Value; }
    // The depth of the 3D view in pixels.
    Integer ChartDepth() const { return Width3D(); }
    // Handed out while series join; a series with a fixed depth position only raises it (3D passes).
    Integer NextDepthIndex() { return ++FHighestZOrder; }
    // The series click handled flag of the last click.
    bool ClickHandled() const { return FClickHandled; }
    void SetClickHandled(bool Value) { FClickHandled = Value; }
    // The series stop repainting the chart while many points are added.
    bool AutoRepaint() const { return FAutoRepaint; }
    void SetAutoRepaint(bool Value) { FAutoRepaint = Value; }

    TAxisOnGetLabel OnGetAxisLabel;
    TAxisOnGetNextLabel OnGetNextAxisLabel;
    TNotifyEvent OnPageChange;
    TNotifyEvent OnBeforeDrawAxes;
    TNotifyEvent OnBeforeDrawSeries;

protected:
    void AssignDepthOrder();
    void AssignDepthPositions();
    void PaintAxes();
    void PaintSeries(TChartSeries *Series);
    // The chart's child components: the series, in list order.
    std::vector<TComponent *> GetChildren() const;

private:
    friend class TCustomChartAxis;
    void ClipSeries(bool &Clipped);
    void UnClipSeries(bool &Clipped);
    void DrawSeriesMarks(TChartSeries *Series);
    Integer AxisPageCount(TCustomChartAxis *Axis) const;

    std::unique_ptr<TChartSeriesList> FSeriesList;
    TChartDepthAxis *FDepthAxis = nullptr;
    TChartAxis *FTopAxis = nullptr, *FBottomAxis = nullptr, *FLeftAxis = nullptr, *FRightAxis = nullptr;
    bool FView3DWalls = true;
    bool FClipPoints = true;
    bool FAxisVisible = true;
    Integer FPage = 1;
    Integer FMaxPointsPerPage = 0;
    bool FScaleLastPage = true;
    Integer FHighestZOrder = 0;
    Integer FSeriesDepth = 0, FSeriesDepthY = 0;
    std::vector<TCustomChartAxis *> FAxisList;
    TColor FLegendColor = 0;
    bool FClickHandled = false;
    bool FAutoRepaint = true;
};
