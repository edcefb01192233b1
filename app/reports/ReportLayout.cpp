// Building the cash book's reports.
#include "app/reports/ReportLayout.h"

namespace {

// Report sizes are kept in tenths of a millimetre.
constexpr Extended kNativePerMM = 10;
// KassenbRep.cpp holds the same figure as kBandEnd for placing the sheet number; change both
// together.
constexpr Extended kBandWidthMM = 189.97;

// A text control is one line of its font high on the printer (the line's height with its leading), so the band
// heights below add up to what the printed lines take.
Extended LineHeightMM(TReportFont Font)
{
    // Regular and Bold13 share a height because SetReportFont gives both the font height -13. A
    // size changed there needs its line height changed here.
    switch (Font) {
    case TReportFont::Regular:
    case TReportFont::Bold13:
        return 4.4;
    case TReportFont::Bold16:
        return 5.3;
    case TReportFont::Bold19:
        return 6.3;
    }
    // Reached only by a value outside the enumeration, which gets the height of the regular font.
    return 4.4;
}

// The common part of the four control makers below. It returns the pointer it was given with its
// own type, so each maker can go on to set what only its kind of control has.
template <class T> T *Place(T *Control, TRepCustomBand *Band, const char *Name, TReportPlace Place, TReportFont Font)
{
    Control->SetName(QString::fromLatin1(Name));
    SetReportFont(Control->Font(), Font);
    Control->SetParent(Band);
    // Without a width of its own the control takes that of its text and is never wrapped; a right-aligned one keeps
    // the right edge of a 20 mm design width.
    Control->SetAutoSize(Place.Width == 0);
    Control->SetWordWrap(Place.Width != 0);
    const Extended width = Place.Width != 0 ? Place.Width : Place.Alignment == taLeftJustify ? 10 : 20;
    // The order is height, left, top, width, and MoveToMM in KassenbRep.cpp relies on left being
    // second. A Bold16 label at {4.2, 6.3} without a width is written as 53, 42, 63 and 100.
    Control->Size()->WriteValues(
        {LineHeightMM(Font) * kNativePerMM, Place.Left * kNativePerMM, Place.Top * kNativePerMM, width * kNativePerMM});
    Control->SetAlignment(Place.Alignment);
    return Control;
}

} // namespace

// Style is assigned in every case, so Regular also takes bold away from a font that had it.
// Negative heights give the character height without the internal leading.
void SetReportFont(TFont *Font, TReportFont Kind)
{
    Font->SetName(QStringLiteral("Arial"));
    switch (Kind) {
    case TReportFont::Regular:
        Font->SetHeight(-13);
        Font->SetStyle({});
        break;
    case TReportFont::Bold13:
        Font->SetHeight(-13);
        Font->SetStyle({fsBold});
        break;
    case TReportFont::Bold16:
        Font->SetHeight(-16);
        Font->SetStyle({fsBold});
        break;
    case TReportFont::Bold19:
        Font->SetHeight(-19);
        Font->SetStyle({fsBold});
        break;
    }
}

void SetupCashBookReport(TReport *Report, TDataSet *DataSet)
{
    Report->SetUnits(TRepUnit::MM);
    Report->Page()->SetPaperSize(TRepPaperSize::A4);
    Report->Page()->SetOrientation(poPortrait);
    // In tenths of a millimetre, 2970 and 2100 are A4's length of 297 mm and width of 210 mm.
    Report->Page()->WriteValues({100, 2970, 100, 2100, 100, 100, 0});
    // With a single column, NewColumn goes on to a new page, which the cash-book sheets use to
    // start each sheet.
    Report->Page()->SetColumns(1);
    // Goes through the four setters as member function pointers to draw the frame on all sides.
    for (auto side :
         {&TRepFrame::SetDrawTop, &TRepFrame::SetDrawBottom, &TRepFrame::SetDrawLeft, &TRepFrame::SetDrawRight})
        (Report->Frame()->*side)(true);
    SetReportFont(Report->Font(), TReportFont::Regular);
    Report->SetOptions({FirstPageHeader, LastPageFooter});
    // A month without rows still gives a page with its header.
    Report->SetPrintIfEmpty(true);
    Report->SetZoom(100);
    Report->SetDataSet(DataSet);
}

TRepBand *NewReportBand(TReport *Report, const char *Name, TRepBandType Type, Extended HeightMM, TReportFont Font)
{
    // The band belongs to the report's owner, the form, and the controls take their owner from the
    // band. The form therefore frees them all, and callers may drop the returned pointers.
    auto *band = new TRepBand(Report->Owner());
    band->SetName(QString::fromLatin1(Name));
    band->SetBandType(Type);
    band->SetParent(Report);
    band->Size()->WriteValues({HeightMM * kNativePerMM, kBandWidthMM * kNativePerMM});
    SetReportFont(band->Font(), Font);
    return band;
}

TRepLabel *NewReportLabel(TRepCustomBand *Band, const char *Name, const QString &Caption, TReportPlace Where,
                          TReportFont Font)
{
    auto *label = Place(new TRepLabel(Band->Owner()), Band, Name, Where, Font);
    label->SetCaption(Caption);
    return label;
}

TRepDBText *NewReportField(TRepCustomBand *Band, const char *Name, TDataSet *DataSet, const QString &Field,
                           TReportPlace Where, const QString &Mask, TReportFont Font)
{
    auto *text = Place(new TRepDBText(Band->Owner()), Band, Name, Where, Font);
    text->SetDataSet(DataSet);
    text->SetDataField(Field);
    // An empty mask leaves the formatting to the field's own display format.
    text->SetMask(Mask);
    return text;
}

TRepExpr *NewReportExpr(TRepCustomBand *Band, const char *Name, const QString &Expression, TReportPlace Where,
                        const QString &Mask, TReportFont Font)
{
    auto *expr = Place(new TRepExpr(Band->Owner()), Band, Name, Where, Font);
    expr->SetExpression(Expression);
    expr->SetMask(Mask);
    return expr;
}

TRepSysData *NewReportPageNumber(TRepCustomBand *Band, const char *Name, TReportPlace Where, TReportFont Font)
{
    auto *data = Place(new TRepSysData(Band->Owner()), Band, Name, Where, Font);
    // The number is filled in as each page is made, so there is no caption to set.
    data->SetData(rsPageNumber);
    return data;
}
