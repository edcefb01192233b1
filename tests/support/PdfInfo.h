// What poppler's tools read from a PDF file: its page count and page sizes, and its pages as PNG images to look
// at (written beside the screenshots).
#pragma once

#include "platform/printers/Printers.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kbtest {

struct TPdfInfo
{
    int Pages = 0;
    // Size of each page in points, as pdfinfo reports it.
    QList<QSizeF> PageSizes;
};

// Runs one of poppler's tools and returns what it wrote to its standard output; empty when it cannot start or
// has not ended within the time. Spawned, not through QProcess: QProcess starts its child with a vfork-like
// clone that ThreadSanitizer's runtime (clang 14) takes for a fork and aborts on, and the print tests must run
// under it too.
inline QByteArray RunTool(const QString &program, const QStringList &arguments, int timeoutMs)
{
    std::vector<QByteArray> texts{program.toLocal8Bit()};
    for (const QString &argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);

    QByteArray output;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (started) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{out[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, int(left.count())) <= 0)
            break;
        char buffer[4096];
        const ssize_t read = ::read(out[0], buffer, sizeof buffer);
        if (read <= 0) {
            ended = read == 0;
            break;
        }
        output.append(buffer, read);
    }
    close(out[0]);
    if (!started)
        return {};
    if (!ended)
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return ended ? output : QByteArray();
}

inline TPdfInfo ReadPdfInfo(const QString &path)
{
    TPdfInfo info;
    const QString text = QString::fromUtf8(RunTool(
        QStringLiteral("pdfinfo"),
        {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("9999"), path}, 30000));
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
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), path, prefix}, 60000);
    QStringList files;
    for (const QFileInfo &file :
         QFileInfo(prefix).dir().entryInfoList({QFileInfo(prefix).fileName() + QStringLiteral("-*.png")}))
        files << file.filePath();
    return files;
}

// A word of a PDF page and its box, in points from the page's top-left corner.
struct TPdfWord
{
    QString Text;
    QRectF Box;
};

// The words of the file's pages with their boxes, as poppler's text extraction finds them.
inline std::vector<TPdfWord> PdfWords(const QString &path)
{
    const QString xhtml = QString::fromUtf8(
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}, 30000));
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                                        "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<TPdfWord> words;
    for (auto it = word.globalMatch(xhtml); it.hasNext();) {
        const auto m = it.next();
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.push_back({m.captured(5), QRectF(topLeft, bottomRight)});
    }
    return words;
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
    RunTool(QStringLiteral("pdftoppm"), arguments, 60000);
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
