// Grid, offsets and stored-layout entries of the speed bar: the arithmetic that needs no window.
#pragma once

#include "platform/controls/AlignLayout.h"
#include "platform/rtl/Types.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace speedbar {

// Grid step along the bar for a button of the given length: a divisor of the length near a third of
// it (at most 8), never the whole length when a smaller divisor exists.
int GridStep(int length);

// Buttons keep this far from the bar's edges: the raised look needs 2 pixels, flat buttons none, plus
// the border and every bevel.
int MinimumOffset(bool flatButtons, int borderWidth, int bevelWidth, bool outerBevel, bool innerBevel);

// Along the bar a position snaps to the nearest grid line (halves to even), across it to the row it
// lies in.
int SnapAlong(int position, int offset, int step);
int SnapAcross(int position, int offset, int step);

// The caption a new section gets: the wanted one, or with " (n)" for the first n that is free.
QString UniqueSectionCaption(const QString &caption, const std::function<bool(const QString &)> &exists);

// One "ButtonN" value of a stored layout: "name,left,top", split at blanks and commas. Missing or
// malformed numbers are empty so that the caller keeps the current position.
struct ButtonEntry
{
    QString Name;
    std::optional<int> Left;
    std::optional<int> Top;
};
ButtonEntry ParseButtonEntry(const QString &value);

// Where a dragged bar lands: the two diagonals of the parent's client area (Width x Height) cut it into four
// regions, numbered as the edges they stand for. Without an area to cut (a width or height of 0) there is no
// region: the bar stays where it is.
enum DropRegion { RegionTop = 0, RegionBottom = 1, RegionLeft = 2, RegionRight = 3 };
std::optional<DropRegion> DropRegionAt(double x, double y, int width, int height);
TAlign RegionAlign(DropRegion region);
std::optional<DropRegion> AlignRegion(TAlign align);

// Another aligned control of the parent as the drop outline sees it: its alignment and bounds in the parent's
// client co-ordinates.
struct AlignedNeighbour
{
    TAlign Align;
    TRect Bounds;
};
// The room a bar (now at Bar) aligned to Target would get: the client rectangle less the room that the
// neighbours laid out before it take (a lower alignment, or the same one nearer the edge than the bar), cut to
// the bar's Thickness at the target edge.
TRect DropOutline(const TRect &client, const TRect &bar, const std::vector<AlignedNeighbour> &neighbours, TAlign target,
                  int thickness);

// The thickness of a bar being resized to about Wanted pixels: whole button lengths (at least one) plus the
// offset on both sides, and no more lengths than fit into Limit.
int ResizedThickness(int wanted, int buttonLength, int offset, int limit);

} // namespace speedbar
