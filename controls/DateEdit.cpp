// The date edit.
#include "controls/DateEdit.h"

#include "controls/DateUtil.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Gives Fallback both for a Variant that is no number and for a number outside the years 1 to
// 9999, so callers never have to test the result.
TDateTime VariantToDate(const Variant &Value, TDateTime Fallback)
{
    bool ok = false;
    const double date = Value.toDouble(&ok);
    return ok && IsValidDateValue(date) ? date : Fallback;
}

} // namespace

TCustomDateEdit::TCustomDateEdit(TComponent *AOwner) : TCustomComboEdit(AOwner)
{
    FCalendarHints = std::make_unique<TStringList>();
    FCalendarHints->OnChange = [this](TObject *) {
        // Only four buttons take a hint: a fifth entry goes at once.
        while (FCalendarHints->Count() > 4)
            FCalendarHints->Delete(FCalendarHints->Count() - 1);
        if (!ComponentState().Contains(csDesigning))
            UpdatePopup();
    };
    SetDefaultNumGlyphs(2);
    SetGlyphKind(gkDefault);
    // Only the format is set here. The mask follows with the first RefreshDateMask, which
    // TDateEdit's constructor and CreateWnd call.
    FEditDateFormat = DefaultDateFormat(UsesFourDigitYear());
    CreatePopupCalendar();
}

TCustomDateEdit::~TCustomDateEdit()
{
    // The application hook, the popup's OnClose and the hint list's OnChange all hold this
    // object's pointer, so they are cut before the members go.
    UnhookApplication();
    if (auto *popup = PopupWindow())
        popup->OnClose = nullptr;
    FCalendarHints->OnChange = nullptr;
}

void TCustomDateEdit::CreatePopupCalendar()
{
    TPopupWindow *popup = NewPopupCalendar(this);
    popup->OnClose = [this](TObject *Sender, bool Accept) { ClosePopup(Sender, Accept); };
    popup->SetColor(FPopupColor);
    SetPopup(popup);
}

TBitmap *TCustomDateEdit::DefaultGlyphBitmap(bool &FreeAfterUse)
{
    FreeAfterUse = false;
    return DateEditGlyph();
}

TDateTime TCustomDateEdit::DefaultDate() const
{
    return FDefaultToday ? ::Date() : NullDate;
}

TDateTime TCustomDateEdit::GetEditDate()
{
    // The text is parsed anew on each call. A completely empty text reads as NullDate even with
    // DefaultToday, because the parser accepts it; a mask holding only blanks and separators does
    // not parse and gives DefaultDate.
    return StrToDateByMaskDef(FEditDateFormat, Text(), DefaultDate());
}

void TCustomDateEdit::SetDateValue(TDateTime Value)
{
    // The null date and values out of range both turn into DefaultDate, so with DefaultToday set a
    // request to clear the field writes today instead.
    if (!IsValidDateValue(Value) || Value == NullDate)
        Value = DefaultDate();
    // The old date must be read before SetText, since the text is its only store. The new one is
    // read back from the text rather than taken from Value, so a time of day in Value, which the
    // format drops, does not count as a modification.
    const TDateTime old = GetEditDate();
    SetText(Value == NullDate ? QString() : FormatDateTime(FEditDateFormat, Value));
    SetModified(GetEditDate() != old);
}

void TCustomDateEdit::SetEditDate(TDateTime Value)
{
    SetDateValue(Value);
    if (DirectInput())
        SelectAll();
}

bool TCustomDateEdit::HasDateText() const
{
    for (QChar c : Text())
        if (c != QChar(0) && c != QLatin1Char(' ') && c != FBlanksChar && c != FormatSettings.DateSeparator)
            return true;
    return false;
}

bool TCustomDateEdit::UsesFourDigitYear() const
{
    switch (FYearDigits) {
    case dyFour:
        return true;
    case dyTwo:
        return false;
    case dyDefault:
        break;
    }
    return FourDigitYearFlag;
}

void TCustomDateEdit::ApplyDateMask()
{
    const QString mask = DefaultDateEditMask(UsesFourDigitYear(), FBlanksChar);
    if (EditMask() != mask)
        SetEditMask(mask);
}

void TCustomDateEdit::RefreshDateMask()
{
    // The date is read while FEditDateFormat still describes the text. If the locale goes from
    // day-first to month-first, 03/04/2024 is read as 3 April and written back as 04/03/2024; read
    // after the switch it would become 4 March.
    const TDateTime date = GetEditDate();
    const QString oldFormat = FEditDateFormat;
    FEditDateFormat = DefaultDateFormat(UsesFourDigitYear());
    const QString mask = DefaultDateEditMask(UsesFourDigitYear(), FBlanksChar);
    // Comparing masks alone is not enough: DD/MM/YYYY and MM/DD/YYYY share the mask !99/99/9999.
    // Clearing the mask first makes the second assignment a real change in that case too.
    if (mask != EditMask() || oldFormat != FEditDateFormat) {
        SetEditMask(QString());
        SetEditMask(mask);
    }
    UpdatePopup();
    SetDateValue(date);
}

void TCustomDateEdit::UpdatePopup()
{
    ConfigurePopupCalendar(Popup(), FStartOfWeek, FWeekends, FWeekendColor, FCalendarHints.get());
}

TColor TCustomDateEdit::PopupColor() const
{
    return Popup() ? Popup()->Color() : FPopupColor;
}

void TCustomDateEdit::SetPopupColor(TColor Value)
{
    FPopupColor = Value;
    if (Popup())
        Popup()->SetColor(Value);
}

void TCustomDateEdit::SetBlanksChar(QChar Value)
{
    if (Value < QLatin1Char(' '))
        Value = QLatin1Char(' ');
    if (FBlanksChar == Value)
        return;
    FBlanksChar = Value;
    RefreshDateMask();
}

void TCustomDateEdit::SetYearDigits(TYearDigits Value)
{
    if (FYearDigits == Value)
        return;
    FYearDigits = Value;
    RefreshDateMask();
}

void TCustomDateEdit::SetStartOfWeek(TDayOfWeekName Value)
{
    FStartOfWeek = Value;
    UpdatePopup();
}

void TCustomDateEdit::SetWeekends(TDaysOfWeek Value)
{
    FWeekends = Value;
    UpdatePopup();
}

void TCustomDateEdit::SetWeekendColor(TColor Value)
{
    FWeekendColor = Value;
    UpdatePopup();
}

void TCustomDateEdit::SetCalendarStyle(TCalendarStyle Value)
{
    // The style is not stored: having a popup means csPopup. Switching therefore creates or
    // destroys the calendar, and the old one is closed and detached before it is deleted so that
    // no pointer to it remains in the edit.
    if (Value == CalendarStyle())
        return;
    if (Value == csPopup) {
        CreatePopupCalendar();
        UpdatePopup();
        return;
    }
    TWinControl *popup = Popup();
    ClosePopup(popup, false);
    SetPopup(nullptr);
    delete popup;
}

// ---- The popup protocol ----

void TCustomDateEdit::SetPopupWindowValue(const Variant &)
{
    // The value passed in is ignored. The calendar opens on the date in the text, or on today when
    // the text does not parse, whatever DefaultToday says.
    TCustomComboEdit::SetPopupWindowValue(Variant(double(StrToDateByMaskDef(FEditDateFormat, Text(), ::Date()))));
}

bool TCustomDateEdit::ConfirmPopupValue(Variant &Value)
{
    if (!OnAcceptDate)
        return true;
    // A cleared Variant reaches the handler as NullDate. The handler may replace the date, and
    // Value takes it over only when the handler accepts.
    TDateTime date = VarIsClear(Value) ? NullDate : VariantToDate(Value, DefaultDate());
    bool action = true;
    OnAcceptDate(this, date, action);
    if (action)
        Value = Variant(double(date));
    return action;
}

void TCustomDateEdit::ApplyPopupValue(const Variant &Value)
{
    SetDateValue(VarIsClear(Value) ? NullDate : VariantToDate(Value, DefaultDate()));
    FPopupOpen = Popup() && Popup()->Visible();
    // SetDateValue has just set Modified, so InheritedChange is not called when the day picked is
    // the one already shown.
    if (Modified())
        InheritedChange();
}

void TCustomDateEdit::ButtonClick()
{
    if (CalendarStyle() == csPopup) {
        TCustomComboEdit::ButtonClick();
        return;
    }
    TCustomComboEdit::ButtonClick();
    TDateTime date = GetEditDate();
    const bool accepted =
        PickDateByDialog(date, FDialogTitle, FStartOfWeek, FWeekends, FWeekendColor, FCalendarHints.get());
    if (CanFocus())
        SetFocus();
    if (!accepted)
        return;
    // The dialog does not pass through ConfirmPopupValue, so OnAcceptDate is asked here, with the
    // same right to change or refuse the date.
    bool action = true;
    if (OnAcceptDate)
        OnAcceptDate(this, date, action);
    if (!action)
        return;
    SetEditDate(date);
    if (Focused())
        SelectAll();
}

// ---- Keys ----

void TCustomDateEdit::KeyDown(Word &Key, TShiftState Shift)
{
    const bool calendarKey = Key == VK_PRIOR || Key == VK_NEXT || Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT ||
                             Key == VK_DOWN || Key == VK_ADD || Key == VK_SUBTRACT;
    // An open calendar gets these keys first. Key is then zeroed so that the inherited handler
    // does not also move the caret or act on them.
    if (PopupOpen() && calendarKey) {
        if (auto *calendar = dynamic_cast<TPopupCalendar *>(Popup()))
            calendar->KeyDown(Key, Shift);
        Key = 0;
    } else if (Shift.Empty() && DirectInput() && (Key == VK_ADD || Key == VK_SUBTRACT)) {
        // Without a date the step starts from the current day, so plus in a blank field gives
        // tomorrow and minus yesterday. The time part of Now is lost when the text is formatted.
        TDateTime base = GetEditDate();
        if (base == NullDate)
            base = ::Now();
        SetEditDate(base + (Key == VK_ADD ? 1 : -1));
        Key = 0;
    }
    TCustomComboEdit::KeyDown(Key, Shift);
}

void TCustomDateEdit::KeyPress(QChar &Key)
{
    const bool dateKey =
        Key == QLatin1Char('+') || Key == QLatin1Char('-') || Key == QLatin1Char('T') || Key == QLatin1Char('t');
    if (dateKey && PopupOpen()) {
        if (auto *calendar = dynamic_cast<TPopupCalendar *>(Popup()))
            calendar->KeyPress(Key);
        Key = QChar(0);
    } else if (dateKey && DirectInput()) {
        // The date steps only through the numeric pad; "+" and "-" typed on the main keys change nothing.
        if (Key == QLatin1Char('T') || Key == QLatin1Char('t'))
            SetEditDate(::Date());
        // The character is swallowed even when it changed nothing, so signs and the letter T do
        // not reach the masked text.
        Key = QChar(0);
    }
    TCustomComboEdit::KeyPress(Key);
}

void TCustomDateEdit::Change()
{
    if (!FReformatting)
        TCustomComboEdit::Change();
}

void TCustomDateEdit::CheckDateOnExit()
{
    if (ComponentState().Contains(csDesigning) || !FCheckOnExit || !HasDateText())
        return;
    // SetDateValue rewrites the text in its full form, and Change stays silent meanwhile because
    // of this flag. The flag has to be reset on the error path as well, or later typing would go
    // unreported.
    FReformatting = true;
    try {
        SetDateValue(StrToDateByMask(FEditDateFormat, Text()));
    } catch (...) {
        FReformatting = false;
        if (CanFocus())
            SetFocus();
        throw;
    }
    FReformatting = false;
}

void TCustomDateEdit::CMExit(TMessage &Message)
{
    // The check comes first: when it raises, the inherited exit handling does not run.
    CheckDateOnExit();
    TCustomComboEdit::CMExit(Message);
}

// ---- Locale changes ----

void TCustomDateEdit::CreateWnd()
{
    TCustomComboEdit::CreateWnd();
    // Without a window the edit has no hook and misses locale changes, so format and mask are
    // rebuilt each time a window is created.
    RefreshDateMask();
    HookApplication();
}

void TCustomDateEdit::DestroyWnd()
{
    UnhookApplication();
    TCustomComboEdit::DestroyWnd();
}

void TCustomDateEdit::HookApplication()
{
    if (FAppHooked || ComponentState().Contains(csDesigning) || !Application)
        return;
    Application->HookMainWindow(
        [this](TMessage &Message) {
            // The mask is rebuilt only when the format settings really changed. Answering false
            // lets the message go on to its other receivers.
            if (Message.Msg == WM_WININICHANGE && Application->UpdateFormatSettings())
                RefreshDateMask();
            return false;
        },
        this);
    FAppHooked = true;
}

void TCustomDateEdit::UnhookApplication()
{
    // Both DestroyWnd and the destructor come here, so a second call has to do nothing.
    if (!FAppHooked)
        return;
    if (Application)
        Application->UnhookMainWindow(this);
    FAppHooked = false;
}

// ---- TDateEdit ----

TDateEdit::TDateEdit(TComponent *AOwner) : TCustomDateEdit(AOwner)
{
    RefreshDateMask();
}
