// Outputs with a fixed format compared line by line with files under tests/fixtures; KB_WRITE_GOLDEN=1 writes the
// files anew instead, for a commit that says why they changed.
#pragma once

#include <QString>
#include <QStringList>

namespace kbtest {

bool WritingGolden();
// Lines against tests/fixtures/<RelativePath> (a failed expectation names the file), or written there.
void ExpectGoldenLines(const QString &RelativePath, const QStringList &Lines);

} // namespace kbtest
