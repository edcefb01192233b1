/*
 * Turns the rows of two open data sets into the text of the export and hands it to a sink in
 * Windows-1252 pieces. The writers neither open, close nor sort a data set; that is up to the
 * caller. BuchungsDatenZeile formats the row the data set stands on, and WriteBuchungsDaten calls
 * it once per row.
 */
#include "app/reports/ExportierenFormat.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Windows1252.h"

namespace {

// The headings below spell out the same character, so a change has to be made there too.
const QChar LineEnd = u'\r';

void writeLine(const TExportSink &Sink, const QString &Line)
{
    Sink(EncodeWindows1252(Line + LineEnd));
}

} // namespace

// An empty table still gives the heading and the closing blank line.
void WriteBuchungsTexte(TDataSet &Texte, const TExportSink &Sink)
{
    Sink(EncodeWindows1252(QStringLiteral("\rBuchungsTexte\r\r")));
    TField *text = Texte.FieldByName(QStringLiteral("BT_Text"));
    for (Texte.First(); !Texte.Eof(); Texte.Next())
        writeLine(Sink, text->AsString());
    Sink(EncodeWindows1252(QString(LineEnd)));
}

void WriteBuchungsDaten(TDataSet &Buchungen, const TExportSink &Sink)
{
    Sink(EncodeWindows1252(QStringLiteral("\rBuchungsDaten\r\r")));
    // These ten titles must keep the order of the ten values in BuchungsDatenZeile.
    writeLine(Sink, QStringLiteral("Beleg-Nr;Datum;Buchungstext;Währung;Eingang;Ausgang;MwSt(%);MwSt-Betrag;"
                                   "DM-Bestand;EUR-Bestand"));
    for (Buchungen.First(); !Buchungen.Eof(); Buchungen.Next())
        writeLine(Sink, BuchungsDatenZeile(Buchungen));
}

QString BuchungsDatenZeile(TDataSet &Buchungen)
{
    auto field = [&](const char *name) { return Buchungen.FieldByName(QString::fromLatin1(name)); };
    // Also used for the tax rate: with German separators 1234.5 becomes 1.234,50 and 19 becomes
    // 19,00.
    auto amount = [&](const char *name) { return FormatFloat(QStringLiteral("#,##0.00"), field(name)->AsFloat()); };
    // Texts go out as they are stored: a ";" in a text is not quoted.
    return QStringList{field("KS_LfdNr")->AsString(),
                       FormatDateTime(QStringLiteral("dd.mm.yyyy"), field("KS_Datum")->AsDateTime()),
                       field("KS_Buchungstext")->AsString(),
                       field("KS_Whrg")->AsString(),
                       amount("KS_Eingang"),
                       amount("KS_Ausgang"),
                       amount("KS_MwstProz"),
                       amount("KS_MwstBetrag"),
                       amount("KS_DMBestand"),
                       amount("KS_EUBestand")}
        .join(u';');
}
