// The data edit over the edit control and a field data link.
#include "platform/dbctrls/DBCtrls.h"

TDataEditLink::TDataEditLink(TWinControl *Control, std::function<void()> DataChange,
                             std::function<void()> EditingChange, std::function<void()> UpdateData)
    : FDataChange(std::move(DataChange)), FEditingChange(std::move(EditingChange))
{
    SetControl(Control);
    OnDataChange = [this](TObject *) { FDataChange(); };
    OnEditingChange = [this](TObject *) { FEditingChange(); };
    OnUpdateData = [update = std::move(UpdateData)](TObject *) { update(); };
    OnActiveChange = [this](TObject *) {
        FDataChange();
        FEditingChange();
    };
    OnFocusControl = [Control](TField *) {
        if (!Control->CanFocus())
            return false;
        Control->SetFocus();
        return true;
    };
}

TDataEditLink::~TDataEditLink()
{
    OnDataChange = nullptr;
    OnEditingChange = nullptr;
    OnUpdateData = nullptr;
    OnActiveChange = nullptr;
    OnFocusControl = nullptr;
    SetDataSource(nullptr);
}

void TDataEditLink::SetSource(TDataSource *Value)
{
    SetDataSource(Value);
    FDataChange();
    FEditingChange();
}

void TDataEditLink::SetField(const QString &Value)
{
    SetFieldName(Value);
    FDataChange();
}

void TDataEditLink::SetReadOnlyState(bool Value)
{
    SetReadOnly(Value);
    FEditingChange();
}

TDBEdit::TDBEdit(TComponent *AOwner)
    : TCustomEdit(AOwner), FDataLink(
                               this, [this] { DataChange(); }, [this] { EditingChange(); }, [this] { UpdateData(); })
{
    // Until a data set edits, the text cannot be changed.
    TCustomEdit::SetReadOnly(true);
}

TDBEdit::~TDBEdit() = default;

void TDBEdit::SetDataSource(TDataSource *Value)
{
    FDataLink.SetSource(Value);
}

void TDBEdit::SetReadOnly(bool Value)
{
    FDataLink.SetReadOnlyState(Value);
}

void TDBEdit::DataChange()
{
    TField *field = FDataLink.Field();
    QString text;
    if (field) {
        // A string field limits what can be typed unless the edit has its own limit.
        if (FMaxLength == 0 && field->DataType() == ftString && field->Size() > 0)
            SetMaxLength(field->Size());
        // The edit text while typing into it, the display text otherwise.
        text = FFocused && FDataLink.CanModify() ? field->Text() : field->DisplayText();
    }
    FShowing = true;
    try {
        SetText(text);
    } catch (...) {
        FShowing = false;
        throw;
    }
    FShowing = false;
    if (FFocused && FAutoSelect)
        SelectAll();
}

void TDBEdit::EditingChange()
{
    TCustomEdit::SetReadOnly(!FDataLink.Editing());
}

void TDBEdit::UpdateData()
{
    if (TField *field = FDataLink.Field())
        field->SetText(Text());
}

void TDBEdit::SetFocused(bool Value)
{
    if (FFocused == Value)
        return;
    FFocused = Value;
    // Entering shows the edit text, leaving the display text (a money field shows its format only then).
    if (!FDataLink.Modified())
        DataChange();
}

void TDBEdit::Change()
{
    if (!FShowing)
        FDataLink.SetModified();
    TCustomEdit::Change();
}

void TDBEdit::KeyDown(Word &Key, TShiftState Shift)
{
    TCustomEdit::KeyDown(Key, Shift);
    if ((Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift))) && !FDataLink.Edit())
        Key = 0;
}

void TDBEdit::KeyPress(QChar &Key)
{
    TCustomEdit::KeyPress(Key);
    const ushort code = Key.unicode();
    if (code == 27) {
        // Escape puts the field's text back.
        FDataLink.Reset();
        SelectAll();
        Key = QChar(0);
        return;
    }
    // Typing, Backspace, paste and cut change the text: only when the data set edits (or can be made to).
    if ((code >= 32 || code == 8 || code == 0x16 || code == 0x18) && !FDataLink.Edit())
        Key = QChar(0);
}

void TDBEdit::CMEnter(TMessage &Message)
{
    SetFocused(true);
    TCustomEdit::CMEnter(Message);
}

void TDBEdit::CMExit(TMessage &Message)
{
    // A text the field refuses keeps the focus here; the error is shown after the event.
    try {
        FDataLink.UpdateRecord();
    } catch (...) {
        SelectAll();
        SetFocus();
        throw;
    }
    SetFocused(false);
    TCustomEdit::CMExit(Message);
}

void TDBEdit::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_PASTE:
    case WM_CUT:
        if (!FDataLink.Edit())
            return;
        break;
    default:
        break;
    }
    TCustomEdit::Dispatch(Message);
}
