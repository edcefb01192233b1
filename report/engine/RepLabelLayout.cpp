// A text printable's box, anchor and line positions on a page.
#include "report/engine/RepLabelLayout.h"

#include <algorithm>

void TRepLabelLayout::SetBox(const TRepLabelBox &Box, const TRepLabelFrame &Frame)
{
    FDesign = Box;
    FFrame = Frame;
}

void TRepLabelLayout::SetText(const TRepLabelText &Text, TMeasure Measure)
{
    FText = Text;
    FTextWidth = 0;
    FBlankWidth = 0;
    if (FText.AutoSize)
        for (const QString &line : std::as_const(FText.Lines))
            FTextWidth = std::max(FTextWidth, Measure(line));
    if (FText.Alignment == taRightJustify && FText.Italic)
        FBlankWidth = Measure(QStringLiteral(" "));
}

TRepLabelBox TRepLabelLayout::Box() const
{
    TRepLabelBox box = FDesign;
    if (!FText.AutoSize)
        return box;
    // An auto-sized text is as wide as its widest line measured on the destination: the control's pixel width is
    // the screen's, which is not the printer's.
    Extended width = FTextWidth;
    if (FFrame.Left)
        width += FFrame.Width;
    if (FFrame.Right)
        width += FFrame.Width;
    if (FText.Alignment == taRightJustify)
        box.Left -= width - FDesign.Width;
    else if (FText.Alignment == taCenter)
        box.Left -= (width - FDesign.Width) * 0.5L;
    box.Width = width;
    return box;
}

TRepLabelAnchor TRepLabelLayout::Anchor() const
{
    const TRepLabelBox box = Box();
    Extended left = box.Left;
    TRepLabelAnchor anchor{left, box.Top, FText.Alignment};
    if (FFrame.Top)
        anchor.Y += FFrame.Width;
    if (FFrame.Left)
        left += FFrame.Width;
    switch (FText.Alignment) {
    case taLeftJustify:
        anchor.X = left;
        break;
    case taRightJustify:
        anchor.X = left + box.Width - FBlankWidth;
        break;
    case taCenter:
        anchor.X = left + box.Width * 0.5L;
        break;
    }
    return anchor;
}

TRepLabelPlacement TRepLabelLayout::Place(qsizetype First, const TGrow &Grow) const
{
    TRepLabelPlacement placement;
    const Extended lineHeight = FText.LineHeight;
    const Extended height = FDesign.Height;
    const Extended top = Anchor().Y;
    Extended y = top;
    Extended bottom = top + height + 1;
    for (qsizetype line = First; line < FText.Lines.size();) {
        if (y + lineHeight > bottom) {
            const std::optional<Extended> expansion = Grow ? Grow(lineHeight) : std::nullopt;
            if (!expansion)
                break;
            const Extended newBottom = top + height + *expansion + 1;
            if (newBottom <= bottom)
                break;
            // The strip the band grew by, without a gap to the background above it.
            placement.Strips.push_back({qsizetype(placement.Lines.size()), FDesign.Top + height + placement.Grown,
                                        FDesign.Top + height + *expansion});
            bottom = newBottom;
            placement.Grown = *expansion;
            continue;
        }
        placement.Lines.push_back({line, y});
        ++line;
        y += lineHeight;
    }
    return placement;
}

Integer TRepLabelLayout::FigureFontHeight(Integer Height, Integer MinHeight, Extended Room,
                                          const std::function<Extended(Integer Height)> &WidthAt)
{
    if (Height <= MinHeight)
        return Height;
    const Extended width = WidthAt(Height);
    if (width <= Room)
        return Height;
    // Widths grow about in proportion to the height; hinting makes the first guess a little off either way.
    Integer height = std::clamp(Integer(Height * std::max<Extended>(Room, 0) / width), MinHeight, Height - 1);
    while (height + 1 < Height && WidthAt(height + 1) <= Room)
        ++height;
    while (height > MinHeight && WidthAt(height) > Room)
        --height;
    return height;
}
