// Grid, offsets and stored-layout entries of the speed bar.
#include "controls/SpeedBarGeometry.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace speedbar {

// A length of 24 starts at 8, which divides it. For 25 the search upwards from 8 finds only 25
// itself, so the search downwards takes over and finds 5; a prime such as 23 ends at 1.
int GridStep(int length)
{
    // A step of at least 1 lets callers divide by the result.
    if (length <= 0)
        return 1;
    int step = std::max(1, std::min(8, length / 3));
    while (length % step != 0)
        ++step;
    if (step == length && length >= 2) {
        --step;
        while (step >= 2 && length % step != 0)
            --step;
    }
    return step;
}

// A raised bar with a border of 1 and both bevels 1 wide gives 2 + 1 + 1 + 1 = 5.
int MinimumOffset(bool flatButtons, int borderWidth, int bevelWidth, bool outerBevel, bool innerBevel)
{
    int offset = flatButtons ? 0 : 2;
    offset += borderWidth;
    if (outerBevel)
        offset += bevelWidth;
    if (innerBevel)
        offset += bevelWidth;
    return offset;
}

// With offset 2 and step 8, 13 is 1.375 cells and goes to 10, 14 is 1.5 cells and goes to 18, and
// 22 is 2.5 cells and goes to 18 as well. Without a grid the position is returned unchanged.
int SnapAlong(int position, int offset, int step)
{
    if (step <= 0)
        return position;
    // nearbyint rounds halves to even in the default rounding mode, as the library's Round does.
    const double cells = std::nearbyint(static_cast<double>(position - offset) / step);
    return static_cast<int>(cells) * step + offset;
}

int SnapAcross(int position, int offset, int step)
{
    if (step <= 0)
        return position;
    // The integer division drops the remainder: with offset 2 and step 24, 49 gives 26 and 50
    // gives 50. It cuts towards zero, so a position less than one step before the offset still
    // lands in the first row.
    return (position - offset) / step * step + offset;
}

// The search ends only when exists answers false. With "Tools" and "Tools (1)" taken, the result
// is "Tools (2)".
QString UniqueSectionCaption(const QString &caption, const std::function<bool(const QString &)> &exists)
{
    QString candidate = caption;
    for (int n = 1; exists(candidate); ++n)
        candidate = caption + QStringLiteral(" (%1)").arg(n);
    return candidate;
}

// A run of blanks and commas counts as one separator, so "Open, 12 4" gives the name Open, left 12
// and top 4. A value without words gives an entry with an empty name.
ButtonEntry ParseButtonEntry(const QString &value)
{
    static const QRegularExpression separators(QStringLiteral("[ ,]+"));
    const QStringList words = value.split(separators, Qt::SkipEmptyParts);
    ButtonEntry entry;
    if (words.isEmpty())
        return entry;
    entry.Name = words.at(0);
    // Each number is judged by itself: "Open,x,4" leaves Left empty but still sets Top to 4. The C
    // locale makes the result independent of the user's settings.
    const auto number = [&](qsizetype index) -> std::optional<int> {
        if (index >= words.size())
            return std::nullopt;
        bool ok = false;
        const int parsed = QLocale::c().toInt(words.at(index), &ok);
        return ok ? std::optional<int>(parsed) : std::nullopt;
    };
    entry.Left = number(1);
    entry.Top = number(2);
    return entry;
}

std::optional<DropRegion> DropRegionAt(double x, double y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const double w = width;
    const double h = height;
    // The heights of the falling and the rising diagonal at x, with y counted downwards. In a 400
    // x 200 area, x = 380 gives a = 190 and b = 10, so y = 100 is above the first and below the
    // second: the right region. A point outside the area is still sorted by the extended lines.
    const double a = (h / w) * x;
    const double b = (1.0 - x / w) * h;
    if (y <= a)
        return y < b ? RegionTop : RegionRight;
    return y < b ? RegionLeft : RegionBottom;
}

TAlign RegionAlign(DropRegion region)
{
    // Indexed by the region's number, so the order must match DropRegion.
    static const TAlign aligns[] = {alTop, alBottom, alLeft, alRight};
    return aligns[region];
}

std::optional<DropRegion> AlignRegion(TAlign align)
{
    switch (align) {
    case alTop:
        return RegionTop;
    case alBottom:
        return RegionBottom;
    case alLeft:
        return RegionLeft;
    case alRight:
        return RegionRight;
    default:
        return std::nullopt;
    }
}

namespace {

// Whether a neighbour is laid out before a bar aligned to Target, and so keeps its room.
bool PlacedBefore(const AlignedNeighbour &n, TAlign target, const TRect &bar)
{
    // Relies on the order of the TAlign values being the order in which the parent lays out its
    // edges.
    if (n.Align < target)
        return true;
    if (n.Align != target)
        return false;
    switch (target) {
    case alTop:
        return n.Bounds.Top < bar.Top;
    case alBottom:
        return n.Bounds.Bottom > bar.Bottom;
    case alLeft:
        return n.Bounds.Left < bar.Left;
    case alRight:
        return n.Bounds.Right > bar.Right;
    default:
        return false;
    }
}

} // namespace

// In a client area of 400 x 300 with a visible top neighbour 30 high, a bar 28 thick aligned to
// the left gets the rectangle from (0, 30) to (28, 300).
TRect DropOutline(const TRect &client, const TRect &bar, const std::vector<AlignedNeighbour> &neighbours, TAlign target,
                  int thickness)
{
    TRect r = client;
    for (const AlignedNeighbour &n : neighbours) {
        if (n.Align == alNone || n.Align == alClient || !PlacedBefore(n, target, bar))
            continue;
        switch (n.Align) {
        case alTop:
            r.Top += n.Bounds.Height();
            break;
        case alBottom:
            r.Bottom -= n.Bounds.Height();
            break;
        case alLeft:
            r.Left += n.Bounds.Width();
            break;
        case alRight:
            r.Right -= n.Bounds.Width();
            break;
        default:
            break;
        }
    }
    // The edge already moved in by the neighbours is kept and the opposite one is set from it.
    switch (target) {
    case alTop:
        r.Bottom = r.Top + thickness;
        break;
    case alBottom:
        r.Top = r.Bottom - thickness;
        break;
    case alLeft:
        r.Right = r.Left + thickness;
        break;
    case alRight:
        r.Left = r.Right - thickness;
        break;
    default:
        break;
    }
    return r;
}

int ResizedThickness(int wanted, int buttonLength, int offset, int limit)
{
    if (buttonLength <= 0)
        return wanted;
    // Half a length is added so that the division rounds to the nearest count. For 24 pixel
    // buttons and offset 3, 60 wanted gives 66 / 24 = 2 lengths, or 54 pixels, and 70 gives 3
    // lengths, or 78.
    int lengths = (wanted - 2 * offset + buttonLength / 2) / buttonLength;
    const int fitting = (limit - 2 * offset) / buttonLength;
    // The minimum of one length is applied last, so it holds even where the limit has no room for
    // one.
    lengths = std::max(1, std::min(lengths, fitting));
    return lengths * buttonLength + 2 * offset;
}

} // namespace speedbar
