// The calculator panel: a four-function pocket calculator built from speed buttons, in the dialog layout
// (memory keys, OK and Cancel) or the compact popup layout.
#pragma once

#include "controls/ExCalcEngine.h"
#include "controls/ExCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"

#include <functional>

class TCalcButton : public TExSpeedButton
{
public:
    TCalcButton(TComponent *AOwner, TCalcKeyKind Kind);
    TCalcKeyKind KeyKind() const { return FKind; }
    Integer Tag() const { return CalcKeyTag(FKind); }

protected:
    void CMParentFontChanged(TMessage &Message) override;

private:
    void ApplyKindColor();
    TCalcKeyKind FKind;
};

enum TCalcPanelLayout { clDialog, clPopup };
using TCalcKeyFilterEvent = std::function<void(TObject *Sender, QChar &Key)>;

class TCalculatorPanel : public TPanel
{
public:
    explicit TCalculatorPanel(TComponent *AOwner, TCalcPanelLayout Layout = clDialog);
    ~TCalculatorPanel() override;

    TCalcPanelLayout Layout() const { return FLayout; }
    QString DisplayText() const { return FEngine.DisplayText(); }
    TCalcMode Mode() const { return FEngine.Mode(); }
    void SetMode(TCalcMode Value) { FEngine.SetMode(Value); }
    QChar PendingOperator() const { return FEngine.PendingOperator(); }
    void SetPendingOperator(QChar Value) { FEngine.SetPendingOperator(Value); }
    double LeftOperand() const { return FEngine.LeftOperand(); }
    double MemoryValue() const { return FEngine.MemoryValue(); }
    Byte SignificantDigits() const { return FEngine.SignificantDigits(); }
    void SetSignificantDigits(Byte Value) { FEngine.SetSignificantDigits(Value); }
    bool BeepOnError() const { return FEngine.BeepOnError(); }
    void SetBeepOnError(bool Value) { FEngine.SetBeepOnError(Value); }
    // The control whose caption follows the display.
    TControl *DisplayTarget() const { return FDisplayTarget; }
    void SetDisplayTarget(TControl *Value);
    TPanel *MemoryIndicatorPanel() const { return FMemoryIndicatorPanel; }
    TLabel *MemoryIndicatorLabel() const { return FMemoryIndicatorLabel; }

    void ProcessCalcKey(QChar Key);
    // A key of the panel: the memory keys, OK and Cancel act directly, the others go to ProcessCalcKey.
    void KeyButtonClick(TCalcKeyKind Kind);
    void ShowDisplayValue(double Value) { FEngine.ShowValue(Value); }
    double ReadDisplayValue() const { return FEngine.DisplayValue(); }
    // The button with the tag, or null.
    TCalcButton *ButtonWithTag(Integer Tag) const;
    TCalcButton *ButtonOfKind(TCalcKeyKind Kind) const;
    // Keyboard input as the panel receives it (also from an editor that owns the panel).
    void CalcKeyPress(QChar &Key);

    TNotifyEvent OnCalcError;
    TNotifyEvent OnAccept;
    TNotifyEvent OnDismiss;
    TNotifyEvent OnResultReady;
    TNotifyEvent OnDisplayTextChange;
    TCalcKeyFilterEvent OnKeyFilter;
    TNotifyEvent OnDisplayValueSet;

protected:
    virtual void DisplayTextChanged();
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void KeyPress(QChar &Key) override;
    void Dispatch(TMessage &Message) override;

private:
    void BuildKeys();
    void UpdateMemoryIndicator();
    void CopyDisplay();
    void PasteDisplay();

    TCalcPanelLayout FLayout;
    TCalcEngine FEngine;
    TPanel *FMemoryIndicatorPanel = nullptr;
    TLabel *FMemoryIndicatorLabel = nullptr;
    TControl *FDisplayTarget = nullptr;
    std::vector<TCalcButton *> FButtons;
};

// The compact panel of the popup calculator: it never takes the focus, its keys still work.
class TLocCalculator : public TCalculatorPanel
{
public:
    explicit TLocCalculator(TComponent *AOwner);

protected:
    void CreateParams(TCreateParams &Params) override;
};
