// The base of every series kind.
#pragma once

#include "chart/ChartBrush.h"
#include "chart/ChartProcs.h"
#include "chart/SeriesMarks.h"
#include "chart/engine/ChartValueList.h"
#include "chart/engine/ChartValueListOwner.h"
#include "chart/engine/ChartValueLists.h"
#include "platform/classes/Classes.h"
#include "platform/controls/Controls.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Types.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TBitmap;
class TChartAxis;
class TChartFunction;
class TChartSeries;
class TCustomAxisPanel;
class TCustomChartAxis;

enum THorizAxis { aTopAxis, aBottomAxis, aBothHorizAxis, aCustomHorizAxis };
enum TVertAxis { aLeftAxis, aRightAxis, aBothVertAxis, aCustomVertAxis };
enum TSourceUpdate { suDelete, suModify, suAdd, suClear };
enum TSeriesChange { scClear, scAdd, scDelete, scRefresh, scModify };
// Chooses what LegendItemText returns: ltsPlain gives the label alone, ltsXValue the X value
// alone, and the four others join the label to the value or the percent, with the side named in
// the constant telling where the number stands.
enum TLegendTextStyle { ltsPlain, ltsLeftValue, ltsRightValue, ltsLeftPercent, ltsRightPercent, ltsXValue };

using TSourceUpdates = TEnumSet<TSourceUpdate>;

using TSeriesOnBeforeAdd = std::function<bool(TChartSeries *Sender)>;
using TSeriesOnAfterAdd = std::function<void(TChartSeries *Sender, Integer ValueIndex)>;
using TSeriesOnClear = std::function<void(TChartSeries *Sender)>;
using TSeriesOnGetMarkText = std::function<void(TChartSeries *Sender, Integer ValueIndex, QString &MarkText)>;
using TSeriesClick = std::function<void(TChartSeries *Sender, Integer ValueIndex, TMouseButton Button,
                                        TShiftState Shift, Integer X, Integer Y)>;

// The base of every series kind: the points (value lists, colours, labels), the look shared by them, the
// links to data sources, the chart and axes it is drawn on, and the drawing frame the kinds fill in.
class TChartSeries : public TComponent, public TChartValueListOwner
{
public:
    explicit TChartSeries(TComponent *AOwner);
    // Defined out of line because FFunctionObject is a unique_ptr to a type only forward declared
    // here; deleting it needs the full type, so an inline or defaulted destructor in this header
    // would not do.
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
    // Empty here. DrawAllValues calls it with one visible index at a time, in the direction
    // DrawValuesForward chooses, so a kind that draws point by point overrides just this.
    virtual void DrawValue(Integer /*ValueIndex*/) {}
    // A result of clNone has a meaning of its own: DrawMarks gives such a point no mark, and
    // DrawLegendItem draws no symbol for it.
    virtual TColor ValueColorAt(Integer Index) const;
    virtual QString ValueLabelAt(Integer Index) const;
    // ScreenXOf, XValueText and ValueAtAxis read through this virtual and not from the list, so an
    // override moves the drawn point and changes its X text together.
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
    // Virtual, unlike Count, so a kind can report another number. The visible range, the depth
    // sums and other index loops of the drawing frame still run on Count, the length of the X
    // list.
    virtual Integer PointCount() const { return Count(); }
    virtual void DeletePoint(Integer Index);
    virtual void AddSampleValues(Integer NumValues);
    virtual void SetChart3D(bool Value);
    virtual bool CanCopyFrom(TChartSeries *Source) const { return Source != this; }
    virtual bool AcceptsSource(TComponent * /*Source*/) const { return true; }
    // Maps a legend row to a point, one to one here. LegendItemText goes through it before it
    // reads the label and values, so a kind that reorders or groups its rows overrides it.
    virtual Integer LegendToValueIndex(Integer LegendIndex) const { return LegendIndex; }
    virtual TColor LegendItemColor(Integer LegendIndex) const;
    virtual QString LegendItemText(Integer LegendIndex, TLegendTextStyle TextStyle) const;
    virtual double MaxXValue();
    virtual double MaxYValue();
    // A series lies at a single depth, so the largest and smallest Z are the same ZOrder; a kind
    // with real Z values has to override both.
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
    // A result of -1 means that no point lies at the position, which is the answer of a kind that
    // has no hit test.
    virtual Integer HitTestValue(Integer /*X*/, Integer /*Y*/) const { return -1; }
    // PointOrigin adds up these values and not MainValueAt, so an override also changes where
    // series stacked on this one begin.
    virtual double MarkValue(Integer Index) const { return MainValueAt(Index); }
    virtual double MainValueAt(Integer Index) const { return MainValueList()->ValueAt(Index); }
    virtual double PointOrigin(Integer Index, bool SumAll) const;
    // Which list holds the values proper, as opposed to the positions. MainValuesAreY compares
    // this pointer with the Y list, so a kind that returns its X list swaps the axis and list used
    // by CalcFirstLastVisible and the axis used by MainScreenPos.
    virtual TChartValueList *MainValueList() const { return FYValues.get(); }
    // Affects only the order in which DrawAllValues walks the points; later points are painted
    // over earlier ones, so this decides which end of the series lies on top.
    virtual bool DrawValuesForward() const { return true; }
    virtual bool DrawSeriesForward(Integer /*ValueIndex*/) const { return true; }
    virtual void ExchangePoints(Integer A, Integer B);
    virtual void AssignZOrder();
    virtual void SeriesMouseMove(TShiftState /*Shift*/, Integer /*X*/, Integer /*Y*/, bool /*Active*/) {}
    virtual bool DoSeriesClick(TChartSeries *Sender, Integer ValueIndex, TMouseButton Button, TShiftState Shift,
                               Integer X, Integer Y);
    virtual void SeriesMouseUp(TMouseButton /*Button*/, TShiftState /*Shift*/, Integer /*X*/, Integer /*Y*/) {}
    virtual void ResetPendingValue(TChartValueList *List) { List->SetPendingValue(0); }
    virtual void DrawLegendItem(Integer ValueIndex, const TRect &Rect);
    virtual void DrawLegendShape(Integer ValueIndex, const TRect &Rect);
    // DrawLegendItem calls this after it has set the brush colour and before it applies the brush.
    // An override can change the background and style through the references, and also the brush
    // colour itself, since that is read back from the canvas afterwards.
    virtual void PrepareLegendCanvas(Integer /*ValueIndex*/, TColor & /*BackColor*/, TBrushStyle & /*BrushStyle*/) {}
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
    bool MainValuesAreY() const { return MainValueList() == FYValues.get(); }
    // A fixed order wins over the index given by the chart, and -1 stands for none fixed. With
    // FFixedZOrder 2 and FDepthIndex 5 the result is 2; with FFixedZOrder -1 it is 5.
    Integer ZOrder() const { return FFixedZOrder != -1 ? FFixedZOrder : FDepthIndex; }
    void Repaint();
    void CheckDataSource();
    // Passes a change of this series on to the series that use it as a source.
    void NotifyValue(TSeriesChange Change, Integer ValueIndex);
    void ResolveAxes();
    double ValueAtAxis(bool IsX, Integer Index) const { return IsX ? XValueAt(Index) : YValueAt(Index); }
    void SetPointColor(Integer Index, TColor Color);
    // The series keeps ownership of the list through a unique_ptr; callers must not delete it or
    // hold it beyond the life of the series.
    TChartValueList *XValues() const { return FXValues.get(); }
    void SetXValues(TChartValueList &Value);
    TChartValueList *YValues() const { return FYValues.get(); }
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
    // Builds the text from the marks' style and then lets OnGetMarkText change it. DrawMarks takes
    // an empty result as no mark for that point.
    QString GetMarkText(Integer ValueIndex) const;
    QString PercentText(Integer ValueIndex, bool AddTotal) const;
    Integer XScreenPos(double Value) const;
    Integer YScreenPos(double Value) const;
    double XScreenToValue(Integer Position) const;
    // Takes a main value, not a position: it goes to the vertical axis when the main list is the Y
    // list, and to the horizontal axis otherwise.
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
    TChartFunction *FunctionObject() const { return FFunctionObject.get(); }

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
    // Passes Value to the Assign of the series' own marks object, which stays in place, so
    // references obtained from Marks remain valid.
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
    // Only stores the number, without a repaint; -1 gives the depth back to FDepthIndex.
    // AssignZOrder reads it when it next runs.
    void SetFixedZOrder(Integer Value) { FFixedZOrder = Value; }
    TSourceUpdates SourceUpdates() const { return FSourceUpdates; }
    void SetSourceUpdates(TSourceUpdates Value) { FSourceUpdates = Value; }
    Byte Style() const { return FStyle; }
    // Keeps the low six bits and drops the upper two without complaint: 0xC1 is stored as 0x01.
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
    // The handler receives the finished text by reference and may replace it; clearing it
    // suppresses the mark.
    TSeriesOnGetMarkText OnGetMarkText;
    TNotifyEvent BeforeDrawValues;
    TNotifyEvent AfterDrawValues;
    // Also receives double clicks when OnDblClick has no handler, because DoSeriesClick falls
    // through to it.
    TSeriesClick OnClick;
    TSeriesClick OnDblClick;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void Loaded() override;

    // For the kinds' constructors.
    void SetUseVisibleRange(bool Value) { FUseVisibleRange = Value; }
    // Lets CalcFirstLastVisible keep the first point past the upper edge, so that a kind can draw
    // its way out of the chart area instead of stopping at the last point inside.
    void SetKeepPointBeyondEdge(bool Value) { FKeepPointBeyondEdge = Value; }
    void SetSingleFunctionPoint(bool Value) { FSingleFunctionPoint = Value; }

private:
    // What the value lists tell their series.
    void ValueListCreated(TChartValueList *List) override;
    void ValueModified(Integer Index) override;
    void ValuesRescaled() override;
    void ValueDisplayChanged() override;
    void ValueSourceChanged() override;
    void ExchangeValuePoints(Integer A, Integer B) override;

    // Gives the chart panel access to the private parts, so a change to the private fields below
    // can affect that class as well.
    friend class TCustomAxisPanel;
    // A function moving to another series leaves this one without freeing itself.
    friend class TChartFunction;
    template <class T> void Store(T &Field, const T &Value);
    void InsertPointColor(Integer Index, TColor Color);
    void InsertPointLabel(Integer Index, const QString &Label);
    QString LabelOrValue(Integer ValueIndex) const;
    QString XValueText(Integer ValueIndex) const;
    // The function moves to another series or its owner frees it: no longer this series' to free.
    void ForgetFunction();

    bool FActive = true;
    TColor FSeriesColor = clAutomaticColor;
    bool FColorEachPoint = false;
    std::vector<TColor> FPointColors;
    QString FColorSource;
    TCursor FCursor = 0;
    // Plain pointers, so the series does not own its sources. The order counts: the first entry is
    // what DataSource returns, and a function may depend on the sequence.
    std::vector<TComponent *> FDataSources;
    QStringList FPendingSourceNames;
    // An inclusive range set by CalcFirstLastVisible. Both are -1 when there are no points or all
    // lie below the visible minimum; a last index below the first also means that nothing is
    // visible.
    Integer FFirstVisibleIndex = -1, FLastVisibleIndex = -1;
    // May be null, in which case CalcFirstLastVisible takes all points as visible when it would
    // need this axis, and the conversions between values and pixels return 0.
    TCustomChartAxis *FActualHorizAxis = nullptr;
    TCustomChartAxis *FActualVertAxis = nullptr;
    QString FXLabelsSource;
    std::vector<TChartSeries *> FLinkedSeries;
    // Marks dereferences this without a test, so it has to hold an object for as long as the
    // series is in use.
    std::unique_ptr<TSeriesMarks> FMarks;
    // Null while the series is on no chart; code that draws or compares depths has to test it
    // first.
    TCustomAxisPanel *FParentChart = nullptr;
    // The number formatted with this is already multiplied by 100: a point that makes up a quarter
    // of the total is passed as 25, not 0.25.
    QString FPercentFormat = QStringLiteral("##0.## %");
    bool FShowInLegend = true;
    QString FTitle;
    QString FValueFormat = QStringLiteral("#,##0.###");
    // Declared ahead of the X and Y lists, so it is constructed before them and destroyed after
    // them; moving the field would change that order.
    TChartValueLists FValueLists;
    std::unique_ptr<TChartValueList> FXValues;
    // A label is a private copy of its text; an empty text is no label.
    std::vector<QString> FPointLabels;
    std::unique_ptr<TChartValueList> FYValues;
    THorizAxis FHorizAxis = aBottomAxis;
    TChartAxis *FCustomHorizAxis = nullptr;
    TChartAxis *FCustomVertAxis = nullptr;
    // The value -1 is reserved for no fixed order, so it cannot serve as a depth.
    Integer FFixedZOrder = -1;
    TVertAxis FVertAxis = aLeftAxis;
    // Starts with all four kinds of source change enabled.
    TSourceUpdates FSourceUpdates{suDelete, suModify, suAdd, suClear};
    // Owned here, so the function dies with the series unless it is released first through
    // ForgetFunction; a function that has moved elsewhere must not be left in this pointer.
    std::unique_ptr<TChartFunction> FFunctionObject;
    Byte FStyle = 0;
    QString FIdentifier;
    // Handed out by AssignZOrder, which sets 0 on a flat chart. It has no effect on ZOrder while
    // FFixedZOrder is set.
    Integer FDepthIndex = 0;
    // When false, CalcFirstLastVisible reports every point as visible without looking at the axis.
    bool FUseVisibleRange = true;
    // With values 1 to 10 and an upper edge at 6.5, the scan stops at 7: true keeps that point as
    // the last one, false steps back to 6.
    bool FKeepPointBeyondEdge = false;
    bool FSingleFunctionPoint = true;
    Integer FFrontDepth = 0, FMidDepth = 0, FBackDepth = 0;
    bool FDestroying = false;
};
