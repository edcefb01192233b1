// The numeric edit and the currency edit: a combo edit for one number that shows the plain number while
// focused, takes only keys that keep it a number within its decimals, and paints the value formatted
// (grouping, currency symbol) while not focused.
#pragma once

#include "controls/CurrEditRules.h"
#include "controls/ToolEdit.h"

#include <optional>

class TCustomNumEdit : public TCustomComboEdit
{
public:
    explicit TCustomNumEdit(TComponent *AOwner);
    ~TCustomNumEdit() override;

    // The alignment of the formatted text painted while unfocused (the edit itself stays left-aligned unless
    // FormatOnEditing).
    TAlignment Alignment() const { return FNumAlignment; }
    void SetAlignment(TAlignment Value);
    // Reading first re-reads the text (a text that is no number reads as MinValue); writing clamps.
    Extended Value();
    void SetValue(Extended NewValue);
    Extended MinValue() const { return FRange.MinValue; }
    void SetMinValue(Extended NewValue);
    Extended MaxValue() const { return FRange.MaxValue; }
    void SetMaxValue(Extended NewValue);
    Cardinal DecimalPlaces() const { return FDecimalPlaces; }
    void SetDecimalPlaces(Cardinal NewValue);
    bool BeepOnError() const { return FBeepOnError; }
    void SetBeepOnError(bool NewValue);
    bool CheckOnExit() const { return FCheckOnExit; }
    void SetCheckOnExit(bool NewValue) { FCheckOnExit = NewValue; }
    bool ZeroEmpty() const { return FZeroEmpty; }
    void SetZeroEmpty(bool NewValue);
    bool FormatOnEditing() const { return FFormatOnEditing; }
    void SetFormatOnEditing(bool NewValue);
    QString DisplayFormat() const { return FDisplayFormat ? *FDisplayFormat : BaseDisplayFormat(); }
    void SetDisplayFormat(const QString &NewValue);

    // The value formatted with DisplayFormat, as painted while unfocused.
    virtual QString GetDisplayValueText();
    // Clamps into the range; with RaiseOnError a clamped value raises the range error.
    Extended ClampValue(Extended NewValue, bool RaiseOnError) const;

protected:
    virtual void FormatDisplayText();
    virtual QString BaseDisplayFormat() const { return NumEditDisplayFormat(); }
    virtual bool AcceptsKey(QChar Key);
    virtual void ConfigurePopupCalculator();

    TBitmap *DefaultGlyphBitmap(bool &FreeAfterUse) override;
    void Reset() override;
    void ApplyPopupValue(const Variant &Value) override { TCustomComboEdit::ApplyPopupValue(Value); }
    void SetTextValue(const QString &NewText) override;
    void KeyPress(QChar &Key) override;
    void Change() override;
    void CMEnter(TMessage &Message) override;
    void CMExit(TMessage &Message) override;
    void Dispatch(TMessage &Message) override;
    void PaintWindow(TCanvas *DC) override;

private:
    void ReadValueFromText();
    void WriteEditText(const QString &NewText);
    void RegroupText();
    void PasteChecked(TMessage &Message);

    TAlignment FNumAlignment = taRightJustify;
    bool FHasFocus = false;
    Extended FValue = 0;
    TNumRange FRange;
    Cardinal FDecimalPlaces = 2;
    bool FBeepOnError = true;
    bool FCheckOnExit = false;
    bool FZeroEmpty = true;
    bool FFormatOnEditing = false;
    bool FReformatting = false;
    bool FWritingText = false;
    std::optional<QString> FDisplayFormat;
};

class TCurrencyEdit : public TCustomNumEdit
{
public:
    explicit TCurrencyEdit(TComponent *AOwner);

protected:
    QString BaseDisplayFormat() const override { return CurrencyDisplayFormat(); }
};
