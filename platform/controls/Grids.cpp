// The cell grid: layout of cells and lines along both axes, painting, the current cell and the selection, moves
// by keys and mouse, and scrolling through the window's scroll bars (range 0..127 as the class library keeps it).
#include "platform/controls/Grids.h"

#include "platform/controls/FontFit.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ErrorTexts.h"

#include <QWidget>

#include <algorithm>

namespace {

// Both scroll bars use this end value whatever the cell count, so positions are scaled. With 1000
// cells to scroll, one step of a dragged thumb stands for about eight cells; the line and page
// codes move by cells and are exact.
constexpr Integer kScrollMax = 127;

// Puts two opposite corners in order, so the current cell may lie on either side of the anchor:
// {3, 5} and {1, 2} give left 1, top 2, right 3, bottom 5.
TGridRect GridRect(TGridCoord a, TGridCoord b)
{
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// The right and bottom edges belong to the rectangle, so a one-cell selection has Left equal to
// Right and Top equal to Bottom.
bool PointInGridRect(Integer col, Integer row, const TGridRect &r)
{
    return col >= r.Left && col <= r.Right && row >= r.Top && row <= r.Bottom;
}

// The lower bound is applied last and wins when the upper one lies below it. With bounds 1 and 5,
// a 9 becomes 5 and a 0 becomes 1.
void Restrict(TGridCoord &coord, Integer minX, Integer minY, Integer maxX, Integer maxY)
{
    coord.X = std::max(minX, std::min(coord.X, maxX));
    coord.Y = std::max(minY, std::min(coord.Y, maxY));
}

} // namespace

// The starting size is the default cell size times the cell counts, without room for lines or a
// border. Initialize comes last because it reads the counts and options.
TCustomGrid::TCustomGrid(TComponent *AOwner) : TCustomControl(AOwner)
{
    FControlStyle = {csCaptureMouse, csOpaque, csDoubleClicks};
    FColor = clWindow;
    FParentColor = false;
    FBrush.SetColor(FColor);
    FTabStop = true;
    FWidth = FColCount * FDefaultColWidth;
    FHeight = FRowCount * FDefaultRowHeight;
    Initialize();
}

// Puts the scroll position, the current cell and the anchor on the first cell after the fixed
// ones. The fields are set directly, so SelectCell is not asked and ClampInView does not run. With
// goRowSelect the anchor goes to the last column, which makes the selection span the row.
void TCustomGrid::Initialize()
{
    FTopLeft = {FFixedCols, FFixedRows};
    FCurrent = FTopLeft;
    FAnchor = FCurrent;
    if (FOptions.Contains(goRowSelect))
        FAnchor.X = FColCount - 1;
}

// The base class fills Params first and the grid adds its flags to that. The scroll bars and the
// border exist as window styles, so a change to either reaches the screen through RecreateWnd.
void TCustomGrid::CreateParams(TCreateParams &Params)
{
    TCustomControl::CreateParams(Params);
    Params.Style |= WS_TABSTOP;
    if (FScrollBars == ssVertical || FScrollBars == ssBoth)
        Params.Style |= WS_VSCROLL;
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
        Params.Style |= WS_HSCROLL;
    if (FBorderStyle == bsSingle) {
        if (FCtl3D)
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            Params.Style |= WS_BORDER;
    }
}

// ---- Sizes ----

Integer TCustomGrid::ColWidths(Integer Index) const
{
    // The vector stays empty until one column gets its own width, and until then the default
    // answers. An index outside the grid also gets the default instead of an error: DrawLines asks
    // for the extent of the cell after the last one when it steps past the end.
    if (Index < 0 || size_t(Index) >= FColWidths.size() || Index >= FColCount)
        return FDefaultColWidth;
    return FColWidths[size_t(Index)];
}

Integer TCustomGrid::RowHeights(Integer Index) const
{
    if (Index < 0 || size_t(Index) >= FRowHeights.size() || Index >= FRowCount)
        return FDefaultRowHeight;
    return FRowHeights[size_t(Index)];
}

// Unlike the reading side, a bad index throws here, because the value would have no column to
// belong to.
void TCustomGrid::SetColWidths(Integer Index, Integer Value)
{
    if (Index < 0 || Index >= FColCount)
        throw EInvalidGridOperation(SGridIndexOutOfRange);
    // The first single width fills the vector for the whole grid, so its size equals FColCount
    // from then on. ChangeSize keeps the two in step; the indexing below relies on it.
    if (FColWidths.empty())
        FColWidths.assign(size_t(FColCount), FDefaultColWidth);
    if (FColWidths[size_t(Index)] == Value)
        return;
    FColWidths[size_t(Index)] = Value;
    ColWidthsChanged();
}

void TCustomGrid::SetRowHeights(Integer Index, Integer Value)
{
    if (Index < 0 || Index >= FRowCount)
        throw EInvalidGridOperation(SGridIndexOutOfRange);
    if (FRowHeights.empty())
        FRowHeights.assign(size_t(FRowCount), FDefaultRowHeight);
    if (FRowHeights[size_t(Index)] == Value)
        return;
    FRowHeights[size_t(Index)] = Value;
    RowHeightsChanged();
}

// New widths change both how far the grid scrolls and where the cells lie, so the range is worked
// out again before the repaint.
void TCustomGrid::ColWidthsChanged()
{
    UpdateScrollRange();
    InvalidateGrid();
}

void TCustomGrid::RowHeightsChanged()
{
    UpdateScrollRange();
    InvalidateGrid();
}

void TCustomGrid::SetDefaultColWidth(Integer Value)
{
    // Single widths are dropped even when Value equals the present default, because columns sized
    // on their own must fall back to it. That is why there is no early return for an equal value.
    FColWidths.clear();
    FDefaultColWidth = Value;
    ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(Integer Value)
{
    FRowHeights.clear();
    FDefaultRowHeight = Value;
    RowHeightsChanged();
}

void TCustomGrid::SetGridLineWidth(Integer Value)
{
    if (FGridLineWidth == Value)
        return;
    FGridLineWidth = Value;
    // The line width counts on both axes. One call is enough, since UpdateScrollRange handles both
    // bars and the whole grid is repainted.
    ColWidthsChanged();
}

void TCustomGrid::SetFixedColor(TColor Value)
{
    if (FFixedColor == Value)
        return;
    FFixedColor = Value;
    InvalidateGrid();
}

void TCustomGrid::SetOptions(TGridOptions Value)
{
    if (FOptions == Value)
        return;
    FOptions = Value;
    // Row selection runs from the current cell to the anchor, so the anchor moves to the last
    // column as soon as the option is on.
    if (FOptions.Contains(goRowSelect)) {
        FCurrent.X = std::min(FCurrent.X, FColCount - 1);
        FAnchor.X = FColCount - 1;
    }
    UpdateScrollRange();
    InvalidateGrid();
}

void TCustomGrid::SetScrollBars(TScrollStyle Value)
{
    if (FScrollBars == Value)
        return;
    FScrollBars = Value;
    // CreateParams turns FScrollBars into window styles, so the window is made anew first. The
    // range is set afterwards, on the new window.
    RecreateWnd();
    UpdateScrollRange();
}

void TCustomGrid::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    RecreateWnd();
}

void TCustomGrid::SetColCount(Integer Value)
{
    if (FColCount == Value)
        return;
    // A grid keeps at least one column. When the new count would leave none to scroll, the fixed
    // count drops first, while FColCount still holds the old value that SetFixedCols checks
    // against. With 5 columns, 2 of them fixed, a count of 2 gives 1 fixed and 1 scrolled column.
    Value = std::max<Integer>(Value, 1);
    if (Value <= FFixedCols)
        SetFixedCols(Value - 1);
    ChangeSize(Value, FRowCount);
    // The anchor marks the right end of a selected row and has to follow the last column when the
    // count changes.
    if (FOptions.Contains(goRowSelect)) {
        FAnchor.X = FColCount - 1;
        InvalidateGrid();
    }
}

void TCustomGrid::SetRowCount(Integer Value)
{
    if (FRowCount == Value)
        return;
    Value = std::max<Integer>(Value, 1);
    if (Value <= FFixedRows)
        SetFixedRows(Value - 1);
    ChangeSize(FColCount, Value);
}

void TCustomGrid::SetFixedCols(Integer Value)
{
    if (FFixedCols == Value)
        return;
    if (Value < 0)
        throw EInvalidGridOperation(SGridIndexOutOfRange);
    // At least one column must stay outside the fixed ones, because Initialize puts the current
    // cell on the column numbered FFixedCols.
    if (Value >= FColCount)
        throw EInvalidGridOperation(SFixedColTooBig);
    FFixedCols = Value;
    // The old scroll position and current cell could now lie among the fixed columns, so both
    // start over, and the selection with them.
    Initialize();
    InvalidateGrid();
}

void TCustomGrid::SetFixedRows(Integer Value)
{
    if (FFixedRows == Value)
        return;
    if (Value < 0)
        throw EInvalidGridOperation(SGridIndexOutOfRange);
    if (Value >= FRowCount)
        throw EInvalidGridOperation(SFixedRowTooBig);
    FFixedRows = Value;
    Initialize();
    InvalidateGrid();
}

// Both counts are stored before anything else, since MoveCurrent and the layout check against the
// fields. The order then is: stored sizes, current cell and anchor, scroll position, repaint and
// range, and last SizeChanged with the old counts, when the grid is consistent again.
void TCustomGrid::ChangeSize(Integer NewColCount, Integer NewRowCount)
{
    const Integer oldColCount = FColCount;
    const Integer oldRowCount = FRowCount;
    FColCount = NewColCount;
    FRowCount = NewRowCount;
    if (FFixedCols > NewColCount)
        FFixedCols = NewColCount - 1;
    if (FFixedRows > NewRowCount)
        FFixedRows = NewRowCount - 1;
    // Columns that remain keep their widths and added ones get the default. An empty vector stays
    // empty, as it already means the default for the whole grid.
    if (!FColWidths.empty())
        FColWidths.resize(size_t(FColCount), FDefaultColWidth);
    if (!FRowHeights.empty())
        FRowHeights.resize(size_t(FRowCount), FDefaultRowHeight);
    // The current cell and the anchor stay inside the grid.
    TGridCoord coord = FCurrent;
    if (coord.Y >= FRowCount)
        coord.Y = FRowCount - 1;
    if (coord.X >= FColCount)
        coord.X = FColCount - 1;
    if (!(coord == FCurrent))
        MoveCurrent(coord.X, coord.Y, true, true);
    // A range selection does not survive this step: an anchor away from the current cell is
    // brought to it, and with goRowSelect it then goes to the last column.
    if (!(FAnchor == coord))
        MoveAnchor(coord);
    // UpdateScrollRange does nothing without a window, so the scroll position is brought inside
    // the new counts here too.
    FTopLeft.X = std::min(FTopLeft.X, FColCount - 1);
    FTopLeft.Y = std::min(FTopLeft.Y, FRowCount - 1);
    InvalidateGrid();
    UpdateScrollRange();
    SizeChanged(oldColCount, oldRowCount);
}

// ---- Layout ----

void TCustomGrid::CalcDrawInfo(TGridDrawInfo &DrawInfo) const
{
    // An axis has one line width for its fixed and its scrolled part. If either option is on, the
    // room is kept in both parts, and DrawLines fills the part whose option is off with the cells'
    // colour.
    auto lineWidth = [this](TGridOptions lineOptions) { return (lineOptions * FOptions).Empty() ? 0 : FGridLineWidth; };
    // The layout is worked out anew at each use and not stored. The extent functions hold a
    // pointer to this grid and read its widths live, so a layout must not outlive the grid, and
    // after a width change its boundaries no longer match its extents.
    DrawInfo.Horz = CalcGridAxis({.CellCount = FColCount,
                                  .FixedCount = FFixedCols,
                                  .FirstCell = FTopLeft.X,
                                  .LineWidth = lineWidth({goFixedVertLine, goVertLine}),
                                  .ClientExtent = ClientWidth(),
                                  .Extent = [this](Integer i) { return ColWidths(i); }});
    DrawInfo.Vert = CalcGridAxis({.CellCount = FRowCount,
                                  .FixedCount = FFixedRows,
                                  .FirstCell = FTopLeft.Y,
                                  .LineWidth = lineWidth({goFixedHorzLine, goHorzLine}),
                                  .ClientExtent = ClientHeight(),
                                  .Extent = [this](Integer i) { return RowHeights(i); }});
}

// The axes are tested apart, so one part of the result can be -1 while the other is a real cell.
// Callers check both or go through MouseCoord.
TGridCoord TCustomGrid::CalcCoordFromPoint(Integer X, Integer Y, const TGridDrawInfo &DrawInfo) const
{
    return {DrawInfo.Horz.CellAt(X), DrawInfo.Vert.CellAt(Y)};
}

TGridCoord TCustomGrid::MouseCoord(Integer X, Integer Y) const
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TGridCoord result = CalcCoordFromPoint(X, Y, info);
    // A point beside the cells on one axis falls on no cell, so both parts become -1 and a caller
    // may test either one.
    if (result.X < 0)
        result.Y = -1;
    else if (result.Y < 0)
        result.X = -1;
    return result;
}

void TCustomGrid::MouseToCell(Integer X, Integer Y, Integer &ACol, Integer &ARow) const
{
    TGridCoord coord = MouseCoord(X, Y);
    ACol = coord.X;
    ARow = coord.Y;
}

// Gives the cells' area without the line after the last one. With 64 pixel columns, 1 pixel lines
// and one fixed column, the first scrolled column spans 65 to 129, and its line lies at 129. When
// one axis shows nothing of the range, the result is empty.
TRect TCustomGrid::BoxRect(const TGridRect &GridRect) const
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TRect r;
    if (!info.Horz.CellSpan(GridRect.Left, GridRect.Right, r.Left, r.Right) ||
        !info.Vert.CellSpan(GridRect.Top, GridRect.Bottom, r.Top, r.Bottom))
        return TRect();
    return r;
}

TRect TCustomGrid::CellRect(Integer ACol, Integer ARow) const
{
    return BoxRect({ACol, ARow, ACol, ARow});
}

Integer TCustomGrid::VisibleColCount() const
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return info.Horz.VisibleCount();
}

Integer TCustomGrid::VisibleRowCount() const
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return info.Vert.VisibleCount();
}

// ---- Current cell, selection and scrolling ----

bool TCustomGrid::IsActiveControl() const
{
    // Inside a form the form's active control decides, which can be this grid even while the
    // window focus is elsewhere. The window focus decides for a grid without a form.
    if (TCustomForm *form = GetParentForm(this))
        return form->ActiveControl() == this;
    return Focused();
}

TGridRect TCustomGrid::Selection() const
{
    return GridRect(FCurrent, FAnchor);
}

// Sets both corners directly: SelectCell is not asked, nothing scrolls and no click follows. The
// bottom right corner becomes the current cell.
void TCustomGrid::SetSelection(const TGridRect &Value)
{
    TGridRect old = Selection();
    FAnchor = {Value.Left, Value.Top};
    FCurrent = {Value.Right, Value.Bottom};
    SelectionMoved(old);
}

bool TCustomGrid::SelectCell(Integer, Integer)
{
    return true;
}

// Moves the current cell, and the anchor with it unless a range is being extended. An index
// outside the grid throws, and a refusal by SelectCell leaves everything as it was, since it is
// asked before the first change. The parameter MoveAnchor hides the method of that name here.
void TCustomGrid::MoveCurrent(Integer ACol, Integer ARow, bool MoveAnchor, bool Show)
{
    if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount)
        throw EInvalidGridOperation(SGridIndexOutOfRange);
    if (!SelectCell(ACol, ARow))
        return;
    // The edited text belongs to the cell being left.
    HideEditor();
    // Taken before the fields change, as SelectionMoved needs the old rectangle to repaint what is
    // no longer selected.
    TGridRect oldSel = Selection();
    TGridCoord oldCurrent = FCurrent;
    FCurrent = {ACol, ARow};
    if (MoveAnchor || !FOptions.Contains(goRangeSelect)) {
        FAnchor = FCurrent;
        if (FOptions.Contains(goRowSelect))
            FAnchor.X = FColCount - 1;
    }
    // With row selection the current cell is held at the first scrolled column, so together with
    // the anchor in the last column it covers the row whichever cell was asked for.
    if (FOptions.Contains(goRowSelect))
        FCurrent.X = FFixedCols;
    // Scrolling comes before the repaint calls, because they turn cells into pixels through the
    // present FTopLeft.
    if (Show)
        ClampInView(FCurrent);
    SelectionMoved(oldSel);
    // SelectionMoved does nothing when the rectangle is unchanged, so the cell left and the cell
    // entered are repainted on their own.
    InvalidateCell(oldCurrent.X, oldCurrent.Y);
    InvalidateCell(ACol, ARow);
    // The editor comes back last, when the current cell and the scroll position are final.
    if (FOptions.Contains(goAlwaysShowEditor) && (Focused() || IsActiveControl()))
        ShowEditor();
}

// Extends a selection by moving the anchor while the current cell stays. This needs goRangeSelect
// without goEditing; otherwise the selection is a single cell or row and the current cell moves
// instead.
void TCustomGrid::MoveAnchor(const TGridCoord &NewAnchor)
{
    if (FOptions.Contains(goRangeSelect) && !FOptions.Contains(goEditing)) {
        TGridRect oldSel = Selection();
        FAnchor = NewAnchor;
        if (FOptions.Contains(goRowSelect))
            FAnchor.X = FColCount - 1;
        ClampInView(NewAnchor);
        SelectionMoved(oldSel);
    } else {
        MoveCurrent(NewAnchor.X, NewAnchor.Y, true, true);
    }
}

void TCustomGrid::MoveColRow(Integer ACol, Integer ARow, bool MoveAnchor, bool Show)
{
    MoveCurrent(ACol, ARow, MoveAnchor, Show);
}

// Moves from the keyboard and through SetCol and SetRow end in a click, just as a selecting mouse
// press does on its release.
void TCustomGrid::FocusCell(Integer ACol, Integer ARow, bool MoveAnchor)
{
    MoveCurrent(ACol, ARow, MoveAnchor, true);
    Click();
}

void TCustomGrid::SetCol(Integer Value)
{
    if (FCurrent.X != Value)
        FocusCell(Value, FCurrent.Y, true);
}

void TCustomGrid::SetRow(Integer Value)
{
    if (FCurrent.Y != Value)
        FocusCell(FCurrent.X, Value, true);
}

void TCustomGrid::SetLeftCol(Integer Value)
{
    if (FTopLeft.X != Value)
        MoveTopLeft(Value, FTopLeft.Y);
}

void TCustomGrid::SetTopRow(Integer Value)
{
    if (FTopLeft.Y != Value)
        MoveTopLeft(FTopLeft.X, Value);
}

// Takes the position as given: ModifyScrollBar and KeyDown bring theirs into range first, and
// ClampInView derives its own from the layout. FTopLeft is stored before the rest, since the
// editor's place and the thumb position depend on it, and TopLeftChanged comes last.
void TCustomGrid::MoveTopLeft(Integer ALeft, Integer ATop)
{
    if (ALeft == FTopLeft.X && ATop == FTopLeft.Y)
        return;
    FTopLeft = {ALeft, ATop};
    if (EditorMode())
        PlaceEditor();
    InvalidateGrid();
    UpdateScrollPos();
    TopLeftChanged();
}

// Scrolls as little as needed to show a cell whole, each axis on its own. Without a window there
// is no client area to fit it into.
void TCustomGrid::ClampInView(const TGridCoord &Coord)
{
    if (!FHandle)
        return;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    if (Coord.X <= info.Horz.LastFullVisibleCell && Coord.Y <= info.Vert.LastFullVisibleCell && Coord.X >= FTopLeft.X &&
        Coord.Y >= FTopLeft.Y)
        return;
    // A cell before the first one shown becomes the first; a cell past the end becomes the last
    // whole one. With 20 pixel rows, 1 pixel lines, one fixed row and 105 pixels of height, going
    // from top row 1 to row 10 makes row 7 the top, and rows 7 to 10 fill the space.
    TGridCoord topLeft = FTopLeft;
    if (Coord.X < FTopLeft.X)
        topLeft.X = Coord.X;
    else if (Coord.X > info.Horz.LastFullVisibleCell)
        topLeft.X = info.Horz.MaxFirstCell(Coord.X);
    if (Coord.Y < FTopLeft.Y)
        topLeft.Y = Coord.Y;
    else if (Coord.Y > info.Vert.LastFullVisibleCell)
        topLeft.Y = info.Vert.MaxFirstCell(Coord.Y);
    MoveTopLeft(topLeft.X, topLeft.Y);
}

// The caller takes OldSel before it changes the current cell or the anchor. Both rectangles are
// repainted, so cells that lose the selection are redrawn as well as those that gain it.
void TCustomGrid::SelectionMoved(const TGridRect &OldSel)
{
    TGridRect sel = Selection();
    if (sel == OldSel)
        return;
    InvalidateRect(OldSel);
    InvalidateRect(sel);
}

void TCustomGrid::InvalidateRect(const TGridRect &ARect)
{
    if (!FWidget)
        return;
    // Cells scrolled out or past the client edge are cut off here, so callers may pass whole rows
    // or columns. An empty result means nothing of the range shows.
    TRect r = BoxRect(ARect);
    if (IsRectEmpty(r))
        return;
    // Lines beside the cells belong to them.
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // BoxRect stops before the last line. A column from 65 to 129 with a 1 pixel line is repainted
    // up to 130.
    r.Right += info.Horz.EffectiveLineWidth;
    r.Bottom += info.Vert.EffectiveLineWidth;
    InvalidateClientRect(r);
}

void TCustomGrid::InvalidateCell(Integer ACol, Integer ARow)
{
    InvalidateRect({ACol, ARow, ACol, ARow});
}

void TCustomGrid::InvalidateRow(Integer ARow)
{
    InvalidateRect({0, ARow, FColCount - 1, ARow});
}

void TCustomGrid::InvalidateCol(Integer ACol)
{
    InvalidateRect({ACol, 0, ACol, FRowCount - 1});
}

// Sets the range of the bars the grid has and pulls the scroll position back when it has become
// too large. It does nothing until the window exists and shows, so CM_SHOWINGCHANGED calls it
// again.
void TCustomGrid::UpdateScrollRange()
{
    if (FScrollBars == ssNone || !FHandle || !Showing() || FUpdatingScrollRange)
        return;
    // Showing or hiding a bar resizes the client area, which comes back here: once is enough.
    FUpdatingScrollRange = true;
    // The steps below write FTopLeft directly, not through MoveTopLeft. Comparing with the old
    // value at the end gives one repaint and one notice, even if both axes moved.
    const TGridCoord oldTopLeft = FTopLeft;
    auto setAxis = [&](Integer bar) {
        // The layout is made afresh for each bar, because setting the previous one may have
        // changed the client size.
        TGridDrawInfo info;
        CalcDrawInfo(info);
        const bool horizontal = bar == SB_HORZ;
        // The axis scrolls when its last cell does not fit with the first scrolled cell in front.
        // With one fixed column and a largest first cell of 4 the range is 0 to 127; with 1 it is
        // 0 to 0, which leaves nothing to scroll.
        const Integer max = (horizontal ? info.Horz : info.Vert).MaxFirstCell();
        const Integer fixed = horizontal ? FFixedCols : FFixedRows;
        SetScrollRange(this, bar, 0, fixed < max ? kScrollMax : 0);
        Integer &current = horizontal ? FTopLeft.X : FTopLeft.Y;
        // A larger window or fewer cells can leave the old position past the end, with empty room
        // after the last cell. It moves back to the largest first cell, but not into the fixed
        // ones.
        if (current > max)
            current = std::max(max, fixed);
    };
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
        setAxis(SB_HORZ);
    if (FScrollBars == ssVertical || FScrollBars == ssBoth)
        setAxis(SB_VERT);
    // The vertical bar may have taken the room the horizontal one was computed with.
    if (FScrollBars == ssBoth)
        setAxis(SB_HORZ);
    FUpdatingScrollRange = false;
    UpdateScrollPos();
    if (!(FTopLeft == oldTopLeft)) {
        InvalidateGrid();
        TopLeftChanged();
    }
}

// Scales the first scrolled cell to the bar. With one fixed cell and a largest first cell of 11,
// cell 1 gives position 0 and cell 11 gives 127.
void TCustomGrid::UpdateScrollPos()
{
    if (!FHandle || FScrollBars == ssNone)
        return;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
        SetScrollPos(this, SB_HORZ, info.Horz.ScrollPos(kScrollMax));
    if (FScrollBars == ssVertical || FScrollBars == ssBoth)
        SetScrollPos(this, SB_VERT, info.Vert.ScrollPos(kScrollMax));
}

void TCustomGrid::ModifyScrollBar(Integer ScrollBar, Word ScrollCode, Integer Pos)
{
    if (!FHandle)
        return;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TGridAxisDrawInfo &axis = ScrollBar == SB_HORZ ? info.Horz : info.Vert;
    TGridCoord topLeft = FTopLeft;
    // Refers to the local copy, so steps may go out of range for a moment. FTopLeft keeps the old
    // position until MoveTopLeft, which compares the two to see whether anything moved.
    Integer &value = ScrollBar == SB_HORZ ? topLeft.X : topLeft.Y;
    switch (ScrollCode) {
    case SB_LINEUP:
        --value;
        break;
    case SB_LINEDOWN:
        ++value;
        break;
    case SB_PAGEUP:
        value -= axis.PageBack();
        break;
    case SB_PAGEDOWN:
        // The last whole cell becomes the first one after the step. If rows 1 to 4 are whole, the
        // distance is 3 and row 4 comes to the top.
        value += axis.PageForward();
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // While the thumb is dragged the grid follows only with goThumbTracking; otherwise the
        // position stays until the thumb is let go. The bar's position is converted back to a cell
        // here.
        if (FOptions.Contains(goThumbTracking) || ScrollCode == SB_THUMBPOSITION)
            value = axis.FirstCellAtScrollPos(Pos, kScrollMax);
        break;
    case SB_BOTTOM:
        value = axis.MaxFirstCell();
        break;
    case SB_TOP:
        value = axis.FixedCellCount;
        break;
    default:
        return;
    }
    // A line or page step may have gone before the first scrolled cell or past the last useful
    // one. At either end the result equals FTopLeft, and MoveTopLeft returns at once.
    Restrict(topLeft, FFixedCols, FFixedRows, info.Horz.MaxFirstCell(), info.Vert.MaxFirstCell());
    MoveTopLeft(topLeft.X, topLeft.Y);
}

// ---- Painting ----

void TCustomGrid::DrawLines(const TGridDrawInfo &DrawInfo, bool DoHorz, bool DoVert, Integer ACol, Integer ARow,
                            TRect Bounds, TColor OnColor, TColor OffColor)
{
    // An area without width or height, such as the fixed part of a grid with no fixed cells, has
    // no lines. The loop below draws before it tests, so it must not start on one.
    if (Bounds.Left == Bounds.Right || Bounds.Top == Bounds.Bottom)
        return;
    TCanvas *c = Canvas();
    // Lines after each cell fill the line width; an option that is off paints them in the cells' colour.
    auto axisLines = [&](const TGridAxisDrawInfo &axis, Integer cell, bool vertical, bool useOnColor) {
        const Integer width = axis.EffectiveLineWidth;
        if (width == 0)
            return;
        c->Brush().SetStyle(bsSolid);
        c->Brush().SetColor(useOnColor ? OnColor : OffColor);
        const Integer startMajor = vertical ? Bounds.Left : Bounds.Top;
        // The line after the last cell still belongs to the area, hence the added width. For one
        // 64 pixel column with bounds 0 to 65, a line is drawn at 64; the next would be at 129,
        // past the stop at 66, and the loop ends.
        const Integer stopMajor = (vertical ? Bounds.Right : Bounds.Bottom) + width;
        const Integer startMinor = vertical ? Bounds.Top : Bounds.Left;
        const Integer stopMinor = vertical ? Bounds.Bottom : Bounds.Right;
        Integer line = startMajor + axis.GetExtent(cell);
        do {
            if (vertical)
                c->FillRect(Rect(line, startMinor, line + width, stopMinor));
            else
                c->FillRect(Rect(startMinor, line, stopMinor, line + width));
            ++cell;
            line += axis.GetExtent(cell) + width;
        } while (line + (width >> 1) <= stopMajor);
    };
    // Where lines cross, those painted last stay on top. When the horizontal ones are off, their
    // background colour goes first, so that it does not cut gaps into the vertical ones; otherwise
    // the horizontal ones come last.
    if (!DoHorz) {
        axisLines(DrawInfo.Vert, ARow, false, DoHorz);
        axisLines(DrawInfo.Horz, ACol, true, DoVert);
    } else {
        axisLines(DrawInfo.Horz, ACol, true, DoVert);
        axisLines(DrawInfo.Vert, ARow, false, DoHorz);
    }
}

// Walks the area from its top left corner, starting at ACol and ARow, and adds extents and line
// widths as CalcGridAxis does. The caller must pass a cell that really starts at that corner.
void TCustomGrid::DrawCells(const TGridDrawInfo &DrawInfo, Integer ACol, Integer ARow, TRect Area, TColor AColor,
                            TGridDrawState IncludeDrawState)
{
    TCanvas *c = Canvas();
    const TRect clip = c->ClipRect();
    const TGridRect sel = Selection();
    const bool active = IsActiveControl();
    const bool fixedLines3D = FCtl3D && (FOptions.Contains(goFixedVertLine) || FOptions.Contains(goFixedHorzLine));
    TRect where;
    where.Top = Area.Top;
    for (Integer row = ARow; where.Top < Area.Bottom && row < FRowCount; ++row) {
        where.Left = Area.Left;
        where.Bottom = where.Top + RowHeights(row);
        for (Integer col = ACol; where.Left < Area.Right && col < FColCount; ++col) {
            where.Right = where.Left + ColWidths(col);
            // Hidden cells and those outside the area being repainted are not drawn, but their
            // extents still count in the steps below, so the cells after them keep their places.
            const bool visible = where.Right > where.Left && where.Left < clip.Right && where.Right > clip.Left &&
                                 where.Top < clip.Bottom && where.Bottom > clip.Top;
            if (visible) {
                TGridDrawState state = IncludeDrawState;
                if (active && row == FCurrent.Y && col == FCurrent.X)
                    state.Include(gdFocused);
                if (PointInGridRect(col, row, sel))
                    state.Include(gdSelected);
                if (FDefaultDrawing) {
                    // The font is set again for each cell, because the highlight colour or the
                    // drawing of the previous cell may have changed it.
                    c->SetFont(FFont);
                    // The focused cell keeps the normal colours inside a selection, so it stands
                    // out. With goDrawFocusSelected or goRowSelect it is highlighted like the
                    // rest.
                    const bool highlight = state.Contains(gdSelected) &&
                                           (!state.Contains(gdFocused) || FOptions.Contains(goDrawFocusSelected) ||
                                            FOptions.Contains(goRowSelect));
                    c->Brush().SetStyle(bsSolid);
                    if (highlight) {
                        c->Brush().SetColor(clHighlight);
                        c->Font().SetColor(clHighlightText);
                    } else {
                        c->Brush().SetColor(AColor);
                    }
                    c->FillRect(where);
                }
                // The cell's content comes after its background and before the raised edge and the
                // focus frame, which therefore stay visible over it.
                DrawCell(col, row, where, state);
                if (FDefaultDrawing && state.Contains(gdFixed) && fixedLines3D) {
                    // The raised edge of a fixed cell; without its line it reaches into the line's room.
                    TRect edge = where;
                    if (!FOptions.Contains(goFixedVertLine))
                        edge.Right += DrawInfo.Horz.EffectiveLineWidth;
                    else if (!FOptions.Contains(goFixedHorzLine))
                        edge.Bottom += DrawInfo.Vert.EffectiveLineWidth;
                    c->Brush().SetStyle(bsSolid);
                    c->Brush().SetColor(clBtnShadow);
                    if (FOptions.Contains(goFixedVertLine))
                        c->FillRect(Rect(edge.Right - 1, edge.Top, edge.Right, edge.Bottom));
                    if (FOptions.Contains(goFixedHorzLine))
                        c->FillRect(Rect(edge.Left, edge.Bottom - 1, edge.Right, edge.Bottom));
                    // The light edges are painted after the dark ones and win at the two corners
                    // they share, top right and bottom left.
                    c->Brush().SetColor(clBtnHighlight);
                    if (FOptions.Contains(goFixedVertLine))
                        c->FillRect(Rect(edge.Left, edge.Top, edge.Left + 1, edge.Bottom));
                    if (FOptions.Contains(goFixedHorzLine))
                        c->FillRect(Rect(edge.Left, edge.Top, edge.Right, edge.Top + 1));
                }
                // With goRowSelect, Paint draws one frame round the whole selection instead. With
                // an editor that is kept open, the frame is left out.
                if (FDefaultDrawing && state.Contains(gdFocused) && !FOptions.Contains(goRowSelect) &&
                    !(FOptions.Contains(goEditing) && FOptions.Contains(goAlwaysShowEditor)))
                    c->DrawFocusRect(where);
            }
            where.Left = where.Right + DrawInfo.Horz.EffectiveLineWidth;
        }
        where.Top = where.Bottom + DrawInfo.Vert.EffectiveLineWidth;
    }
}

void TCustomGrid::Paint()
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TGridAxisDrawInfo &h = info.Horz;
    const TGridAxisDrawInfo &v = info.Vert;
    // Lines go before the cells, because the raised edge of a fixed cell may reach into the room
    // of a line and would be painted over. The four areas are the fixed corner, the fixed rows,
    // the fixed columns and the scrolled cells.
    if (h.EffectiveLineWidth > 0 || v.EffectiveLineWidth > 0) {
        const bool fixedHorz = FOptions.Contains(goFixedHorzLine);
        const bool fixedVert = FOptions.Contains(goFixedVertLine);
        DrawLines(info, fixedHorz, fixedVert, 0, 0, Rect(0, 0, h.FixedBoundary, v.FixedBoundary), clBlack, FFixedColor);
        DrawLines(info, fixedHorz, fixedVert, FTopLeft.X, 0, Rect(h.FixedBoundary, 0, h.GridBoundary, v.FixedBoundary),
                  clBlack, FFixedColor);
        DrawLines(info, fixedHorz, fixedVert, 0, FTopLeft.Y, Rect(0, v.FixedBoundary, h.FixedBoundary, v.GridBoundary),
                  clBlack, FFixedColor);
        DrawLines(info, FOptions.Contains(goHorzLine), FOptions.Contains(goVertLine), FTopLeft.X, FTopLeft.Y,
                  Rect(h.FixedBoundary, v.FixedBoundary, h.GridBoundary, v.GridBoundary), clSilver, FColor);
    }
    DrawCells(info, 0, 0, Rect(0, 0, h.FixedBoundary, v.FixedBoundary), FFixedColor, {gdFixed});
    DrawCells(info, FTopLeft.X, 0, Rect(h.FixedBoundary, 0, h.GridBoundary, v.FixedBoundary), FFixedColor, {gdFixed});
    DrawCells(info, 0, FTopLeft.Y, Rect(0, v.FixedBoundary, h.FixedBoundary, v.GridBoundary), FFixedColor, {gdFixed});
    DrawCells(info, FTopLeft.X, FTopLeft.Y, Rect(h.FixedBoundary, v.FixedBoundary, h.GridBoundary, v.GridBoundary),
              FColor, {});
    TCanvas *c = Canvas();
    if (FOptions.Contains(goRowSelect) && FDefaultDrawing && Focused())
        c->DrawFocusRect(BoxRect(Selection()));
    // What no cell covers takes the grid's colour.
    c->Brush().SetStyle(bsSolid);
    c->Brush().SetColor(FColor);
    // The strip on the right ends where the rows end, and the one below takes the full client
    // width, so the two meet in the corner without overlapping.
    if (h.GridBoundary < h.GridExtent)
        c->FillRect(Rect(h.GridBoundary, 0, h.GridExtent, v.GridBoundary));
    if (v.GridBoundary < v.GridExtent)
        c->FillRect(Rect(0, v.GridBoundary, h.GridExtent, v.GridExtent));
}

// ---- Keys and mouse ----

void TCustomGrid::KeyDown(Word &Key, TShiftState Shift)
{
    // The base class sees the key first and may change it, as Key is passed by reference. The
    // tests below use what is left.
    TCustomControl::KeyDown(Key, Shift);
    if (Key == VK_F2 && FOptions.Contains(goEditing)) {
        ShowEditor();
        // A key set to 0 counts as handled.
        Key = 0;
        return;
    }
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const Integer pageWidth = std::max<Integer>(1, info.Horz.VisibleCount());
    const Integer pageHeight = std::max<Integer>(1, info.Vert.VisibleCount());
    const bool rowSelect = FOptions.Contains(goRowSelect);
    // The keys change these copies, which are brought into range and applied at the end, so the
    // cases need no bounds checks of their own.
    TGridCoord current = FCurrent;
    TGridCoord topLeft = FTopLeft;
    if (Shift.Contains(ssCtrl)) {
        switch (Key) {
        // Ctrl with Up or Down scrolls the rows and leaves the current cell alone, even when it
        // goes out of view.
        case VK_UP:
            --topLeft.Y;
            break;
        case VK_DOWN:
            ++topLeft.Y;
            break;
        case VK_LEFT:
            if (!rowSelect) {
                current.X -= pageWidth;
                topLeft.X -= pageWidth;
            }
            break;
        case VK_RIGHT:
            if (!rowSelect) {
                current.X += pageWidth;
                topLeft.X += pageWidth;
            }
            break;
        case VK_PRIOR:
            current.Y = FTopLeft.Y;
            break;
        case VK_NEXT:
            current.Y = info.Vert.LastFullVisibleCell;
            break;
        case VK_HOME:
            current = {FFixedCols, FFixedRows};
            break;
        case VK_END:
            current = {FColCount - 1, FRowCount - 1};
            break;
        }
    } else {
        switch (Key) {
        case VK_UP:
            --current.Y;
            break;
        case VK_DOWN:
            ++current.Y;
            break;
        case VK_LEFT:
            if (rowSelect)
                --topLeft.X;
            else
                --current.X;
            break;
        case VK_RIGHT:
            if (rowSelect)
                ++topLeft.X;
            else
                ++current.X;
            break;
        // The current row and the top row move by the same amount, so the current cell keeps its
        // place on the screen unless one of them reaches an end.
        case VK_NEXT:
            current.Y += pageHeight;
            topLeft.Y += pageHeight;
            break;
        case VK_PRIOR:
            current.Y -= pageHeight;
            topLeft.Y -= pageHeight;
            break;
        case VK_HOME:
            if (rowSelect)
                current.Y = FFixedRows;
            else
                current.X = FFixedCols;
            break;
        case VK_END:
            if (rowSelect)
                current.Y = FRowCount - 1;
            else
                current.X = FColCount - 1;
            break;
        case VK_TAB:
            // With goTabs the Tab key walks the cells, row by row.
            if (!Shift.Contains(ssAlt)) {
                // In a grid of 3 columns and 2 rows with none fixed, Tab goes from {2, 0} to {0,
                // 1} and from {2, 1} back to {0, 0}. With Shift the walk runs the other way and
                // wraps likewise.
                if (Shift.Contains(ssShift)) {
                    if (--current.X < FFixedCols) {
                        current.X = FColCount - 1;
                        if (--current.Y < FFixedRows)
                            current.Y = FRowCount - 1;
                    }
                    // Shift gave the direction here. It is cleared so that the FocusCell call
                    // below moves the anchor too and does not extend the selection.
                    Shift = {};
                } else if (++current.X >= FColCount) {
                    current.X = FFixedCols;
                    if (++current.Y >= FRowCount)
                        current.Y = FFixedRows;
                }
            }
            break;
        }
    }
    Restrict(topLeft, FFixedCols, FFixedRows, info.Horz.MaxFirstCell(), info.Vert.MaxFirstCell());
    // The scroll position goes first. After a page step the new current cell is then usually in
    // view already, and ClampInView has little or nothing left to scroll.
    if (!(topLeft == FTopLeft))
        MoveTopLeft(topLeft.X, topLeft.Y);
    Restrict(current, FFixedCols, FFixedRows, FColCount - 1, FRowCount - 1);
    // Holding Shift leaves the anchor behind, which extends the selection with goRangeSelect. A
    // key that changes nothing, such as Up in the first scrolled row, brings no move and no click.
    if (!(current == FCurrent))
        FocusCell(current.X, current.Y, !Shift.Contains(ssShift));
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // A press takes the focus; when an exit check elsewhere refuses it, the press ends here.
    if (CanFocus() || !GetParentForm(this)) {
        SetFocus();
        if (!IsActiveControl()) {
            SetMouseCapture(false);
            return;
        }
    }
    // Sizing is tested before the double click and the selection, so a press near a title line
    // grabs the line even where it also falls on a cell.
    const Integer sizing = Button == mbLeft ? SizingColumnAt(X, Y) : -1;
    if (sizing >= 0) {
        // The line follows the mouse; the column's left edge stays where it is.
        FGridState = gsColSizing;
        FSizingIndex = sizing;
        FSizingLeft = CellRect(sizing, 0).Left;
    } else if (Button == mbLeft && Shift.Contains(ssDouble)) {
        DblClick();
    } else if (Button == mbLeft) {
        TGridDrawInfo info;
        CalcDrawInfo(info);
        TGridCoord hit = CalcCoordFromPoint(X, Y, info);
        // A position on no cell is -1 and fails here as well, since the fixed counts are not
        // negative. A press on a fixed cell moves nothing.
        if (hit.X >= FFixedCols && hit.Y >= FFixedRows) {
            // A click on the cell already current starts editing it.
            if (hit == FCurrent && !Shift.Contains(ssShift) && FOptions.Contains(goEditing)) {
                ShowEditor();
                // When the editor has opened, the press ends without gsSelecting, so moving the
                // mouse does not drag a selection. If it did not open, the press goes on as a
                // normal one.
                if (EditorMode()) {
                    TCustomControl::MouseDown(Button, Shift, X, Y);
                    return;
                }
            }
            if (Shift.Contains(ssShift))
                MoveAnchor(hit);
            else
                MoveCurrent(hit.X, hit.Y, true, true);
            FGridState = gsSelecting;
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

// Lines can be grabbed in the fixed rows only, and only those after scrolled columns. A column
// from 65 to 129 with a 1 pixel line is caught from 126 to 132. The result is -1 elsewhere.
Integer TCustomGrid::SizingColumnAt(Integer X, Integer Y) const
{
    if (!FOptions.Contains(goColSizing))
        return -1;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    if (Y >= info.Vert.FixedBoundary)
        return -1;
    return info.Horz.SizingCellAt(X);
}

void TCustomGrid::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (FGridState == gsColSizing) {
        // The width is the distance from the column's left edge: with the edge at 65, a mouse at
        // 150 gives 85. It stops at 1, because a width of 0 would hide the column and leave no
        // cell to see.
        SetColWidths(FSizingIndex, std::max<Integer>(1, X - FSizingLeft));
    } else if (FOptions.Contains(goColSizing)) {
        // The sizing cursor over a line of the titles, the control's own cursor elsewhere.
        const bool over = SizingColumnAt(X, Y) >= 0;
        // The old cursor is saved once, when the mouse comes onto a line. The flag keeps later
        // moves over it from saving the sizing cursor as the control's own.
        if (over && !FSizingCursorShown) {
            FCursorBeforeSizing = Cursor();
            FSizingCursorShown = true;
            SetCursor(crHSplit);
        } else if (!over && FSizingCursorShown) {
            FSizingCursorShown = false;
            SetCursor(FCursorBeforeSizing);
        }
    }
    if (FGridState == gsSelecting) {
        TGridDrawInfo info;
        CalcDrawInfo(info);
        TGridCoord hit = CalcCoordFromPoint(X, Y, info);
        // CellAt also counts cells beyond the client edge, so a mouse far outside would select a
        // distant cell. Accepting no more than one cell past the last whole one makes a drag
        // scroll in small steps: with row 4 the last whole one, row 5 is taken and row 8 is
        // ignored.
        if (hit.X >= FFixedCols && hit.Y >= FFixedRows && hit.X <= info.Horz.LastFullVisibleCell + 1 &&
            hit.Y <= info.Vert.LastFullVisibleCell + 1) {
            if (FOptions.Contains(goRangeSelect))
                MoveAnchor(hit);
            else
                MoveCurrent(hit.X, hit.Y, true, true);
        }
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // The end of a selecting press is a click on the cell.
    const bool selecting = FGridState == gsSelecting;
    // The final position is applied while the state still says what the drag does, since the
    // release may come at a point that no move reported.
    if (selecting || FGridState == gsColSizing)
        MouseMove(Shift, X, Y);
    // The state is back to normal before Click, so code that runs on the click does not find the
    // grid still dragging.
    FGridState = gsNormal;
    FSizingIndex = -1;
    if (selecting)
        Click();
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomGrid::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    // Without this answer a dialog would use the arrow keys to move between controls. With
    // goRowSelect nothing more is asked for, so Tab leaves the grid even if goTabs is set.
    case WM_GETDLGCODE:
        Message.Result = DLGC_WANTARROWS;
        if (FOptions.Contains(goRowSelect))
            return;
        if (FOptions.Contains(goTabs))
            Message.Result |= DLGC_WANTTAB;
        if (FOptions.Contains(goEditing))
            Message.Result |= DLGC_WANTCHARS;
        return;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // The low word holds the scroll code and the high word the thumb position; the range of 0
        // to 127 fits there easily.
        ModifyScrollBar(Message.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(Message.WParam), HIWORD(Message.WParam));
        return;
    case WM_SIZE:
        // The base class takes in the new size first, because the scroll range is worked out from
        // the client area.
        TCustomControl::Dispatch(Message);
        UpdateScrollRange();
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The focused cell looks different while the grid has the focus.
        TCustomControl::Dispatch(Message);
        InvalidateRect(Selection());
        // With goAlwaysShowEditor the focus opens the editor, except while it is being hidden;
        // otherwise it would open again at once.
        if (Message.Msg == WM_SETFOCUS && FOptions.Contains(goAlwaysShowEditor) && !FHidingEditor)
            ShowEditor();
        return;
    case WM_CANCELMODE:
    case CM_CANCELMODE:
        // A cancelled drag stops where it is: a column keeps the width it has reached, and no
        // click follows.
        FGridState = gsNormal;
        TCustomControl::Dispatch(Message);
        return;
    case CM_SHOWINGCHANGED:
        TCustomControl::Dispatch(Message);
        // UpdateScrollRange returns early for a hidden grid, so changes made in the meantime take
        // effect when it appears.
        if (Showing())
            UpdateScrollRange();
        return;
    default:
        TCustomControl::Dispatch(Message);
    }
}

// ---- TDrawGrid, TStringGrid ----

void TCustomGrid::WriteCellText(TRect ARect, Integer DX, Integer DY, const QString &Text, TAlignment Alignment)
{
    TCanvas *c = Canvas();
    QString text = Text;
    Integer width = c->TextWidth(text);
    Integer top = ARect.Top + DY;
    TFont saved;
    // The font is changed below to measure and to draw. The copy puts the canvas back as it was
    // for the next user.
    saved.Assign(c->Font());
    // The room between the margins the cell keeps on both sides.
    const Integer room = ARect.Width() - 2 * DX - 1;
    // Left-aligned text is not fitted: its beginning stays readable when the end is cut off.
    if (Alignment != taLeftJustify && width > room) {
        // A right-aligned or centred text cut at the cell's edge loses its sign or its leading digits, and reads as
        // another figure. Smaller type down to three fifths of the cell's keeps the figure readable, on the line
        // of the cell's own text.
        const Integer ascent = c->TextMetrics().Ascent;
        // Measuring sets the canvas font to the heights being tried, so on return it may hold a
        // different one. Each branch below therefore sets the font and measures the width again.
        const TFontFit fit = FitFontHeight(saved.Height(), room, [c, &text](Integer Height) {
            c->Font().SetHeight(Height);
            return c->TextWidth(text);
        });
        if (fit.Fits) {
            c->Font().SetHeight(fit.Height);
            width = c->TextWidth(text);
            // Moves the smaller text down by the difference in ascent, so both stand on the same
            // base line. With ascents of 12 and 9 it starts 3 pixels lower.
            top += ascent - c->TextMetrics().Ascent;
        } else if (Alignment == taCenter) {
            // A centred caption keeps what shows of it at the cell's size.
            c->SetFont(saved);
            width = c->TextWidth(text);
        } else {
            c->SetFont(saved);
            // A figure that does not fit even in small type is replaced by marks, so that no cut
            // number can be misread. A room of 59 pixels and a mark 7 wide give 8 marks; at least
            // one is shown in the narrowest cell.
            const Integer mark = std::max<Integer>(1, c->TextWidth(QStringLiteral("#")));
            text = QString(std::max<Integer>(1, room / mark), QLatin1Char('#'));
            width = c->TextWidth(text);
        }
    }
    // In a cell from 65 to 129 with a margin of 2, a text 40 wide starts at 67 when left-aligned,
    // at 86 when right-aligned and at 77 when centred.
    Integer left = ARect.Left + DX;
    if (Alignment == taRightJustify)
        left = ARect.Right - width - DX - 1;
    else if (Alignment == taCenter)
        left = ARect.Left + (ARect.Width() - width) / 2;
    // The text is drawn without a background, so the fill or highlight of the cell stays. The
    // solid brush is put back afterwards for the fills that follow.
    c->Brush().SetStyle(bsClear);
    c->TextRect(ARect, left, top, text);
    c->Brush().SetStyle(bsSolid);
    c->SetFont(saved);
}

void TDrawGrid::DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState)
{
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow, ARect, AState);
}

bool TDrawGrid::SelectCell(Integer ACol, Integer ARow)
{
    // A cell may be selected unless the handler sets the result to false. MoveCurrent then leaves
    // the current cell where it was.
    bool result = true;
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, result);
    return result;
}

void TDrawGrid::TopLeftChanged()
{
    TCustomGrid::TopLeftChanged();
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

// Cells without text have no entry in the map, and reading one gives an empty string without
// adding an entry.
QString TStringGrid::Cells(Integer ACol, Integer ARow) const
{
    auto it = FCells.find({ACol, ARow});
    return it == FCells.end() ? QString() : it->second;
}

void TStringGrid::SetCells(Integer ACol, Integer ARow, const QString &Value)
{
    // An empty text removes the entry, so the map holds just the cells that have something to
    // show.
    if (Value.isEmpty())
        FCells.erase({ACol, ARow});
    else
        FCells[{ACol, ARow}] = Value;
    InvalidateCell(ACol, ARow);
}

void TStringGrid::DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState)
{
    // The background is already painted by DrawCells. The text goes before the base call, so an
    // OnDrawCell handler can draw over it; without default drawing the handler does the whole
    // cell.
    if (DefaultDrawing())
        Canvas()->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
    TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}
