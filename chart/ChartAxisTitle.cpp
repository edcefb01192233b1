// The title of an axis.
#include "chart/ChartAxisTitle.h"

#include "chart/ChartFontObject.h"
#include "chart/ChartProcs.h"
#include "chart/CustomAxisPanel.h"

TChartAxisTitle::TChartAxisTitle(TCustomAxisPanel *Chart, TCustomChartAxis *Axis)
    : TChartFontObject(Chart), FAxis(Axis), FChart(Chart)
{
}

void TChartAxisTitle::SetAngle(Integer Value)
{
    // Setting the same angle again causes no repaint.
    if (FAngle == Value)
        return;
    // 360 is refused rather than wrapped to 0, and the exception leaves the old angle in place.
    if (Value < 0 || Value > 359)
        throw ChartException(QStringLiteral("%1 Angle must be between 0 and 359 degrees").arg(u"Axis Title"));
    FAngle = Value;
    if (FChart)
        FChart->InvalidateChart();
}

void TChartAxisTitle::SetCaption(const QString &Value)
{
    if (FChart)
        FChart->SetStringProperty(FCaption, Value);
    else
        FCaption = Value;
}

bool TChartAxisTitle::StoreAngle() const
{
    // Without an axis there is no default to compare with, so the angle is written.
    return !FAxis || FAngle != FAxis->DefaultTitleAngle();
}

void TChartAxisTitle::Assign(TPersistent *Source)
{
    // The fields are copied directly, without SetAngle's repaint; FAxis and FChart keep pointing
    // to this title's own owners.
    if (auto *title = dynamic_cast<TChartAxisTitle *>(Source)) {
        FAngle = title->FAngle;
        FCaption = title->FCaption;
    }
    TChartFontObject::Assign(Source);
}
