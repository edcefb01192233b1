// The layout of one axis of a cell grid (the columns across, the rows down): where the fixed cells, the scrolled
// cells and the line after each cell lie in the client area, which cell a point falls on, how far the axis scrolls.
// Plain arithmetic over the cells' extents, no window: the cell grid and the data grid lay out through it.
#pragma once

#include "platform/rtl/Types.h"

#include <functional>

// An axis as its grid describes it.
struct TGridAxis
{
    Integer CellCount = 0;
    // The cells from 0 that stay in place while the others scroll.
    Integer FixedCount = 0;
    // The first cell shown after the fixed ones (the left column, the top row).
    Integer FirstCell = 0;
    // The line after each cell; 0 when the axis draws none of its lines.
    Integer LineWidth = 0;
    // The room along the axis (the client width or height).
    Integer ClientExtent = 0;
    // The width (height) of a cell; a cell of 0 or less is hidden.
    std::function<Integer(Integer)> Extent;
};

// One axis of the grid as it is laid out in the client area now (in pixels along that axis).
struct TGridAxisDrawInfo
{
    Integer EffectiveLineWidth = 0;
    // End of the fixed cells (their lines included), end of the last cell shown, and the client extent.
    Integer FixedBoundary = 0;
    Integer GridBoundary = 0;
    Integer GridExtent = 0;
    // The last cell shown whole (at least the first scrolled one, even when it is cut) and where its line ends.
    Integer LastFullVisibleCell = 0;
    Integer FullVisBoundary = 0;
    Integer FixedCellCount = 0;
    Integer FirstGridCell = 0;
    Integer GridCellCount = 0;
    std::function<Integer(Integer)> GetExtent;

    // The cell at a position along the axis, or -1; the line after a cell belongs to it.
    Integer CellAt(Integer Pos) const;
    // Where the cells First..Last lie on the screen, as far as they show: false when none of them shows. A cell
    // cut at the client edge ends at the edge.
    bool CellSpan(Integer First, Integer Last, Integer &Start, Integer &Stop) const;
    // Full visible cells from the first scrolled one, at least one.
    Integer VisibleCount() const { return LastFullVisibleCell - FirstGridCell + 1; }
    // The first scrolled cell that still shows LastCell whole; cells of no extent are passed over.
    Integer MaxFirstCell(Integer LastCell) const;
    // How far the axis scrolls: the first cell that shows its last cell whole.
    Integer MaxFirstCell() const { return MaxFirstCell(GridCellCount - 1); }
    // The cells a page back (to the first cell that shows the current first one last) and forward (to the last
    // full cell), at least one.
    Integer PageBack() const;
    Integer PageForward() const;
    // The scroll bar's position in 0..ScrollMax for the first scrolled cell, and the first cell for a position.
    Integer ScrollPos(Integer ScrollMax) const;
    Integer FirstCellAtScrollPos(Integer Pos, Integer ScrollMax) const;
    // The scrolled cell whose line lies within a few pixels of Pos (for sizing it with the mouse), or -1.
    Integer SizingCellAt(Integer Pos) const;
};

// Lays out an axis: the fixed cells from the start, then the cells from the first scrolled one as far as the
// client reaches; a cell counts as shown whole when only its line is cut.
TGridAxisDrawInfo CalcGridAxis(TGridAxis Axis);

struct TGridDrawInfo
{
    TGridAxisDrawInfo Horz;
    TGridAxisDrawInfo Vert;
};
