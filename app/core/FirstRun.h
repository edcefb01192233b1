// The first-run set-up: a settings file beside the executable naming a data directory in the user's data
// location, and that directory with the two empty tables. Nothing that exists is ever overwritten.
#pragma once

#include <QString>
#include <QStringList>

struct TFirstRunReport
{
    QString SettingsFile;
    QString DataDirectory;
    // What this run made; empty when everything was there.
    QStringList Created;
};

// Where the tables go unless the settings say otherwise: "Kassenbuch" in the user's data location
// ($XDG_DATA_HOME, else ~/.local/share).
QString DefaultDataDirectory();

// Creates "Tresoria.ini" in ApplicationDirectory when it is absent (tables in DataDirectory, VAT rate 19, currency
// EUR), and in DataDirectory the table files that are missing when the settings name that directory. A settings
// file naming another directory is left to the program, which reports a missing table itself.
TFirstRunReport PrepareFirstRun(const QString &ApplicationDirectory, const QString &DataDirectory);
