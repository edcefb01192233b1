// DrawText: lays text out in a rectangle by the Windows flags (lines, word breaks, "&" prefixes, tabs,
// alignment, ellipsis) and draws it as plain text outputs, so every device gets the same calls.
#include "platform/graphics/Canvas.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Breaks a text into lines, measures them and sends the pieces to the canvas device.
// TCanvas::DrawText splits the text into paragraphs, strips the prefixes, wraps and shortens the
// lines, then either reports the size or draws. TTextLayout does the measuring, and its one Width
// serves wrapping, alignment and underlines, so that they agree. Prefixes have to go before
// anything is measured. Each line carries its underline as an index into its own text, which
// wrapping and shortening must keep valid.
struct TLayoutLine
{
    QString Text;
    // Index of the character underlined by a "&" prefix, -1 for none.
    qsizetype Underline = -1;
};

// "&&" is a literal "&"; "&x" underlines x; a single trailing "&" disappears.
TLayoutLine StripPrefixes(const QString &text)
{
    TLayoutLine line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('&')) {
            if (i + 1 >= text.size())
                break;
            ++i;
            // The index is taken before the character is appended, so "Sa&ve" gives "Save" with 2.
            // Only the first prefix counts; later ones vanish without a mark.
            if (text.at(i) != QLatin1Char('&') && line.Underline < 0)
                line.Underline = line.Text.size();
        }
        line.Text += text.at(i);
    }
    return line;
}

// Holds the canvas by reference, so it must not outlive it; DrawText makes one for each call.
class TTextLayout
{
public:
    TTextLayout(const TCanvas &canvas, Cardinal flags) : FCanvas(canvas), FFlags(flags)
    {
        const TTextMetric tm = canvas.TextMetrics();
        // Kept at 1 or more because Width and Pieces divide by it.
        FTabWidth = std::max(1, 8 * tm.AveCharWidth);
    }

    bool ExpandsTabs() const { return FFlags & DT_EXPANDTABS; }

    // Width of a line, tabs at every eighth average character width when expanded.
    Integer Width(const QString &text) const
    {
        if (!ExpandsTabs() || !text.contains(QLatin1Char('\t')))
            return FCanvas.TextWidth(text);
        Integer x = 0;
        const QStringList parts = text.split(QLatin1Char('\t'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            // A tab moves on to the next stop even when x already lies on one: with stops every
            // 64, 50 goes to 64 and 64 goes to 128.
            if (i > 0)
                x = (x / FTabWidth + 1) * FTabWidth;
            x += FCanvas.TextWidth(parts.at(i));
        }
        return x;
    }

    // Start positions of the tab-separated pieces of a line.
    std::vector<std::pair<Integer, QString>> Pieces(const QString &text) const
    {
        std::vector<std::pair<Integer, QString>> pieces;
        if (!ExpandsTabs()) {
            pieces.emplace_back(0, text);
            return pieces;
        }
        // The same steps as in Width, so pieces land where they were measured. Empty pieces are
        // left out, but their tabs still move x.
        Integer x = 0;
        const QStringList parts = text.split(QLatin1Char('\t'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                x = (x / FTabWidth + 1) * FTabWidth;
            if (!parts.at(i).isEmpty())
                pieces.emplace_back(x, parts.at(i));
            x += FCanvas.TextWidth(parts.at(i));
        }
        return pieces;
    }

    // Greedy breaking at blanks; a word wider than the room stays whole on its own line.
    std::vector<TLayoutLine> Wrap(const TLayoutLine &paragraph, Integer room) const
    {
        std::vector<TLayoutLine> lines;
        const QString &text = paragraph.Text;
        qsizetype start = 0;
        // Each round makes one line from start. A rest that fits is taken whole; otherwise the cut
        // falls at the last blank up to which the text fits. At 10 per character and a room of 80,
        // "one two three" measures 130; "one two" with 70 still fits, so "three" goes to the next
        // line.
        while (true) {
            qsizetype end = text.size();
            if (Width(text.mid(start)) > room) {
                qsizetype lastFit = -1;
                for (qsizetype i = start; i < text.size(); ++i) {
                    if (text.at(i) != QLatin1Char(' '))
                        continue;
                    if (Width(text.mid(start, i - start)) <= room)
                        lastFit = i;
                    else
                        break;
                }
                // Not even the first word fits, so the line runs to the end of that word, or of
                // the text.
                if (lastFit < 0) {
                    lastFit = text.indexOf(QLatin1Char(' '), start);
                    if (lastFit < 0)
                        lastFit = text.size();
                }
                end = lastFit;
            }
            TLayoutLine line;
            line.Text = text.mid(start, end - start);
            while (line.Text.endsWith(QLatin1Char(' ')))
                line.Text.chop(1);
            // Turns the paragraph's index into the line's: in a line starting at 8, character 9
            // becomes 1.
            if (paragraph.Underline >= start && paragraph.Underline < start + line.Text.size())
                line.Underline = paragraph.Underline - start;
            lines.push_back(line);
            start = end;
            // Blanks at a break belong to neither line. Skipping them also moves start on when the
            // text begins with a blank and the cut fell at 0.
            while (start < text.size() && text.at(start) == QLatin1Char(' '))
                ++start;
            // Tested after the line was added, so an empty paragraph still yields one empty line
            // and keeps its height.
            if (start >= text.size())
                break;
        }
        return lines;
    }

    void Ellipsize(TLayoutLine &line, Integer room) const
    {
        if (Width(line.Text) <= room)
            return;
        const QString dots = QStringLiteral("...");
        QString text = line.Text;
        // If not even the dots fit, they remain alone and may be wider than the room.
        while (!text.isEmpty() && Width(text + dots) > room)
            text.chop(1);
        line.Text = text + dots;
        // When the underlined character has been cut off, its mark goes too, instead of landing
        // under the dots.
        if (line.Underline >= text.size())
            line.Underline = -1;
    }

private:
    const TCanvas &FCanvas;
    Cardinal FFlags;
    Integer FTabWidth = 8;
};

} // namespace

Integer TCanvas::DrawText(const QString &text, TRect &r, Cardinal flags)
{
    RealizeObjects();
    const TTextLayout layout(*this, flags);
    const TTextMetric tm = TextMetrics();
    const Integer lineHeight = tm.Height + ((flags & DT_EXTERNALLEADING) ? tm.ExternalLeading : 0);
    const bool singleLine = flags & DT_SINGLELINE;

    QStringList paragraphs;
    if (singleLine) {
        QString one = text;
        // Breaks are removed without a blank in their place: two lines "ab" and "cd" become
        // "abcd".
        one.remove(QLatin1Char('\r'));
        one.remove(QLatin1Char('\n'));
        paragraphs << one;
    } else {
        // The pair stands first in the pattern, so a CR LF counts as one break and not as two.
        static const QRegularExpression kBreak(QStringLiteral("\r\n|\r|\n"));
        paragraphs = text.split(kBreak);
    }

    std::vector<TLayoutLine> lines;
    for (const QString &paragraph : paragraphs) {
        TLayoutLine line = (flags & DT_NOPREFIX) ? TLayoutLine{paragraph, -1} : StripPrefixes(paragraph);
        if ((flags & DT_WORDBREAK) && !singleLine) {
            for (const TLayoutLine &wrapped : layout.Wrap(line, r.Width()))
                lines.push_back(wrapped);
        } else {
            lines.push_back(line);
        }
    }
    if (flags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
        for (TLayoutLine &line : lines)
            layout.Ellipsize(line, r.Width());

    const Integer height = Integer(lines.size()) * lineHeight;
    // Measures only: the top left corner stays, the other two sides are set to fit, and nothing is
    // drawn. Wrapping and shortening have already used the width that came in.
    if (flags & DT_CALCRECT) {
        Integer widest = 0;
        for (const TLayoutLine &line : lines)
            widest = std::max(widest, layout.Width(line.Text));
        r.Right = r.Left + widest;
        r.Bottom = r.Top + height;
        return height;
    }

    Integer y = r.Top;
    if (singleLine && (flags & DT_VCENTER))
        y = (r.Top + r.Bottom - lineHeight) / 2;
    else if (singleLine && (flags & DT_BOTTOM))
        y = r.Bottom - lineHeight;
    const Integer firstY = y;

    const bool clipped = !(flags & DT_NOCLIP);
    const TRect clip = r;
    DrawPrimitive([&](TCanvasDevice &device, const TCanvasState &state) {
        TCanvasState textState = state;
        // The positions below are top left corners already, so the canvas's own text alignment
        // must not shift them again.
        textState.TextAlign = TA_LEFT | TA_TOP;
        TCanvasState underlineState = state;
        // The underline is a filled bar, so the brush takes the text colour.
        underlineState.Brush = {state.TextColor, bsSolid, nullptr};
        for (const TLayoutLine &line : lines) {
            const Integer width = layout.Width(line.Text);
            Integer x = r.Left;
            if (flags & DT_CENTER)
                x = (r.Left + r.Right - width) / 2;
            else if (flags & DT_RIGHT)
                x = r.Right - width;
            for (const auto &[offset, piece] : layout.Pieces(line.Text))
                device.ExtTextOut(textState, {x + offset, y}, clipped ? ETO_CLIPPED : 0, clipped ? &clip : nullptr,
                                  piece);
            if (line.Underline >= 0 && !(flags & DT_HIDEPREFIX)) {
                const Integer left = x + layout.Width(line.Text.left(line.Underline));
                const Integer right = x + layout.Width(line.Text.left(line.Underline + 1));
                // A bar one pixel high: with y = 0 and an ascent of 12 it covers 13 to 14.
                TRect bar{left, y + tm.Ascent + 1, right, y + tm.Ascent + 2};
                // FillRect is given no clip rectangle as ExtTextOut is, so the bar is cut to it
                // here.
                if (clipped)
                    bar = RectIntersection(bar, clip);
                if (!IsRectEmpty(bar))
                    device.FillRect(underlineState, bar);
            }
            y += lineHeight;
        }
    });
    // Here the result runs from the top of the rectangle to the bottom of the line. A line of 20
    // centred between 0 and 100 starts at 40, which gives 60.
    if (singleLine && (flags & (DT_VCENTER | DT_BOTTOM)))
        return firstY + lineHeight - r.Top;
    return height;
}

Integer DrawText(HDC dc, const QString &text, TRect &r, Cardinal flags)
{
    return dc ? dc->DrawText(text, r, flags) : 0;
}
