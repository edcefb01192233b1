// The masked edit: the overwriting edit that types through the mask language. The edit takes the keys
// itself and writes the Qt line edit's text, so Qt's own typing never runs on a masked edit.
#include "platform/controls/Mask.h"

#include "platform/controls/WindowSystem.h"
#include "platform/rtl/ErrorTexts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include <utility>

// ---- TCustomMaskEdit ----

TCustomMaskEdit::TCustomMaskEdit(TComponent *AOwner) : TCustomEdit(AOwner) {}

QString TCustomMaskEdit::EditText() const
{
    return TCustomEdit::GetText();
}

void TCustomMaskEdit::SetEditText(const QString &Value)
{
    FSteppedTo = -1;
    if (EditText() == Value)
        return;
    TCustomEdit::SetTextValue(Value);
    CheckCursor();
}

QString TCustomMaskEdit::GetText() const
{
    if (!IsMasked())
        return TCustomEdit::GetText();
    QString result = MaskRemoveEditFormat(FEditMask, EditText(), FMaskBlank);
    if (FMaskSave)
        result = AddEditFormat(result, false);
    return result;
}

void TCustomMaskEdit::SetTextValue(const QString &Value)
{
    if (!IsMasked()) {
        TCustomEdit::SetTextValue(Value);
        return;
    }
    SetEditText(FMaskSave ? PadInputLiterals(FEditMask, Value, FMaskBlank) : AddEditFormat(Value, true));
}

QString TCustomMaskEdit::AddEditFormat(const QString &Value, bool Active) const
{
    return MaskDoFormatText(FEditMask, Value, Active ? FMaskBlank : QLatin1Char(' '));
}

void TCustomMaskEdit::ReformatText(const QString &NewMask)
{
    QString oldText = MaskRemoveEditFormat(FEditMask, EditText(), FMaskBlank);
    FEditMask = NewMask;
    FMaxChars = MaskOffsetToOffset(FEditMask, FEditMask.size());
    FMaskSave = MaskGetMaskSave(FEditMask);
    FMaskBlank = MaskGetMaskBlank(FEditMask);
    oldText = AddEditFormat(oldText, true);
    SetEditText(oldText);
}

void TCustomMaskEdit::SetEditMask(const QString &Value)
{
    if (Value == FEditMask)
        return;
    ReformatText(Value);
    FReEnter = false;
    UpdateWidget();
    if (IsMasked() && Focused())
        SetCursor(0);
}

void TCustomMaskEdit::DestroyWnd()
{
    // What the window shows (literals and blanks in place) is what the next window shows.
    const QString editText = EditText();
    TCustomEdit::DestroyWnd();
    FText = editText;
}

void TCustomMaskEdit::UpdateWidget()
{
    TCustomEdit::UpdateWidget();
    if (auto *edit = qobject_cast<QLineEdit *>(FWidget))
        if (IsMasked())
            edit->setMaxLength(FMaxChars);
}

bool TCustomMaskEdit::Validate(const QString &Value, Integer &Pos) const
{
    return MaskValidateText(FEditMask, Value, FMaskBlank, Pos);
}

void TCustomMaskEdit::ValidateError()
{
    MessageBeep();
    throw EDBEditError(SMaskEditErr);
}

void TCustomMaskEdit::ValidateEdit()
{
    if (!IsMasked() || !FModified)
        return;
    Integer pos = 0;
    if (Validate(EditText(), pos))
        return;
    // The focus comes back to this edit; the text to return to with Escape stays the one from before.
    FReEnter = true;
    SetCursor(pos);
    ValidateError();
}

void TCustomMaskEdit::Reset()
{
    if (!FModified)
        return;
    SetEditText(FOldValue);
    FModified = false;
}

// ---- Caret and selection ----

void TCustomMaskEdit::GetSel(Integer &SelStart, Integer &SelStop) const
{
    auto *edit = qobject_cast<QLineEdit *>(FWidget);
    if (!edit) {
        SelStart = FSelStart;
        SelStop = FSelStart + FSelLength;
        return;
    }
    if (edit->hasSelectedText()) {
        SelStart = edit->selectionStart();
        SelStop = edit->selectionEnd();
    } else {
        SelStart = SelStop = edit->cursorPosition();
    }
}

void TCustomMaskEdit::SetSel(Integer SelStart, Integer SelStop)
{
    FSelStart = SelStart;
    FSelLength = SelStop - SelStart;
    auto *edit = qobject_cast<QLineEdit *>(FWidget);
    if (!edit)
        return;
    const Integer len = edit->text().size();
    SelStart = std::clamp<Integer>(SelStart, 0, len);
    SelStop = std::clamp<Integer>(SelStop, 0, len);
    if (SelStart == SelStop) {
        edit->deselect();
        edit->setCursorPosition(SelStart);
    } else {
        edit->setSelection(SelStart, SelStop - SelStart);
    }
}

void TCustomMaskEdit::SetCursor(Integer Pos)
{
    SetSel(Pos, Pos + 1);
}

void TCustomMaskEdit::CheckCursor()
{
    if (!FWidget || !IsMasked())
        return;
    Integer selStart = 0;
    Integer selStop = 0;
    GetSel(selStart, selStop);
    if (selStart == selStop)
        SetCursor(selStart);
}

Integer TCustomMaskEdit::GetNextEditChar(Integer Offset) const
{
    Integer result = Offset;
    while (result < FMaxChars && IsLiteralChar(FEditMask, result))
        ++result;
    return result;
}

Integer TCustomMaskEdit::GetPriorEditChar(Integer Offset) const
{
    Integer result = Offset;
    while (result >= 0 && IsLiteralChar(FEditMask, result))
        --result;
    // Before the first position the caret stays on the first one the user types into, never in front of the text.
    if (result < 0)
        result = GetNextEditChar(0);
    return result;
}

void TCustomMaskEdit::CursorInc(Integer CursorPos, Integer Incr)
{
    Integer pos = GetNextEditChar(CursorPos + Incr);
    if (IsLiteralChar(FEditMask, pos))
        pos = CursorPos;
    SetCursor(pos);
}

void TCustomMaskEdit::CursorDec(Integer CursorPos)
{
    SetCursor(GetPriorEditChar(CursorPos - 1));
}

// ---- Keys ----

void TCustomMaskEdit::ArrowKeys(Word CharCode)
{
    Integer selStart = 0;
    Integer selStop = 0;
    GetSel(selStart, selStop);
    if (selStop - selStart > 1) {
        // A longer selection (the whole text after entering) collapses to its start.
        SetCursor(selStart);
    } else if (CharCode == VK_LEFT) {
        CursorDec(selStart);
    } else if (selStop == selStart) {
        SetCursor(selStart);
    } else {
        CursorInc(selStart, 1);
    }
}

void TCustomMaskEdit::HomeEndKeys(Word CharCode)
{
    SetCursor(CharCode == VK_HOME ? 0 : FMaxChars);
}

void TCustomMaskEdit::ReplaceSelection(const QString &Value)
{
    Integer selStart = 0;
    Integer selStop = 0;
    GetSel(selStart, selStop);
    QString text = EditText();
    text = text.left(selStart) + Value + text.mid(selStop);
    TCustomEdit::SetTextValue(text);
    FModified = true;
    SetSel(selStart + Value.size(), selStart + Value.size());
}

void TCustomMaskEdit::DeleteKeys(Word CharCode)
{
    if (FReadOnly)
        return;
    Integer selStart = 0;
    Integer selStop = 0;
    GetSel(selStart, selStop);
    if (selStop - selStart <= 1 && CharCode == VK_BACK) {
        // Backspace removes the character before the caret.
        const Integer was = selStart;
        CursorDec(selStart);
        GetSel(selStart, selStop);
        if (selStart == was)
            return;
    }
    if (selStop - selStart < 1)
        return;
    QString text = EditText();
    MaskBlankSelection(FEditMask, text, selStart, selStop - selStart, FMaskBlank);
    ReplaceSelection(text.mid(selStart, selStop - selStart));
    if (selStop - selStart != 1)
        SetCursor(GetNextEditChar(selStart));
    else
        SetCursor(selStart);
}

bool TCustomMaskEdit::InputChar(QChar &NewChar, Integer Offset)
{
    // Past the last position of the mask the edit is full.
    const Integer maskOffset = Offset < FMaxChars ? OffsetToMaskOffset(FEditMask, Offset) : -1;
    if (maskOffset < 0) {
        MessageBeep();
        return false;
    }
    const TMaskCharType type = MaskGetCharType(FEditMask, maskOffset);
    const QChar typed = NewChar;
    if (MaskDoInputChar(FEditMask, NewChar, maskOffset))
        return true;
    // Typing the next separator ends a part early: the caret jumps behind that separator.
    if (type == mcMask || type == mcMaskOpt) {
        const Integer literal = MaskFindLiteralChar(FEditMask, maskOffset, typed);
        if (literal > 0) {
            SetCursor(MaskOffsetToOffset(FEditMask, literal));
            return false;
        }
    }
    MessageBeep();
    return false;
}

bool TCustomMaskEdit::CharKeys(QChar CharCode)
{
    if (CharCode.unicode() == VK_ESCAPE) {
        Reset();
        return false;
    }
    if (!EditCanModify() || FReadOnly || CharCode.unicode() < 0x20)
        return false;
    Integer selStart = 0;
    Integer selStop = 0;
    GetSel(selStart, selStop);
    const Integer steppedFrom = FSteppedFrom;
    const Integer steppedTo = std::exchange(FSteppedTo, -1);
    // A separator typed right after the caret stepped over that very separator is the one the user meant, not
    // the end of the next part: "01.11.2001" typed with its dots fills the date as typed.
    if (steppedTo == selStart && selStop - selStart <= 1 &&
        EditText().mid(steppedFrom, steppedTo - steppedFrom).contains(CharCode))
        return false;
    if (selStop - selStart > 1) {
        DeleteKeys(VK_DELETE);
        selStart = GetNextEditChar(selStart);
        SetCursor(selStart);
    }
    if (!InputChar(CharCode, selStart))
        return false;
    SetSel(selStart, selStart + 1);
    ReplaceSelection(QString(CharCode));
    GetSel(selStart, selStop);
    CursorInc(selStart, 0);
    Integer caret = 0;
    GetSel(caret, selStop);
    if (caret > selStart) {
        FSteppedFrom = selStart;
        FSteppedTo = caret;
    }
    return true;
}

void TCustomMaskEdit::PasteText(const QString &Value)
{
    Integer selStart = 0;
    Integer selStop = 0;
    GetSel(selStart, selStop);
    QString text = EditText();
    MaskBlankSelection(FEditMask, text, selStart, selStop - selStart, FMaskBlank);
    // The pasted characters go in one by one, as far as the mask takes them.
    Integer pos = GetNextEditChar(selStart);
    for (QChar c : Value) {
        if (pos >= FMaxChars)
            break;
        const Integer maskOffset = OffsetToMaskOffset(FEditMask, pos);
        if (maskOffset < 0 || !MaskDoInputChar(FEditMask, c, maskOffset))
            break;
        text[pos] = c;
        pos = GetNextEditChar(pos + 1);
    }
    SetSel(0, EditText().size());
    ReplaceSelection(text);
    SetCursor(pos);
}

void TCustomMaskEdit::KeyDown(Word &Key, TShiftState Shift)
{
    TCustomEdit::KeyDown(Key, Shift);
    if (!IsMasked() || Key == 0 || Shift.Contains(ssAlt))
        return;
    switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_DELETE:
    case VK_BACK:
        FSteppedTo = -1;
        break;
    default:
        break;
    }
    switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
        // With Shift or Ctrl the edit's own selection and word moves run; the key's release re-checks the caret.
        if (!Shift.Contains(ssShift) && !Shift.Contains(ssCtrl)) {
            ArrowKeys(Key);
            Key = 0;
        }
        return;
    case VK_UP:
    case VK_DOWN:
        Key = 0;
        return;
    case VK_HOME:
    case VK_END:
        HomeEndKeys(Key);
        Key = 0;
        return;
    case VK_DELETE:
    case VK_BACK:
        if (Key == VK_BACK || (!Shift.Contains(ssShift) && !Shift.Contains(ssCtrl))) {
            if (EditCanModify())
                DeleteKeys(Key);
            Key = 0;
            return;
        }
        break;
    default:
        break;
    }
    CheckCursor();
}

void TCustomMaskEdit::KeyUp(Word &Key, TShiftState Shift)
{
    TCustomEdit::KeyUp(Key, Shift);
    if (IsMasked() && Key != 0 && (Key == VK_LEFT || Key == VK_RIGHT) && Shift.Contains(ssCtrl))
        CheckCursor();
}

void TCustomMaskEdit::KeyPress(QChar &Key)
{
    TCustomEdit::KeyPress(Key);
    // Ctrl+V, Ctrl+X and Ctrl+C go on to the clipboard messages; every other character is typed through the mask.
    if (IsMasked() && !Key.isNull() && Key.unicode() != 0x16 && Key.unicode() != 0x18 && Key.unicode() != 0x03) {
        CharKeys(Key);
        Key = QChar(0);
    }
}

void TCustomMaskEdit::CMEnter(TMessage &Message)
{
    FSteppedTo = -1;
    if (!IsMasked()) {
        TCustomEdit::CMEnter(Message);
        return;
    }
    // Coming back after a refused exit keeps the caret at the position to correct.
    if (!FReEnter) {
        FOldValue = EditText();
        TCustomEdit::CMEnter(Message);
        FReEnter = false;
        CheckCursor();
        return;
    }
    TWinControl::CMEnter(Message);
    FReEnter = false;
    CheckCursor();
    // Qt's line edit is still settling the focus it lost; the caret is put back once that is done.
    Integer selStart = 0;
    Integer selStop = 0;
    GetSel(selStart, selStop);
    if (FWidget)
        QMetaObject::invokeMethod(
            FWidget, [this, selStart] { SetCursor(selStart); }, Qt::QueuedConnection);
}

void TCustomMaskEdit::CMExit(TMessage &Message)
{
    if (IsMasked()) {
        ValidateEdit();
        CheckCursor();
    }
    TCustomEdit::CMExit(Message);
}

void TCustomMaskEdit::Dispatch(TMessage &Message)
{
    if (IsMasked()) {
        switch (Message.Msg) {
        case WM_PASTE:
            if (!FReadOnly && EditCanModify())
                PasteText(QGuiApplication::clipboard()->text());
            return;
        case WM_CUT:
            if (!FReadOnly && EditCanModify()) {
                Perform(WM_COPY);
                DeleteKeys(VK_DELETE);
            }
            return;
        case WM_LBUTTONDOWN:
            FSteppedTo = -1;
            break;
        case WM_LBUTTONUP:
            TCustomEdit::Dispatch(Message);
            CheckCursor();
            return;
        default:
            break;
        }
    }
    TCustomEdit::Dispatch(Message);
}
