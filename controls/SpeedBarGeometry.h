// Grid, offsets and stored-layout entries of the speed bar: the arithmetic that needs no window.
#pragma once

#include "platform/rtl/Types.h"

#include <QString>

#include <functional>
#include <optional>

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

} // namespace speedbar
