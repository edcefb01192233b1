// The title of an axis: its caption and angle.
#pragma once

#include "chart/ChartFontObject.h"
#include "chart/ChartProcs.h"
#include "platform/classes/Classes.h"
#include "platform/rtl/Types.h"

#include <QString>

class TCustomAxisPanel;
class TCustomChartAxis;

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
