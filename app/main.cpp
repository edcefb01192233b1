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
    StartProgramServices();
    TBitmap icon;
    LoadAppBitmap(&icon, QStringLiteral("KASSENBUCH"));
    program.SetIcon(icon);

    int exitCode = 0;
    {
        TStartup startup;
        exitCode = startup.Start() ? startup.Run() : startup.ExitCode();
    }
    EndProgramServices();
    return exitCode;
}
