// The window system's side of a program's main: the one application object of the toolkit, made before any
// window and gone after the last one, and the icon the program's windows show.
#pragma once

#include <memory>

class QApplication;
class TBitmap;

class TGuiProgram
{
public:
    TGuiProgram(int &argc, char **argv);
    ~TGuiProgram();
    TGuiProgram(const TGuiProgram &) = delete;
    TGuiProgram &operator=(const TGuiProgram &) = delete;

    // The program's icon; the colour of its bottom-left pixel is transparent, as in the program's glyphs.
    void SetIcon(const TBitmap &Icon);

private:
    std::unique_ptr<QApplication> FApplication;
};
