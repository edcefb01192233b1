// What the report library offers its design tools: the screen colour scheme of the design surface, the names
// of the band types, the lines of the rulers and columns, unique names for new components, the data sets a
// report's expressions may name, and the registration of the streamable classes.
#pragma once

#include "platform/classes/Lists.h"
#include "platform/graphics/Graphics.h"
#include "report/RepCustomBand.h"

#include <memory>
#include <vector>

class TComponent;

// The pens and the label font of the design surface, chosen once for the screen.
struct TRepColorScheme
{
    TPenStyle RulerMinorStyle;
    TPenStyle RulerMajorStyle;
    TColor RulerMinorColor;
    TColor RulerMajorColor;
    TColor RulerLabelColor;
    TPenStyle MarginStyle;
    TColor MarginColor;
    TPenStyle BandOutlineStyle;
    TColor BandOutlineColor;
};
// A screen of at most 256 colours (0..256; a true-colour screen answers -1) gets the few-colours scheme.
TRepColorScheme RepColorScheme(Integer NumColors);
// The scheme of this screen (no palette screens here: many colours).
const TRepColorScheme &RepScreenScheme();
// "Small Fonts", 6 points.
void RepRulerFont(TFont &Font);

// "Title", "Page Header", ...; the base of new band names: "TitleBand", "PageHeaderBand", ...
QString RepBandTypeName(TRepBandType Type);
QString RepBandBaseName(TRepBandType Type);

// BaseName followed by the first number n = 1, 2, ... for which Owner has no component of that name (names
// compare without letter case).
QString UniqueComponentName(TComponent *Owner, const QString &BaseName);

// One line of a ruler: vertical lines stand at X, horizontal ones at Y.
struct TRulerLine
{
    enum TKind { rlMinor, rlMajor, rlCharacter };
    bool Vertical;
    Integer Position;
    TKind Kind;
    // The number written beside the line; -1 for none.
    Integer Label;
    friend bool operator==(const TRulerLine &, const TRulerLine &) = default;
};
// The ruler of a panel of Width x Height pixels: every 5 mm (minor lines only from zoom 60), every quarter inch
// (minor lines only from zoom 50), or every character of the font size; none for pixels, native units, a step
// below one pixel or a font size of 0.
std::vector<TRulerLine> RulerLines(TRepUnit Units, Integer Zoom, Integer PixelsPerInch, Integer FontSize, Integer Width,
                                   Integer Height);

// The x positions of the column edges between the columns of a page (all in pixels): for each k from 1 to
// Columns - 1 the right edge of column k and the left edge of column k + 1.
std::vector<std::pair<Integer, Integer>> ColumnEdges(Extended PageWidth, Extended LeftMargin, Extended RightMargin,
                                                     Extended ColumnSpace, Integer Columns);

// The data sets among Owner's components and, recursively, those of its windowed controls' components, each
// with its name as the text and itself as the object; with AllForms also the data sets that every form of the
// screen owns directly. A data set is listed once.
std::unique_ptr<TStringList> DataSetList(TComponent *Owner, bool AllForms);

// Registers the report's streamable classes (once per process).
void RegisterReportClasses();
