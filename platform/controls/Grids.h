// Grids of the class library: the cell grid base (TCustomGrid) with fixed rows and columns, grid lines, the
// current cell and selection, keyboard and mouse moves and scrolling; the owner-drawn grid (TDrawGrid) and the
// grid of texts (TStringGrid).
#pragma once

#include "platform/controls/Controls.h"
#include "platform/controls/GridAxis.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/Exceptions.h"

#include <map>
#include <utility>
#include <vector>

enum TGridOption {
    goFixedVertLine,
    goFixedHorzLine,
    goVertLine,
    goHorzLine,
    goRangeSelect,
    goDrawFocusSelected,
    goRowSizing,
    goColSizing,
    goRowMoving,
    goColMoving,
    goEditing,
    goTabs,
    goRowSelect,
    goAlwaysShowEditor,
    goThumbTracking,
};
using TGridOptions = TEnumSet<TGridOption>;

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TEnumSet<TGridDrawStateItem>;

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

KB_DECLARE_EXCEPTION(EInvalidGridOperation, Exception)

struct TGridCoord
{
    Integer X = 0;
    Integer Y = 0;
    friend bool operator==(const TGridCoord &, const TGridCoord &) = default;
};

// Cells from (Left, Top) to (Right, Bottom), both included.
struct TGridRect
{
    Integer Left = 0;
    Integer Top = 0;
    Integer Right = 0;
    Integer Bottom = 0;
    friend bool operator==(const TGridRect &, const TGridRect &) = default;
};

class TCustomGrid;

// The edit that the grid lays over its current cell while a cell is edited (goEditing).
class TInplaceEdit : public TCustomEdit
{
public:
    explicit TInplaceEdit(TCustomGrid *AGrid);
    TCustomGrid *Grid() const { return FGrid; }

protected:
    void Dispatch(TMessage &Message) override;
    void KeyDown(Word &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;
    void DoExit() override;

private:
    TCustomGrid *FGrid;
};

class TCustomGrid : public TCustomControl
{
public:
    explicit TCustomGrid(TComponent *AOwner);

    Integer ColCount() const { return FColCount; }
    void SetColCount(Integer Value);
    Integer RowCount() const { return FRowCount; }
    void SetRowCount(Integer Value);
    Integer FixedCols() const { return FFixedCols; }
    void SetFixedCols(Integer Value);
    Integer FixedRows() const { return FFixedRows; }
    void SetFixedRows(Integer Value);
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor Value);
    Integer DefaultColWidth() const { return FDefaultColWidth; }
    // Setting a default width (height) drops the widths (heights) set for single columns (rows).
    void SetDefaultColWidth(Integer Value);
    Integer DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(Integer Value);
    Integer ColWidths(Integer Index) const;
    void SetColWidths(Integer Index, Integer Value);
    Integer RowHeights(Integer Index) const;
    void SetRowHeights(Integer Index, Integer Value);
    Integer GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(Integer Value);
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions Value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool Value) { FDefaultDrawing = Value; }

    // The current cell; setting it moves there as the user would (SelectCell, Click).
    Integer Col() const { return FCurrent.X; }
    void SetCol(Integer Value);
    Integer Row() const { return FCurrent.Y; }
    void SetRow(Integer Value);
    Integer LeftCol() const { return FTopLeft.X; }
    void SetLeftCol(Integer Value);
    Integer TopRow() const { return FTopLeft.Y; }
    void SetTopRow(Integer Value);
    Integer VisibleColCount() const;
    Integer VisibleRowCount() const;
    TGridRect Selection() const;
    void SetSelection(const TGridRect &Value);

    // The rectangle of a cell in client co-ordinates; empty when it is scrolled out of view.
    TRect CellRect(Integer ACol, Integer ARow) const;
    // The cell under a client point; -1 for both when there is none.
    TGridCoord MouseCoord(Integer X, Integer Y) const;
    void MouseToCell(Integer X, Integer Y, Integer &ACol, Integer &ARow) const;

    // Cell editing: while the editor shows, the current cell's text is edited in place; hiding it writes the
    // text back (SetEditText) when it changed, Escape puts the old text back instead.
    bool EditorMode() const { return FInplaceEdit != nullptr && FInplaceEdit->Visible(); }
    void SetEditorMode(bool Value);
    TInplaceEdit *InplaceEditor() const { return FInplaceEdit; }

protected:
    void CreateParams(TCreateParams &Params) override;
    void Dispatch(TMessage &Message) override;
    void Paint() override;
    void KeyDown(Word &Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

    // Draws one cell; the canvas is already filled with the cell's colour when DefaultDrawing is on.
    virtual void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) = 0;
    // Writes a cell's text DX, DY inside the cell with the canvas's font, clipped to the cell. A right-aligned text
    // (a figure) is never cut: one too wide for the cell is set smaller until it fits, and where even the smallest
    // size does not fit, the cell shows a row of "#", so that no cell shows a different figure. A centred text too
    // wide is set smaller as far as that goes.
    void WriteCellText(TRect ARect, Integer DX, Integer DY, const QString &Text, TAlignment Alignment);
    // Whether the cell may become the current one.
    virtual bool SelectCell(Integer ACol, Integer ARow);
    virtual void TopLeftChanged() {}
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    virtual void SizeChanged(Integer /*OldColCount*/, Integer /*OldRowCount*/) {}
    void KeyPress(QChar &Key) override;
    // The text the editor starts with, and where an edited text goes.
    virtual QString GetEditText(Integer ACol, Integer ARow);
    virtual void SetEditText(Integer ACol, Integer ARow, const QString &Value);
    virtual bool CanEditShow() const;
    void ShowEditor();
    // Editing starts with the typed character in place of the cell's text.
    void ShowEditorChar(QChar Ch);
    void HideEditor();
    // The editor's text goes to the cell when it differs from what the editor started with.
    void UpdateText();
    // Escape: the editor takes back the cell's text and goes.
    void CancelEdit();

    // Moves the current cell (and the anchor unless a range is being extended), scrolling it into view with Show.
    void MoveColRow(Integer ACol, Integer ARow, bool MoveAnchor, bool Show);
    // The user's move: MoveColRow, then Click.
    void FocusCell(Integer ACol, Integer ARow, bool MoveAnchor);
    void InvalidateCell(Integer ACol, Integer ARow);
    void InvalidateRow(Integer ARow);
    void InvalidateCol(Integer ACol);
    void InvalidateGrid() { Invalidate(); }
    void CalcDrawInfo(TGridDrawInfo &DrawInfo) const;
    TGridCoord CalcCoordFromPoint(Integer X, Integer Y, const TGridDrawInfo &DrawInfo) const;
    // Whether the grid is the control that has (or gets) the keys of its form.
    bool IsActiveControl() const;

private:
    enum TGridState { gsNormal, gsSelecting, gsColSizing };
    // With goColSizing: the column whose right line lies within a few pixels of X in the fixed rows, or -1.
    Integer SizingColumnAt(Integer X, Integer Y) const;
    void Initialize();
    void ChangeSize(Integer NewColCount, Integer NewRowCount);
    void MoveCurrent(Integer ACol, Integer ARow, bool MoveAnchor, bool Show);
    void MoveAnchor(const TGridCoord &NewAnchor);
    void MoveTopLeft(Integer ALeft, Integer ATop);
    void ClampInView(const TGridCoord &Coord);
    void SelectionMoved(const TGridRect &OldSel);
    void InvalidateRect(const TGridRect &ARect);
    TRect BoxRect(const TGridRect &GridRect) const;
    void UpdateScrollRange();
    void UpdateScrollPos();
    void ModifyScrollBar(Integer ScrollBar, Word ScrollCode, Integer Pos);
    void DrawLines(const TGridDrawInfo &DrawInfo, bool DoHorz, bool DoVert, Integer ACol, Integer ARow, TRect Bounds,
                   TColor OnColor, TColor OffColor);
    void DrawCells(const TGridDrawInfo &DrawInfo, Integer ACol, Integer ARow, TRect Area, TColor AColor,
                   TGridDrawState IncludeDrawState);

    Integer FColCount = 5;
    Integer FRowCount = 5;
    Integer FFixedCols = 1;
    Integer FFixedRows = 1;
    TColor FFixedColor = clBtnFace;
    Integer FDefaultColWidth = 64;
    Integer FDefaultRowHeight = 24;
    std::vector<Integer> FColWidths;
    std::vector<Integer> FRowHeights;
    Integer FGridLineWidth = 1;
    TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    TScrollStyle FScrollBars = ssBoth;
    TBorderStyle FBorderStyle = bsSingle;
    bool FDefaultDrawing = true;
    TGridCoord FCurrent;
    TGridCoord FAnchor;
    TGridCoord FTopLeft;
    TGridState FGridState = gsNormal;
    bool FUpdatingScrollRange = false;
    // While a column is sized: its number and the client X of its left edge; the cursor to put back.
    Integer FSizingIndex = -1;
    Integer FSizingLeft = 0;
    TCursor FCursorBeforeSizing = crDefault;
    bool FSizingCursorShown = false;
    TInplaceEdit *FInplaceEdit = nullptr;
    // The text the editor started with, so that an unchanged cell is not written.
    QString FEditStartText;
    bool FHidingEditor = false;
    void PlaceEditor();

    friend class TInplaceEdit;
};

using TDrawCellEvent =
    std::function<void(TObject *Sender, Integer ACol, Integer ARow, TRect Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject *Sender, Integer ACol, Integer ARow, bool &CanSelect)>;
using TGetEditEvent = std::function<void(TObject *Sender, Integer ACol, Integer ARow, QString &Value)>;
using TSetEditEvent = std::function<void(TObject *Sender, Integer ACol, Integer ARow, const QString &Value)>;

class TDrawGrid : public TCustomGrid
{
public:
    explicit TDrawGrid(TComponent *AOwner) : TCustomGrid(AOwner) {}
    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TNotifyEvent OnTopLeftChanged;
    TGetEditEvent OnGetEditText;
    TSetEditEvent OnSetEditText;

protected:
    void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) override;
    bool SelectCell(Integer ACol, Integer ARow) override;
    void TopLeftChanged() override;
    QString GetEditText(Integer ACol, Integer ARow) override;
    void SetEditText(Integer ACol, Integer ARow, const QString &Value) override;
};

class TStringGrid : public TDrawGrid
{
public:
    explicit TStringGrid(TComponent *AOwner) : TDrawGrid(AOwner) {}
    QString Cells(Integer ACol, Integer ARow) const;
    void SetCells(Integer ACol, Integer ARow, const QString &Value);

protected:
    void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) override;
    QString GetEditText(Integer ACol, Integer ARow) override;
    void SetEditText(Integer ACol, Integer ARow, const QString &Value) override;

private:
    std::map<std::pair<Integer, Integer>, QString> FCells;
};
