// The masked edit of the class library: an edit whose text is typed through an edit mask in the class library's
// own mask language (platform/rtl/MaskUtils.h), never Qt's input masks.
#pragma once

#include "platform/controls/StdCtrls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MaskUtils.h"

// Raised when the text does not fill the mask's required positions.
KB_DECLARE_EXCEPTION(EDBEditError, Exception)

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
    bool CharKeys(QChar CharCode);
    bool InputChar(QChar &NewChar, Integer Offset);
    // The user's replacement of the selection, as the window's EM_REPLACESEL does it.
    void ReplaceSelection(const QString &Value);
    void PasteText(const QString &Value);

    QString FEditMask;
    QChar FMaskBlank = QLatin1Char('_');
    Integer FMaxChars = 0;
    bool FMaskSave = true;
    // The focus came back after a failed validation: the text typed so far stays the one to return to.
    bool FReEnter = false;
    // The literals the caret stepped over after the character typed last (text offsets From..To-1); To is -1
    // when the last thing done was no such step.
    Integer FSteppedFrom = 0;
    Integer FSteppedTo = -1;
    QString FOldValue;
};

class TMaskEdit : public TCustomMaskEdit
{
public:
    explicit TMaskEdit(TComponent *AOwner) : TCustomMaskEdit(AOwner) {}
};
