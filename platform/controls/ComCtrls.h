// Common controls the program uses: the progress bar over Qt's progress bar.
#pragma once

#include "platform/controls/Controls.h"

enum TProgressBarOrientation { pbHorizontal, pbVertical };

// A bar filling from Min to Max as far as Position; the position always lies within the range.
class TProgressBar : public TWinControl
{
public:
    explicit TProgressBar(TComponent *AOwner);
    Integer Min() const { return FMin; }
    void SetMin(Integer Value);
    Integer Max() const { return FMax; }
    void SetMax(Integer Value);
    Integer Position() const { return FPosition; }
    void SetPosition(Integer Value);
    Integer Step() const { return FStep; }
    void SetStep(Integer Value) { FStep = Value; }
    // Moves the position by Step (StepIt) or by Delta (StepBy).
    void StepIt() { StepBy(FStep); }
    void StepBy(Integer Delta) { SetPosition(FPosition + Delta); }
    TProgressBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TProgressBarOrientation Value);
    bool Smooth() const { return FSmooth; }
    void SetSmooth(bool Value) { FSmooth = Value; }

protected:
    QWidget *CreateWidget(QWidget *ParentWidget, const TCreateParams &Params) override;
    void UpdateWidget() override;

private:
    Integer FMin = 0;
    Integer FMax = 100;
    Integer FPosition = 0;
    Integer FStep = 10;
    TProgressBarOrientation FOrientation = pbHorizontal;
    bool FSmooth = false;
};
