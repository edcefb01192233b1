// The export into comma-separated text: the page as a grid of cells.
#pragma once

#include "report/engine/RepAbstractExportFilter.h"

#include <QString>

class TRepCommaSeparatedFilter : public TRepAbstractExportFilter
{
public:
    using TRepAbstractExportFilter::TRepAbstractExportFilter;
    QString Description() const override { return QStringLiteral("Kommagetrennte Textdatei"); }
    QString Extension() const override { return QStringLiteral("CSV"); }
    QString FilterName() const override { return QStringLiteral("CSV-Datei (kommagetrennt)"); }
    void StorePage() override;
};
