// System data: its name on the design surface and its value at print time.
#include "report/RepSysData.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "report/CustomReport.h"
#include "report/Report.h"

// Labels that show a fixed text followed by a system value. While designing, the caption is the
// text with the kind's name in brackets, as "Page (Page#)", and is rebuilt whenever the kind or
// text changes. Print replaces it with the real value and lets the base label draw it; EndPrintRun
// brings the design caption back.
QString RepSysDataName(TRepSysDataType Data)
{
    switch (Data) {
    case rsTime:
        return QStringLiteral("Time");
    case rsDate:
        return QStringLiteral("Date");
    case rsDateTime:
        return QStringLiteral("Date/Time");
    case rsPageNumber:
        return QStringLiteral("Page#");
    case rsReportTitle:
        return QStringLiteral("Report title");
    case rsDetailCount:
        return QStringLiteral("Detail count");
    case rsDetailNo:
        return QStringLiteral("Detail no");
    }
    return QString();
}

TRepSysData::TRepSysData(TComponent *AOwner) : TRepCustomLabel(AOwner)
{
    ShowDesignCaption();
}

void TRepSysData::SetData(TRepSysDataType Value)
{
    FData = Value;
    ShowDesignCaption();
}

void TRepSysData::SetText(const QString &Value)
{
    FText = Value;
    ShowDesignCaption();
}

void TRepSysData::ShowDesignCaption()
{
    SetCaption(FText + QLatin1Char('(') + RepSysDataName(FData) + QLatin1Char(')'));
}

void TRepSysData::Print(Integer OffsetX, Integer OffsetY)
{
    TCustomReport *report = ParentReport();
    // Record count and detail number exist only on TReport. The cast gives null for another kind
    // of report and also when there is no parent report.
    auto *fullReport = dynamic_cast<TReport *>(report);
    QString value;
    bool known = true;
    switch (FData) {
    case rsTime:
        value = FormatDateTime(QStringLiteral("t"), Now());
        break;
    case rsDate:
        // With format "c" the time part is left out when it is zero, so Date() prints as a date
        // alone.
        value = FormatDateTime(QStringLiteral("c"), Date());
        break;
    case rsDateTime:
        value = FormatDateTime(QStringLiteral("c"), Now());
        break;
    case rsPageNumber:
        known = report != nullptr;
        if (known)
            value = IntToStr(report->PageNumber());
        break;
    case rsReportTitle:
        known = report != nullptr;
        if (known)
            value = report->ReportTitle();
        break;
    case rsDetailCount:
        known = fullReport != nullptr;
        if (known)
            value = IntToStr(fullReport->RecordCount());
        break;
    case rsDetailNo:
        known = fullReport != nullptr;
        if (known)
            value = IntToStr(fullReport->DetailNumber());
        break;
    }
    // Without a suitable report the caption stays as it was, while an empty title still counts as
    // known and prints the text alone.
    if (known)
        SetCaption(FText + value);
    TRepCustomLabel::Print(OffsetX, OffsetY);
}

void TRepSysData::EndPrintRun()
{
    TRepCustomLabel::EndPrintRun();
    ShowDesignCaption();
}
