// Standard controls over the fitting Qt widgets: label, edit, button, check box, radio button, group box,
// combo box, list box and scroll bar. Qt's widgets do the native work; their signals become the class
// library's events only where a user acted, never when code changed a value.
#pragma once

#include "platform/classes/Lists.h"
#include "platform/controls/Controls.h"

#include <memory>

enum TTextLayout { tlTop, tlCenter, tlBottom };

// Edit window styles.
enum : Cardinal {
    ES_LEFT = 0x0000,
    ES_CENTER = 0x0001,
    ES_RIGHT = 0x0002,
    ES_MULTILINE = 0x0004,
    ES_UPPERCASE = 0x0008,
    ES_LOWERCASE = 0x0010,
    ES_PASSWORD = 0x0020,
    ES_AUTOHSCROLL = 0x0080,
    ES_READONLY = 0x0800,
};

class TCustomLabel : public TGraphicControl
{
public:
    explicit TCustomLabel(TComponent *AOwner);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    TWinControl *FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl *Value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);

protected:
    void Dispatch(TMessage &Message) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void Loaded() override;
    void Paint() override;
    virtual void DoDrawText(TRect &Rect, Cardinal Flags);
    virtual QString GetLabelText() const { return Caption(); }
    void AdjustBounds();

private:
    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    TWinControl *FFocusControl = nullptr;
    TTextLayout FLayout = tlTop;
    bool FShowAccelChar = true;
    bool FTransparent = false;
    bool FWordWrap = false;
};

class TLabel : public TCustomLabel
{
public:
    explicit TLabel(TComponent *AOwner) : TCustomLabel(AOwner) {}
};

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// A single-line edit over QLineEdit.
class TCustomEdit : public TWinControl
{
public:
    explicit TCustomEdit(TComponent *AOwner);
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool Value) { FAutoSelect = Value; }
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    // The most characters the user can type, paste, drop or compose into a single-line edit (0: no limit). Like the
    // window system's limit it does not touch a text set by code, which may be longer and shows whole.
    Integer MaxLength() const { return FMaxLength; }
    void SetMaxLength(Integer Value);
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    Integer SelStart() const;
    void SetSelStart(Integer Value);
    Integer SelLength() const;
    void SetSelLength(Integer Value);
    QString SelText() const;
    void SetSelText(const QString &Value);
    void SelectAll();
    void ClearSelection();
    void Clear() { SetText(QString()); }
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    // Hides or shows the text cursor (the caret) of the edit, and its width in pixels (0: the style's own).
    void SetCaretVisible(bool Value);
    bool CaretVisible() const { return FCaretVisible; }
    void SetCaretWidth(Integer Value);
    Integer CaretWidth() const { return FCaretWidth; }
    // The formatting rectangle (EM_SETRECTNP), in client co-ordinates: the text is laid out and clipped inside it,
    // so it never runs under a child window at the edit's edge. The margins it leaves to the client area stay
    // when the edit changes size; an empty rectangle gives the whole client area back.
    void SetFormatRect(const TRect &Value);
    TRect FormatRect() const;
    TNotifyEvent OnChange;

protected:
    void Dispatch(TMessage &Message) override;
    void DefaultHandler(TMessage &Message) override;
    QWidget *CreateWidget(QWidget *ParentWidget, const TCreateParams &Params) override;
    void UpdateWidget() override;
    QString GetText() const override;
    void SetTextValue(const QString &Value) override;
    // The edit's text changed (typing or code): the class library fires OnChange for both.
    virtual void Change();
    virtual void DoTextEdited();
    void CMEnter(TMessage &Message) override;
    void CreateParams(TCreateParams &Params) override;
    // Whether the text kept beside the selection leaves no room under MaxLength for one more typed character.
    bool LimitReached() const;
    // The start of Text that MaxLength leaves room for beside Kept characters of the edit's text: what a paste, a
    // drop or an input method's commit takes (all of it without a limit).
    QString TextThatFits(const QString &Text, Integer Kept) const;
    // Keeps the text short of something drawn over the edit's right edge (a spin button), as the window's
    // right margin does: the right side of the formatting rectangle.
    void SetRightMargin(Integer Pixels);

    bool FAutoSelect = true;
    TBorderStyle FBorderStyle = bsSingle;
    TEditCharCase FCharCase = ecNormal;
    Integer FMaxLength = 0;
    QChar FPasswordChar;
    bool FReadOnly = false;
    bool FModified = false;
    bool FSettingText = false;
    Integer FSelStart = 0;
    Integer FSelLength = 0;

private:
    void ApplyCaret();
    // A text set by code that is wider than the edit shows in smaller type, the largest in which it fits, down to
    // three fifths of the edit's; where even that is too wide, its start shows. Scrolled to its end, a figure would
    // show its tail and read as another figure. The edit's own type is back while the user edits.
    void FitTextToRoom();
    // Whether the text shown was set by code and the user is not editing it: only then it may be set smaller.
    bool FFitText = false;
    bool FCaretVisible = true;
    Integer FCaretWidth = 0;
    // Text put into a multi-line window by code, which is no change by the user.
    bool FSettingWidgetText = false;
    // What the formatting rectangle leaves free at each side of the client area.
    TRect FTextMargins;
};

class TEdit : public TCustomEdit
{
public:
    explicit TEdit(TComponent *AOwner) : TCustomEdit(AOwner) {}
};

// A multi-line edit over QPlainTextEdit.
class TCustomMemo : public TCustomEdit
{
public:
    explicit TCustomMemo(TComponent *AOwner);
    ~TCustomMemo() override;
    TStrings *Lines();
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value) { FWordWrap = Value; }

protected:
    QWidget *CreateWidget(QWidget *ParentWidget, const TCreateParams &Params) override;
    void UpdateWidget() override;
    QString GetText() const override;
    void SetTextValue(const QString &Value) override;
    void Dispatch(TMessage &Message) override;

private:
    std::unique_ptr<TStringList> FLines;
    bool FWordWrap = true;
};

class TMemo : public TCustomMemo
{
public:
    explicit TMemo(TComponent *AOwner) : TCustomMemo(AOwner) {}
};

class TButtonControl : public TWinControl
{
public:
    explicit TButtonControl(TComponent *AOwner);
};

// A push button over QPushButton. Enter clicks the default button and Escape the cancel button of the form
// through the dialog-key path; Qt's own default-button handling is off.
class TButton : public TButtonControl
{
public:
    explicit TButton(TComponent *AOwner);
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    void Click() override;

protected:
    void Dispatch(TMessage &Message) override;
    QWidget *CreateWidget(QWidget *ParentWidget, const TCreateParams &Params) override;
    void UpdateWidget() override;
    bool FDefault = false;
    bool FCancel = false;
    // True for the default button while no other button has the focus, and for a focused button.
    bool FActive = false;
    TModalResult FModalResult = 0;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCustomCheckBox : public TButtonControl
{
public:
    explicit TCustomCheckBox(TComponent *AOwner);
    bool Checked() const { return FState == cbChecked; }
    void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState Value);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
    TLeftRight Alignment() const { return FAlignment; }
    void SetAlignment(TLeftRight Value) { FAlignment = Value; }

protected:
    void Dispatch(TMessage &Message) override;
    QWidget *CreateWidget(QWidget *ParentWidget, const TCreateParams &Params) override;
    void UpdateWidget() override;
    // A user toggle: next state, then OnClick.
    virtual void Toggle();

private:
    TCheckBoxState FState = cbUnchecked;
    bool FAllowGrayed = false;
    TLeftRight FAlignment = lrRight;
};

class TCheckBox : public TCustomCheckBox
{
public:
    explicit TCheckBox(TComponent *AOwner) : TCustomCheckBox(AOwner) {}
};

class TRadioButton : public TButtonControl
{
public:
    explicit TRadioButton(TComponent *AOwner);
    bool Checked() const { return FChecked; }
    // Checking one button unchecks its siblings; OnClick fires when it becomes checked.
    void SetChecked(bool Value);
    TLeftRight Alignment() const { return FAlignment; }
    void SetAlignment(TLeftRight Value) { FAlignment = Value; }

protected:
    void Dispatch(TMessage &Message) override;
    QWidget *CreateWidget(QWidget *ParentWidget, const TCreateParams &Params) override;
    void UpdateWidget() override;

private:
    bool FChecked = false;
    TLeftRight FAlignment = lrRight;
};

class TCustomGroupBox : public TCustomControl
{
public:
    explicit TCustomGroupBox(TComponent *AOwner);

protected:
    void AdjustClientRect(TRect &Rect) override;
    void Paint() override;
    void Dispatch(TMessage &Message) override;
};

class TGroupBox : public TCustomGroupBox
{
public:
    explicit TGroupBox(TComponent *AOwner) : TCustomGroupBox(AOwner) {}
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// A combo box over QComboBox. OnChange fires for typing and for a choice from the list, not when code sets
// ItemIndex or Text.
class TCustomComboBox : public TWinControl
{
public:
    explicit TCustomComboBox(TComponent *AOwner);
    ~TCustomComboBox() override;
    TStrings *Items() const { return FItems.get(); }
    Integer ItemIndex() const;
    void SetItemIndex(Integer Value);
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value);
    Integer DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(Integer Value) { FDropDownCount = Value; }
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    Integer MaxLength() const { return FMaxLength; }
    void SetMaxLength(Integer Value) { FMaxLength = Value; }
    bool DroppedDown() const;
    void SetDroppedDown(bool Value);
    void Clear();
    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;

protected:
    void Dispatch(TMessage &Message) override;
    QWidget *CreateWidget(QWidget *ParentWidget, const TCreateParams &Params) override;
    void UpdateWidget() override;
    void DefaultHandler(TMessage &Message) override;
    QString GetText() const override;
    void SetTextValue(const QString &Value) override;
    virtual void Change();
    virtual void DropDown();

private:
    // The user chose an item from the list.
    void Select(Integer Index);
    void ItemsChanged();
    std::unique_ptr<TStringList> FItems;
    TComboBoxStyle FStyle = csDropDown;
    Integer FDropDownCount = 8;
    bool FSorted = false;
    Integer FMaxLength = 0;
    Integer FItemIndex = -1;
    bool FUpdating = false;
};

class TComboBox : public TCustomComboBox
{
public:
    explicit TComboBox(TComponent *AOwner) : TCustomComboBox(AOwner) {}
};

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

// A list box over QListWidget.
class TCustomListBox : public TWinControl
{
public:
    explicit TCustomListBox(TComponent *AOwner);
    ~TCustomListBox() override;
    TStrings *Items() const { return FItems.get(); }
    Integer ItemIndex() const;
    void SetItemIndex(Integer Value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    bool Selected(Integer Index) const;
    void SetSelected(Integer Index, bool Value);
    Integer SelCount() const;
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    Integer TopIndex() const;
    void SetTopIndex(Integer Value);
    Integer ItemHeight() const { return FItemHeight; }
    void SetItemHeight(Integer Value) { FItemHeight = Value; }
    void Clear();
    Integer ItemAtPos(TPoint Pos, bool Existing) const;

protected:
    void Dispatch(TMessage &Message) override;
    // The list's single border: the sunken client edge.
    void CreateParams(TCreateParams &Params) override;
    QWidget *CreateWidget(QWidget *ParentWidget, const TCreateParams &Params) override;
    void UpdateWidget() override;

private:
    void ItemsChanged();
    std::unique_ptr<TStringList> FItems;
    bool FMultiSelect = false;
    bool FSorted = false;
    Integer FItemHeight = 13;
    Integer FItemIndex = -1;
    std::vector<bool> FSelected;
    bool FUpdating = false;
};

class TListBox : public TCustomListBox
{
public:
    explicit TListBox(TComponent *AOwner) : TCustomListBox(AOwner) {}
};

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using TScrollEvent = std::function<void(TObject *Sender, TScrollCode ScrollCode, Integer &ScrollPos)>;

class TScrollBar : public TWinControl
{
public:
    explicit TScrollBar(TComponent *AOwner);
    TScrollBarKind Kind() const { return FKind; }
    void SetKind(TScrollBarKind Value);
    Integer Min() const { return FMin; }
    Integer Max() const { return FMax; }
    Integer Position() const { return FPosition; }
    void SetMin(Integer Value) { SetParams(FPosition, Value, FMax); }
    void SetMax(Integer Value) { SetParams(FPosition, FMin, Value); }
    void SetPosition(Integer Value) { SetParams(Value, FMin, FMax); }
    void SetParams(Integer APosition, Integer AMin, Integer AMax);
    Integer SmallChange() const { return FSmallChange; }
    void SetSmallChange(Integer Value) { FSmallChange = Value; }
    Integer LargeChange() const { return FLargeChange; }
    void SetLargeChange(Integer Value) { FLargeChange = Value; }
    TNotifyEvent OnChange;
    TScrollEvent OnScroll;

protected:
    QWidget *CreateWidget(QWidget *ParentWidget, const TCreateParams &Params) override;
    void UpdateWidget() override;
    virtual void Change();
    virtual void Scroll(TScrollCode ScrollCode, Integer &ScrollPos);

private:
    TScrollBarKind FKind = sbHorizontal;
    Integer FMin = 0;
    Integer FMax = 100;
    Integer FPosition = 0;
    Integer FSmallChange = 1;
    Integer FLargeChange = 1;
    bool FUpdating = false;
};
