// The data-aware date edit.
#include "controls/DBDateEdit.h"

#include "controls/DateUtil.h"
#include "platform/controls/WindowSystem.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The data set starts editing in the middle of a key (a digit, Delete), and the edit's read-only switch and the
// record shown again both reset the selection: the key must still work on the selection the user made.
class TKeepSelection
{
public:
    // Takes the text and selection as they stand; declare it before anything that can reset them,
    // so that the destructor runs after that work.
    explicit TKeepSelection(TCustomEdit *Edit)
        : FEdit(Edit), FText(Edit->Text()), FStart(Edit->SelStart()), FLength(Edit->SelLength())
    {
    }
    ~TKeepSelection()
    {
        // Other text means the old offsets point at other characters, so the selection is left as
        // it is.
        if (FEdit->Text() != FText)
            return;
        // The start goes first because setting it collapses the selection; the length set after it
        // spans the characters again.
        FEdit->SetSelStart(FStart);
        FEdit->SetSelLength(FLength);
    }

private:
    TCustomEdit *FEdit;
    QString FText;
    Integer FStart;
    Integer FLength;
};

} // namespace

TDBDateEdit::TDBDateEdit(TComponent *AOwner)
    : TCustomDateEdit(AOwner),
      FDataLink(
          this, [this] { DataChange(); }, [this] { EditingChange(); }, [this] { UpdateData(); })
{
    FControlStyle.Include(csReplicatable);
    // Until the data set edits, the text cannot be changed; the button still opens the calendar.
    TCustomComboEdit::SetReadOnly(true);
    SetButtonAlwaysEnabled(true);
    OnAcceptDate = [this](TObject *, TDateTime &ADate, bool &Action) { AcceptDate(ADate, Action); };
    RefreshDateMask();
}

TDBDateEdit::~TDBDateEdit() = default;

void TDBDateEdit::SetDataSource(TDataSource *Value)
{
    FDataLink.SetSource(Value);
}

void TDBDateEdit::SetDataField(const QString &Value)
{
    FDataLink.SetField(Value);
}

void TDBDateEdit::SetReadOnly(bool Value)
{
    FDataLink.SetReadOnlyState(Value);
}

// Only the fraction of the field is taken: a field of 45000.75 and a Date of 45010 give 45010.75.
// A missing or null field adds 0.
TDateTime TDBDateEdit::WithFieldTime(TDateTime Date) const
{
    const TField *field = FDataLink.Field();
    return Date + (field && !field->IsNull() ? Frac(field->AsDateTime()) : 0.0);
}

void TDBDateEdit::DataChange()
{
    const TKeepSelection keep(this);
    // Change() reads this flag, so both the normal path and the catch must clear it, or later
    // typing would no longer mark the record as modified.
    FShowing = true;
    try {
        ApplyDateMask();
        const TField *field = FDataLink.Field();
        // A null field reads as the null date: today with DefaultToday, else an empty edit.
        SetDateValue(field && !field->IsNull() ? TDateTime(Trunc(field->AsDateTime())) : NullDate);
    } catch (...) {
        FShowing = false;
        throw;
    }
    FShowing = false;
}

void TDBDateEdit::EditingChange()
{
    const TKeepSelection keep(this);
    // This class's own SetReadOnly would change the link's setting; the base call only opens or
    // locks the text.
    TCustomComboEdit::SetReadOnly(!FDataLink.Editing());
    TField *field = FDataLink.Field();
    if (FDataLink.Editing() && DefaultToday() && field && (field->IsNull() || field->AsDateTime() == NullDate))
        field->SetAsDateTime(::Now());
}

void TDBDateEdit::UpdateData()
{
    // Validation comes before the write, so an exception here leaves the field untouched.
    ValidateEdit();
    TField *field = FDataLink.Field();
    const TDateTime date = GetEditDate();
    if (date == NullDate)
        field->Clear();
    else
        field->SetAsDateTime(WithFieldTime(date));
}

void TDBDateEdit::AcceptDate(TDateTime &, bool &Action)
{
    TDataSource *source = FDataLink.DataSource();
    // Edit() stands last because it has an effect: the data set is asked to edit only after the
    // checks before it pass.
    Action = source && source->DataSet() && source->DataSet()->CanModify() && FDataLink.Edit();
}

void TDBDateEdit::ApplyPopupValue(const Variant &Value)
{
    if (TField *field = FDataLink.Field()) {
        bool ok = false;
        // A value that is no number empties the field; 45010.6 over a field holding 45000.25 is
        // stored as 45010.25.
        const double date = Value.toDouble(&ok);
        if (VarIsClear(Value) || !ok)
            field->Clear();
        else
            field->SetAsDateTime(WithFieldTime(Trunc(date)));
    }
    InheritedChange();
}

void TDBDateEdit::SetEditDate(TDateTime Value)
{
    FDataLink.Edit();
    TCustomDateEdit::SetEditDate(Value);
}

void TDBDateEdit::RefreshDateMask()
{
    TCustomDateEdit::RefreshDateMask();
    DataChange();
}

void TDBDateEdit::Reset()
{
    FDataLink.Reset();
    if (DirectInput())
        SelectAll();
}

void TDBDateEdit::Change()
{
    if (!Reformatting() && !FShowing)
        FDataLink.SetModified();
    TCustomDateEdit::Change();
}

void TDBDateEdit::KeyDown(Word &Key, TShiftState Shift)
{
    TCustomDateEdit::KeyDown(Key, Shift);
    if (!ReadOnly() && (Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift))))
        FDataLink.Edit();
}

void TDBDateEdit::KeyPress(QChar &Key)
{
    TCustomDateEdit::KeyPress(Key);
    if (!FDataLink.Field() || Key.isNull())
        return;
    const ushort code = Key.unicode();
    if (code >= 32 && code <= 255 && !Key.isDigit() && Key != FormatSettings.DateSeparator) {
        MessageBeep();
        Key = QChar(0);
        return;
    }
    // Backspace, Ctrl+V and Ctrl+X change the text as digits do, so they too start editing first.
    if (Key.isDigit() || code == 8 || code == 0x16 || code == 0x18) {
        FDataLink.Edit();
    } else if (code == 27) {
        FDataLink.Reset();
        Key = QChar(0);
    }
}

void TDBDateEdit::CMExit(TMessage &Message)
{
    // A bad date or a failed write keeps the focus here with the text selected; the rethrow also
    // skips the inherited exit handling.
    try {
        CheckDateOnExit();
        FDataLink.UpdateRecord();
    } catch (...) {
        SelectAll();
        if (CanFocus())
            SetFocus();
        throw;
    }
    CheckCursor();
    TCustomComboEdit::CMExit(Message);
}

void TDBDateEdit::Dispatch(TMessage &Message)
{
    // These messages can come without a key press; editing starts before the base handles them,
    // while the text would still be locked.
    if (Message.Msg == WM_PASTE || Message.Msg == WM_CUT)
        FDataLink.Edit();
    TCustomDateEdit::Dispatch(Message);
}
