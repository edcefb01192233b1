// The cash book's own files (its tables, its settings, its folder lock) and the one guard that keeps every file
// the user names for writing (a printed PDF, a saved report, an export, a backup) off them: a PDF written over the
// live table loses every booking at the next start.
#pragma once

#include <QString>

// Registers a file of the cash book (a table, the settings file, the folder lock); its journal/WAL/shared-memory
// companions ("-journal", "-wal", "-shm") are covered too. Registrations are counted: a file stays registered
// until it has been unregistered as often as it was registered.
void RegisterOwnFile(const QString &fileName);
void UnregisterOwnFile(const QString &fileName);

// True when FileName names one of them (after resolving ".", "..", symbolic links and case as the layer resolves
// table names); Which gets the matched own file's name. The folder lock file of any folder counts as well (writing
// onto it would break a lock that may be held), and so does a table file (".db", with its companions) in a folder
// whose lock a running program holds (or that cannot be tried): that folder is a running cash book's table folder.
// A lock file that its ended program left makes neither the folder nor its tables a cash book's.
bool IsOwnFile(const QString &fileName, QString *which = nullptr);

// Throws the layer's Exception (EFCreateError) with a German message naming the file when FileName is one of them.
void RefuseOwnFile(const QString &fileName);
