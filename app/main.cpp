// The cash book's executable: the toolkit, the real services and the libraries' registrations, then the
// program's entry sequence. There is no command line.
#include "app/core/ProgramServices.h"
#include "app/core/Splash.h"
#include "app/core/Startup.h"

#include "controls/ExIcons.h"
#include "platform/controls/GuiProgram.h"
#include "platform/graphics/Bitmap.h"

int main(int argc, char **argv)
{
    TGuiProgram program(argc, argv);
    // No exception leaves the program: each is shown in German and the program ends with an error code.
    int exitCode = 0;
    try {
        StartProgramServices();
        TBitmap icon;
        LoadAppBitmap(&icon, QStringLiteral("KASSENBUCH"));
        program.SetIcon(icon);
        TStartup startup;
        exitCode = startup.Start() ? startup.Run() : startup.ExitCode();
    } catch (...) {
        ShowStartError();
        exitCode = ExitStartFailed;
    }
    try {
        EndProgramServices();
    } catch (...) {
        ShowStartError();
        exitCode = ExitStartFailed;
    }
    return exitCode;
}
