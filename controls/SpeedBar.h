// The tool panel that carries a window's command buttons: named sections of items, each item owning the
// speed button it places on the bar, a grid for the buttons, orientation and a stored layout.
#pragma once

#include "controls/ExCtrls.h"
#include "controls/SpeedBarGeometry.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/rtl/IniFiles.h"

#include <functional>
#include <vector>

class TSpeedBar;
class TSpeedItem;
class TFormPlacement;
class TIniLink;

KB_DECLARE_EXCEPTION(ESpeedbarError, Exception)

enum TBarPosition : Byte { bpAuto, bpCustom };

enum TBarOrientation : Byte { boHorizontal, boVertical };

enum TBoundLine { blTop, blBottom, blLeft, blRight };
using TBoundLines = TEnumSet<TBoundLine>;

enum TSpeedbarOption { sbAllowDrag, sbAllowResize, sbFlatBtns, sbGrayedBtns, sbTransparentBtns, sbStretchBitmap };
using TSpeedbarOptions = TEnumSet<TSpeedbarOption>;

using TApplyAlignEvent = std::function<void(TObject *Sender, TAlign Align, bool &Apply)>;

// The notice a customize window gets (WParam what happened, LParam the bar or the item concerned).
constexpr Cardinal CM_SPEEDBARCHANGED = 0xB050;
enum TSpeedbarNotice : WPARAM {
    sbnBarChanged = 0,
    sbnBarDestroyed = 1,
    sbnItemMoved = 2,
    sbnSizeChanged = 3,
};

// The floating face of a speed-bar button dragged in customize mode: a borderless pop-up that never takes the
// focus or the mouse.
class TBtnControl : public TCustomControl
{
public:
    explicit TBtnControl(TComponent *AOwner);
    void AssignSpeedItem(TSpeedItem *Item);
    // Shown top-most at Rect's top-left without being activated (sized by Rect only while it has no size).
    void Activate(const TRect &Rect);
    void ReleaseImage();

    TButtonImage &Image() { return FImage; }
    Integer Spacing() const { return FSpacing; }
    Integer Margin() const { return FMargin; }
    TButtonLayout Layout() const { return FLayout; }
    Integer ImageIndex() const { return FImageIndex; }
    TImageList *Images() const { return FImages; }

protected:
    void CreateParams(TCreateParams &Params) override;
    void Dispatch(TMessage &Message) override;
    void Paint() override;

private:
    TButtonImage FImage;
    Integer FSpacing = 1;
    Integer FMargin = -1;
    TButtonLayout FLayout = blGlyphTop;
    Integer FImageIndex = -1;
    TImageList *FImages = nullptr;
};

// The button an item places on the bar.
class TSpeedbarButton : public TExSpeedButton
{
public:
    explicit TSpeedbarButton(TSpeedItem *AOwner);
    TSpeedItem *Item() const { return FItem; }
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

    // The floating face while the button is dragged in customize mode, else null.
    TBtnControl *DragImage() const { return FDragImage.get(); }

protected:
    void Dispatch(TMessage &Message) override;
    void Paint() override;
    void PaintGlyph(TCanvas *ACanvas, const TRect &ARect, bool DrawMark, TButtonState PaintState) override;
    bool AlwaysRaised() const override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    // Where the dragged face's top-left would be, in the bar's client co-ordinates.
    TPoint DropPoint(Integer X, Integer Y) const;

    TSpeedItem *FItem;
    std::unique_ptr<TBtnControl> FDragImage;
    // The press inside the button: the face keeps that point under the mouse.
    TPoint FGrab;
};

class TSpeedbarSection : public TComponent
{
public:
    explicit TSpeedbarSection(TComponent *AOwner);
    ~TSpeedbarSection() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    Integer Index() const;
    void SetIndex(Integer Value);
    Integer Count() const { return Integer(FItems.size()); }
    TSpeedItem *Items(Integer Index) const { return FItems.at(std::size_t(Index)); }
    TSpeedBar *SpeedBar() const { return FToolbar; }
    // Joining a bar as it is built: the section takes its place in the bar's list.
    void SetParentComponent(TSpeedBar *Value);

private:
    friend class TSpeedBar;
    std::vector<TSpeedItem *> FItems;
    QString FCaption;
    TSpeedBar *FToolbar = nullptr;
};

class TSpeedItem : public TComponent
{
public:
    explicit TSpeedItem(TComponent *AOwner);
    ~TSpeedItem() override;

    void SetName(const QString &NewName) override;

    // The item's description (kept in step with the hint), not the button text.
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool Stored() const { return FStored; }
    void SetStored(bool Value) { FStored = Value; }
    Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    Integer SectionIndex() const { return FSectionIndex; }
    QString SectionName() const;
    void SetSectionName(const QString &Value) { FSectionName = Value; }
    TSpeedBar *SpeedBar() const { return FParent; }
    TSpeedbarButton *Button() const { return FButton; }
    bool Editing() const { return FEditing; }
    void SetEditing(bool Value);

    // Straight through to the button.
    bool AllowAllUp() const { return FButton->AllowAllUp(); }
    void SetAllowAllUp(bool Value) { FButton->SetAllowAllUp(Value); }
    bool AllowTimer() const { return FButton->AllowTimer(); }
    void SetAllowTimer(bool Value) { FButton->SetAllowTimer(Value); }
    QString BtnCaption() const { return FButton->Caption(); }
    void SetBtnCaption(const QString &Value) { FButton->SetCaption(Value); }
    Integer GroupIndex() const { return FButton->GroupIndex(); }
    void SetGroupIndex(Integer Value) { FButton->SetGroupIndex(Value); }
    bool Down() const { return FButton->Down(); }
    void SetDown(bool Value) { FButton->SetDown(Value); }
    TPopupMenu *DropDownMenu() const { return FButton->DropDownMenu(); }
    void SetDropDownMenu(TPopupMenu *Value) { FButton->SetDropDownMenu(Value); }
    TFont *Font() { return FButton->Font(); }
    void SetFont(const TFont &Value) { FButton->SetFont(Value); }
    bool ParentFont() const { return FButton->ParentFont(); }
    void SetParentFont(bool Value) { FButton->SetParentFont(Value); }
    TCursor Cursor() const { return FButton->Cursor(); }
    void SetCursor(TCursor Value) { FButton->SetCursor(Value); }
    TBitmap *Glyph() { return FButton->Glyph(); }
    void SetGlyph(const TBitmap *Value) { FButton->SetGlyph(Value); }
    QString Hint() const { return FButton->Hint(); }
    void SetHint(const QString &Value) { FButton->SetHint(Value); }
    TButtonLayout Layout() const { return FButton->Layout(); }
    void SetLayout(TButtonLayout Value) { FButton->SetLayout(Value); }
    Integer Margin() const { return FButton->Margin(); }
    void SetMargin(Integer Value) { FButton->SetMargin(Value); }
    bool MarkDropDown() const { return FButton->MarkDropDown(); }
    void SetMarkDropDown(bool Value) { FButton->SetMarkDropDown(Value); }
    Integer NumGlyphs() const { return FButton->NumGlyphs(); }
    void SetNumGlyphs(Integer Value) { FButton->SetNumGlyphs(Value); }
    bool ParentShowHint() const { return FButton->ParentShowHint(); }
    void SetParentShowHint(bool Value) { FButton->SetParentShowHint(Value); }
    bool ShowHint() const { return FButton->ShowHint(); }
    void SetShowHint(bool Value) { FButton->SetShowHint(Value); }
    Integer Spacing() const { return FButton->Spacing(); }
    void SetSpacing(Integer Value) { FButton->SetSpacing(Value); }
    // The tag is kept by both, so handlers that look at the clicked button find it too.
    void SetTag(Integer Value)
    {
        TComponent::SetTag(Value);
        FButton->SetTag(Value);
    }
    Integer Left() const { return FButton->Left(); }
    void SetLeft(Integer Value) { FButton->SetLeft(Value); }
    Integer Top() const { return FButton->Top(); }
    void SetTop(Integer Value) { FButton->SetTop(Value); }
    bool WordWrap() const { return FButton->WordWrap(); }
    void SetWordWrap(bool Value) { FButton->SetWordWrap(Value); }

    // The events live in the button, so its click runs the application's handler directly.
    void SetOnClick(TNotifyEvent Value) { FButton->OnClick = std::move(Value); }
    void SetOnDblClick(TNotifyEvent Value) { FButton->OnDblClick = std::move(Value); }
    void SetOnMouseDown(TMouseEvent Value) { FButton->OnMouseDown = std::move(Value); }
    void SetOnMouseMove(TMouseMoveEvent Value) { FButton->OnMouseMove = std::move(Value); }
    void SetOnMouseUp(TMouseEvent Value) { FButton->OnMouseUp = std::move(Value); }
    void SetOnMouseEnter(TNotifyEvent Value) { FButton->OnMouseEnter = std::move(Value); }
    void SetOnMouseLeave(TNotifyEvent Value) { FButton->OnMouseLeave = std::move(Value); }

    void ClickButton() { FButton->Click(); }
    // Joining a bar: while the form is being built the item goes to the section named by SectionName
    // (or the first); afterwards it moves from its old bar to this one.
    void SetParentComponent(TSpeedBar *Value);

private:
    friend class TSpeedBar;
    friend class TSpeedbarSection;
    void ButtonVisibleFromItem();

    QString FCaption;
    bool FEditing = false;
    bool FEnabled = true;
    TSpeedbarButton *FButton = nullptr;
    bool FVisible = false;
    bool FStored = true;
    TSpeedBar *FParent = nullptr;
    Integer FSectionIndex = -1;
    QString FSectionName;
    Integer FImageIndex = -1;
};

class TSpeedBar : public TCustomPanel
{
public:
    explicit TSpeedBar(TComponent *AOwner);
    ~TSpeedBar() override;

    TBoundLines BoundLines() const { return FBoundLines; }
    void SetBoundLines(TBoundLines Value);
    TBarPosition Position() const { return FPosition; }
    void SetPosition(TBarPosition Value) { FPosition = Value; }
    TAlign Align() const { return TCustomPanel::Align(); }
    void SetAlign(TAlign Value);
    TBarOrientation Orientation() const;
    TSpeedbarOptions Options() const { return FOptions; }
    void SetOptions(TSpeedbarOptions Value);
    Integer BtnOffsetHorz() const { return FOffset.X; }
    void SetBtnOffsetHorz(Integer Value)
    {
        FScaleFlags |= 1;
        SetOffset(Value, FOffset.Y);
    }
    Integer BtnOffsetVert() const { return FOffset.Y; }
    void SetBtnOffsetVert(Integer Value)
    {
        FScaleFlags |= 2;
        SetOffset(FOffset.X, Value);
    }
    Integer BtnWidth() const { return FButtonSize.X; }
    void SetBtnWidth(Integer Value) { SetButtonSize(Value, FButtonSize.Y, 4); }
    Integer BtnHeight() const { return FButtonSize.Y; }
    void SetBtnHeight(Integer Value) { SetButtonSize(FButtonSize.X, Value, 8); }
    Integer Version() const { return FVersion; }
    void SetVersion(Integer Value) { FVersion = Value; }
    TPicture *Wallpaper() { return FWallpaper.get(); }
    void SetWallpaper(const TPicture &Value);
    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value);
    TPoint GridSize() const { return FGridSize; }
    TButtonStyle ButtonStyle() const { return FButtonStyle; }
    // The smallest offset that keeps buttons off the border and bevels.
    Integer MinButtonsOffset() const;

    // Sections.
    Integer SectionCount() const { return Integer(FSections.size()); }
    TSpeedbarSection *Sections(Integer Index) const { return FSections.at(std::size_t(Index)); }
    virtual Integer AddSection(TSpeedbarSection *Section);
    Integer SearchSection(const QString &Caption) const;
    Integer NewSection(const QString &Caption);
    void RemoveSection(Integer Index);
    void DeleteSection(Integer Index);
    void ClearSections();

    // Items.
    void AddItem(Integer Section, TSpeedItem *Item);
    void RemoveItem(TSpeedItem *Item);
    // (section, position in it), (-1, -1) when the item is not on the bar.
    TPoint FindItemPos(TSpeedItem *Item) const;
    TSpeedItem *FindItem(const QString &Name) const;
    Integer ItemsCount() const;
    virtual void ForEachItem(const std::function<void(TSpeedItem *)> &Proc) const;

    // The layout in a settings file: section erased and written whole / read back.
    void SaveLayout(TIniFile *Storage, const QString &Section);
    void RestoreLayout(TIniFile *Storage, const QString &Section);
    // Where the bar keeps its layout: the form class name followed by the bar's name, after the root
    // section of the placement ("Root\" or empty).
    QString LayoutSection(const QString &Root) const;
    // The placement whose save and restore also save and restore the layout.
    TFormPlacement *IniStorage() const;
    void SetIniStorage(TFormPlacement *Value);
    virtual void ApplyDefaultFont();

    // Customize mode: while a window is registered, every item is being edited, buttons can be dragged about
    // and off the bar, the bar can be resized, and the window hears of each change (CM_SPEEDBARCHANGED).
    HWND CustomizeWindow() const { return FCustomizeWnd; }
    void SetCustomizeWindow(HWND Value);

    // Dragging the bar to another edge of its parent (mouse co-ordinates are the bar's client ones).
    bool Dragging() const { return FDragging; }
    bool Resizing() const { return FResizing; }
    // The region (numbered as TAlign's edges less one) the point falls into; OnApplyAlign may refuse it.
    Integer GetAlignForPoint(Integer X, Integer Y, bool &Apply);
    // The outline, in screen co-ordinates, of where the bar would land.
    TRect GetDragRect(Integer X, Integer Y);
    TRect DragOutline() const { return FDragRect; }
    bool CheckResize(TShiftState Shift, Integer X, Integer Y);
    // Snaps a button to the grid at (X, Y); false (the item hidden) when that lies off the bar.
    bool MoveItemTo(TSpeedItem *Item, Integer X, Integer Y);

    TApplyAlignEvent OnApplyAlign;
    TNotifyEvent OnCustomize;
    TNotifyEvent OnPosChanged;
    TNotifyEvent OnVisibleChanged;

protected:
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void AlignControls(TControl *AControl, TRect &Rect) override;
    void Paint() override;
    void Dispatch(TMessage &Message) override;
    void ChangeScale(Integer M, Integer D) override;
    virtual void PosChanged();
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    virtual void StartDragging();
    virtual void DragTo(Integer X, Integer Y);
    virtual void EndDragging(Integer X, Integer Y);

private:
    void Notify(TSpeedbarNotice Notice, LPARAM Subject);
    TRect ScreenBounds() const;
    bool EdgeAligned() const { return FAlign == alTop || FAlign == alBottom || FAlign == alLeft || FAlign == alRight; }

    friend class TSpeedItem;
    friend class TSpeedbarSection;
    friend class TSpeedbarButton;

    void SetOrientation(TBarOrientation Value);
    void SetOffset(Integer Horz, Integer Vert);
    void SetButtonSize(Integer Width, Integer Height, Byte ScaleFlag);
    void UpdateGridSize();
    void SetItemParams(TSpeedItem *Item, bool WithBounds);
    void SnapItem(TSpeedItem *Item);
    void ReindexSections();
    void MoveButtons(Integer DeltaX, Integer DeltaY);
    // The link's save and load: only with an owner and while the placement has its storage open.
    void IniSave();
    void IniLoad();
    bool Loading() const { return ComponentState().Contains(csLoading); }
    bool Reading() const { return ComponentState().Contains(csReading); }

    std::vector<TSpeedbarSection *> FSections;
    TBarPosition FPosition = bpAuto;
    TBarOrientation FOrientation = boHorizontal;
    TAlign FAlign = alTop;
    TPoint FButtonSize{24, 23};
    TButtonStyle FButtonStyle = bsNew;
    TPoint FGridSize;
    TPoint FOffset;
    TSpeedbarOptions FOptions{sbAllowDrag, sbGrayedBtns};
    bool FLockPaint = false;
    Integer FVersion = 0;
    std::unique_ptr<TPicture> FWallpaper;
    TBoundLines FBoundLines;
    Byte FScaleFlags = 0;
    // Set when an alNone alignment came in while building a bpAuto bar; Loaded puts it on top.
    bool FOldStreamAlign = false;
    TImageList *FImages = nullptr;
    std::unique_ptr<TIniLink> FIniLink;
    HWND FCustomizeWnd = 0;
    bool FDragging = false;
    bool FResizing = false;
    TPoint FDragStart;
    TRect FDragRect;
    TAlign FDragAlign = alTop;
    // The bar's own cursor, put back after the drag or sizing feedback.
    TCursor FCursorBeforeFeedback = crDefault;
    bool FFeedbackCursor = false;
};
