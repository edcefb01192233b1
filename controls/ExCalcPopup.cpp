// The popup calculator.
#include "controls/ExCalcPopup.h"

#include "platform/controls/WindowSystem.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

TPopupCalculator::TPopupCalculator(TComponent *AOwner) : TPopupWindow(AOwner)
{
    SetBounds(Left(), Top(), 104, 127);
    SetColor(clBtnFace);
    TFont bold;
    // The bold font starts as a copy of the popup's own, so face and size stay the same.
    bold.Assign(*Font());
    bold.SetStyle({fsBold});
    SetFont(bold);
    FCalculator = new TLocCalculator(this);
    FCalculator->SetParent(this);
    FCalculator->SetAlign(alClient);
    FCalculator->SetBevelOuter(bvRaised);
    FCalculator->SetSignificantDigits(15);
    FCalculator->OnResultReady = [this](TObject *) {
        // The result is the value: shown normalised, then the popup closes accepting it.
        GetValue();
        CloseUp(true);
    };
    FCalculator->OnDisplayTextChange = [this](TObject *) { RepaintEditor(); };
}

Variant TPopupCalculator::GetValue()
{
    // The design-time check comes first, so the designer neither beeps nor rewrites the display.
    if (ComponentState().Contains(csDesigning))
        return Variant(0.0);
    if (FCalculator->Mode() == cmError) {
        if (FCalculator->BeepOnError())
            MessageBeep();
        return Variant(0.0);
    }
    // Writing the value back first makes the returned number the one on the display, rounded to
    // the set digits.
    FCalculator->ShowDisplayValue(FCalculator->ReadDisplayValue());
    return Variant(FCalculator->ReadDisplayValue());
}

void TPopupCalculator::SetValue(const Variant &Value)
{
    double number = 0;
    // A string is parsed here rather than by Variant's own conversion, which does not follow the
    // locale's decimal separator.
    if (Value.metaType() == QMetaType::fromType<QString>())
        TryStrToFloat(Value.toString().trimmed(), number); // the editor's text, in the locale's notation
    else if (!VarIsClear(Value))
        number = Value.toDouble();
    FCalculator->ShowDisplayValue(number);
    // ShowDisplayValue leaves mode and operator alone. Setting both ends an earlier error and
    // keeps the first typed number from being combined with a left operand from the last use.
    FCalculator->SetMode(cmNewNumber);
    FCalculator->SetPendingOperator(QLatin1Char('='));
}

QString TPopupCalculator::GetEditorText()
{
    return FCalculator->DisplayText();
}

void ConfigurePopupCalculator(TWinControl *Popup, Byte Precision, bool BeepOnError)
{
    // A popup of another class, or null, gives null here and is left alone.
    auto *calculator = dynamic_cast<TPopupCalculator *>(Popup);
    if (!calculator || !calculator->Calculator())
        return;
    calculator->Calculator()->SetSignificantDigits(std::max<Byte>(2, Precision));
    calculator->Calculator()->SetBeepOnError(BeepOnError);
}
