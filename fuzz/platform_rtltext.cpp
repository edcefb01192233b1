// Text the program reads from files and users: settings files, number and date masks, parsed numbers
// and dates. Any input must give a result or an EConvertError, never a crash or a hang.
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);

    // A folder of this run's own: two fuzzing runs side by side must not share the file.
    static const QTemporaryDir folder;
    static const QString iniName = folder.filePath(QStringLiteral("rtltext.ini"));
    {
        QFile file(iniName);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    TIniFile ini(iniName);
    QStringList sections, values;
    ini.ReadSections(sections);
    for (const QString &section : sections) {
        ini.ReadSectionValues(section, values);
        ini.ReadFloat(section, QStringLiteral("a"), 0);
        ini.ReadDate(section, QStringLiteral("a"), 0);
    }
    if (!sections.isEmpty()) {
        ini.WriteString(sections.first(), QStringLiteral("k"), text.left(20));
        ini.EraseSection(sections.last());
    }

    FormatFloat(text, -1234.5678);
    FormatFloat(text, 1e300);
    FormatCurr(text, Currency::FromRaw(INT64_MIN));
    FormatDateTime(text, 36234.5);
    // before the first and after the last calendar day: no names to show, and no crash
    FormatDateTime(text, -700000.0);
    FormatDateTime(text, 3000000.0);
    Extended e = 0;
    TryStrToFloat(text, e);
    TDateTime d = 0;
    TryStrToDate(text, d);
    TryStrToDateTime(text, d);
    Integer i = 0;
    TryStrToInt(text, i);
    try {
        Format(text, {1, 2.5, QStringLiteral("s"), Currency(3)});
    } catch (const EConvertError &) {
    }
    return 0;
}
