// The masked edit: the mask language and the overwriting edit that types through it. The edit takes the keys
// itself and writes the Qt line edit's text, so Qt's own typing never runs on a masked edit.
#include "platform/controls/Mask.h"

#include "platform/controls/WindowSystem.h"
#include "platform/rtl/SysUtils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

namespace {

constexpr QChar mDirReverse = u'!';
constexpr QChar mDirUpperCase = u'>';
constexpr QChar mDirLowerCase = u'<';
constexpr QChar mDirLiteral = u'\\';
constexpr QChar mMskAlpha = u'L';
constexpr QChar mMskAlphaOpt = u'l';
constexpr QChar mMskAlphaNum = u'A';
constexpr QChar mMskAlphaNumOpt = u'a';
constexpr QChar mMskAscii = u'C';
constexpr QChar mMskAsciiOpt = u'c';
constexpr QChar mMskNumeric = u'0';
constexpr QChar mMskNumericOpt = u'9';
constexpr QChar mMskNumSymOpt = u'#';
constexpr QChar mMskTimeSeparator = u':';
constexpr QChar mMskDateSeparator = u'/';
constexpr QChar MaskFieldSeparator = u';';
constexpr QChar MaskNoSave = u'0';
constexpr QChar DefaultBlank = u'_';

// The mask character at a 1-based offset, or a null character outside.
QChar At(const QString &mask, Integer offset)
{
    return offset >= 1 && offset <= mask.size() ? mask.at(offset - 1) : QChar();
}

const QString kMaskEditError =
    QStringLiteral("Ungültiger Eingabewert. Benutzen Sie die Esc-Taste, um die Änderungen rückgängig zu machen");

} // namespace

// ---- The mask language ----

TMaskCharType MaskGetCharType(const QString &EditMask, Integer MaskOffset)
{
    const Integer len = EditMask.size();
    if (MaskOffset < 1 || MaskOffset > len)
        return mcNone;
    const QChar maskChar = At(EditMask, MaskOffset);
    // A character after a backslash is a literal, unless that backslash is itself escaped.
    if (MaskOffset > 1 && At(EditMask, MaskOffset - 1) == mDirLiteral &&
        !(MaskOffset > 2 && At(EditMask, MaskOffset - 2) == mDirLiteral))
        return mcLiteral;
    if (maskChar == MaskFieldSeparator && len >= 4 && MaskOffset > len - 4)
        return mcFieldSeparator;
    if (len >= 4 && MaskOffset > len - 4 && MaskOffset > 1 && At(EditMask, MaskOffset - 1) == MaskFieldSeparator &&
        !(MaskOffset > 2 && At(EditMask, MaskOffset - 2) == mDirLiteral))
        return mcField;
    if (maskChar == mMskTimeSeparator || maskChar == mMskDateSeparator)
        return mcIntlLiteral;
    if (maskChar == mDirReverse || maskChar == mDirUpperCase || maskChar == mDirLowerCase || maskChar == mDirLiteral)
        return mcDirective;
    if (maskChar == mMskAlphaOpt || maskChar == mMskAlphaNumOpt || maskChar == mMskAsciiOpt ||
        maskChar == mMskNumSymOpt || maskChar == mMskNumericOpt)
        return mcMaskOpt;
    if (maskChar == mMskAlpha || maskChar == mMskAlphaNum || maskChar == mMskAscii || maskChar == mMskNumeric)
        return mcMask;
    return mcLiteral;
}

TMaskDirectives MaskGetCurrentDirectives(const QString &EditMask, Integer MaskOffset)
{
    TMaskDirectives result;
    for (Integer i = 1; i <= EditMask.size(); ++i) {
        const QChar maskChar = At(EditMask, i);
        if (maskChar == mDirReverse) {
            result.Include(mdReverseDir);
        } else if (maskChar == mDirUpperCase && i < MaskOffset) {
            result.Exclude(mdLowerCase);
            // "<>" switches the case conversion off.
            if (!(i > 1 && At(EditMask, i - 1) == mDirLowerCase))
                result.Include(mdUpperCase);
        } else if (maskChar == mDirLowerCase && i < MaskOffset) {
            result.Exclude(mdUpperCase);
            result.Include(mdLowerCase);
        }
    }
    if (MaskGetCharType(EditMask, MaskOffset) == mcLiteral)
        result.Include(mdLiteralChar);
    return result;
}

QChar MaskIntlLiteralToChar(QChar IChar)
{
    if (IChar == mMskTimeSeparator)
        return FormatSettings.TimeSeparator;
    if (IChar == mMskDateSeparator)
        return FormatSettings.DateSeparator;
    return IChar;
}

bool MaskGetMaskSave(const QString &EditMask)
{
    const Integer len = EditMask.size();
    if (len < 4)
        return true;
    Integer sep1 = -1;
    Integer sep2 = -1;
    Integer i = len;
    while (sep2 < 0) {
        if (MaskGetCharType(EditMask, i) == mcFieldSeparator) {
            if (sep1 < 0)
                sep1 = i;
            else
                sep2 = i;
        }
        --i;
        if (i <= 0 || i < len - 4)
            break;
    }
    if (sep2 < 0)
        sep2 = sep1;
    if (sep2 > 0 && sep2 != len)
        return At(EditMask, sep2 + 1) != MaskNoSave;
    return true;
}

QChar MaskGetMaskBlank(const QString &EditMask)
{
    const Integer len = EditMask.size();
    // The blank field counts only together with a save field before it.
    if (len >= 4 && MaskGetCharType(EditMask, len - 1) == mcFieldSeparator &&
        (MaskGetCharType(EditMask, len - 2) == mcFieldSeparator ||
         MaskGetCharType(EditMask, len - 3) == mcFieldSeparator))
        return At(EditMask, len);
    return DefaultBlank;
}

Integer MaskOffsetToOffset(const QString &EditMask, Integer MaskOffset)
{
    Integer result = 0;
    for (Integer i = 1; i <= MaskOffset; ++i) {
        const TMaskCharType type = MaskGetCharType(EditMask, i);
        if (type != mcDirective && type != mcField && type != mcFieldSeparator)
            ++result;
    }
    return result;
}

Integer OffsetToMaskOffset(const QString &EditMask, Integer Offset)
{
    if (Offset > MaskOffsetToOffset(EditMask, EditMask.size()))
        return -1;
    Integer result = 0;
    Integer count = Offset;
    for (Integer i = 1; i <= EditMask.size(); ++i) {
        ++result;
        if (MaskGetCharType(EditMask, i) != mcDirective) {
            --count;
            if (count < 0)
                return result;
        }
    }
    return result;
}

bool IsLiteralChar(const QString &EditMask, Integer Offset)
{
    const Integer maskOffset = OffsetToMaskOffset(EditMask, Offset);
    if (maskOffset < 0)
        return false;
    const TMaskCharType type = MaskGetCharType(EditMask, maskOffset);
    return type == mcLiteral || type == mcIntlLiteral;
}

QString MaskDoFormatText(const QString &EditMask, const QString &Value, QChar Blank)
{
    QString result = Value;
    const Integer len = EditMask.size();
    if (!MaskGetCurrentDirectives(EditMask, 1).Contains(mdReverseDir)) {
        // From the front: literals go in, missing positions are added at the end.
        Integer offset = 1;
        for (Integer maskOffset = 1; maskOffset <= len; ++maskOffset) {
            const TMaskCharType type = MaskGetCharType(EditMask, maskOffset);
            if (type == mcLiteral || type == mcIntlLiteral) {
                result.insert(std::min<Integer>(offset - 1, result.size()),
                              MaskIntlLiteralToChar(At(EditMask, maskOffset)));
                ++offset;
            } else if (type == mcMask || type == mcMaskOpt) {
                if (offset > result.size())
                    result += Blank;
                ++offset;
            }
        }
    } else {
        // From the end: literals go in, missing positions are added at the front.
        Integer offset = result.size();
        for (Integer i = 0; i < len; ++i) {
            const Integer maskOffset = len - i;
            const TMaskCharType type = MaskGetCharType(EditMask, maskOffset);
            if (type == mcLiteral || type == mcIntlLiteral) {
                result.insert(std::clamp<Integer>(offset, 0, result.size()),
                              MaskIntlLiteralToChar(At(EditMask, maskOffset)));
            } else if (type == mcMask || type == mcMaskOpt) {
                if (offset < 1)
                    result.prepend(Blank);
                else
                    --offset;
            }
        }
    }
    return result;
}

namespace {

QString PadSubField(const QString &EditMask, const QString &Value, Integer StartFld, Integer StopFld, Integer Len,
                    QChar Blank)
{
    const bool reverse = MaskGetCurrentDirectives(EditMask, 1).Contains(mdReverseDir);
    if (StopFld - StartFld < Len) {
        const Integer startPad = reverse ? StartFld - 1 : StopFld - 1;
        return Value.left(startPad) + QString(Len - (StopFld - StartFld), Blank) + Value.mid(startPad);
    }
    if (StopFld - StartFld > Len) {
        if (reverse)
            return Value.left(StartFld - 1) + Value.mid(StopFld - Len - 1);
        return Value.left(StartFld + Len - 1) + Value.mid(StopFld - 1);
    }
    return Value;
}

} // namespace

QString PadInputLiterals(const QString &EditMask, const QString &Value, QChar Blank)
{
    Integer lastLiteral = 0;
    QString result = Value;
    for (Integer maskOffset = 1; maskOffset <= EditMask.size(); ++maskOffset) {
        const TMaskCharType type = MaskGetCharType(EditMask, maskOffset);
        if (type != mcLiteral && type != mcIntlLiteral)
            continue;
        const QChar literal = MaskIntlLiteralToChar(At(EditMask, maskOffset));
        const Integer offset = MaskOffsetToOffset(EditMask, maskOffset);
        Integer endSubField = result.size() + 1;
        for (Integer j = lastLiteral + 1; j <= result.size(); ++j)
            if (result.at(j - 1) == literal) {
                endSubField = j;
                break;
            }
        // The part before this literal is brought to its length.
        if (endSubField > result.size())
            result += literal;
        result = PadSubField(EditMask, result, lastLiteral + 1, endSubField, offset - (lastLiteral + 1), Blank);
        lastLiteral = offset;
    }
    const Integer maxChars = MaskOffsetToOffset(EditMask, EditMask.size());
    if (result.size() != maxChars)
        result = PadSubField(EditMask, result, lastLiteral + 1, result.size() + 1, maxChars - lastLiteral, Blank);
    return result;
}

// ---- TCustomMaskEdit ----

TCustomMaskEdit::TCustomMaskEdit(TComponent *AOwner) : TCustomEdit(AOwner) {}

QString TCustomMaskEdit::EditText() const
{
    return TCustomEdit::GetText();
}

void TCustomMaskEdit::SetEditText(const QString &Value)
{
    if (EditText() == Value)
        return;
    TCustomEdit::SetTextValue(Value);
    CheckCursor();
}

QString TCustomMaskEdit::GetText() const
{
    if (!IsMasked())
        return TCustomEdit::GetText();
    QString result = RemoveEditFormat(EditText());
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

QString TCustomMaskEdit::RemoveEditFormat(const QString &Value) const
{
    QString result = Value;
    Integer offset = 1;
    for (Integer maskOffset = 1; maskOffset <= FEditMask.size(); ++maskOffset) {
        const TMaskCharType type = MaskGetCharType(FEditMask, maskOffset);
        if (type == mcLiteral || type == mcIntlLiteral) {
            if (offset - 1 < result.size())
                result.remove(offset - 1, 1);
        } else if (type == mcMask || type == mcMaskOpt) {
            ++offset;
        }
    }
    // The blanks of the optional side go; the others read as spaces.
    if (MaskGetCurrentDirectives(FEditMask, 1).Contains(mdReverseDir)) {
        Integer leading = 0;
        while (leading < result.size() && result.at(leading) == FMaskBlank)
            ++leading;
        result.remove(0, leading);
    } else {
        while (!result.isEmpty() && result.back() == FMaskBlank)
            result.chop(1);
    }
    if (FMaskBlank != QLatin1Char(' '))
        result.replace(FMaskBlank, QLatin1Char(' '));
    return result;
}

void TCustomMaskEdit::ReformatText(const QString &NewMask)
{
    QString oldText = RemoveEditFormat(EditText());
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
    Integer offset = 1;
    for (Integer maskOffset = 1; maskOffset <= FEditMask.size(); ++maskOffset) {
        const TMaskCharType type = MaskGetCharType(FEditMask, maskOffset);
        if (type == mcLiteral || type == mcIntlLiteral || type == mcMaskOpt) {
            ++offset;
        } else if (type == mcMask && !Value.isEmpty()) {
            const QChar c = offset - 1 < Value.size() ? Value.at(offset - 1) : FMaskBlank;
            if (c == FMaskBlank || (c == QLatin1Char(' ') && At(FEditMask, maskOffset) != mMskAscii)) {
                Pos = offset - 1;
                return false;
            }
            ++offset;
        }
    }
    return true;
}

void TCustomMaskEdit::ValidateError()
{
    MessageBeep();
    throw EDBEditError(kMaskEditError);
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

void TCustomMaskEdit::DeleteSelection(QString &Value, Integer Offset, Integer Len) const
{
    if (Len == 0)
        return;
    Integer strOffset = Offset + 1;
    const Integer endDel = strOffset + Len;
    const Integer start = OffsetToMaskOffset(FEditMask, Offset);
    if (start < 0)
        return;
    for (Integer maskOffset = start; maskOffset <= FEditMask.size(); ++maskOffset) {
        const TMaskCharType type = MaskGetCharType(FEditMask, maskOffset);
        if (type == mcLiteral || type == mcIntlLiteral) {
            ++strOffset;
        } else if (type == mcMask || type == mcMaskOpt) {
            if (strOffset - 1 < Value.size())
                Value[strOffset - 1] = FMaskBlank;
            ++strOffset;
        }
        if (strOffset >= endDel)
            break;
    }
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
    DeleteSelection(text, selStart, selStop - selStart);
    ReplaceSelection(text.mid(selStart, selStop - selStart));
    if (selStop - selStart != 1)
        SetCursor(GetNextEditChar(selStart));
    else
        SetCursor(selStart);
}

bool TCustomMaskEdit::DoInputChar(QChar &NewChar, Integer MaskOffset) const
{
    const TMaskCharType type = MaskGetCharType(FEditMask, MaskOffset);
    if (type == mcLiteral || type == mcIntlLiteral) {
        NewChar = MaskIntlLiteralToChar(At(FEditMask, MaskOffset));
        return true;
    }
    const TMaskDirectives dir = MaskGetCurrentDirectives(FEditMask, MaskOffset);
    auto convertCase = [&] {
        if (dir.Contains(mdUpperCase))
            NewChar = NewChar.toUpper();
        else if (dir.Contains(mdLowerCase))
            NewChar = NewChar.toLower();
    };
    const QChar maskChar = At(FEditMask, MaskOffset);
    const bool digit = NewChar >= QLatin1Char('0') && NewChar <= QLatin1Char('9');
    if (maskChar == mMskNumeric || maskChar == mMskNumericOpt)
        return digit;
    if (maskChar == mMskNumSymOpt)
        return digit || NewChar == QLatin1Char(' ') || NewChar == QLatin1Char('+') || NewChar == QLatin1Char('-');
    if (maskChar == mMskAscii || maskChar == mMskAsciiOpt) {
        if (NewChar.isLetter())
            convertCase();
        return true;
    }
    if (maskChar == mMskAlpha || maskChar == mMskAlphaOpt || maskChar == mMskAlphaNum || maskChar == mMskAlphaNumOpt) {
        if (!NewChar.isLetter())
            return (maskChar == mMskAlphaNum || maskChar == mMskAlphaNumOpt) && NewChar.isLetterOrNumber();
        convertCase();
        return true;
    }
    return true;
}

Integer TCustomMaskEdit::FindLiteralChar(Integer MaskOffset, QChar InChar) const
{
    while (MaskOffset < FEditMask.size()) {
        ++MaskOffset;
        const TMaskCharType type = MaskGetCharType(FEditMask, MaskOffset);
        if (type == mcLiteral || type == mcIntlLiteral) {
            QChar literal = At(FEditMask, MaskOffset);
            if (type == mcIntlLiteral)
                literal = MaskIntlLiteralToChar(literal);
            return literal == InChar ? MaskOffset : -1;
        }
    }
    return -1;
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
    if (DoInputChar(NewChar, maskOffset))
        return true;
    // Typing the next separator ends a part early: the caret jumps behind that separator.
    if (type == mcMask || type == mcMaskOpt) {
        const Integer literal = FindLiteralChar(maskOffset, typed);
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
    return true;
}

void TCustomMaskEdit::PasteText(const QString &Value)
{
    Integer selStart = 0;
    Integer selStop = 0;
    GetSel(selStart, selStop);
    QString text = EditText();
    DeleteSelection(text, selStart, selStop - selStart);
    // The pasted characters go in one by one, as far as the mask takes them.
    Integer pos = GetNextEditChar(selStart);
    for (QChar c : Value) {
        if (pos >= FMaxChars)
            break;
        const Integer maskOffset = OffsetToMaskOffset(FEditMask, pos);
        if (maskOffset < 0 || !DoInputChar(c, maskOffset))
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
