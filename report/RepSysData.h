// System data on a report: time, date, page number, report title or record counts.
#pragma once

#include "report/RepCustomLabel.h"

#include <QString>

enum TRepSysDataType { rsTime, rsDate, rsDateTime, rsPageNumber, rsReportTitle, rsDetailCount, rsDetailNo };

// "Time", "Date", "Date/Time", "Page#", "Report title", "Detail count", "Detail no".
QString RepSysDataName(TRepSysDataType Data);

// Time, date, page number, report title or record counts, after a fixed text.
class TRepSysData : public TRepCustomLabel
{
public:
    explicit TRepSysData(TComponent *AOwner);

    TRepSysDataType Data() const { return FData; }
    void SetData(TRepSysDataType Value);
    // Printed before the value.
    const QString &Text() const { return FText; }
    void SetText(const QString &Value);

    void Print(Integer OffsetX, Integer OffsetY) override;
    void EndPrintRun() override;

private:
    void ShowDesignCaption();

    TRepSysDataType FData = rsTime;
    QString FText;
};
