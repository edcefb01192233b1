// Where the program proposes the files and folders a user writes: PDF prints, exports, backups.
#pragma once

#include <QString>

// The user's documents folder (XDG_DOCUMENTS_DIR), or the home folder while that does not exist, without a
// trailing separator. Never the program's own folder: a rebuild deletes it and an installed program cannot
// write there.
QString DocumentsDirectory();
