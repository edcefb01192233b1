// The main booking window as the report, chart, backup and restore windows see it.
#include "app/core/KassenEing.h"

TReportWindowContext *ReportWindowContext()
{
    return frmKassenEing;
}

QString TfrmKassenEing::MonthText() const
{
    return KSMonat->Text();
}

QString TfrmKassenEing::YearText() const
{
    return KSJahr->Text();
}

TStrings *TfrmKassenEing::MonthItems() const
{
    return KSMonat->Items();
}

int TfrmKassenEing::MonthIndex() const
{
    return KSMonat->ItemIndex();
}

TStrings *TfrmKassenEing::YearItems() const
{
    return KSJahr->Items();
}

int TfrmKassenEing::YearIndex() const
{
    return KSJahr->ItemIndex();
}

void TfrmKassenEing::ShowReplacedTables()
{
    InitMainWindow();
    FormActivate(this);
}
