// The lookup edit: a combo edit whose drop-down is the lookup list; typed text is completed from the first
// record whose display text starts with it, and the application asks for the key of the text.
#include "controls/DBLookup.h"

#include <algorithm>

namespace {

constexpr Integer MaxDropDownCount = 50;

} // namespace

// ---- TExPopupDataList ----

TExPopupDataList::TExPopupDataList(TComponent *AOwner) : TExDBLookupList(AOwner)
{
    // With this flag set, MouseDown doesn't ask for the focus and Paint draws the focus frame
    // although the window never has the focus.
    FInPopup = true;
    SetTabStop(false);
    SetCtl3D(false);
    SetParentCtl3D(false);
}

void TExPopupDataList::CreateParams(TCreateParams &Params)
{
    TExDBLookupList::CreateParams(Params);
    PopupCreateParams(Params);
}

void TExPopupDataList::Dispatch(TMessage &Message)
{
    if (Message.Msg == WM_MOUSEACTIVATE) {
        // A click must not activate the list's window, or the edit would lose the focus in the
        // middle of typing. The mouse message itself still arrives and chooses a row.
        Message.Result = MA_NOACTIVATE;
        return;
    }
    TExDBLookupList::Dispatch(Message);
}

// ---- TPopupDataWindow ----

TPopupDataWindow::TPopupDataWindow(TComponent *AOwner)
    : TExPopupDataList(AOwner), FEditor(dynamic_cast<TWinControl *>(AOwner))
{
    FVisible = false;
    SetParent(FEditor);
}

void TPopupDataWindow::CloseUp(bool Accept)
{
    if (OnClose)
        OnClose(this, Accept);
}

void TPopupDataWindow::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TExPopupDataList::MouseUp(Button, Shift, X, Y);
    // The base call above has already chosen the row under the mouse. Releasing the button outside
    // the client area closes the popup with Accept false.
    if (Button == mbLeft)
        CloseUp(PtInRect(ClientRect(), {X, Y}));
}

TGraphic *TPopupDataWindow::GetRowImage(bool IsEmpty, Integer &TextMargin)
{
    // The application's handler belongs to the edit: it hears the edit as the sender.
    return AskRowImage(FEditor, IsEmpty, TextMargin);
}

void TPopupDataWindow::AfterShownTextChange()
{
    if (Selecting())
        return;
    // Without records no text can be matched, so the key is emptied rather than left over from an
    // earlier text.
    if (!FListReady) {
        SetKeyValue(EmptyValue());
        return;
    }
    // Unlike the plain list, a text that matches no record leaves no key chosen.
    if (LocateByShownText()) {
        SetKeyValue(KeyFieldRef()->AsString());
    } else {
        ListDataSet()->First();
        SetKeyValue(EmptyValue());
    }
    Invalidate();
}

// Copies the chosen row's text into the edit. FCompleting is held meanwhile, so that Complete()
// returns at once if SetText reports a change. An empty key leaves the typed text alone.
void TPopupDataWindow::Click()
{
    TExPopupDataList::Click();
    auto *edit = dynamic_cast<TExLookupEdit *>(FEditor);
    if (!edit || IsEmptyKey(FKeyValue) || edit->FCompleting || edit->GetReadOnly())
        return;
    edit->FCompleting = true;
    struct Done
    {
        bool &Completing;
        ~Done() { Completing = false; }
    } done{edit->FCompleting};
    edit->SetText(FShownText);
    if (edit->AutoSelect() && edit->DirectInput())
        edit->SelectAll();
    RepaintEditor();
}

// ---- TExLookupEdit ----

TExLookupEdit::TExLookupEdit(TComponent *AOwner) : TCustomComboEdit(AOwner)
{
    FList = new TPopupDataWindow(this);
    FList->OnClose = [this](TObject *Sender, bool Accept) { ClosePopup(Sender, Accept); };
    SetPopup(FList);
    SetGlyphKind(gkDropDown);
}

TExLookupEdit::~TExLookupEdit()
{
    // OnClose captures this edit, so the handlers are detached before the edit's own parts are
    // destroyed.
    if (FList) {
        FList->OnClose = nullptr;
        FList->OnGetImage = nullptr;
    }
}

// The edit stores no key of its own: the list looks up the current text and gives the key it
// finds, or the empty key if no record matches.
QString TExLookupEdit::GetKeyValue()
{
    FList->SetShownText(Text());
    return FList->KeyValue();
}

void TExLookupEdit::SetDropDownCount(Integer Value)
{
    FDropDownCount = std::clamp(Value, 1, MaxDropDownCount);
}

void TExLookupEdit::OpenPopup(bool)
{
    if (GetReadOnly() || FPopupOpen)
        return;
    // Runs before the width and row count are read below, so a handler can still change them for
    // this opening.
    if (OnDropDown)
        OnDropDown(this);
    FList->SetColor(Color());
    FList->SetFont(*Font());
    Integer width = FWidth;
    // A positive width is used as it is, zero means the edit's width, and a negative one takes the
    // wider of edit and list: 120 and 200 give 200.
    if (FDropDownWidth > 0)
        width = FDropDownWidth;
    else if (FDropDownWidth < 0)
        width = std::max(FWidth, FList->NaturalListWidth());
    FList->SetWidth(width);
    FList->SetReadOnly(GetReadOnly());
    // Set after the font, because the row count is turned into a height through ItemHeight().
    FList->SetRowCount(FDropDownCount);
    // The text stays open for typing while the list shows.
    TCustomComboEdit::OpenPopup(false);
}

void TExLookupEdit::ShowPopupAt(TPoint Origin)
{
    FList->Show(Origin);
}

void TExLookupEdit::HidePopupWindow()
{
    FList->Hide();
}

bool TExLookupEdit::ConfirmPopupValue(Variant &)
{
    if (OnCloseUp)
        OnCloseUp(this);
    return true;
}

void TExLookupEdit::SetPopupWindowValue(const Variant &Value)
{
    if (VarIsClear(Value))
        FList->SetKeyValue(FList->EmptyValue());
    else
        FList->SetShownText(VarToStr(Value));
}

// With no key chosen the typed text is handed back, so closing the popup doesn't wipe text that
// matches no record.
Variant TExLookupEdit::GetPopupWindowValue()
{
    if (!FList->IsEmptyKey(FList->KeyValue()))
        return FList->ShownText();
    return Text();
}

void TExLookupEdit::EditTextChanged()
{
    Complete();
}

void TExLookupEdit::Complete()
{
    // FCompleting stops the SetText below from starting a second completion. FSkipCompletion holds
    // for one call only and is used up here.
    if (FCompleting || FSkipCompletion || GetReadOnly()) {
        FSkipCompletion = false;
        return;
    }
    FCompleting = true;
    struct Done
    {
        bool &Completing;
        ~Done() { Completing = false; }
    } done{FCompleting};
    const QString typed = Text();
    QString prefix = typed;
    if (FList->FindByPrefix(prefix)) {
        // The suggestion's tail is selected, so that typing on replaces it.
        const QString full = FList->ShownText();
        SetText(full);
        // Typing "Lo" with "London" found puts the selection start at 2 and its length at 4, which
        // covers "ndon".
        SetSelStart(Integer(typed.size()));
        SetSelLength(Integer(full.size() - typed.size()));
    } else {
        FList->SetKeyValue(FList->EmptyValue());
    }
}

void TExLookupEdit::Change()
{
    // Completion comes before InheritedChange, so whatever that notifies sees the completed text.
    if (!FPopupOnlyLocate && !FPopupOpen) {
        Complete();
        InheritedChange();
        return;
    }
    TCustomComboEdit::Change();
}

void TExLookupEdit::KeyDown(Word &Key, TShiftState Shift)
{
    const bool plain = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
    if (PopupOpen() && !Shift.Contains(ssAlt) &&
        (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN)) {
        // An open list takes the arrow and page keys. Key is then zeroed so that the same press
        // isn't handled again as an edit key.
        FList->KeyDown(Key, Shift);
        Key = 0;
    }
    TCustomComboEdit::KeyDown(Key, Shift);
    // Backspace has to suppress completion, or the characters just deleted would be suggested
    // again.
    FSkipCompletion = SelLength() > 0 || Key == VK_BACK;
    // With the popup closed, plain Up and Down step through the records without opening it. The
    // key press is swallowed only if a record ends up chosen.
    if (!PopupOpen() && !GetReadOnly() && plain && (Key == VK_UP || Key == VK_DOWN)) {
        FList->KeyDown(Key, Shift);
        if (!FList->IsEmptyKey(FList->KeyValue()))
            Key = 0;
    }
}

void TExLookupEdit::KeyPress(QChar &Key)
{
    TCustomComboEdit::KeyPress(Key);
    FSkipCompletion = SelLength() > 0 || Key == QChar(8);
}
