// The masked edit of the class library: an edit whose text is typed through an edit mask in the class library's
// own mask language ("!99/99/9999;1;_"), never Qt's input masks.
#pragma once

#include "platform/controls/StdCtrls.h"
#include "platform/rtl/Exceptions.h"

// Raised when the text does not fill the mask's required positions.
KB_DECLARE_EXCEPTION(EDBEditError, Exception)

// ---- The mask language ----
// A mask is "pattern;save;blank". In the pattern: L/l letter, A/a letter or digit, C/c any character, 0/9 digit,
// # digit, blank, plus or minus (the lower-case and 9, # forms may stay empty); ":" and "/" are the time and date
// separators of the format settings; "\" makes the next character a literal; ">" and "<" switch to upper and
// lower case, "<>" back; "!" keeps blanks of optional positions at the front instead of the end. Any other
// character is a literal. save "0" leaves the literals out of Text; blank is the placeholder of empty positions.

enum TMaskCharType { mcNone, mcLiteral, mcIntlLiteral, mcDirective, mcMask, mcMaskOpt, mcFieldSeparator, mcField };
enum TMaskDirective { mdReverseDir, mdUpperCase, mdLowerCase, mdLiteralChar };
using TMaskDirectives = TEnumSet<TMaskDirective>;

// MaskOffset counts from 1 within the mask; text offsets count from 0.
TMaskCharType MaskGetCharType(const QString &EditMask, Integer MaskOffset);
TMaskDirectives MaskGetCurrentDirectives(const QString &EditMask, Integer MaskOffset);
QChar MaskIntlLiteralToChar(QChar IChar);
// Whether Text keeps the literals (the second field is not "0").
bool MaskGetMaskSave(const QString &EditMask);
// The placeholder of empty positions (the third field; "_" without one).
QChar MaskGetMaskBlank(const QString &EditMask);
// How many characters of edit text the mask positions up to MaskOffset take.
Integer MaskOffsetToOffset(const QString &EditMask, Integer MaskOffset);
// The mask position of a text offset; -1 beyond the mask.
Integer OffsetToMaskOffset(const QString &EditMask, Integer Offset);
bool IsLiteralChar(const QString &EditMask, Integer Offset);
// Puts the literals into Value and fills the missing positions with Blank (at the front for "!").
QString MaskDoFormatText(const QString &EditMask, const QString &Value, QChar Blank);
// Value with its literals in place: each part between literals padded or cut to its length.
QString PadInputLiterals(const QString &EditMask, const QString &Value, QChar Blank);

class TCustomMaskEdit : public TCustomEdit
{
public:
    explicit TCustomMaskEdit(TComponent *AOwner);

    QString EditMask() const { return FEditMask; }
    void SetEditMask(const QString &Value);
    bool IsMasked() const { return !FEditMask.isEmpty(); }
    // The text as the edit shows it: literals in place, empty positions as the mask's blank.
    QString EditText() const;
    void SetEditText(const QString &Value);
    // Raises EDBEditError (the cursor at the first empty required position) when the user changed the text and
    // it leaves a required position empty.
    virtual void ValidateEdit();

protected:
    QString GetText() const override;
    void SetTextValue(const QString &Value) override;
    void UpdateWidget() override;
    void DestroyWnd() override;
    void Dispatch(TMessage &Message) override;
    void KeyDown(Word &Key, TShiftState Shift) override;
    void KeyUp(Word &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;
    void CMEnter(TMessage &Message) override;
    void CMExit(TMessage &Message) override;
    // Whether the user may change the text now (data-aware edits ask their field).
    virtual bool EditCanModify() { return true; }
    // Escape: back to the text the edit had when it got the focus.
    virtual void Reset();
    virtual bool Validate(const QString &Value, Integer &Pos) const;
    virtual void ValidateError();
    // With the caret alone (no selection), the character under it is selected, as an overwriting edit shows it.
    void CheckCursor();
    QChar MaskBlank() const { return FMaskBlank; }

private:
    QString AddEditFormat(const QString &Value, bool Active) const;
    QString RemoveEditFormat(const QString &Value) const;
    void ReformatText(const QString &NewMask);
    void GetSel(Integer &SelStart, Integer &SelStop) const;
    void SetSel(Integer SelStart, Integer SelStop);
    void SetCursor(Integer Pos);
    Integer GetNextEditChar(Integer Offset) const;
    Integer GetPriorEditChar(Integer Offset) const;
    void CursorInc(Integer CursorPos, Integer Incr);
    void CursorDec(Integer CursorPos);
    void ArrowKeys(Word CharCode);
    void HomeEndKeys(Word CharCode);
    void DeleteKeys(Word CharCode);
    void DeleteSelection(QString &Value, Integer Offset, Integer Len) const;
    bool CharKeys(QChar CharCode);
    bool InputChar(QChar &NewChar, Integer Offset);
    bool DoInputChar(QChar &NewChar, Integer MaskOffset) const;
    Integer FindLiteralChar(Integer MaskOffset, QChar InChar) const;
    // The user's replacement of the selection, as the window's EM_REPLACESEL does it.
    void ReplaceSelection(const QString &Value);
    void PasteText(const QString &Value);

    QString FEditMask;
    QChar FMaskBlank = QLatin1Char('_');
    Integer FMaxChars = 0;
    bool FMaskSave = true;
    // The focus came back after a failed validation: the text typed so far stays the one to return to.
    bool FReEnter = false;
    QString FOldValue;
};

class TMaskEdit : public TCustomMaskEdit
{
public:
    explicit TMaskEdit(TComponent *AOwner) : TCustomMaskEdit(AOwner) {}
};
