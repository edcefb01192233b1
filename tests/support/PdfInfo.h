// What poppler's tools read from a PDF file: its page count and page sizes, and its pages as PNG images to look
// at (written beside the screenshots).
#pragma once

#include "platform/printers/Printers.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace kbtest {

struct TPdfInfo
{
    int Pages = 0;
    // Size of each page in points, as pdfinfo reports it.
    QList<QSizeF> PageSizes;
};

inline TPdfInfo ReadPdfInfo(const QString &path)
{
    TPdfInfo info;
    QProcess process;
    process.start(QStringLiteral("pdfinfo"),
                  {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("9999"), path});
    if (!process.waitForFinished(30000))
        return info;
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    if (auto m = pages.match(text); m.hasMatch())
        info.Pages = m.captured(1).toInt();
    const QRegularExpression size(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                  QRegularExpression::MultilineOption);
    for (auto it = size.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        info.PageSizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return info;
}

// Renders the PDF's pages to PNG files named <name>-<page>.png in the screenshot folder; returns the files.
inline QStringList RenderPdf(const QString &path, const QString &name, int dpi = 50)
{
    QString prefix = ScreenshotPath(name);
    prefix.chop(4); // ".png": pdftoppm adds the page number and the extension
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), path, prefix});
    process.waitForFinished(60000);
    QStringList files;
    for (const QFileInfo &file :
         QFileInfo(prefix).dir().entryInfoList({QFileInfo(prefix).fileName() + QStringLiteral("-*.png")}))
        files << file.filePath();
    return files;
}

// Renders a part of one page at the resolution, without smoothing, so that device pixels of the job come out as
// they were drawn (a whole page at a printer's resolution would be far too big).
inline QImage RenderPdfArea(const QString &path, int page, int dpi, const QRect &area)
{
    QTemporaryDir out;
    const QString prefix = out.filePath(QStringLiteral("area"));
    QStringList arguments = QStringLiteral("-png -singlefile -aa no -aaVector no").split(QLatin1Char(' '));
    for (const auto &[option, value] : {std::pair{"-f", page},
                                        {"-l", page},
                                        {"-r", dpi},
                                        {"-x", area.x()},
                                        {"-y", area.y()},
                                        {"-W", area.width()},
                                        {"-H", area.height()}})
        arguments << QLatin1String(option) << QString::number(value);
    arguments << path << prefix;
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), arguments);
    process.waitForFinished(60000);
    return QImage(prefix + QStringLiteral(".png"));
}

// Tests that print: only the PDF writer is seen, whatever the machine has installed, and each job's file is
// answered in the file dialog inside a temporary folder.
class PdfPrinterTest : public ::testing::Test
{
protected:
    void SetUp() override { TPrinter::SetSystemPrintersIgnored(true); }
    void TearDown() override { TPrinter::SetSystemPrintersIgnored(false); }

    QString AnswerPdfFile(const QString &name)
    {
        const QString path = dir.filePath(name);
        FileDialogs().Answer({TScriptedFileDialogs::fdSave, true, path, 0, {}});
        return path;
    }

    QTemporaryDir dir;
};

} // namespace kbtest
