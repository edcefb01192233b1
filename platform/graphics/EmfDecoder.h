// Turns enhanced-metafile bytes into a stable, readable list of records, one line each, for tests and golden
// files. The file is validated first; a bad file raises EInvalidGraphic.
#pragma once

#include "platform/graphics/EmfReader.h"

#include <QStringList>

// Lines such as "RECTANGLE (10,10)-(50,40)" or "EXTTEXTOUTW (12,20) opt=0 \"Summe\" dx=[7,7,6,6,5]".
// Colours print as the class library writes them ($00BBGGRR); bitmaps print their size and a checksum.
QStringList DecodeEmf(const QByteArray &bytes);
QStringList DecodeEmf(const TEmfDocument &document);
QString DecodeEmfRecord(const emf::RecordView &record);
