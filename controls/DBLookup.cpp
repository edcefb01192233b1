// The lookup engine: wiring of the data field and the lookup source, the chosen key and its display text,
// finding records by key, by text and by a typed prefix.
#include "controls/DBLookup.h"

#include "platform/controls/Forms.h"
#include "platform/controls/Screen.h"
#include "platform/rtl/Services.h"

#include <algorithm>

namespace {

// One time stamp for every list's type-ahead, as the user types into one list at a time.
Cardinal LastTypedTick = 0;

// A key typed at this length starts the prefix over instead of lengthening it.
constexpr Integer MaxTypedPrefix = 32;
// Milliseconds between two keys after which a new search begins; a list in a popup ignores it.
constexpr Cardinal TypeAheadPause = 2000;

} // namespace

// ---- Links ----

void TDataSourceLink::ActiveChanged()
{
    if (FDataControl)
        FDataControl->DataLinkActiveChanged();
}

void TDataSourceLink::LayoutChanged()
{
    if (FDataControl)
        FDataControl->CheckDataLinkActiveChanged();
}

void TDataSourceLink::RecordChanged(TField *Field)
{
    if (FDataControl)
        FDataControl->DataLinkRecordChanged(Field);
}

void TDataSourceLink::FocusControl(TField **Field)
{
    // Answers only for the field this control is bound to; setting *Field to null marks the
    // request as handled.
    if (FDataControl && *Field && *Field == FDataControl->FDataFieldRef && FDataControl->CanFocus()) {
        *Field = nullptr;
        FDataControl->SetFocus();
    }
}

void TLookupSourceLink::ActiveChanged()
{
    if (FDataControl)
        FDataControl->LookupSourceActiveChanged();
}

void TLookupSourceLink::LayoutChanged()
{
    if (FDataControl)
        FDataControl->LookupSourceActiveChanged();
}

void TLookupSourceLink::DataSetChanged()
{
    if (FDataControl)
        FDataControl->LookupSourceDataChanged();
}

// ---- TExLookupControl ----

TExLookupControl::TExLookupControl(TComponent *AOwner)
    : TCustomControl(AOwner), FLookupFieldSource(std::make_unique<TDataSource>(nullptr)),
      FFieldLink(std::make_unique<TDataSourceLink>(this)), FListSourceLink(std::make_unique<TLookupSourceLink>(this)),
      FLocator(NewLocator(nullptr))
{
    SetParentColor(false);
    SetTabStop(true);
}

TExLookupControl::~TExLookupControl()
{
    // Both links are detached before their sources go, because losing a source can fire
    // ActiveChanged, which must not run on a control being destroyed.
    FShownFields.clear();
    FFieldLink->Detach();
    FListSourceLink->Detach();
    FFieldLink->SetDataSource(nullptr);
    FListSourceLink->SetDataSource(nullptr);
}

TDataSource *TExLookupControl::DataSource() const
{
    return FFieldLink->DataSource();
}

void TExLookupControl::SetDataSource(TDataSource *Value)
{
    if (TDataSource *old = DataSource(); old && old != Value)
        old->RemoveFreeNotification(this);
    FFieldLink->SetDataSource(Value);
    if (Value)
        Value->FreeNotification(this);
}

TDataSource *TExLookupControl::LookupSource() const
{
    return FFieldLookupMode ? nullptr : FListSourceLink->DataSource();
}

void TExLookupControl::SetLookupSource(TDataSource *Value)
{
    CheckNotFieldLookup();
    if (TDataSource *old = FListSourceLink->DataSource(); old && old != Value)
        old->RemoveFreeNotification(this);
    FListSourceLink->SetDataSource(Value);
    if (Value)
        Value->FreeNotification(this);
    FLocator->SetDataSet(Value ? Value->DataSet() : nullptr);
    if (FListReady)
        DataLinkRecordChanged(nullptr);
}

void TExLookupControl::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (FFieldLink && AComponent == FFieldLink->DataSource())
        FFieldLink->SetDataSource(nullptr);
    // In field-lookup mode the link holds the control's own FLookupFieldSource, which must stay
    // attached.
    if (FListSourceLink && AComponent == FListSourceLink->DataSource() && !FFieldLookupMode)
        FListSourceLink->SetDataSource(nullptr);
}

void TExLookupControl::SetDataField(const QString &Value)
{
    if (FDataField == Value)
        return;
    FDataField = Value;
    DataLinkActiveChanged();
}

void TExLookupControl::SetLookupField(const QString &Value)
{
    CheckNotFieldLookup();
    FLookupField = Value;
    LookupSourceActiveChanged();
    if (FListReady)
        DataLinkRecordChanged(nullptr);
}

void TExLookupControl::SetLookupDisplay(const QString &Value)
{
    CheckNotFieldLookup();
    FLookupDisplay = Value;
    LookupSourceActiveChanged();
    if (FListReady)
        DataLinkRecordChanged(nullptr);
}

void TExLookupControl::SetLookupDisplayIndex(Integer Value)
{
    if (FLookupDisplayIndex == Value)
        return;
    FLookupDisplayIndex = Value;
    LookupSourceActiveChanged();
}

void TExLookupControl::SetDisplayEmpty(const QString &Value)
{
    if (FDisplayEmpty == Value)
        return;
    // The hook runs before the new text is stored, so an override can still compare it with the
    // old one.
    EmptyTextChanged(Value);
    FDisplayEmpty = Value;
    if (!ComponentState().Contains(csReading))
        Invalidate();
}

void TExLookupControl::SetEmptyValue(const QString &Value)
{
    if (FEmptyValue == Value)
        return;
    // A key that meant "nothing chosen" must go on meaning it: with the empty value changed from
    // "" to "0", a key of "" becomes "0", while "5" stays.
    if (FKeyValue == FEmptyValue)
        FKeyValue = Value;
    FEmptyValue = Value;
}

void TExLookupControl::SetEmptyItemColor(TColor Value)
{
    if (FEmptyItemColor == Value)
        return;
    FEmptyItemColor = Value;
    if (EmptyRowVisible())
        Invalidate();
}

void TExLookupControl::SetIndexSwitch(bool Value)
{
    FIndexSwitch = Value;
    FLocator->SetUseIndexes(Value);
}

Integer TExLookupControl::ItemHeight() const
{
    // A row is never lower than the font: character height 16 and an FItemHeight of 0 give 16, an
    // FItemHeight of 20 gives 20.
    return std::max(CharHeight(), FItemHeight);
}

void TExLookupControl::SetItemHeight(Integer Value)
{
    // The raw value is kept while loading; ItemHeight() applies the lower bound when it is read.
    if (ComponentState().Contains(csLoading)) {
        FItemHeight = Value;
        return;
    }
    FItemHeight = std::max(CharHeight(), Value);
    FontChanged();
}

void TExLookupControl::SetFieldsDelimiter(QChar Value)
{
    if (FFieldsDelimiter == Value)
        return;
    FFieldsDelimiter = Value;
    if (FListStyle == lsDelimited)
        Invalidate();
}

void TExLookupControl::SetListStyle(TLookupListStyle Value)
{
    if (FListStyle == Value)
        return;
    FListStyle = Value;
    Invalidate();
}

bool TExLookupControl::ReadOnly() const
{
    return FFieldLink->ReadOnly();
}

void TExLookupControl::SetReadOnly(bool Value)
{
    FFieldLink->SetReadOnly(Value);
}

void TExLookupControl::Dispatch(TMessage &Message)
{
    TCustomControl::Dispatch(Message);
    if (Message.Msg == CM_FONTCHANGED)
        FontChanged();
}

void TExLookupControl::CheckNotCircular() const
{
    const TDataSource *data = FFieldLink->DataSource();
    const TDataSource *list = FListSourceLink->DataSource();
    // While the data link is inactive nothing is checked; both links' activation handlers call
    // this, so the pair is tested whichever side opens last.
    if (!FFieldLink->Active() || !data || !list)
        return;
    // Two sources on one data set count as circular too, since searching the list would move the
    // very record being edited.
    if (data == list || (data->DataSet() && data->DataSet() == list->DataSet()))
        RaiseDatabaseError(QStringLiteral("Zirkuläre Datenverbindungen sind nicht erlaubt"));
}

void TExLookupControl::CheckNotFieldLookup() const
{
    if (FFieldLookupMode)
        RaiseDatabaseError(QStringLiteral("Eigenschaft bereits durch Lookup-Feld definiert"));
}

bool TExLookupControl::CanChangeValue() const
{
    // Without a data source the control is free-standing and needs no target field; with one, the
    // field must exist and be modifiable.
    return FListReady && !ReadOnly() && (!DataSource() || (FTargetField && FTargetField->CanModify()));
}

void TExLookupControl::DataLinkActiveChanged()
{
    // Cleared first, so an exception from the checks below leaves no pointer to a field of the
    // former data set.
    FDataFieldRef = nullptr;
    FTargetField = nullptr;
    if (FFieldLink->Active() && !FDataField.isEmpty()) {
        CheckNotCircular();
        FDataFieldRef = FFieldLink->DataSet()->FieldByName(FDataField);
        FTargetField = FDataFieldRef;
        SetFieldLookupMode(FDataFieldRef->FieldKind() == fkLookup);
    } else {
        SetFieldLookupMode(false);
    }
    DataLinkRecordChanged(nullptr);
}

void TExLookupControl::CheckDataLinkActiveChanged()
{
    if (!FFieldLink->Active() || FDataField.isEmpty())
        return;
    // The pointers are compared, not the names: a rebuilt data set can hold a new field object
    // under the same name.
    if (FFieldLink->DataSet()->FindField(FDataField) != FDataFieldRef)
        DataLinkActiveChanged();
}

void TExLookupControl::SetFieldLookupMode(bool Value)
{
    if (Value) {
        TDataSet *dataSet = FFieldLink->DataSet();
        // The choice is stored in the key field of the same data set, as a lookup field is itself
        // only derived from it.
        FTargetField = dataSet->FieldByName(FDataFieldRef->KeyFields());
        FLookupFieldSource->SetDataSet(FDataFieldRef->LookupDataSet());
        FLookupField = FDataFieldRef->LookupKeyFields();
        // The flag is set before the source, because attaching the source can run
        // LookupSourceActiveChanged, which branches on it.
        FFieldLookupMode = true;
        FListSourceLink->SetDataSource(FLookupFieldSource.get());
        return;
    }
    if (!FFieldLookupMode)
        return;
    FFieldLookupMode = false;
    FListSourceLink->SetDataSource(nullptr);
    FLookupField.clear();
    FLookupFieldSource->SetDataSet(nullptr);
    FTargetField = FDataFieldRef;
}

void TExLookupControl::DataLinkRecordChanged(TField *Field)
{
    // A null Field means that the whole record changed; a change to a field other than the target
    // is ignored, as the key is read from the target alone.
    if (Field && Field != FTargetField)
        return;
    SetKeyValueOnly(FTargetField ? FTargetField->AsString() : FEmptyValue);
}

void TExLookupControl::LookupSourceActiveChanged()
{
    // The list counts as not ready until its fields are resolved, so a failing FieldByName leaves
    // it unusable rather than half wired.
    FListReady = false;
    FKeyFieldRef = nullptr;
    FShownField = nullptr;
    FShownFields.clear();
    if (FListSourceLink->Active() && !FLookupField.isEmpty()) {
        CheckNotCircular();
        TDataSet *dataSet = FListSourceLink->DataSet();
        FKeyFieldRef = dataSet->FieldByName(FLookupField);
        FShownFields = dataSet->GetFieldList(FLookupDisplay);
        if (FFieldLookupMode) {
            TField *result = dataSet->FieldByName(FDataFieldRef->LookupResultField());
            // The lookup field's result is what the control shows, so it is put in front when
            // LookupDisplay does not name it, and LookupDisplayIndex plays no part.
            if (std::find(FShownFields.begin(), FShownFields.end(), result) == FShownFields.end())
                FShownFields.insert(FShownFields.begin(), result);
            FShownField = result;
        } else {
            if (FShownFields.empty())
                FShownFields.push_back(FKeyFieldRef);
            // An index out of range falls back to the first field: with 3 fields, 5 and -1 both
            // give 0. The sign is tested before the cast, which would turn -1 into a huge number.
            const bool valid = FLookupDisplayIndex >= 0 && size_t(FLookupDisplayIndex) < FShownFields.size();
            FShownField = FShownFields[valid ? size_t(FLookupDisplayIndex) : 0];
        }
        FListReady = true;
    }
    FLocator->SetDataSet(FListSourceLink->DataSet());
}

TGraphic *TExLookupControl::GetRowImage(bool IsEmpty, Integer &TextMargin)
{
    return AskRowImage(this, IsEmpty, TextMargin);
}

TGraphic *TExLookupControl::AskRowImage(TObject *Sender, bool IsEmpty, Integer &TextMargin)
{
    TextMargin = 0;
    TGraphic *graphic = nullptr;
    if (OnGetImage)
        OnGetImage(Sender, IsEmpty, graphic, TextMargin);
    return graphic;
}

void TExLookupControl::Change()
{
    if (OnChange)
        OnChange(this);
}

bool TExLookupControl::FindRecord(TField *Field, const QString &S, bool WholeValue)
{
    // The empty value stands for no choice and is never searched for.
    if (IsEmptyKey(S) || !Field)
        return false;
    bool found = false;
    try {
        found = FLocator->FindRecord(Field->FieldName(), S, WholeValue, !FIgnoreCase);
        if (found) {
            // A hit on the display field supplies the key of the record; after a search in another
            // field FKeyValue stays as it was.
            if (Field == FShownField)
                FKeyValue = FKeyFieldRef->AsString();
            RefreshShownText();
        }
    } catch (const std::exception &) {
        // A failed search answers what it had found.
    }
    return found;
}

bool TExLookupControl::LocateByKey()
{
    return !IsEmptyKey(FKeyValue) && FindRecord(FKeyFieldRef, FKeyValue, true);
}

bool TExLookupControl::LocateByShownText()
{
    return FindRecord(FShownField, FShownText, true);
}

void TExLookupControl::RefreshShownText()
{
    // Reads the list's current record, so the list must already stand on the record of FKeyValue.
    FShownText = !IsEmptyKey(FKeyValue) && FShownField ? FShownField->AsString() : QString();
}

void TExLookupControl::SetKeyValueOnly(const QString &S)
{
    if (FKeyValue == S)
        return;
    FKeyValue = S;
    AfterKeyValueChange();
}

void TExLookupControl::ChooseKey(const QString &S)
{
    if (FTargetField) {
        // The data set must be in edit mode before the field is written; a refusal leaves the key
        // and the record as they were.
        if (!CanChangeValue() || !FFieldLink->Edit())
            return;
        FTargetField->SetAsString(S);
    } else {
        SetKeyValueOnly(S);
    }
    RefreshShownText();
    Repaint();
    Click();
}

void TExLookupControl::ChooseEmpty()
{
    if (DataSource() && FTargetField) {
        if (!CanChangeValue() || !FFieldLink->Edit())
            return;
        // An empty FEmptyValue is stored as null, any other as its text.
        if (FEmptyValue.isEmpty())
            FTargetField->Clear();
        else
            FTargetField->SetAsString(FEmptyValue);
    }
    FKeyValue = FEmptyValue;
    FShownText.clear();
    SetText(FDisplayEmpty);
    Repaint();
    Click();
}

void TExLookupControl::SetKeyValue(const QString &Value)
{
    if (FKeyValue == Value)
        return;
    // When bound, only the field is written; the new key comes back through DataLinkRecordChanged,
    // and Change() is not called from here.
    if (CanChangeValue() && DataSource() && FFieldLink->Edit()) {
        (FTargetField ? FTargetField : FDataFieldRef)->SetAsString(Value);
        return;
    }
    SetKeyValueOnly(Value);
    Change();
}

void TExLookupControl::SetShownText(const QString &Value)
{
    if (FShownText == Value)
        return;
    // FindRecord moves the list to the match, so the key field read next belongs to the text asked
    // for. A text without a match is stored as it is, below.
    if (CanChangeValue() && DataSource() && FTargetField && FindRecord(FShownField, Value, true)) {
        if (FFieldLink->Edit())
            FTargetField->SetAsString(FKeyFieldRef->AsString());
        return;
    }
    FShownText = Value;
    AfterShownTextChange();
    Change();
}

bool TExLookupControl::FindByPrefix(QString &S)
{
    if (!FShownField)
        return false;
    if (!S.isEmpty()) {
        if (!FindRecord(FShownField, S, false))
            return false;
        // A typed "mü" that finds "Müller" makes S "Mü": the record's text cut to the length
        // typed. It is read before ChooseKey, whose Click can run code that moves the list.
        const QString text = FShownField->AsString();
        ChooseKey(FKeyFieldRef->AsString());
        S = text.left(S.size());
        return true;
    }
    // An emptied prefix goes back to the first record, yet the answer is false, as nothing was
    // found by text.
    if (TDataSet *dataSet = ListDataSet(); dataSet && dataSet->Active()) {
        dataSet->First();
        ChooseKey(FKeyFieldRef->AsString());
    }
    return false;
}

Integer TExLookupControl::NaturalListWidth() const
{
    TCanvas canvas;
    canvas.SetFont(*Font());
    const Integer m = canvas.TextWidth(QStringLiteral("M"));
    // For example, a scroll bar of 17, an "M" 8 wide and fields of 10 and 20 characters give 17 +
    // 84 + 164 = 265.
    Integer width = GetSystemMetrics(SM_CXVSCROLL);
    for (const TField *field : FShownFields)
        width += field->DisplayWidth() * m + 4;
    // A drop-down list keeps within the screen of its editor, not the primary one.
    const TControl *editor = FInPopup && dynamic_cast<const TControl *>(Owner())
                                 ? static_cast<const TControl *>(Owner())
                                 : static_cast<const TControl *>(this);
    return std::min(width, ScreenWorkAreaOf(editor).Width());
}

void TExLookupControl::HandleTypedKey(QChar Key)
{
    if (!FShownField)
        return;
    const char16_t code = Key.unicode();
    if (code == 9 || code == 27) {
        FTypedPrefix.clear();
        return;
    }
    if (code < 32 && code != 8)
        return;
    if (!CanChangeValue())
        return;
    if (!FInPopup) {
        const Cardinal now = GetTickCount();
        // The unsigned difference stays right when the tick counter wraps around to 0.
        if (now - LastTypedTick > TypeAheadPause)
            FTypedPrefix.clear();
        LastTypedTick = now;
    }
    // The key is tried on a copy, so one without a match is dropped: after "ab", an unmatched "x"
    // leaves "ab".
    QString candidate = FTypedPrefix;
    if (code == 8)
        candidate.chop(1);
    else if (candidate.size() < MaxTypedPrefix)
        candidate += Key;
    else
        candidate.clear();
    if (FindByPrefix(candidate) || candidate.isEmpty())
        FTypedPrefix = candidate;
}
