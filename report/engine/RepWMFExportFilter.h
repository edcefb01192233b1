// The export into one metafile per page.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Types.h"
#include "report/engine/RepExport.h"

#include <QString>

class TRepWMFExportFilter : public TRepExportFilter
{
public:
    using TRepExportFilter::TRepExportFilter;
    QString Description() const override { return QStringLiteral("WMF-Exportfilter"); }
    QString Extension() const override { return QStringLiteral("WMF"); }
    QString FilterName() const override { return QStringLiteral("WMF-Datei"); }
    void Start(Integer PaperWidth, Integer PaperHeight, TFont *Font) override;
    void Finish() override;
    void NewPage() override {}
    void EndPage() override {}
    void TextOut(Extended, Extended, TFont *, TColor, TAlignment, const QString &) override {}

    const QString &BaseName() const { return FBaseName; }
    // The file of page n: the base name, the number in three digits and ".emf", or ".wmf" for the older format.
    QString PageFileName(Integer Page) const;

private:
    QString FBaseName;
};
