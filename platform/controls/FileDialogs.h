// The real file and folder dialogs behind OpenFileNameDialog, SaveFileNameDialog and BrowseForFolderDialog:
// Qt's file dialog, installed as the file-dialog service when the application object is created.
#pragma once

#include "platform/rtl/Services.h"

#include <memory>

class TQtFileDialogs : public IFileDialogService
{
public:
    bool OpenFileName(TFileDialogRequest &request) override;
    bool SaveFileName(TFileDialogRequest &request) override;
    bool BrowseForFolder(const QString &caption, QString &directory) override;
};

// Installs TQtFileDialogs as the file-dialog service; returns the one it replaces.
std::shared_ptr<IFileDialogService> InstallQtFileDialogs();
