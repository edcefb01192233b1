/*
 * Each check resolves its relative path with FixturePath and then goes one of two ways: in writing
 * mode it stores the given output as the new reference and returns without comparing, otherwise it
 * reads the reference and reports differences as test failures. Lines and bytes are stored through
 * writeGolden, pictures as PNG by QImage. A reference that cannot be read is a fatal failure, but
 * that ends only the check, not the test that called it.
 */
#include "tests/support/Golden.h"

#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

namespace kbtest {

namespace {

// Writes the golden file; false (with a failure) when it cannot be written.
bool writeGolden(const QString &path, const QByteArray &bytes)
{
    // Opening a file for writing does not create its folders, so a fixture in a new sub-folder
    // needs them made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return false;
    }
    return true;
}

} // namespace

bool WritingGolden()
{
    // An unset or non-numeric value reads as 0 and so means comparing.
    return qEnvironmentVariableIntValue("KB_WRITE_GOLDEN") == 1;
}

void ExpectGoldenLines(const QString &RelativePath, const QStringList &Lines)
{
    const QString path = FixturePath(RelativePath);
    if (WritingGolden()) {
        writeGolden(path, (Lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The newline that ends the file leaves an empty last piece: "a\nb\n" splits into a, b and an
    // empty string, which is dropped here.
    if (!expected.isEmpty() && expected.last().isEmpty())
        expected.removeLast();
    EXPECT_EQ(Lines, expected) << RelativePath.toStdString();
}

void ExpectGoldenBytes(const QString &RelativePath, const QByteArray &Bytes)
{
    const QString path = FixturePath(RelativePath);
    if (WritingGolden()) {
        writeGolden(path, Bytes);
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray expected = file.readAll();
    if (expected == Bytes)
        return;
    // When one side is just the beginning of the other, the mismatch is at the shorter length: abc
    // against abcd gives offset 3.
    const auto offset =
        std::mismatch(Bytes.begin(), Bytes.end(), expected.begin(), expected.end()).first - Bytes.begin();
    ADD_FAILURE() << RelativePath.toStdString() << ": " << Bytes.size() << " bytes against " << expected.size()
                  << " in the file, first difference at offset " << offset;
}

void ExpectGoldenImage(const QString &RelativePath, const QImage &Image, const QList<QRect> &TextAreas)
{
    const QString path = FixturePath(RelativePath);
    // Both pictures are brought to the same 32-bit format, so that their scan lines can be read as
    // QRgb and compared as whole values.
    const QImage actual = Image.convertToFormat(QImage::Format_RGB32);
    if (WritingGolden()) {
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(actual.save(path, "PNG")) << "cannot write " << path.toStdString();
        return;
    }
    // The rendering is kept to look at beside the reference when they differ.
    const QString shown = ScreenshotPath(QFileInfo(path).fileName());
    actual.save(shown, "PNG");
    const QImage expected = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "no reference " << path.toStdString() << "; this rendering is at "
                                    << shown.toStdString();
    // The loop reads the reference at the rendering's coordinates, so the sizes must agree before
    // it starts.
    ASSERT_EQ(actual.size(), expected.size()) << RelativePath.toStdString();
    int differing = 0;
    QPoint first;
    for (int y = 0; y < actual.height(); ++y) {
        const auto *mine = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        const auto *theirs = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            if (mine[x] == theirs[x])
                continue;
            if (std::any_of(TextAreas.begin(), TextAreas.end(), [&](const QRect &r) { return r.contains(x, y); }))
                continue;
            // Rows run from the top, so this is the topmost difference, and the leftmost in its
            // row.
            if (differing++ == 0)
                first = {x, y};
        }
    }
    EXPECT_EQ(differing, 0) << RelativePath.toStdString() << ": first difference at (" << first.x() << ", " << first.y()
                            << "); this rendering is at " << shown.toStdString();
}

} // namespace kbtest
