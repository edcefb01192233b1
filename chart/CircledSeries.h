// Series drawn as a circle or ellipse inside the chart area instead of on axes (the pie's base).
#pragma once

#include "chart/ChartProcs.h"
#include "chart/ChartSeries.h"

KB_DECLARE_EXCEPTION(PieException, ChartException)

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
