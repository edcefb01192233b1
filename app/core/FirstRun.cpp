// The first-run set-up.
#include "app/core/FirstRun.h"

#include "app/core/KasseTables.h"

#include "platform/db/SqlConnection.h"
#include "platform/rtl/IniFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString DefaultDataDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Kassenbuch"));
}

TFirstRunReport PrepareFirstRun(const QString &ApplicationDirectory, const QString &DataDirectory)
{
    TFirstRunReport report;
    report.SettingsFile = QDir(ApplicationDirectory).filePath(QStringLiteral("Tresoria.ini"));
    report.DataDirectory = QDir::cleanPath(DataDirectory);
    // The defaults go in only when the file itself is absent. A file that exists but lacks one of
    // these entries is left as it is.
    if (!QFileInfo::exists(report.SettingsFile)) {
        TIniFile ini(report.SettingsFile);
        ini.WriteString(QStringLiteral("DBEngine"), QStringLiteral("Kasse"), report.DataDirectory);
        ini.WriteString(QStringLiteral("Kassenbuch"), QStringLiteral("MwSt"), QStringLiteral("19"));
        ini.WriteString(QStringLiteral("Kassenbuch"), QStringLiteral("Waehrung"), QStringLiteral("EUR"));
        report.Created << report.SettingsFile;
    }
    // The file is read back even when it was just written, so a new and an existing settings file
    // take the same path below.
    const TIniFile ini(report.SettingsFile);
    const QString named = ini.ReadString(QStringLiteral("DBEngine"), QStringLiteral("Kasse"), QString());
    // Both paths are compared in cleaned form, so a trailing slash in the settings does not count
    // as another directory. An empty entry ends here too.
    if (named.isEmpty() || QDir::cleanPath(named) != report.DataDirectory)
        return report;
    if (!QDir(report.DataDirectory).exists()) {
        QDir().mkpath(report.DataDirectory);
        report.Created << report.DataDirectory;
    }
    // The list is gathered before anything is created, because afterwards new and old files could
    // not be told apart. CreateKasseTables then runs over both files, and an existing table keeps
    // its rows.
    QStringList missing;
    for (const QString &table : {QStringLiteral("Kasse.DB"), QStringLiteral("BText.db")})
        if (ResolveFileNameNoCase(report.DataDirectory, table).isEmpty())
            missing << QDir(report.DataDirectory).filePath(table);
    if (!missing.isEmpty()) {
        CreateKasseTables(report.DataDirectory);
        report.Created << missing;
    }
    return report;
}
