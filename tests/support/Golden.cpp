#include "tests/support/Golden.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace kbtest {

bool WritingGolden()
{
    return qEnvironmentVariableIntValue("KB_WRITE_GOLDEN") == 1;
}

void ExpectGoldenLines(const QString &RelativePath, const QStringList &Lines)
{
    const QString path = FixturePath(RelativePath);
    if (WritingGolden()) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write((Lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!expected.isEmpty() && expected.last().isEmpty())
        expected.removeLast();
    EXPECT_EQ(Lines, expected) << RelativePath.toStdString();
}

} // namespace kbtest
