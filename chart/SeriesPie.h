// Series drawn as a circle or ellipse inside the chart area instead of on axes, and the pie: slices in
// proportion to the absolute values, pulled out of the centre, small ones merged into an "other" slice,
// a solid disc painted from the back in 3D.
#pragma once

#include "chart/ChartEngine.h"

KB_DECLARE_EXCEPTION(PieException, ChartException)

// The X value of the pie's "other" slice; a point merged into it has the X value -1.
constexpr Integer OtherSliceX = 2147483647;

class TCircledSeries : public TChartSeries
{
public:
    explicit TCircledSeries(TComponent *AOwner);
    ~TCircledSeries() override;

    void Assign(TPersistent *Source) override;
    void DoBeforeDrawValues() override;
    void SetActive(bool Value) override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    bool UsesAxis(TCustomChartAxis *Axis) const override
    {
        (void)Axis;
        return true;
    }
    void PrepareLegendCanvas(Integer ValueIndex, TColor &BackColor, TBrushStyle &BrushStyle) override;
    bool NeedsAxes() const override { return false; }
    bool KindIncludes(const TChartSeries *Other) const override
    {
        return dynamic_cast<const TCircledSeries *>(Other) != nullptr;
    }
    // Hides (False) or shows the chart's axes, walls, frame, zoom and scroll, and turns the view for a pie.
    virtual void ToggleChartAxes(bool Value);

    // Angle in radians from the right, counter-clockwise, before the rotation.
    TPoint AngleToPos(double Angle, Integer RX, Integer RY) const;
    double PointToAngle(Integer X, Integer Y) const;
    TColor CircleBackground() const;

    bool Circled() const { return FCircled; }
    void SetCircled(bool Value);
    Integer RotationAngle() const { return FRotationAngle; }
    void SetRotationAngle(Integer Value);
    double RotationRadians() const { return FRotationRadians; }
    Integer CustomXRadius() const { return FCustomXRadius; }
    void SetCustomXRadius(Integer Value);
    Integer CustomYRadius() const { return FCustomYRadius; }
    void SetCustomYRadius(Integer Value);
    TColor CircleBackColor() const { return FCircleBackColor; }
    void SetCircleBackColor(TColor Value);
    Integer XRadius() const { return FXRadius; }
    Integer YRadius() const { return FYRadius; }
    Integer CircleWidth() const { return FCircleWidth; }
    Integer CircleHeight() const { return FCircleHeight; }
    Integer CircleXCenter() const { return FCircleXCenter; }
    Integer CircleYCenter() const { return FCircleYCenter; }
    const TRect &CircleRect() const { return FCircleRect; }

protected:
    void AdjustCircleRect();
    void CalcRadius();
    TRect FCircleRect{};

private:
    void ReserveMarksRoom();
    void MakeCircleRound();
    // The series of the chart whose class is this one's or an ancestor of it.
    template <class Apply> void ForKindsOnChart(Apply apply);

    bool FCircled = false;
    Integer FRotationAngle = 0;
    Integer FCustomXRadius = 0, FCustomYRadius = 0;
    Integer FXRadius = 0, FYRadius = 0;
    TColor FCircleBackColor = clAutomaticColor;
    double FRotationRadians = 0;
    Integer FCircleWidth = 0, FCircleHeight = 0, FCircleXCenter = 0, FCircleYCenter = 0;
};

class TPieSeries;

// How far each slice is pulled out of the centre, in percent of the radius.
class TExplodedSlices
{
public:
    explicit TExplodedSlices(TPieSeries *Owner) : FOwner(Owner) {}
    // 0 beyond the list.
    Integer Value(Integer Index) const;
    // Grows the list as needed; repaints the pie on a change.
    void SetValue(Integer Index, Integer Value);
    Integer Count() const { return Integer(FItems.size()); }
    void Clear() { FItems.clear(); }
    void GrowTo(Integer Count);
    void Exchange(Integer A, Integer B);

private:
    TPieSeries *FOwner;
    std::vector<Integer> FItems;
};

enum TPieOtherStyle { poNone, poBelowPercent, poBelowValue };

class TPieOtherSlice : public TPersistent
{
public:
    explicit TPieOtherSlice(TPieSeries *Owner) : FOwner(Owner) {}
    void Assign(TPersistent *Source) override;
    TPieOtherStyle Style() const { return FStyle; }
    void SetStyle(TPieOtherStyle Value);
    const QString &Text() const { return FText; }
    void SetText(const QString &Value);
    double Value() const { return FValue; }
    void SetValue(double Value);

private:
    TPieOtherStyle FStyle = poNone;
    QString FText = QStringLiteral("Other");
    double FValue = 0;
    TPieSeries *FOwner;
};

// One slice's angles in radians, without the rotation.
struct TPieAngle
{
    double StartAngle = 0;
    double MidAngle = 0;
    double EndAngle = 0;
};

// The hatch pattern of slice Index when the pie uses patterns.
TBrushStyle SlicePattern(Integer Index);

class TPieSeries : public TCircledSeries
{
public:
    explicit TPieSeries(TComponent *AOwner);
    ~TPieSeries() override;

    void Assign(TPersistent *Source) override;
    void ClearValueLists() override;
    void PrepareDrawing() override;
    void DrawAllValues() override;
    void DrawMark(Integer ValueIndex, const QString &Text, TSeriesMarkPosition &Position) override;
    void DrawValue(Integer ValueIndex) override;
    Integer PointCount() const override;
    void AddSampleValues(Integer NumValues) override;
    void SetChart3D(bool Value) override;
    Integer LegendToValueIndex(Integer LegendIndex) const override;
    double MaxXValue() override;
    double MaxYValue() override;
    double MinXValue() override;
    double MinYValue() override;
    Integer SampleValueCount() const override { return 8; }
    void PrepareForGallery(bool Flag) override;
    QString EditorClassName() const override { return QStringLiteral("TPieSeriesEditor"); }
    Integer ScreenXOf(Integer Index) const override;
    Integer HitTestValue(Integer X, Integer Y) const override;
    void ExchangePoints(Integer A, Integer B) override;
    void PrepareLegendCanvas(Integer ValueIndex, TColor &BackColor, TBrushStyle &BrushStyle) override;
    bool KindIncludes(const TChartSeries *Other) const override
    {
        return dynamic_cast<const TPieSeries *>(Other) != nullptr;
    }
    virtual void DrawSlice(Integer ValueIndex);

    TChartValueList *PieValues() const { return YValues(); }
    void SetPieValues(TChartValueList &Value) { SetYValues(Value); }
    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value);
    TExplodedSlices &ExplodedSlice() { return FExplodedSlice; }
    Integer ExplodeBiggest() const { return FExplodeBiggest; }
    void SetExplodeBiggest(Integer Value);
    TChartPen &PiePen() { return *FPiePen; }
    void SetPiePen(const TChartPen &Value) { FPiePen->Assign(const_cast<TChartPen *>(&Value)); }
    TPieOtherSlice &OtherSlice() { return *FOtherSlice; }
    void SetOtherSlice(TPieOtherSlice &Value) { FOtherSlice->Assign(&Value); }
    bool UsePatterns() const { return FUsePatterns; }
    void SetUsePatterns(bool Value);

    // The state of the last drawing, for hit tests.
    const std::vector<TPieAngle> &Angles() const { return FAngles; }
    bool AnyExploded() const { return FAnyExploded; }
    // Point Index is merged into the other slice.
    bool IsMerged(Integer Index) const { return XValues()->ValueAt(Index) == -1; }
    // How far slice Index is moved out: (DX, DY), drawn at (DX, -DY).
    TPoint ExplodeOffset(Integer Index) const;

private:
    void ApplyExplodeBiggest();
    void CalcAngles();
    double SliceDepthKey(Integer Index) const;

    bool FDark3D = true;
    TExplodedSlices FExplodedSlice{this};
    Integer FExplodeBiggest = 0;
    std::unique_ptr<TChartPen> FPiePen;
    std::unique_ptr<TPieOtherSlice> FOtherSlice;
    bool FUsePatterns = false;
    std::vector<TPieAngle> FAngles;
    TPoint FArcStart{}, FArcEnd{};
    bool FAnyExploded = false;
};
