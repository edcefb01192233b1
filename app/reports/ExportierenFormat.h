// The export file's two sections, written line by line from the rows of a data set: the booking texts, and the
// bookings with a header line and ten semicolon-separated fields. Lines end in a carriage return alone, and the
// text is in the Windows code page, as the program's users read the file.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class TDataSet;

// Receives each line as soon as it is made (the export writes it through to the file at once).
using TExportSink = std::function<void(const QByteArray &Bytes)>;

// The heading and one line per row (its BT_Text), then an empty line. The data set is walked from its first row.
void WriteBuchungsTexte(TDataSet &Texte, const TExportSink &Sink);
// The heading, the header line and one line per booking; nothing follows the last booking's line end.
void WriteBuchungsDaten(TDataSet &Buchungen, const TExportSink &Sink);
// The current booking as its line, without the line end.
QString BuchungsDatenZeile(TDataSet &Buchungen);
