// Grid, offsets and stored-layout entries of the speed bar.
#include "controls/SpeedBarGeometry.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace speedbar {

int GridStep(int length)
{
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
    return (position - offset) / step * step + offset;
}

QString UniqueSectionCaption(const QString &caption, const std::function<bool(const QString &)> &exists)
{
    QString candidate = caption;
    for (int n = 1; exists(candidate); ++n)
        candidate = caption + QStringLiteral(" (%1)").arg(n);
    return candidate;
}

ButtonEntry ParseButtonEntry(const QString &value)
{
    static const QRegularExpression separators(QStringLiteral("[ ,]+"));
    const QStringList words = value.split(separators, Qt::SkipEmptyParts);
    ButtonEntry entry;
    if (words.isEmpty())
        return entry;
    entry.Name = words.at(0);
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

} // namespace speedbar
