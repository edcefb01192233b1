// The export into an RTF document.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Types.h"
#include "report/engine/RepExport.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The RTF font table: the installed families, sorted, each with its GDI family number.
struct TRepRTFFont
{
    QString Name;
    Byte Family = 0;
};
std::vector<TRepRTFFont> RepRTFFontList();
// Text as RTF writes it in an "\ansi" document: ASCII as it is (with "\", "{", "}" escaped), other Windows-1252
// characters as "\'xx", anything else as "\uN?".
QByteArray RepRTFText(const QString &Text);

class TRepRTFExportFilter : public TRepExportFilter
{
public:
    using TRepExportFilter::TRepExportFilter;
    ~TRepRTFExportFilter() override;

    QString Description() const override { return QStringLiteral("RTF-Exportfilter"); }
    QString Extension() const override { return QStringLiteral("RTF"); }
    QString FilterName() const override { return QStringLiteral("RTF-Datei"); }
    void Start(Integer PaperWidth, Integer PaperHeight, TFont *Font) override;
    void EndPage() override;
    void Finish() override;
    void NewPage() override;
    void TextOut(Extended X, Extended Y, TFont *Font, TColor BackgroundColor, TAlignment Alignment,
                 const QString &Text) override;

private:
    struct TItem
    {
        TColor Color = clBlack;
        TFontStyles Style;
        Integer Size = 0; // half-points
        Integer FontIndex = -1;
        Extended X = 0;
        Extended Y = 0;
        TAlignment Alignment = taLeftJustify;
        QString Text;
    };
    void WriteLine(const QByteArray &Line);

    std::vector<TRepRTFFont> FFonts;
    Integer FLineCount = 0;
    std::vector<std::vector<TItem>> FLines;
    Extended FLineHeight = 0;
    Extended FLineUnit = 0;
    bool FPageWritten = false;
    Extended FTopMargin = 0, FBottomMargin = 0, FLeftMargin = 0, FRightMargin = 0;
    Extended FPaperLength = 0, FPaperWidth = 0;
};
