// The pie: slices in proportion to the absolute values, pulled out of the centre, small ones merged into an
// "other" slice, a solid disc painted from the back in 3D.
#pragma once

#include "chart/ChartPen.h"
#include "chart/CircledSeries.h"
#include "chart/ExplodedSlices.h"
#include "chart/PieOtherSlice.h"

#include <QString>
#include <memory>
#include <vector>

// The X value of the pie's "other" slice; a point merged into it has the X value -1.
constexpr Integer OtherSliceX = 2147483647;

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
