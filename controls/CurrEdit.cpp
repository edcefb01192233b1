// The numeric edit and the currency edit.
#include "controls/CurrEdit.h"

#include "controls/ExBitmaps.h"
#include "controls/ExCalcPopup.h"
#include "platform/controls/WindowSystem.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Screen.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

TBitmap *NumEditGlyph()
{
    // Loaded on the first call and kept from then on, so the numeric edits share this one bitmap
    // and DefaultGlyphBitmap tells the caller not to free it.
    static TBitmap *glyph = [] {
        auto *b = new TBitmap();
        LoadControlsBitmap(b, QStringLiteral("CEDITBMP"));
        return b;
    }();
    return glyph;
}

} // namespace

TCustomNumEdit::TCustomNumEdit(TComponent *AOwner) : TCustomComboEdit(AOwner)
{
    FControlStyle.Exclude(csSetCaption);
    SetMaxLength(0);
    // Set on the base class: this class's own SetAlignment would also make the painted text
    // left-aligned.
    TCustomComboEdit::SetAlignment(taLeftJustify);
    SetDefaultNumGlyphs(2);
    FormatDisplayText();
    SetGlyphKind(gkDefault);
    SetButtonWidth(20);
}

TCustomNumEdit::~TCustomNumEdit() = default;

TBitmap *TCustomNumEdit::DefaultGlyphBitmap(bool &FreeAfterUse)
{
    FreeAfterUse = false;
    return NumEditGlyph();
}

void TCustomNumEdit::SetAlignment(TAlignment NewValue)
{
    if (FNumAlignment == NewValue)
        return;
    FNumAlignment = NewValue;
    // The edit's own text follows only with FFormatOnEditing; otherwise the new alignment shows
    // just in PaintWindow.
    if (FFormatOnEditing)
        TCustomComboEdit::SetAlignment(NewValue);
    Invalidate();
}

Extended TCustomNumEdit::ClampValue(Extended NewValue, bool RaiseOnError) const
{
    const Extended clamped = FRange.Clamp(NewValue);
    if (RaiseOnError && clamped != NewValue)
        throw ERangeError(RangeErrorMessage(FRange, FDecimalPlaces));
    return clamped;
}

// FValue is assigned last, so a text that fails validation or conversion raises and leaves the old
// value. An empty text reads as 0, and a number out of range is clamped silently: 150 becomes 100
// in a range of 0 to 100.
void TCustomNumEdit::ReadValueFromText()
{
    ValidateEdit();
    FValue = ClampValue(StrToFloat(NormalizeNumberText(Text())), false);
}

Extended TCustomNumEdit::Value()
{
    // Outside the designer the text is the source of the value, so this getter also updates
    // FValue.
    if (!ComponentState().Contains(csDesigning)) {
        try {
            ReadValueFromText();
        } catch (...) {
            FValue = FRange.MinValue;
        }
    }
    return FValue;
}

void TCustomNumEdit::SetValue(Extended NewValue)
{
    FValue = ClampValue(NewValue, false);
    FormatDisplayText();
    Invalidate();
}

void TCustomNumEdit::SetMinValue(Extended NewValue)
{
    if (FRange.MinValue == NewValue)
        return;
    FRange.MinValue = NewValue;
    // The held value is clamped again at once: 5 becomes 10 when MinValue goes to 10 below a
    // MaxValue of 100. The text is rewritten from FValue, not read first.
    SetValue(FValue);
}

void TCustomNumEdit::SetMaxValue(Extended NewValue)
{
    if (FRange.MaxValue == NewValue)
        return;
    FRange.MaxValue = NewValue;
    SetValue(FValue);
}

void TCustomNumEdit::SetDecimalPlaces(Cardinal NewValue)
{
    FDecimalPlaces = NewValue;
    FormatDisplayText();
    Invalidate();
}

void TCustomNumEdit::SetBeepOnError(bool NewValue)
{
    FBeepOnError = NewValue;
    ConfigurePopupCalculator();
}

void TCustomNumEdit::SetZeroEmpty(bool NewValue)
{
    FZeroEmpty = NewValue;
    FormatDisplayText();
}

void TCustomNumEdit::SetDisplayFormat(const QString &NewValue)
{
    // Compares with the format in effect, so assigning the default text leaves FDisplayFormat
    // unset and BaseDisplayFormat goes on supplying it.
    if (DisplayFormat() == NewValue)
        return;
    FDisplayFormat = NewValue;
    Invalidate();
    FormatDisplayText();
}

void TCustomNumEdit::SetFormatOnEditing(bool NewValue)
{
    if (FFormatOnEditing == NewValue)
        return;
    FFormatOnEditing = NewValue;
    TCustomComboEdit::SetAlignment(NewValue ? FNumAlignment : taLeftJustify);
    if (!FHasFocus)
        return;
    if (NewValue) {
        RegroupText();
    } else {
        // The text may still hold thousand separators; reading it first keeps what the user typed,
        // and formatting then writes it back without them.
        ReadValueFromText();
        FormatDisplayText();
    }
}

void TCustomNumEdit::ConfigurePopupCalculator()
{
    ::ConfigurePopupCalculator(Popup(), 15, FBeepOnError);
}

QString TCustomNumEdit::GetDisplayValueText()
{
    return FormatNumEditValue(Value(), DisplayFormat());
}

void TCustomNumEdit::WriteEditText(const QString &NewText)
{
    // While the flag is set, SetTextValue passes a text straight to the base class, so a nested
    // assignment is not parsed and formatted again.
    FWritingText = true;
    try {
        TCustomComboEdit::SetTextValue(NewText);
    } catch (...) {
        FWritingText = false;
        throw;
    }
    FWritingText = false;
}

void TCustomNumEdit::FormatDisplayText()
{
    // An empty text reads back as 0, so hiding a zero loses nothing. Value() reads other numbers
    // back from this text, so digits the format drops are gone from the value too.
    if (FValue == 0 && FZeroEmpty)
        WriteEditText(QString());
    else
        WriteEditText(FormatFloat(NumEditTextFormat(FDecimalPlaces), FValue));
}

void TCustomNumEdit::SetTextValue(const QString &NewText)
{
    if (FWritingText || ComponentState().Contains(csLoading)) {
        TCustomComboEdit::SetTextValue(NewText);
        return;
    }
    // A text that is no number raises the conversion error and changes nothing.
    FValue = ClampValue(StrToFloat(NormalizeNumberText(NewText)), false);
    FormatDisplayText();
    Invalidate();
}

void TCustomNumEdit::Reset()
{
    FormatDisplayText();
    if (DirectInput())
        SelectAll();
}

bool TCustomNumEdit::AcceptsKey(QChar Key)
{
    return NumEditAcceptsKey(Text(), SelStart(), SelLength(), Key, FDecimalPlaces, FRange);
}

void TCustomNumEdit::KeyPress(QChar &Key)
{
    if (Key == u',' || Key == u'.')
        Key = FormatSettings.DecimalSeparator;
    TCustomComboEdit::KeyPress(Key);
    // Control characters such as Backspace are not checked. The base class has run already, so the
    // test sees the key as it left it.
    if (Key.unicode() >= 32 && !AcceptsKey(Key)) {
        if (FBeepOnError)
            MessageBeep();
        Key = QChar(0);
    } else if (Key == QChar(27)) {
        Reset();
        Key = QChar(0);
    }
}

void TCustomNumEdit::RegroupText()
{
    const QString before = Text();
    const QString grouped = GroupNumberText(before, DisplayFormat().contains(u','));
    if (grouped == before)
        return;
    const Integer caret = SelStart();
    FReformatting = true;
    try {
        WriteEditText(grouped);
    } catch (...) {
        FReformatting = false;
        throw;
    }
    FReformatting = false;
    // The caret keeps its distance from the end of the text: behind the last digit of 1234 it
    // moves from 4 to 5 in 1,234.
    if (FHasFocus)
        SetSelStart(std::max<Integer>(0, caret + Integer(grouped.size() - before.size())));
}

void TCustomNumEdit::Change()
{
    // Rewrites by RegroupText and CMEnter end here: the first would otherwise start another
    // regrouping, and neither is reported as an edit.
    if (FReformatting)
        return;
    if (FFormatOnEditing && FHasFocus)
        RegroupText();
    TCustomComboEdit::Change();
}

void TCustomNumEdit::CMEnter(TMessage &Message)
{
    // The focus coming back after a failed exit check keeps the text the user has to mend.
    if (FHasFocus) {
        TCustomComboEdit::CMEnter(Message);
        return;
    }
    FHasFocus = true;
    Invalidate();
    FReformatting = true;
    try {
        FormatDisplayText();
    } catch (...) {
        FReformatting = false;
        throw;
    }
    FReformatting = false;
    if (FFormatOnEditing)
        RegroupText();
    TCustomComboEdit::CMEnter(Message);
}

void TCustomNumEdit::CMExit(TMessage &Message)
{
    try {
        // With FCheckOnExit a number out of range raises here; without it ReadValueFromText clamps
        // it quietly.
        if (FCheckOnExit && !ComponentState().Contains(csDesigning))
            ClampValue(StrToFloat(NormalizeNumberText(Text())), true);
        ReadValueFromText();
    } catch (...) {
        // The user stays in the field to mend the number.
        SelectAll();
        if (CanFocus())
            SetFocus();
        // Leaves with FHasFocus still true, by which CMEnter recognises the returning focus.
        throw;
    }
    // Cleared before the text is formatted, or Change would regroup it when FFormatOnEditing is
    // set.
    FHasFocus = false;
    FormatDisplayText();
    SetSelStart(0);
    TCustomComboEdit::CMExit(Message);
}

void TCustomNumEdit::PasteChecked(TMessage &Message)
{
    const QString before = Text();
    try {
        // The base class pastes first and the result is tested as a whole; if it is no number, the
        // old text returns and the exception ends here.
        TCustomComboEdit::Dispatch(Message);
        ReadValueFromText();
    } catch (...) {
        WriteEditText(before);
        SelectAll();
        if (CanFocus())
            SetFocus();
        if (FBeepOnError)
            MessageBeep();
    }
}

void TCustomNumEdit::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_PASTE:
        PasteChecked(Message);
        return;
    case WM_PAINT:
        // Unfocused, the edit shows the formatted value instead of its own text.
        if (!FHasFocus) {
            PaintHandler(Message);
            return;
        }
        break;
    case CM_FONTCHANGED:
        TCustomComboEdit::Dispatch(Message);
        Invalidate();
        return;
    case CM_ENABLEDCHANGED:
        TCustomComboEdit::Dispatch(Message);
        if (!FHasFocus)
            Invalidate();
        return;
    default:
        break;
    }
    TCustomComboEdit::Dispatch(Message);
}

void TCustomNumEdit::PaintWindow(TCanvas *DC)
{
    // While the popup calculator is open its current entry is painted in place of the value.
    const QString text = PopupOpen() && PopupWindow() ? PopupWindow()->GetEditorText() : GetDisplayValueText();
    PaintEditText(this, text, FNumAlignment, false, DC);
}

// ---- TCurrencyEdit ----

TCurrencyEdit::TCurrencyEdit(TComponent *AOwner) : TCustomNumEdit(AOwner)
{
    // A width of 0 leaves no room for the button; apart from this only the default display format
    // differs from the numeric edit.
    SetButtonWidth(0);
}
