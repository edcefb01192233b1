// What the program's start needs before its first window: the real dialog and help services, the toolkit's
// German texts and the libraries' registrations. The executable and the real-desktop tests start the same way.
#pragma once

// Installs the real services and registers the libraries; EndProgramServices undoes the registrations.
void StartProgramServices();
void EndProgramServices();
