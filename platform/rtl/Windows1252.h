// The Windows-1252 code page ("ANSI" of a German Windows): what the program's text files were written in, and
// what older settings files still are.
#pragma once

#include <QByteArray>
#include <QString>

// One byte per character; a character the code page cannot hold becomes "?" (a pair of surrogates is one
// character, so one "?").
QByteArray EncodeWindows1252(const QString &text);
// The code page's byte for one character, or -1 when the code page cannot hold it.
int Windows1252Byte(char32_t c);
// Every byte is a character; the five bytes the code page leaves undefined become the control characters of
// the same number, as Windows reads them.
QString DecodeWindows1252(const QByteArray &bytes);
