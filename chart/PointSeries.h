// Points drawn as markers only.
#pragma once

#include "chart/CustomSeries.h"

#include <QString>

// Inherits its drawing from the base class and adapts the look, the colouring of each point and
// the gallery setup; its editor is the marker's own.
class TPointSeries : public TCustomSeries
{
public:
    explicit TPointSeries(TComponent *AOwner);
    void SetColorEachPoint(bool Value) override;
    void PrepareForGallery(bool Flag) override;
    QString EditorClassName() const override { return QStringLiteral("TSeriesPointerEditor"); }
    bool KindIncludes(const TChartSeries *Other) const override
    {
        return dynamic_cast<const TPointSeries *>(Other) != nullptr;
    }

protected:
    void SetKindLook() override;
};
