// The calendar grid, the drop-down calendar and the date dialog.
#include "controls/PickDate.h"

#include "controls/DateUtil.h"
#include "controls/ExBitmaps.h"
#include "platform/classes/Lists.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Screen.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Shows one month as a grid of days and lets the user choose a date in a drop-down window or a
// modal dialog. TExCalendar keeps the date in FDate and derives FFirstCellDay from it; cell texts,
// selection and clicks follow from these two. SetCalendarDate and SetDateElement store a new date,
// bring the grid in line and then call Change, whose OnChange lets the popup and the dialog renew
// their month title. Both surround the calendar with the same four navigation buttons and pass
// keys on to it. PickDateByDialog runs the dialog from setup to result.
const char *const kGlyphNames[4] = {"PREV2", "PREV1", "NEXT1", "NEXT2"};
// Same order as kGlyphNames: year back, month back, month forward, year forward. FNavButtons and
// the hints a caller supplies use these indexes too. The text before the bar is the short hint;
// the long hint after it is empty.
const char *const kButtonHints[4] = {"Vorhergehendes Jahr|", "Vorhergehender Monat|", "Nächster Monat|",
                                     "Nächstes Jahr|"};

TBitmap *NavigationGlyph(Integer Index)
{
    // Built on the first call and kept for the rest of the run. The buttons of each calendar
    // window draw on the same four bitmaps, so a caller must not free the result. Index must be 0
    // to 3; it is not checked.
    static std::array<TBitmap *, 4> glyphs = [] {
        std::array<TBitmap *, 4> made{};
        for (size_t i = 0; i < made.size(); ++i) {
            made[i] = new TBitmap();
            LoadControlsBitmap(made[i], QString::fromLatin1(kGlyphNames[i]));
        }
        return made;
    }();
    return glyphs[size_t(Index)];
}

TExTimerSpeedButton *NewNavButton(TComponent *Owner, TWinControl *Parent, Integer Index, TRect Bounds)
{
    auto *button = new TExTimerSpeedButton(Owner);
    button->SetParent(Parent);
    // Bounds holds edges while SetBounds wants a size: Rect(12, -1, 26, 13) becomes a 14 x 14
    // button at (12, -1).
    button->SetBounds(Bounds.Left, Bounds.Top, Bounds.Right - Bounds.Left, Bounds.Bottom - Bounds.Top);
    button->SetGlyph(NavigationGlyph(Index));
    button->SetHint(QString::fromUtf8(kButtonHints[Index]));
    return button;
}

// An empty entry keeps the button's own hint; only the first four entries count.
void ApplyButtonHints(const std::array<TExTimerSpeedButton *, 4> &Buttons, const TStrings *Hints)
{
    if (!Hints)
        return;
    for (Integer i = 0; i < std::min<Integer>(Hints->Count(), 4); ++i)
        if (!Hints->Strings(i).isEmpty())
            Buttons[size_t(i)]->SetHint(Hints->Strings(i));
}

QString MonthTitle(TDateTime Date)
{
    return FormatDateTime(QStringLiteral("MMMM, YYYY"), Date);
}

} // namespace

TExTimerSpeedButton::TExTimerSpeedButton(TComponent *AOwner) : TExSpeedButton(AOwner)
{
    SetStyle(bsWin31);
    SetAllowTimer(true);
    FControlStyle.Include(csReplicatable);
}

// ---- TExCalendar ----

TExCalendar::TExCalendar(TComponent *AOwner) : TCustomGrid(AOwner)
{
    // The date must be set before UpdateCalendar below, which decodes it to lay out the month.
    FDate = ::Date();
    SetFixedCols(0);
    SetFixedRows(1);
    SetColCount(7);
    // One row of weekday names and six weeks. Six are needed at worst: with day 1 in the last
    // column, day 31 lies 36 cells after the first one, which is row 6.
    SetRowCount(7);
    SetScrollBars(ssNone);
    TGridOptions options = Options();
    options.Exclude(goRangeSelect);
    options.Include(goDrawFocusSelected);
    SetOptions(options);
    UpdateCalendar(false);
}

void TExCalendar::CreateParams(TCreateParams &Params)
{
    TCustomGrid::CreateParams(Params);
    Params.Style |= WS_BORDER;
    // The thin WS_BORDER line replaces the sunken client edge, so the two frames don't add up.
    Params.ExStyle &= ~Cardinal(WS_EX_CLIENTEDGE);
}

void TExCalendar::Change()
{
    if (OnChange)
        OnChange(this);
}

// Setting the date already held does nothing and reports nothing, so a caller that needs a refresh
// regardless must do it itself. Otherwise Change comes last, when the grid already shows the new
// month.
void TExCalendar::SetCalendarDate(TDateTime Value)
{
    if (FDate == Value)
        return;
    FDate = Value;
    RefreshCalendar();
    Change();
}

Integer TExCalendar::DateElement(Integer Index) const
{
    Word year = 0, month = 0, day = 0;
    DecodeDate(FDate, year, month, day);
    return Index == 1 ? year : Index == 2 ? month : day;
}

// Changes one part of the date: Index 1 is the year, 2 the month, 3 the day. A value that is out
// of range for the month or day, or equal to the current one, is ignored without a notification.
// The date is rebuilt from its three parts, so a time of day in FDate is lost. If EncodeDate
// raises, FDate still holds the old date.
void TExCalendar::SetDateElement(Integer Index, Integer Value)
{
    if (Value <= 0)
        return;
    Word year = 0, month = 0, day = 0;
    DecodeDate(FDate, year, month, day);
    switch (Index) {
    case 1:
        if (year == Value)
            return;
        year = Word(Value);
        break;
    case 2:
        if (Value > 12 || month == Value)
            return;
        month = Word(Value);
        // A shorter month cuts the day: 31 January with month 2 becomes 28 February, or 29 in a
        // leap year.
        day = Word(std::min<Integer>(day, DaysInMonth(year, month)));
        break;
    case 3:
        if (Value > DaysInMonth(year, month) || day == Value)
            return;
        day = Word(Value);
        break;
    default:
        return;
    }
    // The conversion error for 29 February of a year without it comes from here.
    FDate = EncodeDate(year, month, day);
    // A part chosen explicitly ends the following of today's date.
    FUseCurrentDate = false;
    // A new day within the same month moves only the selection; a new month or year moves the days
    // to other cells and needs a full repaint.
    UpdateCalendar(Index == 3);
    Change();
}

void TExCalendar::SetStartOfWeek(TDayOfWeekName Value)
{
    if (FStartOfWeek == Value)
        return;
    FStartOfWeek = Value;
    RefreshCalendar();
}

void TExCalendar::SetWeekends(TDaysOfWeek Value)
{
    if (FWeekends == Value)
        return;
    FWeekends = Value;
    RefreshCalendar();
}

void TExCalendar::SetWeekendColor(TColor Value)
{
    if (FWeekendColor == Value)
        return;
    FWeekendColor = Value;
    // A colour moves no days, so a repaint is enough here, whereas a new start of the week shifts
    // the columns.
    Invalidate();
}

void TExCalendar::SetUseCurrentDate(bool Value)
{
    if (FUseCurrentDate == Value)
        return;
    FUseCurrentDate = Value;
    // Switching on jumps to today but, unlike SetCalendarDate, makes no Change call of its own.
    // Switching off leaves the date as it is.
    if (Value) {
        FDate = ::Date();
        RefreshCalendar();
    }
}

// Steps over the edge of the current month. Delta is added in days to the month's last day
// (forward) or first day (back), so callers pass +1 or -1 to reach the neighbouring month.
void TExCalendar::ShiftMonth(Integer Delta)
{
    Word year = 0, month = 0, day = 0;
    DecodeDate(FDate, year, month, day);
    const Word currentDay = day;
    const TDateTime edge =
        Delta > 0 ? EncodeDate(year, month, Word(DaysInMonth(year, month))) : EncodeDate(year, month, 1);
    DecodeDate(edge + Delta, year, month, day);
    // The old day is kept where the new month has it. From 31 March back, the edge is 1 March, one
    // day less lies in February, and the day becomes 28 or 29. A further step starts from that
    // shorter day; the 31 is not remembered.
    day = Word(std::min<Integer>(currentDay, DaysInMonth(year, month)));
    SetCalendarDate(EncodeDate(year, month, day));
}

void TExCalendar::PrevYear()
{
    // The year before a leap year has no 29 February, and SetDateElement would fail to encode it.
    // Going to the 28th first makes 29 February 2024 end as 28 February 2023.
    if (IsLeapYear(Year()) && Month() == 2 && Day() == 29)
        SetDay(28);
    SetYear(Year() - 1);
}

void TExCalendar::NextYear()
{
    // Same detour as in PrevYear, since the following year has no 29 February either.
    if (IsLeapYear(Year()) && Month() == 2 && Day() == 29)
        SetDay(28);
    SetYear(Year() + 1);
}

QString TExCalendar::GetCellText(Integer ACol, Integer ARow) const
{
    if (ARow == 0)
        return FormatSettings.ShortDayNames[size_t(WeekdayOfColumn(ACol))];
    // FFirstCellDay is the day number of the top left day cell and may be zero or negative. With
    // -1, column 2 of row 3 gives -1 + 2 + 14 = 15.
    const Integer day = FFirstCellDay + ACol + (ARow - 1) * 7;
    // Cells before the 1st or after the last day are blank. SelectCell, Click and the popup's
    // mouse handling take an empty text to mean that there is no date here.
    if (day < 1 || day > DaysInMonth(Year(), Month()))
        return QString();
    return QString::number(day);
}

bool TExCalendar::IsWeekendColumn(Integer ACol, Integer) const
{
    return FWeekends.Contains(TDayOfWeekName(WeekdayOfColumn(ACol)));
}

// Recomputes the month's layout from FDate and puts the selection on its day. DayOnly may be true
// only when month and year are unchanged, because then just two cells are repainted.
void TExCalendar::UpdateCalendar(bool DayOnly)
{
    // Lets SelectCell accept this move even when the calendar is read-only, so that the selection
    // can still follow the date.
    FSelfPositioning = true;
    Word year = 0, month = 0, day = 0;
    DecodeDate(FDate, year, month, day);
    const TDateTime first = EncodeDate(year, month, 1);
    // The remainder says how far the 1st lies from the left column: 1 gives first cell day 1, so
    // the month starts at the left edge; 3 gives -1, so the 1st stands in column 2.
    FFirstCellDay = 2 - ((Integer(::DayOfWeek(first)) - Integer(FStartOfWeek) + 7) % 7);
    // Remainder 0 means the 1st belongs in the last column. A first cell day of 2 would drop day 1
    // from the grid; -5 puts it at -5 + 6 = 1.
    if (FFirstCellDay == 2)
        FFirstCellDay = -5;
    // Inverse of the sum in GetCellText: day 15 with first cell day -1 has offset 16, hence column
    // 2 and row 3, row 0 being the weekday names.
    const Integer offset = day - FFirstCellDay;
    const Integer oldCol = Col(), oldRow = Row();
    MoveColRow(offset % 7, offset / 7 + 1, false, false);
    if (DayOnly) {
        // The old cell loses its highlight and the new one gains it, so the old position is saved
        // before the move.
        InvalidateCell(oldCol, oldRow);
        InvalidateCell(Col(), Row());
    } else {
        Invalidate();
    }
    FSelfPositioning = false;
}

bool TExCalendar::SelectCell(Integer ACol, Integer ARow)
{
    if (FReadOnly && !FSelfPositioning)
        return false;
    return !GetCellText(ACol, ARow).isEmpty();
}

void TExCalendar::Click()
{
    const QString text = GetCellText(Col(), Row());
    // The clicked cell becomes the date before the base class runs its click handling, so code
    // called from there reads the new date.
    if (!text.isEmpty())
        SetDay(text.toInt());
    TCustomGrid::Click();
}

void TExCalendar::DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState)
{
    TCanvas *c = Canvas();
    // Every cell sets its colour: the canvas keeps the last cell's font.
    if (AState.Contains(gdSelected))
        c->Font().SetColor(clHighlightText);
    else
        c->Font().SetColor(IsWeekendColumn(ACol, ARow) ? FWeekendColor : Font()->Color());
    // A clear brush keeps the text from painting a background over the cell. Solid is put back
    // because the canvas is shared with later drawing.
    c->Brush().SetStyle(bsClear);
    c->DrawText(GetCellText(ACol, ARow), ARect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c->Brush().SetStyle(bsSolid);
}

void TExCalendar::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    TCustomGrid::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Also while its form is being built, when no resize is reported: a calendar made inside a form that is
    // loading (the date edits of a window) would keep the grid's default cells, three columns of seven.
    UpdateCellSizes();
}

void TExCalendar::Resize()
{
    TCustomGrid::Resize();
    UpdateCellSizes();
}

void TExCalendar::UpdateCellSizes()
{
    const TGridOptions options = Options();
    const bool lines = options.Contains(goVertLine) || options.Contains(goFixedVertLine);
    // Seven columns have six lines between them, counted only when vertical lines are drawn. A
    // client width of 187 with 1-pixel lines gives 181 / 7 = 25, and the 6 pixels left over stay
    // unused. The maximum keeps a tiny window from giving a negative size.
    SetDefaultColWidth(std::max<Integer>(0, (ClientWidth() - (lines ? GridLineWidth() * 6 : 0)) / 7));
    SetDefaultRowHeight(std::max<Integer>(0, (ClientHeight() - GridLineWidth() * 6) / 7));
}

void TExCalendar::KeyDown(Word &Key, TShiftState Shift)
{
    if (Shift.Empty()) {
        switch (Key) {
        case VK_LEFT:
        case VK_SUBTRACT:
            // SetDateElement refuses day 0, so from the 1st the step is made on the whole date and
            // lands on the last day of the previous month. The right arrow does the same past the
            // month's end.
            if (Day() > 1)
                SetDay(Day() - 1);
            else
                SetCalendarDate(FDate - 1);
            return;
        case VK_RIGHT:
        case VK_ADD:
            if (Day() < DaysInMonth(Year(), Month()))
                SetDay(Day() + 1);
            else
                SetCalendarDate(FDate + 1);
            return;
        default:
            break;
        }
    }
    TCustomGrid::KeyDown(Key, Shift);
}

void TExCalendar::KeyPress(QChar &Key)
{
    if (Key == QLatin1Char('T') || Key == QLatin1Char('t')) {
        SetCalendarDate(::Date());
        // The key is used up; the base class still gets the call, but with a null character.
        Key = QChar(0);
    }
    TCustomGrid::KeyPress(Key);
}

// ---- TLocCalendar ----

TLocCalendar::TLocCalendar(TComponent *AOwner) : TExCalendar(AOwner)
{
    FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csReplicatable};
    SetCtl3D(false);
    // The calendar takes no focus of its own; TPopupCalendar hands it the keys. CreateParams and
    // EnabledChanged keep its window open to the mouse all the same.
    SetEnabled(false);
    SetBorderStyle(bsNone);
    SetParentColor(true);
    SetFixedColor(Color());
    // Replaces the whole option set. Without vertical lines, UpdateCellSizes divides the full
    // client width among the columns.
    SetOptions(TGridOptions{goFixedHorzLine});
    SetTabStop(false);
    SetUseCurrentDate(false);
    SetCalendarDate(::Date());
}

void TLocCalendar::CreateParams(TCreateParams &Params)
{
    TExCalendar::CreateParams(Params);
    // Must follow the inherited call, which adds WS_BORDER. WS_DISABLED goes as well, since a
    // disabled window gets no mouse input.
    Params.Style &= ~Cardinal(WS_BORDER | WS_TABSTOP | WS_DISABLED);
}

void TLocCalendar::EnabledChanged()
{
    // The window stays enabled whatever Enabled says: the grid must keep its mouse input.
}

void TLocCalendar::Dispatch(TMessage &Message)
{
    TExCalendar::Dispatch(Message);
    // The weekday row should blend with the background, so its colour is copied again after the
    // base class has handled the change.
    if (Message.Msg == CM_PARENTCOLORCHANGED || Message.Msg == CM_COLORCHANGED)
        SetFixedColor(Color());
}

void TLocCalendar::DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState)
{
    TExCalendar::DrawCell(ACol, ARow, ARect, AState);
    if (ARow == 0)
        return;
    Word year = 0, month = 0, day = 0;
    DecodeDate(::Date(), year, month, day);
    // Frames today's cell, and only while the current month is shown; in other months the same day
    // number stays plain.
    if (year != Year() || month != Month() || GetCellText(ACol, ARow) != QString::number(day))
        return;
    Canvas()->Frame3D(ARect, clBtnShadow, clBtnHighlight, 1);
}

// ---- TPopupCalendar ----

TPopupCalendar::TPopupCalendar(TComponent *AOwner) : TPopupWindow(AOwner)
{
    SetBounds(Left(), Top(), 187, 124);
    SetColor(clBtnFace);
    TFont font;
    SetDefaultFont(font);
    SetFont(font);
    // A missing owner, or one that is no control, also ends in the else branch and shows hints.
    if (auto *owner = dynamic_cast<TControl *>(AOwner))
        SetShowHint(owner->ShowHint());
    else
        SetShowHint(true);
    // At design time the window stays empty. FCalendar is therefore tested before use in the
    // methods that can run then.
    if (ComponentState().Contains(csDesigning))
        return;

    auto *back = new TPanel(this);
    back->SetParent(this);
    back->SetAlign(alClient);
    back->SetBevelOuter(bvRaised);
    back->SetParentColor(true);

    auto *title = new TPanel(this);
    title->SetParent(back);
    title->SetAlign(alTop);
    title->SetBounds(0, 0, Width() - 4, 18);
    title->SetBevelOuter(bvNone);
    title->SetParentColor(true);

    FCalendar = new TLocCalendar(this);
    FCalendar->SetParent(back);
    FCalendar->SetAlign(alClient);
    FCalendar->OnChange = [this](TObject *) { RefreshTitle(); };
    FCalendar->OnMouseUp = [this](TObject *, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
        CalendarMouseUp(Button, Shift, X, Y);
    };

    // The pairs of buttons overlap by one pixel and reach one pixel past the panel's edges. At
    // width 183 the left pair covers -1 to 26, the label 29 to 154 and the right pair 157 to 184.
    const Integer titleWidth = title->Width();
    FNavButtons[0] = NewNavButton(this, title, 0, Rect(-1, -1, 13, 13));
    FNavButtons[1] = NewNavButton(this, title, 1, Rect(12, -1, 26, 13));
    FTitleLabel = new TLabel(this);
    FTitleLabel->SetParent(title);
    FTitleLabel->SetAutoSize(false);
    FTitleLabel->SetAlignment(taCenter);
    FTitleLabel->SetTransparent(true);
    FTitleLabel->SetBounds(29, 1, titleWidth - 58, 14);
    FTitleLabel->OnDblClick = [this](TObject *) { FCalendar->SetCalendarDate(::Date()); };
    FNavButtons[2] = NewNavButton(this, title, 2, Rect(titleWidth - 26, -1, titleWidth - 12, 13));
    FNavButtons[3] = NewNavButton(this, title, 3, Rect(titleWidth - 13, -1, titleWidth + 1, 13));
    FNavButtons[0]->OnClick = [this](TObject *) { FCalendar->PrevYear(); };
    FNavButtons[1]->OnClick = [this](TObject *) { FCalendar->PrevMonth(); };
    FNavButtons[2]->OnClick = [this](TObject *) { FCalendar->NextMonth(); };
    FNavButtons[3]->OnClick = [this](TObject *) { FCalendar->NextYear(); };
    // The calendar took today's date in its constructor, before OnChange was connected, so the
    // first title has to be set here.
    RefreshTitle();
}

void TPopupCalendar::RefreshTitle()
{
    // The calendar is created before the label and could report a change in between.
    if (FTitleLabel)
        FTitleLabel->SetCaption(MonthTitle(FCalendar->CalendarDate()));
}

void TPopupCalendar::CalendarMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Button != mbLeft || !Shift.Empty())
        return;
    Integer col = -1, row = -1;
    FCalendar->MouseToCell(X, Y, col, row);
    // Row 0 holds weekday names and blank cells hold no date, so a click there leaves the popup
    // open.
    if (row > 0 && !FCalendar->GetCellText(col, row).isEmpty())
        CloseUp(true);
}

Variant TPopupCalendar::GetValue()
{
    // Without a calendar the answer is today, as a date number like the normal result.
    if (ComponentState().Contains(csDesigning) || !FCalendar)
        return Variant(double(::Date()));
    return Variant(double(FCalendar->CalendarDate()));
}

void TPopupCalendar::SetValue(const Variant &Value)
{
    if (ComponentState().Contains(csDesigning) || !FCalendar)
        return;
    // Today is the answer for an empty variant, an unreadable text and a number outside the date
    // range.
    TDateTime date = ::Date();
    if (!VarIsClear(Value)) {
        if (Value.metaType() == QMetaType::fromType<QString>()) {
            QString text = Value.toString();
            // An edit mask left blank still contains its separators. Stripping them shows whether
            // anything was typed; the parse below uses the untouched text.
            text.remove(FormatSettings.DateSeparator);
            if (!text.trimmed().isEmpty() && !TryStrToDate(Value.toString(), date))
                date = ::Date();
        } else {
            bool ok = false;
            const double value = Value.toDouble(&ok);
            if (ok && IsValidDateValue(value))
                date = value;
        }
    }
    FCalendar->SetCalendarDate(date);
    // SetCalendarDate reports nothing when the date is the same, so the title is renewed
    // regardless.
    RefreshTitle();
}

// Page Up and Page Down turn the month, or the year with Ctrl, and other keys go to the calendar,
// which handles the arrows itself.
void TPopupCalendar::KeyDown(Word &Key, TShiftState Shift)
{
    if (FCalendar) {
        const bool ctrl = Shift.Contains(ssCtrl);
        if (Key == VK_PRIOR) {
            ctrl ? FCalendar->PrevYear() : FCalendar->PrevMonth();
            return;
        }
        if (Key == VK_NEXT) {
            ctrl ? FCalendar->NextYear() : FCalendar->NextMonth();
            return;
        }
        FCalendar->KeyDown(Key, Shift);
    }
}

void TPopupCalendar::KeyPress(QChar &Key)
{
    if (FCalendar && !Key.isNull())
        FCalendar->KeyPress(Key);
}

// ---- TSelectDateDlg ----

TSelectDateDlg::TSelectDateDlg(TComponent *AOwner) : TForm(AOwner)
{
    BeginLoading();
    SetCaption(SDateDlgTitle);
    SetBorderStyle(bsToolWindow);
    SetBorderIcons(TBorderIcons{biSystemMenu});
    SetClientWidth(222);
    SetClientHeight(154);
    SetColor(clBtnFace);
    TFont font;
    SetDefaultFont(font);
    SetFont(font);
    SetPosition(poScreenCenter);
    SetShowHint(true);
    // The form must see keys before the focused calendar does, or FormKeyDown would miss those it
    // handles.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject *Sender, Word &Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };

    auto *top = new TPanel(this);
    top->SetParent(this);
    top->SetBounds(0, 0, 222, 22);
    top->SetAlign(alTop);
    top->SetBevelOuter(bvNone);
    top->SetBevelInner(bvLowered);
    top->OnDblClick = [this](TObject *Sender) { TopPanelDblClick(Sender); };
    FTitleLabel = new TLabel(this);
    FTitleLabel->SetParent(top);
    FTitleLabel->SetAutoSize(false);
    FTitleLabel->SetBounds(35, 4, 152, 14);
    FTitleLabel->SetAlignment(taCenter);
    TFont bold;
    // A copy, so that bold and blue stay with the title and don't reach the dialog's own font.
    bold.Assign(font);
    bold.SetStyle({fsBold});
    bold.SetColor(clBlue);
    FTitleLabel->SetFont(bold);
    FTitleLabel->SetTransparent(true);
    FTitleLabel->OnDblClick = [this](TObject *Sender) { TopPanelDblClick(Sender); };
    FNavButtons[0] = NewNavButton(this, top, 0, Rect(3, 3, 19, 19));
    FNavButtons[1] = NewNavButton(this, top, 1, Rect(18, 3, 34, 19));
    FNavButtons[2] = NewNavButton(this, top, 2, Rect(188, 3, 204, 19));
    FNavButtons[3] = NewNavButton(this, top, 3, Rect(203, 3, 219, 19));
    FNavButtons[0]->OnClick = [this](TObject *Sender) { PrevYearBtnClick(Sender); };
    FNavButtons[1]->OnClick = [this](TObject *Sender) { PrevMonthBtnClick(Sender); };
    FNavButtons[2]->OnClick = [this](TObject *Sender) { NextMonthBtnClick(Sender); };
    FNavButtons[3]->OnClick = [this](TObject *Sender) { NextYearBtnClick(Sender); };

    auto *bottom = new TPanel(this);
    bottom->SetParent(this);
    bottom->SetBounds(0, 133, 222, 21);
    bottom->SetAlign(alBottom);
    bottom->SetBevelOuter(bvNone);
    bottom->SetBevelInner(bvNone);
    auto *ok = new TButton(this);
    ok->SetParent(bottom);
    ok->SetBounds(0, 0, 112, 21);
    ok->SetCaption(QStringLiteral("OK"));
    ok->SetModalResult(mrOk);
    auto *cancel = new TButton(this);
    cancel->SetParent(bottom);
    cancel->SetBounds(111, 0, 111, 21);
    cancel->SetCaption(QStringLiteral("Abbrechen"));
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);

    auto *middle = new TPanel(this);
    middle->SetParent(this);
    middle->SetAlign(alClient);
    middle->SetBevelOuter(bvNone);
    middle->SetBevelInner(bvLowered);
    FCalendar = new TExCalendar(this);
    FCalendar->SetParent(middle);
    FCalendar->SetAlign(alClient);
    FCalendar->SetColor(clWhite);
    FCalendar->SetTabOrder(0);
    FCalendar->SetUseCurrentDate(false);
    FCalendar->SetCalendarDate(::Date());
    // Connected after the first date is set; the CalendarChange call at the end fills in the title
    // once the form is complete.
    FCalendar->OnChange = [this](TObject *Sender) { CalendarChange(Sender); };
    FCalendar->OnDblClick = [this](TObject *Sender) { CalendarDblClick(Sender); };
    SetActiveControl(FCalendar);
    EndLoading();
    CalendarChange(this);
}

void TSelectDateDlg::SetDate(TDateTime Value)
{
    // An empty or impossible date opens the dialog on today.
    if (Value == NullDate || !IsValidDateValue(Value))
        Value = ::Date();
    try {
        FCalendar->SetCalendarDate(Value);
    } catch (const std::exception &) {
        // SetCalendarDate stores the value before it refreshes the grid, so after a failure the
        // bad date is still held; this call replaces it.
        FCalendar->SetCalendarDate(::Date());
    }
}

void TSelectDateDlg::TopPanelDblClick(TObject *)
{
    FCalendar->SetCalendarDate(::Date());
}

void TSelectDateDlg::PrevYearBtnClick(TObject *)
{
    FCalendar->PrevYear();
}

void TSelectDateDlg::NextYearBtnClick(TObject *)
{
    FCalendar->NextYear();
}

void TSelectDateDlg::PrevMonthBtnClick(TObject *)
{
    FCalendar->PrevMonth();
}

void TSelectDateDlg::NextMonthBtnClick(TObject *)
{
    FCalendar->NextMonth();
}

void TSelectDateDlg::CalendarChange(TObject *)
{
    FTitleLabel->SetCaption(MonthTitle(FCalendar->CalendarDate()));
}

void TSelectDateDlg::CalendarDblClick(TObject *)
{
    // Accepts the selected date without testing the cell, unlike the popup's CalendarMouseUp.
    SetModalResult(mrOk);
}

void TSelectDateDlg::FormKeyDown(TObject *, Word &Key, TShiftState Shift)
{
    const bool ctrl = Shift.Contains(ssCtrl);
    switch (Key) {
    case VK_RETURN:
        SetModalResult(mrOk);
        break;
    case VK_ESCAPE:
        SetModalResult(mrCancel);
        break;
    case VK_PRIOR:
        ctrl ? FCalendar->PrevYear() : FCalendar->PrevMonth();
        // Paints the new month name at once instead of waiting for the next paint message.
        FTitleLabel->Update();
        break;
    case VK_NEXT:
        ctrl ? FCalendar->NextYear() : FCalendar->NextMonth();
        FTitleLabel->Update();
        break;
    case VK_TAB:
        // Tab turns the month here, backwards with Shift, instead of moving the focus.
        Shift.Contains(ssShift) ? FCalendar->PrevMonth() : FCalendar->NextMonth();
        FTitleLabel->Update();
        break;
    default:
        return;
    }
    // Handled keys stop here. Others, such as the arrows, left through the default branch and go
    // on to the calendar unchanged.
    Key = 0;
}

// ---- Module operations ----

void SetDefaultFont(TFont &AFont)
{
    // There are no non-client metrics to ask here: the font meant for that case.
    AFont.SetColor(clWindowText);
    AFont.SetName(QStringLiteral("MS Sans Serif"));
    AFont.SetSize(8);
    AFont.SetStyle({});
}

TPopupWindow *NewPopupCalendar(TComponent *AOwner)
{
    // The screen of this layer always has 96 pixels per inch, so the popup is never scaled.
    return new TPopupCalendar(AOwner);
}

void ConfigurePopupCalendar(TWinControl *Popup, TDayOfWeekName AStartOfWeek, TDaysOfWeek AWeekends,
                            TColor AWeekendColor, const TStrings *BtnHints)
{
    // A null pointer, another kind of window or a popup without a calendar is silently left alone.
    auto *popup = dynamic_cast<TPopupCalendar *>(Popup);
    if (!popup || !popup->Calendar())
        return;
    popup->Calendar()->SetStartOfWeek(AStartOfWeek);
    popup->Calendar()->SetWeekends(AWeekends);
    popup->Calendar()->SetWeekendColor(AWeekendColor);
    ApplyButtonHints(popup->NavButtons(), BtnHints);
}

TSelectDateDlg *NewDateDialog(const QString &DlgCaption)
{
    auto *dialog = new TSelectDateDlg(Application);
    // An empty caption keeps the title set by the constructor.
    if (!DlgCaption.isEmpty())
        dialog->SetCaption(DlgCaption);
    return dialog;
}

// Date is both the starting date and the result. It is written only after OK, so a cancelled
// dialog leaves the caller's value as it was.
bool PickDateByDialog(TDateTime &Date, const QString &DlgCaption, TDayOfWeekName AStartOfWeek, TDaysOfWeek AWeekends,
                      TColor AWeekendColor, const TStrings *BtnHints)
{
    // The dialog is destroyed on each way out, also when an exception passes through, so its date
    // has to be read before the return.
    std::unique_ptr<TSelectDateDlg> dialog(NewDateDialog(DlgCaption));
    dialog->SetDate(Date);
    dialog->Calendar()->SetStartOfWeek(AStartOfWeek);
    dialog->Calendar()->SetWeekends(AWeekends);
    dialog->Calendar()->SetWeekendColor(AWeekendColor);
    ApplyButtonHints(dialog->NavButtons(), BtnHints);
    if (dialog->ShowModal() != mrOk)
        return false;
    Date = dialog->Date();
    return true;
}
