// The cash book's reports are laid out in code: bands and printables placed in millimetres on A4 portrait with
// margins of 10 mm, in the fonts the reports use. The three report windows build their reports with these.
#pragma once

#include "report/RepBand.h"
#include "report/RepCustomBand.h"
#include "report/RepDBText.h"
#include "report/RepExprText.h"
#include "report/RepLabel.h"
#include "report/RepSysData.h"
#include "report/Report.h"

#include <QString>

class TDataSet;

// The report fonts: Arial at 13 pixels regular or bold, 16 and 19 pixels bold.
enum class TReportFont { Regular, Bold13, Bold16, Bold19 };
void SetReportFont(TFont *Font, TReportFont Kind);

// A4 portrait with margins of 10 mm and a frame on all four sides, Arial at 13 pixels, page header on the first
// page, page footer on the last, one page printed also without data, the data set DataSet.
void SetupCashBookReport(TReport *Report, TDataSet *DataSet);

// A band of the type, 189.97 mm wide and HeightMM high, on Report (owned by the report's owner).
TRepBand *NewReportBand(TReport *Report, const char *Name, TRepBandType Type, Extended HeightMM, TReportFont Font);

// Where a printable stands on its band, in millimetres; a width of 0 sizes it to its text.
struct TReportPlace
{
    Extended Left = 0;
    Extended Top = 0;
    Extended Width = 0;
    TAlignment Alignment = taLeftJustify;
};

TRepLabel *NewReportLabel(TRepCustomBand *Band, const char *Name, const QString &Caption, TReportPlace Place,
                          TReportFont Font);
TRepDBText *NewReportField(TRepCustomBand *Band, const char *Name, TDataSet *DataSet, const QString &Field,
                           TReportPlace Place, const QString &Mask, TReportFont Font);
TRepExpr *NewReportExpr(TRepCustomBand *Band, const char *Name, const QString &Expression, TReportPlace Place,
                        const QString &Mask, TReportFont Font);
TRepSysData *NewReportPageNumber(TRepCustomBand *Band, const char *Name, TReportPlace Place, TReportFont Font);
