// The lookup controls: the engine that ties a list data set (key values and display texts) to an optional
// data field, the owner-drawn list built on it, and the lookup edit that drops that list under a combo edit
// and completes what the user types from it.
#pragma once

#include "controls/DBUtils.h"
#include "controls/ToolEdit.h"
#include "platform/db/DataSource.h"

#include <memory>
#include <vector>

class TExLookupControl;

// lsDelimited is the style in which the fields delimiter matters: a change of it repaints only
// then.
enum TLookupListStyle { lsFixed, lsDelimited };

using TGetImageEvent = std::function<void(TObject *Sender, bool IsEmpty, TGraphic *&Graphic, Integer &TextMargin)>;

// The link to the data source whose field stores the chosen key.
class TDataSourceLink : public TDataLink
{
public:
    // The control is not owned, and it must call Detach before it goes.
    explicit TDataSourceLink(TExLookupControl *Control) : FDataControl(Control) {}
    void Detach() { FDataControl = nullptr; }

protected:
    void ActiveChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField *Field) override;
    void FocusControl(TField **Field) override;

private:
    TExLookupControl *FDataControl;
};

// The link to the lookup source, the list data set.
class TLookupSourceLink : public TDataLink
{
public:
    explicit TLookupSourceLink(TExLookupControl *Control) : FDataControl(Control) {}
    void Detach() { FDataControl = nullptr; }

protected:
    void ActiveChanged() override;
    void LayoutChanged() override;
    void DataSetChanged() override;

private:
    // Null after Detach; each handler tests it before calling the control.
    TExLookupControl *FDataControl;
};

// ---- TExLookupControl ----

class TExLookupControl : public TCustomControl
{
public:
    explicit TExLookupControl(TComponent *AOwner);
    ~TExLookupControl() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *Value);
    const QString &DataField() const { return FDataField; }
    void SetDataField(const QString &Value);
    // Null in field-lookup mode, where the list runs on an internal source that callers cannot
    // replace.
    TDataSource *LookupSource() const;
    void SetLookupSource(TDataSource *Value);
    // Empty in field-lookup mode: the lookup field names its key there.
    QString LookupField() const { return FFieldLookupMode ? QString() : FLookupField; }
    // Raises a database error in field-lookup mode, as do SetLookupSource and SetLookupDisplay.
    void SetLookupField(const QString &Value);
    const QString &LookupDisplay() const { return FLookupDisplay; }
    void SetLookupDisplay(const QString &Value);
    Integer LookupDisplayIndex() const { return FLookupDisplayIndex; }
    void SetLookupDisplayIndex(Integer Value);
    const QString &DisplayEmpty() const { return FDisplayEmpty; }
    void SetDisplayEmpty(const QString &Value);
    const QString &EmptyValue() const { return FEmptyValue; }
    void SetEmptyValue(const QString &Value);
    TColor EmptyItemColor() const { return FEmptyItemColor; }
    void SetEmptyItemColor(TColor Value);
    bool IndexSwitch() const { return FIndexSwitch; }
    void SetIndexSwitch(bool Value);
    bool IgnoreCase() const { return FIgnoreCase; }
    // Read anew by each FindRecord, so it acts on the next search without a refresh.
    void SetIgnoreCase(bool Value) { FIgnoreCase = Value; }
    Integer ItemHeight() const;
    void SetItemHeight(Integer Value);
    QChar FieldsDelimiter() const { return FFieldsDelimiter; }
    virtual void SetFieldsDelimiter(QChar Value);
    TLookupListStyle ListStyle() const { return FListStyle; }
    virtual void SetListStyle(TLookupListStyle Value);
    bool ReadOnly() const;
    void SetReadOnly(bool Value);

    // The key as text, whatever the type of the key field, since it is read through AsString.
    const QString &KeyValue() const { return FKeyValue; }
    void SetKeyValue(const QString &Value);
    const QString &ShownText() const { return FShownText; }
    void SetShownText(const QString &Value);
    const QString &TypedPrefix() const { return FTypedPrefix; }
    bool ListReady() const { return FListReady; }
    bool InPopup() const { return FInPopup; }
    TField *ShownField() const { return FShownField; }
    TField *KeyFieldRef() const { return FKeyFieldRef; }
    TField *TargetField() const { return FTargetField; }
    const std::vector<TField *> &ShownFields() const { return FShownFields; }
    TLocateObject *Locator() const { return FLocator.get(); }

    // The comparison is with FEmptyValue, so with an empty value of "0" the key "" does not count
    // as empty.
    bool IsEmptyKey(const QString &S) const { return S == FEmptyValue; }
    bool CanChangeValue() const;
    // On success the list data set stands on the record found and FShownText is refreshed; a
    // standard exception during the search does not reach the caller.
    bool FindRecord(TField *Field, const QString &S, bool WholeValue);
    // Moves the list to the record of FKeyValue; false for the empty key and when no record
    // matches.
    bool LocateByKey();
    bool LocateByShownText();
    void RefreshShownText();
    // Changes the control alone: it writes no field and does not call Change().
    void SetKeyValueOnly(const QString &S);
    // The way a user's choice is taken: S is written to the target field if there is one, and
    // Click reports the choice.
    void ChooseKey(const QString &S);
    // A record whose display text starts with S (ignoring case by default) becomes the chosen one; S becomes the
    // start of its display text, in the record's own letter case.
    bool FindByPrefix(QString &S);
    // The width that shows every display field whole, capped by the screen that holds the control's editor.
    Integer NaturalListWidth() const;
    // Incremental search: every typed key of the list.
    void HandleTypedKey(QChar Key);

    // Called by Change(), which SetKeyValue and SetShownText reach when they keep the value here;
    // a choice made by ChooseKey is reported by Click.
    TNotifyEvent OnChange;
    // The handler may leave Graphic null for no image; it starts with null and a margin of 0.
    TGetImageEvent OnGetImage;

protected:
    // The links forward data set events to protected handlers and read FDataFieldRef, so they need
    // this access.
    friend class TDataSourceLink;
    friend class TLookupSourceLink;

    void Notification(TComponent *AComponent, TOperation Operation) override;
    void Dispatch(TMessage &Message) override;
    // Runs after FKeyValue has changed, and not when the same key is set again.
    virtual void AfterKeyValueChange() {}
    virtual void AfterShownTextChange() {}
    // An override has to call this one, as the field pointers it resolves are private to this
    // class.
    virtual void LookupSourceActiveChanged();
    virtual void LookupSourceDataChanged() {}
    virtual TGraphic *GetRowImage(bool IsEmpty, Integer &TextMargin);
    // OnGetImage asked with Sender as the one that wants the image.
    TGraphic *AskRowImage(TObject *Sender, bool IsEmpty, Integer &TextMargin);
    virtual void EmptyTextChanged(const QString &) {}
    virtual void ChooseEmpty();
    virtual void Change();
    // The font changed: rows take the new character height.
    virtual void FontChanged() {}

    void DataLinkActiveChanged();
    void CheckDataLinkActiveChanged();
    void DataLinkRecordChanged(TField *Field);
    void CheckNotCircular() const;
    void CheckNotFieldLookup() const;
    // The row for "nothing chosen" exists only when there is a text to show in it.
    bool EmptyRowVisible() const { return !FDisplayEmpty.isEmpty(); }
    Integer CharHeight() const { return FontMetrics().Height; }
    TDataSet *ListDataSet() const { return FListSourceLink->DataSet(); }
    TLookupSourceLink *ListLink() const { return FListSourceLink.get(); }
    TDataSourceLink *FieldLink() const { return FFieldLink.get(); }

    QString FKeyValue;
    // Taken from FShownField of the list's current record; a text set without a match is kept here
    // as given.
    QString FShownText;
    // Letters already matched, in the record's own case; a key that finds nothing is not added.
    QString FTypedPrefix;
    // True only while the key and display fields are resolved; CanChangeValue refuses without it.
    bool FListReady = false;
    // In a popup the typed prefix does not expire by time, and the natural width is capped by the
    // owner's screen.
    bool FInPopup = false;
    bool FHasFocus = false;

private:
    void SetFieldLookupMode(bool Value);

    // Declared before the links, so it is destroyed after them; FListSourceLink points at it in
    // field-lookup mode.
    std::unique_ptr<TDataSource> FLookupFieldSource;
    std::unique_ptr<TDataSourceLink> FFieldLink;
    std::unique_ptr<TLookupSourceLink> FListSourceLink;
    QString FDataField;
    QString FLookupField;
    QString FLookupDisplay;
    Integer FLookupDisplayIndex = 0;
    // The TField pointers here belong to the data sets; they are looked up again when a link
    // reports a change of state or layout.
    TField *FDataFieldRef = nullptr;
    // The field that takes the chosen key: FDataFieldRef itself, or its key field in field-lookup
    // mode.
    TField *FTargetField = nullptr;
    TField *FKeyFieldRef = nullptr;
    // Also a member of FShownFields while the list is ready.
    TField *FShownField = nullptr;
    std::vector<TField *> FShownFields;
    QString FDisplayEmpty;
    QString FEmptyValue;
    TColor FEmptyItemColor = clWindow;
    std::unique_ptr<TLocateObject> FLocator;
    bool FIndexSwitch = true;
    bool FIgnoreCase = true;
    // 0 stands for no height of its own: rows then take the character height.
    Integer FItemHeight = 0;
    QChar FFieldsDelimiter = QLatin1Char(',');
    TLookupListStyle FListStyle = lsFixed;
    // While set, the lookup field decides the list source and the key field, and leaving the mode
    // clears FLookupField.
    bool FFieldLookupMode = false;
};

// ---- TExDBLookupList ----

class TExDBLookupList : public TExLookupControl
{
public:
    explicit TExDBLookupList(TComponent *AOwner);
    ~TExDBLookupList() override;

    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    Integer VisibleRows() const { return FVisibleRows; }
    // Rows that fit, 1 to 50; the height follows.
    void SetRowCount(Integer Value);
    Integer ActiveRow() const { return FActiveRow; }
    Integer BufferedRows() const { return FBufferedRows; }
    bool HasSelection() const { return FHasSelection; }
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

protected:
    void CreateParams(TCreateParams &Params) override;
    void CreateWnd() override;
    void Loaded() override;
    void Dispatch(TMessage &Message) override;
    void Paint() override;
    void KeyDown(Word &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

    void LookupSourceActiveChanged() override;
    void LookupSourceDataChanged() override;
    // This and the next one fill the engine's empty hooks; SetKeyValueOnly and SetShownText call
    // them after the new value is stored.
    void AfterKeyValueChange() override;
    void AfterShownTextChange() override;
    // Called while DisplayEmpty() still returns the old text, so the new one has to be taken from
    // NewText.
    void EmptyTextChanged(const QString &NewText) override;
    void FontChanged() override;
    virtual void DrawRowText(TCanvas *Canvas, const TRect &Rect, bool Selected, bool IsEmpty);

    void ChooseRowAt(Integer X, Integer Y);
    void ChooseCurrentRow();
    bool Selecting() const { return FSelecting; }

private:
    Integer BorderHeight() const;
    void ApplyRowCount(Integer Rows);
    void UpdateBufferCount();
    void UpdateScrollBar();
    void Scroll(Word Code, Integer Position);
    void StopTracking();
    void TrackScroll(Integer Y);
    void TimerScroll();
    // The buffer row holding the chosen key, -1 when it is not among the buffered records.
    Integer BufferedRowOfKey() const;
    void DrawRowImage(TCanvas *Canvas, TGraphic *Image, const TRect &Cell);

    Integer FActiveRow = 0;
    Integer FBufferedRows = 0;
    Integer FVisibleRows = 0;
    TBorderStyle FBorderStyle = bsSingle;
    bool FHasSelection = false;
    bool FMouseTracking = false;
    bool FScrollTimerOn = false;
    bool FSelecting = false;
    bool FEmptyRowChosen = false;
    Integer FTrackY = 0;
};

// ---- Drop-down list and lookup edit ----

// The list as a drop-down: a bordered top-level window that never takes the focus.
class TExPopupDataList : public TExDBLookupList
{
public:
    explicit TExPopupDataList(TComponent *AOwner);

protected:
    void CreateParams(TCreateParams &Params) override;
    void Dispatch(TMessage &Message) override;
};

class TExLookupEdit;

class TPopupDataWindow : public TExPopupDataList
{
public:
    explicit TPopupDataWindow(TComponent *AOwner);

    TWinControl *Editor() const { return FEditor; }
    virtual void CloseUp(bool Accept);
    void Show(TPoint Origin) { ShowPopupWindow(this, Origin); }
    // The free function is called here, not the member of the same name in TExLookupEdit, which
    // takes no argument.
    void Hide() { HidePopupWindow(this); }
    void RepaintEditor() { RepaintPopupEditor(FEditor); }
    // ChooseKey and ChooseEmpty end with Click, so a completed choice in the list arrives here.
    void Click() override;

    TPopupCloseEvent OnClose;

protected:
    friend class TExLookupEdit;
    TGraphic *GetRowImage(bool IsEmpty, Integer &TextMargin) override;
    void AfterShownTextChange() override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    // Has no default value, so the constructor must set it before Editor() or RepaintEditor() is
    // used.
    TWinControl *FEditor;
};

// The edit keeps no lookup source, fields or list style of its own: it passes them to the
// drop-down list, whose engine resolves the fields and searches.
class TExLookupEdit : public TCustomComboEdit
{
public:
    explicit TExLookupEdit(TComponent *AOwner);
    ~TExLookupEdit() override;

    // The key of the record whose display text equals the edit's text (ignoring case by default), or the
    // empty value when none does.
    QString GetKeyValue();

    Integer DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(Integer Value);
    Integer DropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(Integer Value) { FDropDownWidth = Value; }
    bool PopupOnlyLocate() const { return FPopupOnlyLocate; }
    void SetPopupOnlyLocate(bool Value) { FPopupOnlyLocate = Value; }

    // This and the forwarding calls below dereference the list, so FList must be set before one of
    // them is used.
    TDataSource *LookupSource() const { return List()->LookupSource(); }
    void SetLookupSource(TDataSource *Value) { List()->SetLookupSource(Value); }
    QString LookupField() const { return List()->LookupField(); }
    void SetLookupField(const QString &Value) { List()->SetLookupField(Value); }
    QString LookupDisplay() const { return List()->LookupDisplay(); }
    void SetLookupDisplay(const QString &Value) { List()->SetLookupDisplay(Value); }
    Integer LookupDisplayIndex() const { return List()->LookupDisplayIndex(); }
    void SetLookupDisplayIndex(Integer Value) { List()->SetLookupDisplayIndex(Value); }
    TLookupListStyle ListStyle() const { return List()->ListStyle(); }
    void SetListStyle(TLookupListStyle Value) { List()->SetListStyle(Value); }
    QChar FieldsDelimiter() const { return List()->FieldsDelimiter(); }
    void SetFieldsDelimiter(QChar Value) { List()->SetFieldsDelimiter(Value); }
    // The list has one handler only, so a new one replaces the former.
    void SetOnGetImage(const TGetImageEvent &Value) { List()->OnGetImage = Value; }
    // The drop-down list.
    TPopupDataWindow *List() const { return FList; }

    TNotifyEvent OnCloseUp;
    TNotifyEvent OnDropDown;

protected:
    friend class TPopupDataWindow;

    void OpenPopup(bool LockText) override;
    void ShowPopupAt(TPoint Origin) override;
    void HidePopupWindow() override;
    bool ConfirmPopupValue(Variant &Value) override;
    void SetPopupWindowValue(const Variant &Value) override;
    Variant GetPopupWindowValue() override;
    void EditTextChanged() override;
    void Change() override;
    void KeyDown(Word &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;

    bool Completing() const { return FCompleting; }

private:
    void Complete();

    TPopupDataWindow *FList = nullptr;
    bool FCompleting = false;
    bool FSkipCompletion = false;
    Integer FDropDownCount = 8;
    Integer FDropDownWidth = 0;
    bool FPopupOnlyLocate = true;
};
