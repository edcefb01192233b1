// Outputs with a fixed format compared with files under tests/fixtures: lines, bytes and pictures. One switch,
// KB_WRITE_GOLDEN=1, writes all of them anew instead, for a commit that says why they changed.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

namespace kbtest {

bool WritingGolden();
// Lines against tests/fixtures/<RelativePath> (a failed expectation names the file), or written there.
void ExpectGoldenLines(const QString &RelativePath, const QStringList &Lines);
// Bytes against the file, or written there; a difference names the file and the first differing offset.
void ExpectGoldenBytes(const QString &RelativePath, const QByteArray &Bytes);
// A picture against a PNG file, pixel by pixel outside the text areas, whose glyphs may differ by a pixel
// between font versions; or written there. A difference names the first pixel and where the rendering was put.
void ExpectGoldenImage(const QString &RelativePath, const QImage &Image, const QList<QRect> &TextAreas = {});

} // namespace kbtest
