// Where a text printable's box and lines go on a page, in native units (0.1 mm). The print only draws what this
// says, so the rules are tested without a canvas, a printer or a band.
#pragma once

#include "platform/classes/Classes.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The control's box as the design places it on the page.
struct TRepLabelBox
{
    Extended Left = 0;
    Extended Top = 0;
    Extended Width = 0;
    Extended Height = 0;
};

// The frame's sides that take room from the text, and their width in native units.
struct TRepLabelFrame
{
    bool Left = false;
    bool Top = false;
    bool Right = false;
    Extended Width = 0;
};

// The broken lines and how they are set.
struct TRepLabelText
{
    QStringList Lines;
    Extended LineHeight = 0;
    TAlignment Alignment = taLeftJustify;
    // The box takes the width of the widest line, keeping the text's anchor where the design put it.
    bool AutoSize = false;
    // A right-aligned italic text keeps a blank's width from the edge: its slant would reach beyond it.
    bool Italic = false;
};

// Where the lines start: the anchor of each line's x and the text alignment it is drawn with.
struct TRepLabelAnchor
{
    Extended X = 0;
    Extended Y = 0;
    TAlignment Alignment = taLeftJustify;
};

// One run of printing: the lines that fit, and the strips the band grew by on the way.
struct TRepLabelPlacement
{
    struct TLine
    {
        qsizetype Index;
        Extended Y;
    };
    // A strip the band grew by, painted with the background before the line Before of Lines (or after the last).
    struct TStrip
    {
        qsizetype Before;
        Extended Top;
        Extended Bottom;
    };
    std::vector<TLine> Lines;
    std::vector<TStrip> Strips;
    // How far the band grew for this control on this page.
    Extended Grown = 0;
};

class TRepLabelLayout
{
public:
    // The width of a text in the destination's font, native units.
    using TMeasure = std::function<Extended(const QString &Text)>;
    // Asks the band to grow by Amount: its whole growth on this page, or nothing when it cannot grow.
    using TGrow = std::function<std::optional<Extended>(Extended Amount)>;

    void SetBox(const TRepLabelBox &Box, const TRepLabelFrame &Frame);
    void SetText(const TRepLabelText &Text, TMeasure Measure);

    // The box the background and the frame cover before any growth: an auto-sized text widens or narrows it.
    TRepLabelBox Box() const;
    TRepLabelAnchor Anchor() const;
    // The lines from First on, one under the other from the anchor, while they fit the box; past its bottom the
    // band is asked to grow by a line each time.
    TRepLabelPlacement Place(qsizetype First, const TGrow &Grow) const;

    // The font height (its magnitude, in pixels of the font's resolution) at which a figure fits Room: its own
    // Height when it fits, else the largest smaller one that does, never below MinHeight. A figure is never cut:
    // one that fits not even at MinHeight is printed whole at MinHeight. WidthAt measures the figure at a height.
    static Integer FigureFontHeight(Integer Height, Integer MinHeight, Extended Room,
                                    const std::function<Extended(Integer Height)> &WidthAt);

private:
    TRepLabelBox FDesign;
    TRepLabelFrame FFrame;
    TRepLabelText FText;
    // Measured once when the text is set, and only where the layout needs it.
    Extended FTextWidth = 0;
    Extended FBlankWidth = 0;
};
