// What the report, chart, backup and restore windows read from and ask of the main booking window. The main
// window implements it, so those windows need none of the main window's own controls.
#pragma once

#include <QString>

class TStrings;
class TTable;

class TReportWindowContext
{
public:
    virtual ~TReportWindowContext() = default;

    // The month and the year chosen in the selectors KSMonat and KSJahr, as they show them.
    virtual QString MonthText() const = 0;
    virtual QString YearText() const = 0;
    // The lists and the chosen rows of those selectors, for windows that offer the same choice of period.
    virtual TStrings *MonthItems() const = 0;
    virtual int MonthIndex() const = 0;
    virtual TStrings *YearItems() const = 0;
    virtual int YearIndex() const = 0;
    // Caption of the currency label lblWhrg.
    virtual QString CurrencyLabelCaption() const = 0;

    // Copies the open table into a new temporary file in DestDir and returns its path; engine and file errors
    // raise, and then nothing is left in DestDir.
    virtual QString CopyTableTo(TTable *Table, const QString &DestDir) = 0;
    // Copies the table file SourceFile into a new temporary file in DestDir and returns its path.
    virtual QString CopyTableFrom(const QString &SourceFile, const QString &DestDir) = 0;
    // After a restore replaced the table files: the window starts again on the tables now there, as at start.
    virtual void ShowReplacedTables() = 0;
};

// The main window while it exists, else null (a report run without it).
TReportWindowContext *ReportWindowContext();

// The currency the totals per booking text show: the month's, copied just before that report runs.
extern QString TextSummenWaehrung;
