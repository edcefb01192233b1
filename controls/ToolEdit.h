// The combo edit: a masked edit with a button at its right edge that runs an action or drops a popup window
// under the edit. Every drop-down editor of the library (lookup, date, calculator, file name) follows the one
// popup protocol here: how the popup opens, what value it is handed, and how it closes with or without accepting.
#pragma once

#include "controls/ExCtrls.h"
#include "platform/controls/Mask.h"
#include "platform/controls/Menus.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"

#include <functional>

class TCustomComboEdit;

// Errors of the combo edits (an invalid file name written to a file-name edit).
KB_DECLARE_EXCEPTION(EComboEditError, Exception)

using TPopupCloseEvent = std::function<void(TObject *Sender, bool Accept)>;

enum TPopupAlign { epaRight, epaLeft };
enum TGlyphKind { gkCustom, gkDefault, gkDropDown, gkEllipsis };

// ---- What every drop-down window shares ----

// Window styles of a drop-down: a frameless bordered top-level tool window that never takes the activation.
void PopupCreateParams(TCreateParams &Params);
// Moves the drop-down to a screen point without resizing it and shows it; hides it again.
void ShowPopupWindow(TWinControl *Popup, TPoint Origin);
void HidePopupWindow(TWinControl *Popup);
// Paints the text area of the editor that owns a drop-down at once (a combo edit: left of its button).
void RepaintPopupEditor(TWinControl *Editor);
// Where a drop-down of Size opens for an editor whose top-left corner is EditorOrigin on the screen: below the
// editor, or above it when it does not fit below; aligned by Align; kept inside Screen, the work area of the
// screen that holds the editor.
TPoint PopupOrigin(TPoint EditorOrigin, TSize EditorSize, TSize Size, TPopupAlign Align, const TRect &Screen);
// The work area of the screen that holds the control (the one with the most of it; the nearest when none).
TRect ScreenWorkAreaOf(const TControl *Control);

// ---- TPopupWindow ----

class TPopupWindow : public TCustomControl
{
public:
    // The owner is the editor; it is made the window's parent too.
    explicit TPopupWindow(TComponent *AOwner);

    TWinControl *Editor() const { return FEditor; }
    virtual Variant GetValue() = 0;
    virtual void SetValue(const Variant &Value) = 0;
    virtual void CloseUp(bool Accept);
    virtual QString GetEditorText() { return QString(); }

    void Show(TPoint Origin) { ShowPopupWindow(this, Origin); }
    void Hide() { HidePopupWindow(this); }
    void RepaintEditor() { RepaintPopupEditor(FEditor); }

    TPopupCloseEvent OnClose;

protected:
    void CreateParams(TCreateParams &Params) override;
    void Dispatch(TMessage &Message) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    TWinControl *FEditor;
};

// ---- TEditButton ----

class TEditButton : public TExSpeedButton
{
public:
    explicit TEditButton(TComponent *AOwner);
    bool SkipClick() const { return FSkipClick; }
    void Click() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    TCustomComboEdit *Edit() const;
    bool FSkipClick = false;
};

// ---- TCustomComboEdit ----

class TCustomComboEdit : public TCustomMaskEdit
{
public:
    explicit TCustomComboEdit(TComponent *AOwner);
    ~TCustomComboEdit() override;

    TEditButton *Button() const { return FButton; }
    TWinControl *ButtonHolder() const { return FButtonHolder; }
    TPopupWindow *PopupWindow() const { return dynamic_cast<TPopupWindow *>(FPopup); }
    // The drop-down window, a TPopupWindow or another popup that keeps the protocol (the lookup list).
    TWinControl *Popup() const { return FPopup; }

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    Integer ButtonWidth() const;
    void SetButtonWidth(Integer Value);
    QString ButtonHint() const;
    void SetButtonHint(const QString &Value);
    TBitmap *Glyph() const;
    void SetGlyph(const TBitmap *Value);
    Integer NumGlyphs() const;
    void SetNumGlyphs(Integer Value);
    TGlyphKind GlyphKind() const { return FGlyphKind; }
    void SetGlyphKind(TGlyphKind Value);
    TShortCut ClickKey() const { return FClickKey; }
    void SetClickKey(TShortCut Value) { FClickKey = Value; }
    bool ReadOnly() const { return GetReadOnly(); }
    void SetReadOnly(bool Value);
    bool DirectInput() const { return FDirectInput; }
    void SetDirectInput(bool Value);
    bool ButtonAlwaysEnabled() const { return FButtonAlwaysEnabled; }
    void SetButtonAlwaysEnabled(bool Value) { FButtonAlwaysEnabled = Value; }
    TPopupAlign PopupAlign() const { return FPopupAlign; }
    void SetPopupAlign(TPopupAlign Value) { FPopupAlign = Value; }
    bool PopupOpen() const { return FPopup && FPopupOpen; }
    bool HasFocus() const { return FHasFocus; }

    // The one way a popup closes.
    void ClosePopup(TObject *Sender, bool Accept);
    // The button's click: the action, then the popup opens or closes.
    virtual void ButtonClick();
    void HandleButtonClick();

    TNotifyEvent OnButtonClick;

protected:
    // The text area of the edit: left of the button.
    friend void RepaintPopupEditor(TWinControl *Editor);
    friend class TEditButton;

    void CreateParams(TCreateParams &Params) override;
    void UpdateWidget() override;
    void Dispatch(TMessage &Message) override;
    void KeyDown(Word &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;
    void Change() override;
    void CMEnter(TMessage &Message) override;
    bool EditCanModify() override { return !GetReadOnly(); }
    void Loaded() override;
    void Resize() override;

    virtual TBitmap *DefaultGlyphBitmap(bool &FreeAfterUse);
    virtual void OpenPopup(bool LockText);
    virtual void ShowPopupAt(TPoint Origin);
    virtual void HidePopupWindow();
    virtual bool ConfirmPopupValue(Variant &Value);
    virtual void ApplyPopupValue(const Variant &Value);
    virtual void SetPopupWindowValue(const Variant &Value);
    virtual Variant GetPopupWindowValue();
    virtual void EditTextChanged() {}
    virtual bool GetReadOnly() const { return FReadOnlyFlag; }

    // For descendants: the popup they own (null for button-only editors) and how many cells the default glyph
    // holds.
    void SetPopup(TWinControl *Value) { FPopup = Value; }
    void SetDefaultNumGlyphs(Byte Value) { FDefaultNumGlyphs = Value; }
    // The formatting rectangle: the text stops short of the button.
    void SetEditRect();
    void UpdateButtonBounds();
    void RecreateGlyph();
    // The change notification of the edit itself (OnChange), past the popup rule of Change.
    void InheritedChange() { TCustomMaskEdit::Change(); }
    bool FPopupOpen = false;

private:
    void EnforceMinHeight();
    Integer NaturalButtonWidth() const;
    // A control that belongs to this edit (itself, its button and holder, its popup and what is inside it).
    bool OwnsControl(const TControl *Control) const;

    TEditButton *FButton = nullptr;
    TWinControl *FButtonHolder = nullptr;
    TWinControl *FPopup = nullptr;
    TShortCut FClickKey = 0x8028;
    bool FDirectInput = true;
    bool FButtonAlwaysEnabled = false;
    TAlignment FAlignment = taLeftJustify;
    bool FHasFocus = false;
    TPopupAlign FPopupAlign = epaRight;
    TGlyphKind FGlyphKind = gkCustom;
    Byte FDefaultNumGlyphs = 1;
    bool FReadOnlyFlag = false;
};

// Margins of an editor's text inside its client area (left in X, top in Y).
void GetTextMargins(TCustomEdit *Editor, TPoint &Margins);
// Paints PaintText in place of the editor's own text while it is not focused (numeric and date edits).
// Answers false at once (the standard painting is wanted) when PreferStandard is set.
bool PaintEditText(TCustomComboEdit *Editor, const QString &PaintText, TAlignment PaintAlignment, bool PreferStandard,
                   TCanvas *PaintCanvas);

// The library's default glyphs, made from the program's bitmaps on first use and kept until the end.
TBitmap *DateEditGlyph();
TBitmap *FileEditGlyph();
// The drop-down arrow of a combo box button.
TBitmap *ComboArrowGlyph();
