// The popup calculator: a drop-down window holding the compact calculator panel, whose result closes it.
#pragma once

#include "controls/ExCalc.h"
#include "controls/ToolEdit.h"

class TPopupCalculator : public TPopupWindow
{
public:
    explicit TPopupCalculator(TComponent *AOwner);

    TLocCalculator *Calculator() const { return FCalculator; }

    // The display as a number: 0 in the error state (with a beep) and at design time.
    Variant GetValue() override;
    // Null and Empty show 0; a new number starts with the next key.
    void SetValue(const Variant &Value) override;
    QString GetEditorText() override;

private:
    TLocCalculator *FCalculator = nullptr;
};

// Hands the precision (at least 2 digits) and the beep setting to a popup that is a calculator.
void ConfigurePopupCalculator(TWinControl *Popup, Byte Precision, bool BeepOnError);
