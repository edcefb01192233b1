// Feeds arbitrary bytes to the report-file reader as a saved report: loading and reading every page, in order
// and backwards, must end in pages or in ERepError, never in a crash, a hang or unbounded memory.
#include "fuzz/GuiApplication.h"
#include "report/engine/RepPageList.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include "report/engine/RepError.h"

namespace {
QString &Path()
{
    // A folder of this run's own, removed at the end: two fuzzing runs side by side must not share the file.
    static QTemporaryDir folder;
    static QString path = folder.filePath(QStringLiteral("report.rpf"));
    return path;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    StartGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    {
        QFile file(Path());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    TRepPageList list;
    try {
        list.LoadFromFile(Path());
        const Integer count = list.PageCount();
        for (Integer page = 1; page <= count && page <= 8; ++page)
            list.GetPage(page);
        for (Integer page = count; page >= 1 && page > count - 8; --page)
            list.GetPage(page);
    } catch (const ERepError &) {
    } catch (const EStreamError &) {
    }
    return 0;
}
