// The program's real services and the libraries' registrations, in the order the start needs them.
#include "app/core/ProgramServices.h"

#include "chart/ChartProcs.h"
#include "controls/DateUtil.h"
#include "controls/ExIcons.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/FileDialogs.h"
#include "platform/controls/HelpWindow.h"
#include "platform/printers/Printers.h"

void StartProgramServices()
{
    InstallFormMessageDialogs();
    InstallQtFileDialogs();
    InstallQtPrintDialogs();
    InstallHelpWindow();
    LoadQtGermanTranslation();
    RegisterLibraryGraphics();
    StartChartLibrary();
    InitFourDigitYearFlag();
}

void EndProgramServices()
{
    EndChartLibrary();
}
