// A small chart over the axis panel that fills in the layout, margins, walls, titles and legend the concrete
// chart leaves open, and a series kind that draws each point as a small box; both note what they did, so
// tests see the drawing order in the recorded canvas calls and in a step log.
#pragma once

#include "chart/ChartAxis.h"
#include "chart/ChartCanvas3D.h"
#include "chart/ChartSeries.h"
#include "chart/CustomAxisPanel.h"
#include "platform/graphics/RecordingDevice.h"

#include <QStringList>

#include <memory>

namespace charttest {

class TTestAxisChart : public TCustomAxisPanel
{
public:
    explicit TTestAxisChart(TComponent *AOwner = nullptr) : TCustomAxisPanel(AOwner)
    {
        SetBufferedDisplay(false);
        SetBevelOuter(bvNone);
        SetColor(clWhite);
    }

    QStringList Steps;
    TColor WallColor = clSilver;
    TColor BackWallColor = clSilver;

    void ComputeChartArea() override
    {
        Steps << QStringLiteral("area");
        for (TCustomChartAxis *axis : AxisList())
            axis->AdjustRange();
        ComputeDepthSize();
        TRect r = ChartRect();
        if (View3D() && View3DOptions().Orthogonal()) {
            r.Right -= ChartDepth();
            r.Top += Height3D();
        }
        FChartRect = r;
        RecalcWidthHeight();
        for (TCustomChartAxis *axis : AxisList()) {
            if (!AxisShown(axis))
                continue;
            TRect reserved = FChartRect;
            axis->ReserveSpace(reserved, true);
            FChartRect = reserved;
        }
        RecalcWidthHeight();
        for (TCustomChartAxis *axis : AxisList())
            axis->CalcPixelRange();
    }

    void ComputeSeriesMargins() override
    {
        Steps << QStringLiteral("margins");
        for (TChartAxis *axis : {TopAxis(), LeftAxis(), RightAxis(), BottomAxis()}) {
            TRect margins{0, 0, 0, 0};
            for (Integer i = 0; i < SeriesCount(); ++i) {
                TChartSeries *series = SeriesAt(i);
                if (!series->Active() || !series->UsesAxis(axis))
                    continue;
                Integer a = 0, b = 0;
                if (axis->IsHorizontal()) {
                    series->GetHorizMargins(a, b);
                    margins.Left = std::max(margins.Left, a);
                    margins.Right = std::max(margins.Right, b);
                } else {
                    series->GetVertMargins(a, b);
                    margins.Top = std::max(margins.Top, a);
                    margins.Bottom = std::max(margins.Bottom, b);
                }
            }
            axis->AdjustRangeForMargins(margins);
        }
    }

    Integer AxisWallSize(TCustomChartAxis *) override { return 0; }

    void PaintTitlesAndLegend() override
    {
        Steps << QStringLiteral("titles");
        Canvas3D().SetTextAlign(TA_LEFT);
        Canvas3D().TextOut(ChartRect().Left, ChartRect().Top, QStringLiteral("Titel"));
        FChartRect.Top += 16;
        RecalcWidthHeight();
    }

    void PaintWalls() override
    {
        Steps << QStringLiteral("walls");
        TChartCanvas3D &canvas = Canvas3D();
        canvas.Pen()->SetColor(clBlack);
        canvas.Pen()->SetStyle(psSolid);
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Brush()->SetColor(BackWallColor);
        canvas.Rectangle3D(ChartRect(), ChartDepth());
    }

    bool ColorIsFree(TColor Color, bool CheckBackground) override
    {
        for (Integer i = 0; i < SeriesCount(); ++i)
            if (SeriesAt(i)->SeriesColor() == Color)
                return false;
        return !(CheckBackground && (Color == this->Color() || Color == BackWallColor));
    }

    // The chart rectangle as a layout would leave it, for tests of the scale alone.
    void SetChartRectangle(const TRect &R)
    {
        FChartRect = R;
        FChartBounds = R;
        RecalcWidthHeight();
    }

    // A pass onto a recorder of the panel's size.
    std::unique_ptr<TCanvas> Record()
    {
        auto page = std::make_unique<TCanvas>(std::make_unique<TRecordingDevice>(TSize{Width(), Height()}));
        Steps.clear();
        DrawPanel(page.get(), {0, 0, Width(), Height()});
        return page;
    }
    static TRecordingDevice &Recorder(TCanvas &Page) { return *static_cast<TRecordingDevice *>(Page.Device()); }
};

// Draws each point as a 5 x 5 box in the point's colour at its middle depth; logs every drawn point.
class TTestSeries : public TChartSeries
{
public:
    explicit TTestSeries(TComponent *AOwner) : TChartSeries(AOwner) {}
    QStringList *Log = nullptr;

    void DrawValue(Integer ValueIndex) override
    {
        if (Log)
            *Log << QStringLiteral("%1[%2]").arg(Name()).arg(ValueIndex);
        TChartCanvas3D &canvas = ParentChart()->Canvas3D();
        canvas.Pen()->SetStyle(psSolid);
        canvas.Pen()->SetColor(clBlack);
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Brush()->SetColor(ValueColorAt(ValueIndex));
        const Integer x = ScreenXOf(ValueIndex), y = ScreenYOf(ValueIndex);
        canvas.Rectangle3D({x - 2, y - 2, x + 3, y + 3}, MidDepth());
    }
    bool KindIncludes(const TChartSeries *Other) const override
    {
        return dynamic_cast<const TTestSeries *>(Other) != nullptr;
    }
};

// A chart of 400 x 250 with series made by the test and owned by a form-like owner.
struct AxisChartFixture
{
    std::unique_ptr<TComponent> owner = std::make_unique<TComponent>(nullptr);
    TTestAxisChart *chart = new TTestAxisChart(owner.get());

    AxisChartFixture()
    {
        chart->SetWidth(400);
        chart->SetHeight(250);
    }
    template <class T = TTestSeries> T *AddSeries(const QString &name = {})
    {
        auto *series = new T(owner.get());
        if (!name.isEmpty())
            series->SetName(name);
        series->SetParentChart(chart);
        return series;
    }
};

} // namespace charttest
