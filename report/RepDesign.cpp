// The design surface's colours, band names, ruler and column lines, unique names, the data sets a designer
// offers, and the registration of the report's classes.
#include "report/RepDesign.h"

#include "platform/controls/Forms.h"
#include "platform/controls/Screen.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/rtl/Rounding.h"
#include "report/RepBand.h"
#include "report/RepChildBand.h"
#include "report/RepCustomBand.h"
#include "report/RepExprText.h"
#include "report/RepGroup.h"
#include "report/RepShape.h"
#include "report/RepSubDetail.h"
#include "report/RepUnitBase.h"
#include "report/Report.h"

#include <cmath>

// Works out the look of the design surface as plain data and leaves the drawing to the caller.
// RulerLines picks a step and a line classifier from the unit, and AddAxis turns them into pixel
// positions, once per axis. Band captions and name stems come from one table indexed by band type,
// and a stem can go to UniqueComponentName to get a number. DataSetList walks the owner
// recursively, then the forms one level deep. The state kept between calls is a cached colour
// scheme and the flag that limits class registration to one pass.
TRepColorScheme RepColorScheme(Integer NumColors)
{
    if (NumColors >= 0 && NumColors <= 256)
        return {psDot,  psSolid,          TColor(0xC0C0C0), TColor(0xC0C0C0), TColor(0xC0C0C0),
                psDash, TColor(0x808080), psSolid,          TColor(0x808080)};
    // The values follow the field order of TRepColorScheme, so moving a field there means moving
    // its value in both lists here.
    return {psSolid,          psSolid, TColor(0xF9F9F9), TColor(0xF0F0F0), TColor(0x707070), psDot,
            TColor(0xFF8080), psDot,   TColor(0x606060)};
}

const TRepColorScheme &RepScreenScheme()
{
    // Built on the first call and shared by reference afterwards; -1 fails the range test above
    // and so selects the many-colours scheme.
    static const TRepColorScheme scheme = RepColorScheme(-1);
    return scheme;
}

void RepRulerFont(TFont &Font)
{
    Font.SetName(QStringLiteral("Small Fonts"));
    Font.SetSize(6);
    // Clears styles the caller's font may still carry, since the font is changed in place.
    Font.SetStyle({});
    Font.SetColor(RepScreenScheme().RulerLabelColor);
}

namespace {

struct BandNames
{
    const char *display;
    const char *base;
};

// Indexed directly by TRepBandType without a range check, so the rows must keep the enum's order
// and number: rbDetail is 2 and finds "Detail" and "DetailBand".
const BandNames kBandNames[] = {
    {"Title", "TitleBand"},
    {"Page Header", "PageHeaderBand"},
    {"Detail", "DetailBand"},
    {"Page Footer", "PageFooterBand"},
    {"Summary", "SummaryBand"},
    {"Group Header", "GroupHeaderBand"},
    {"Group Footer", "GroupFooterBand"},
    {"Sub Detail", "SubDetailBand"},
    {"Column Header", "ColumnHeaderBand"},
    {"Overlay", "OverlayBand"},
    {"Child", "ChildBand"},
};

} // namespace

QString RepBandTypeName(TRepBandType Type)
{
    return QString::fromLatin1(kBandNames[Type].display);
}

QString RepBandBaseName(TRepBandType Type)
{
    return QString::fromLatin1(kBandNames[Type].base);
}

QString UniqueComponentName(TComponent *Owner, const QString &BaseName)
{
    // Gaps are filled first: with TitleBand1 and TitleBand3 taken, the result is TitleBand2.
    // Nothing is reserved, so a second call before the component gets its name returns the same
    // one.
    for (Integer n = 1;; ++n) {
        const QString name = BaseName + QString::number(n);
        if (Owner == nullptr || Owner->FindComponent(name) == nullptr)
            return name;
    }
}

namespace {

// Lines every Step pixels along one axis; Kind and Label say what line i is, or that it is left out.
void AddAxis(std::vector<TRulerLine> &Lines, bool Vertical, double Step, Integer Extent,
             const std::function<bool(Integer, TRulerLine::TKind &, Integer &)> &Classify)
{
    // Starts at 1, so no line falls on the panel's own edge at 0.
    for (Integer i = 1;; ++i) {
        const Integer position = Round(i * Step);
        // This is the loop's only exit, so Step must be positive; RulerLines returns early for
        // steps below 1.
        if (position >= Extent)
            break;
        // Kind and label start unset, so a classifier must fill both whenever it returns true.
        TRulerLine::TKind kind;
        Integer label;
        if (Classify(i, kind, label))
            Lines.push_back({Vertical, position, kind, label});
    }
}

} // namespace

std::vector<TRulerLine> RulerLines(TRepUnit Units, Integer Zoom, Integer PixelsPerInch, Integer FontSize, Integer Width,
                                   Integer Height)
{
    std::vector<TRulerLine> lines;
    double across = 0;
    double down = 0;
    std::function<bool(Integer, TRulerLine::TKind &, Integer &)> classify;
    switch (Units) {
    case TRepUnit::MM:
        // 5 mm are 50 native units.
        across = down = 50.0 * PixelsPerInch / 254.0 * Zoom * 0.01;
        classify = [Zoom](Integer i, TRulerLine::TKind &kind, Integer &label) {
            const bool major = i % 2 == 0;
            kind = major ? TRulerLine::rlMajor : TRulerLine::rlMinor;
            label = major ? i / 2 : -1;
            return major || Zoom > 59;
        };
        break;
    case TRepUnit::Inches:
        across = down = PixelsPerInch * 0.25 * Zoom * 0.01;
        classify = [Zoom](Integer i, TRulerLine::TKind &kind, Integer &label) {
            const bool major = i % 4 == 0;
            kind = major ? TRulerLine::rlMajor : TRulerLine::rlMinor;
            label = major ? i / 4 : -1;
            return major || Zoom > 49;
        };
        break;
    case TRepUnit::Characters: {
        // Both character sizes below divide by the font size.
        if (FontSize == 0)
            return lines;
        // One character in native units, as the Characters unit converts it, then in pixels at the zoom.
        const double width = 80.0 / FontSize * 0.3937007874015748 * 10;
        const double height = 145.3 / FontSize * 0.3937007874015748 * 10;
        // The two axes differ here: size 10 at 96 pixels per inch and zoom 100 gives about 11.9
        // pixels across and 21.6 down.
        across = width * PixelsPerInch / 254.0 * Zoom * 0.01;
        down = height * PixelsPerInch / 254.0 * Zoom * 0.01;
        classify = [](Integer i, TRulerLine::TKind &kind, Integer &label) {
            kind = TRulerLine::rlCharacter;
            label = i;
            return true;
        };
        break;
    }
    case TRepUnit::Pixels:
    case TRepUnit::Native:
        return lines;
    }
    // A step below a pixel would put every line on the one before it.
    if (!(across >= 1.0) || !(down >= 1.0))
        return lines;
    AddAxis(lines, true, across, Width, classify);
    AddAxis(lines, false, down, Height, classify);
    return lines;
}

std::vector<std::pair<Integer, Integer>> ColumnEdges(Extended PageWidth, Extended LeftMargin, Extended RightMargin,
                                                     Extended ColumnSpace, Integer Columns)
{
    std::vector<std::pair<Integer, Integer>> edges;
    // Also keeps zero and negative counts away from the division below.
    if (Columns <= 1)
        return edges;
    // The width is rounded once so that the columns come out equal. A page of 800 with margins of
    // 50, a space of 20 and 3 columns gives 220, with the edge pairs 270/290 and 510/530.
    const Extended column = Round((PageWidth - LeftMargin - RightMargin - ColumnSpace * (Columns - 1)) / Columns);
    for (Integer k = 1; k < Columns; ++k)
        edges.emplace_back(Round(LeftMargin + k * column + ColumnSpace * (k - 1)),
                           Round(LeftMargin + k * (column + ColumnSpace)));
    return edges;
}

namespace {

// Follows ownership, not the visual parent: a control's data sets are found through the components
// it owns.
void AddDataSets(TComponent *Owner, TStringList &List, bool Deep)
{
    for (Integer i = 0; i < Owner->ComponentCount(); ++i) {
        TComponent *component = Owner->Components(i);
        auto *dataSet = dynamic_cast<TDataSet *>(component);
        // A form that is also the owner would bring its data sets twice.
        if (dataSet != nullptr && List.IndexOfObject(dataSet) < 0)
            List.AddObject(dataSet->Name(), dataSet);
        else if (dataSet == nullptr && Deep && dynamic_cast<TWinControl *>(component) != nullptr)
            AddDataSets(component, List, true);
    }
}

} // namespace

std::unique_ptr<TStringList> DataSetList(TComponent *Owner, bool AllForms)
{
    auto list = std::make_unique<TStringList>();
    if (Owner != nullptr)
        AddDataSets(Owner, *list, true);
    // Runs after the owner's pass, so the owner's data sets stay first in the list and the forms
    // add just those not yet in it.
    if (AllForms)
        for (Integer i = 0; i < Screen->FormCount(); ++i)
            AddDataSets(Screen->Forms(i), *list, false);
    return list;
}

void RegisterReportClasses()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the registrations, so a call made while they run returns at once.
    registered = true;
    RegisterClass<TReport>(QStringLiteral("TReport"));
    RegisterClass<TRepBand>(QStringLiteral("TRepBand"));
    RegisterClass<TRepGroup>(QStringLiteral("TRepGroup"));
    RegisterClass<TRepSubDetail>(QStringLiteral("TRepSubDetail"));
    RegisterClass<TRepExpr>(QStringLiteral("TRepExpr"));
    RegisterClass<TRepShape>(QStringLiteral("TRepShape"));
    RegisterClass<TTable>(QStringLiteral("TTable"));
    RegisterClass<TQuery>(QStringLiteral("TQuery"));
    RegisterClass<TRepChildBand>(QStringLiteral("TRepChildBand"));
}
