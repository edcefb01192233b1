// The month calendar in its three shapes: the calendar grid, the drop-down calendar of the date edits and the
// small date dialog they open instead when asked to; plus the auto-repeating navigation button of both.
#pragma once

#include "controls/ExCtrls.h"
#include "controls/ToolEdit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Grids.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/DateTime.h"

#include <array>

class TStrings;

enum TDayOfWeekName { Sun, Mon, Tue, Wed, Thu, Fri, Sat };
using TDaysOfWeek = TEnumSet<TDayOfWeekName>;

// A speed button that repeats its click while held down (first after InitPause, then every RepeatInterval).
class TExTimerSpeedButton : public TExSpeedButton
{
public:
    explicit TExTimerSpeedButton(TComponent *AOwner);
};

// ---- TExCalendar ----

class TExCalendar : public TCustomGrid
{
public:
    explicit TExCalendar(TComponent *AOwner);

    TDateTime CalendarDate() const { return FDate; }
    void SetCalendarDate(TDateTime Value);
    Integer Year() const { return DateElement(1); }
    void SetYear(Integer Value) { SetDateElement(1, Value); }
    Integer Month() const { return DateElement(2); }
    void SetMonth(Integer Value) { SetDateElement(2, Value); }
    Integer Day() const { return DateElement(3); }
    void SetDay(Integer Value) { SetDateElement(3, Value); }
    Integer FirstCellDay() const { return FFirstCellDay; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    TDayOfWeekName StartOfWeek() const { return FStartOfWeek; }
    void SetStartOfWeek(TDayOfWeekName Value);
    bool UseCurrentDate() const { return FUseCurrentDate; }
    void SetUseCurrentDate(bool Value);
    TDaysOfWeek Weekends() const { return FWeekends; }
    void SetWeekends(TDaysOfWeek Value);
    TColor WeekendColor() const { return FWeekendColor; }
    void SetWeekendColor(TColor Value);

    void PrevMonth() { ShiftMonth(-1); }
    void NextMonth() { ShiftMonth(1); }
    void PrevYear();
    void NextYear();

    // Row 0: the short day names; week rows: the day number, or nothing outside the month.
    QString GetCellText(Integer ACol, Integer ARow) const;
    bool IsWeekendColumn(Integer ACol, Integer ARow) const;
    virtual void RefreshCalendar() { UpdateCalendar(false); }
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

    // Public so that the drop-down calendar can pass on the keys its date edit forwards.
    void KeyDown(Word &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;

    TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams &Params) override;
    void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) override;
    bool SelectCell(Integer ACol, Integer ARow) override;
    void Click() override;
    void Resize() override;
    virtual void Change();
    bool SelfPositioning() const { return FSelfPositioning; }

private:
    Integer DateElement(Integer Index) const;
    void SetDateElement(Integer Index, Integer Value);
    void ShiftMonth(Integer Delta);
    void UpdateCalendar(bool DayOnly);
    void UpdateCellSizes();
    Integer WeekdayOfColumn(Integer ACol) const { return (Integer(FStartOfWeek) + ACol) % 7; }

    TDateTime FDate = 0;
    Integer FFirstCellDay = 1;
    bool FReadOnly = false;
    TDayOfWeekName FStartOfWeek = Mon;
    bool FSelfPositioning = false;
    bool FUseCurrentDate = true;
    TDaysOfWeek FWeekends{Sun};
    TColor FWeekendColor = clRed;
};

// ---- TPopupCalendar ----

// The grid inside the drop-down: never takes the focus (it is disabled) yet keeps its window enabled, so the
// mouse reaches it while typing goes on in the date edit.
class TLocCalendar : public TExCalendar
{
public:
    explicit TLocCalendar(TComponent *AOwner);

protected:
    void CreateParams(TCreateParams &Params) override;
    void EnabledChanged() override;
    void Dispatch(TMessage &Message) override;
    void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) override;
};

class TPopupCalendar : public TPopupWindow
{
public:
    explicit TPopupCalendar(TComponent *AOwner);

    TLocCalendar *Calendar() const { return FCalendar; }
    TLabel *TitleLabel() const { return FTitleLabel; }
    TExTimerSpeedButton *NavButton(Integer Index) const { return FNavButtons[size_t(Index)]; }
    const std::array<TExTimerSpeedButton *, 4> &NavButtons() const { return FNavButtons; }

    // CalendarDate as a date (a Variant holding the TDateTime).
    Variant GetValue() override;
    // Null, Empty or a text without digits show today; a date or a date text shows that date.
    void SetValue(const Variant &Value) override;

    // The keys the date edit forwards while the popup is open.
    void KeyDown(Word &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;

private:
    void CalendarMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void RefreshTitle();

    TLocCalendar *FCalendar = nullptr;
    TLabel *FTitleLabel = nullptr;
    std::array<TExTimerSpeedButton *, 4> FNavButtons{};
};

// ---- TSelectDateDlg ----

class TSelectDateDlg : public TForm
{
public:
    explicit TSelectDateDlg(TComponent *AOwner);

    TExCalendar *Calendar() const { return FCalendar; }
    TLabel *TitleLabel() const { return FTitleLabel; }
    TExTimerSpeedButton *NavButton(Integer Index) const { return FNavButtons[size_t(Index)]; }
    const std::array<TExTimerSpeedButton *, 4> &NavButtons() const { return FNavButtons; }
    TDateTime Date() const { return FCalendar->CalendarDate(); }
    // The null date becomes today, and so does a value that is no date.
    void SetDate(TDateTime Value);

    void TopPanelDblClick(TObject *Sender);
    void PrevYearBtnClick(TObject *Sender);
    void NextYearBtnClick(TObject *Sender);
    void PrevMonthBtnClick(TObject *Sender);
    void NextMonthBtnClick(TObject *Sender);
    void CalendarChange(TObject *Sender);
    void CalendarDblClick(TObject *Sender);
    void FormKeyDown(TObject *Sender, Word &Key, TShiftState Shift);

private:
    TExCalendar *FCalendar = nullptr;
    TLabel *FTitleLabel = nullptr;
    std::array<TExTimerSpeedButton *, 4> FNavButtons{};
};

// ---- Module operations ----

TPopupWindow *NewPopupCalendar(TComponent *AOwner);
void ConfigurePopupCalendar(TWinControl *Popup, TDayOfWeekName AStartOfWeek, TDaysOfWeek AWeekends,
                            TColor AWeekendColor, const TStrings *BtnHints);
// Shows the date dialog modally; on OK Date becomes the chosen day and the answer is true.
bool PickDateByDialog(TDateTime &Date, const QString &DlgCaption, TDayOfWeekName AStartOfWeek, TDaysOfWeek AWeekends,
                      TColor AWeekendColor, const TStrings *BtnHints);
TSelectDateDlg *NewDateDialog(const QString &DlgCaption);
// The system's message font.
void SetDefaultFont(TFont &AFont);

// The texts of the date controls.
inline const QString SDateDlgTitle = QStringLiteral("Datum auswählen");
