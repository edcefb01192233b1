// The layout of one grid axis: positions of cells and lines, hit tests and the scroll range.
#include "platform/controls/GridAxis.h"

#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <utility>

TGridAxisDrawInfo CalcGridAxis(TGridAxis Axis)
{
    TGridAxisDrawInfo info;
    info.EffectiveLineWidth = Axis.LineWidth;
    for (Integer i = 0; i < Axis.FixedCount; ++i)
        info.FixedBoundary += Axis.Extent(i) + Axis.LineWidth;
    info.FixedCellCount = Axis.FixedCount;
    info.FirstGridCell = Axis.FirstCell;
    info.GridCellCount = Axis.CellCount;
    info.GetExtent = std::move(Axis.Extent);
    // Cells after the fixed ones, as far as the client area reaches; a cell cut at the edge is not full.
    info.GridExtent = Axis.ClientExtent;
    info.GridBoundary = info.FixedBoundary;
    info.FullVisBoundary = info.FixedBoundary;
    info.LastFullVisibleCell = info.FirstGridCell;
    for (Integer i = info.FirstGridCell; i < info.GridCellCount; ++i) {
        info.GridBoundary += info.GetExtent(i) + info.EffectiveLineWidth;
        if (info.GridBoundary > info.GridExtent + info.EffectiveLineWidth) {
            info.GridBoundary = info.GridExtent;
            break;
        }
        info.LastFullVisibleCell = i;
        info.FullVisBoundary = info.GridBoundary;
    }
    return info;
}

Integer TGridAxisDrawInfo::CellAt(Integer Pos) const
{
    Integer start = FirstGridCell;
    Integer stop = GridCellCount - 1;
    Integer line = FixedBoundary;
    if (Pos < FixedBoundary) {
        start = 0;
        stop = FixedCellCount - 1;
        line = 0;
    }
    for (Integer i = start; i <= stop; ++i) {
        line += GetExtent(i) + EffectiveLineWidth;
        if (Pos < line)
            return i;
    }
    return -1;
}

bool TGridAxisDrawInfo::CellSpan(Integer First, Integer Last, Integer &Start, Integer &Stop) const
{
    if (First > Last || First > LastFullVisibleCell + 1)
        return false;
    // Where a cell starts, or -1 when it starts past the client edge.
    auto linePos = [this](Integer cell) {
        Integer result = 0;
        Integer start = 0;
        if (cell >= FixedCellCount) {
            if (cell >= FirstGridCell)
                result = FixedBoundary;
            start = FirstGridCell;
        }
        for (Integer i = start; i < cell; ++i) {
            result += GetExtent(i) + EffectiveLineWidth;
            if (result > GridExtent)
                return Integer(-1);
        }
        return result > GridExtent ? Integer(-1) : result;
    };
    // Cells scrolled out before the first one shown are left out.
    if (First >= FixedCellCount && First < FirstGridCell) {
        if (Last < FirstGridCell)
            return false;
        First = FirstGridCell;
    }
    if (Last > LastFullVisibleCell) {
        Last = LastFullVisibleCell;
        if (Last < GridCellCount - 1)
            ++Last;
        if (linePos(Last) < 0)
            --Last;
    }
    // A cell after one whose line alone is cut, or one beyond a client narrower than the fixed cells, does not show.
    Start = linePos(First);
    if (Start < 0)
        return false;
    // A range whose last cell starts past the edge runs to the edge.
    Stop = linePos(Last);
    Stop = Stop < 0 ? GridExtent : std::min(Stop + GetExtent(Last), GridExtent);
    return true;
}

Integer TGridAxisDrawInfo::MaxFirstCell(Integer LastCell) const
{
    Integer result = LastCell;
    Integer line = GridExtent + EffectiveLineWidth;
    for (Integer i = LastCell; i >= FixedCellCount; --i) {
        const Integer extent = GetExtent(i);
        if (extent <= 0)
            continue;
        line -= extent + EffectiveLineWidth;
        if (line < FixedBoundary) {
            if (result == LastCell && GetExtent(LastCell) <= 0)
                result = i;
            break;
        }
        result = i;
    }
    return result;
}

Integer TGridAxisDrawInfo::PageBack() const
{
    return std::max<Integer>(1, FirstGridCell - MaxFirstCell(FirstGridCell));
}

Integer TGridAxisDrawInfo::PageForward() const
{
    return std::max<Integer>(1, LastFullVisibleCell - FirstGridCell);
}

Integer TGridAxisDrawInfo::ScrollPos(Integer ScrollMax) const
{
    // An axis that cannot scroll keeps its thumb at the start.
    const Integer range = MaxFirstCell() - FixedCellCount;
    if (range <= 0)
        return 0;
    return MulDiv(FirstGridCell - FixedCellCount, ScrollMax, range);
}

Integer TGridAxisDrawInfo::FirstCellAtScrollPos(Integer Pos, Integer ScrollMax) const
{
    return FixedCellCount + MulDiv(Pos, MaxFirstCell() - FixedCellCount, ScrollMax);
}

Integer TGridAxisDrawInfo::SizingCellAt(Integer Pos) const
{
    // The grab zone reaches a few pixels to both sides of the line after each shown cell.
    Integer line = FixedBoundary;
    for (Integer cell = FirstGridCell; cell < GridCellCount && line < GridExtent; ++cell) {
        line += GetExtent(cell);
        if (Pos >= line - 3 && Pos <= line + EffectiveLineWidth + 2)
            return cell;
        line += EffectiveLineWidth;
    }
    return -1;
}
