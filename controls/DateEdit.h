// The date edit: a combo edit for one date, typed through a mask made from the locale's short date format, whose
// button drops the calendar or opens the date dialog. The date lives only in the text.
#pragma once

#include "controls/PickDate.h"
#include "controls/ToolEdit.h"
#include "platform/classes/Lists.h"

#include <memory>

using TExecDateDialog = std::function<void(TObject *Sender, TDateTime &ADate, bool &Action)>;
enum TYearDigits { dyDefault, dyFour, dyTwo };
enum TCalendarStyle { csPopup, csDialog };

class TCustomDateEdit : public TCustomComboEdit
{
public:
    explicit TCustomDateEdit(TComponent *AOwner);
    ~TCustomDateEdit() override;

    // The date the application reads: the text, or today (DefaultToday) or the null date when it is no date.
    TDateTime GetEditDate();
    virtual void SetEditDate(TDateTime Value);
    virtual void RefreshDateMask();
    // Writes the text for Value; Modified tells whether the date read back differs from the one before.
    void SetDateValue(TDateTime Value);
    // Whether the text holds more than blanks and date separators.
    bool HasDateText() const;

    QString DialogTitle() const { return FDialogTitle; }
    void SetDialogTitle(const QString &Value) { FDialogTitle = Value; }
    bool DefaultToday() const { return FDefaultToday; }
    void SetDefaultToday(bool Value) { FDefaultToday = Value; }
    TColor PopupColor() const;
    void SetPopupColor(TColor Value);
    bool CheckOnExit() const { return FCheckOnExit; }
    void SetCheckOnExit(bool Value) { FCheckOnExit = Value; }
    QChar BlanksChar() const { return FBlanksChar; }
    void SetBlanksChar(QChar Value);
    TStrings *CalendarHints() const { return FCalendarHints.get(); }
    TDayOfWeekName StartOfWeek() const { return FStartOfWeek; }
    void SetStartOfWeek(TDayOfWeekName Value);
    TDaysOfWeek Weekends() const { return FWeekends; }
    void SetWeekends(TDaysOfWeek Value);
    TColor WeekendColor() const { return FWeekendColor; }
    void SetWeekendColor(TColor Value);
    TYearDigits YearDigits() const { return FYearDigits; }
    void SetYearDigits(TYearDigits Value);
    QString EditDateFormat() const { return FEditDateFormat; }
    TCalendarStyle CalendarStyle() const { return Popup() ? csPopup : csDialog; }
    void SetCalendarStyle(TCalendarStyle Value);
    bool UsesFourDigitYear() const;

    TExecDateDialog OnAcceptDate;

    // The date edit's own key rules, public so that a form can drive them as the window system would.
    void KeyDown(Word &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;

protected:
    TBitmap *DefaultGlyphBitmap(bool &FreeAfterUse) override;
    bool ConfirmPopupValue(Variant &Value) override;
    void ApplyPopupValue(const Variant &Value) override;
    void SetPopupWindowValue(const Variant &Value) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void Change() override;
    void CMExit(TMessage &Message) override;
    void ButtonClick() override;

    bool Reformatting() const { return FReformatting; }
    // The date edit's exit check: a date text that does not parse raises and keeps the focus.
    void CheckDateOnExit();
    // The mask for the current format and blank.
    void ApplyDateMask();

private:
    void CreatePopupCalendar();
    void UpdatePopup();
    void HookApplication();
    void UnhookApplication();
    TDateTime DefaultDate() const;

    QString FDialogTitle = SDateDlgTitle;
    bool FDefaultToday = false;
    bool FAppHooked = false;
    TColor FPopupColor = clBtnFace;
    bool FCheckOnExit = false;
    QChar FBlanksChar = QLatin1Char(' ');
    std::unique_ptr<TStringList> FCalendarHints;
    TDayOfWeekName FStartOfWeek = Mon;
    TDaysOfWeek FWeekends{Sun};
    TColor FWeekendColor = clRed;
    TYearDigits FYearDigits = dyDefault;
    QString FEditDateFormat;
    bool FReformatting = false;
};

class TDateEdit : public TCustomDateEdit
{
public:
    explicit TDateEdit(TComponent *AOwner);
};
