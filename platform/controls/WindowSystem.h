// What the window system offers beside windows: the message beep and whether this thread owns the active
// window.
#pragma once

#include "platform/rtl/Types.h"

#include <QString>
#include <QStringList>

#include <functional>

// The platform's default message beep; tests replace the handler to count beeps.
void MessageBeep();
void SetBeepHandler(std::function<void()> handler);

// True when a window is active and the calling thread is the one that owns the windows.
bool IsGuiThreadActive();

// Loads Qt's German translation into the application once, so that Qt's own dialogs (file, folder and print
// dialogs) speak German.
void LoadQtGermanTranslation();

// ---- Files dropped from the desktop ----

class TWinControl;
// A drop: the names of the local files dropped, kept until DragFinish.
using HDROP = Cardinal;

// The control becomes a drop target for local files (or stops being one). A drop arrives as WM_DROPFILES with
// the drop in WParam; the receiver reads the names and releases the drop with DragFinish.
void DragAcceptFiles(TWinControl *Control, bool Accept);
bool AcceptsDroppedFiles(const TWinControl *Control);
// Makes a drop of these names (the bridge does, when local files are dropped); they are taken whole.
HDROP CreateFileDrop(const QStringList &FileNames);
Cardinal DragQueryFileCount(HDROP Drop);
// The name at Index, whole; empty for an index outside the drop.
QString DragQueryFile(HDROP Drop, Cardinal Index);
// Releases the drop; a released or unknown drop is ignored.
void DragFinish(HDROP Drop);
bool DropAlive(HDROP Drop);
