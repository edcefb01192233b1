// The cash book's executable: the toolkit, the real services and the libraries' registrations, then the
// program's entry sequence. There is no command line.
#include "app/core/Splash.h"
#include "app/core/Startup.h"

#include "chart/ChartProcs.h"
#include "controls/DateUtil.h"
#include "controls/ExIcons.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/FileDialogs.h"
#include "platform/controls/GuiProgram.h"
#include "platform/controls/HelpWindow.h"
#include "platform/graphics/Bitmap.h"
#include "platform/printers/Printers.h"

int main(int argc, char **argv)
{
    TGuiProgram program(argc, argv);
    InstallFormMessageDialogs();
    InstallQtFileDialogs();
    InstallQtPrintDialogs();
    InstallHelpWindow();
    LoadQtGermanTranslation();
    RegisterLibraryGraphics();
    StartChartLibrary();
    InitFourDigitYearFlag();
    TBitmap icon;
    LoadAppBitmap(&icon, QStringLiteral("KASSENBUCH"));
    program.SetIcon(icon);

    int exitCode = 0;
    {
        TStartup startup;
        exitCode = startup.Start() ? startup.Run() : startup.ExitCode();
    }
    EndChartLibrary();
    return exitCode;
}
