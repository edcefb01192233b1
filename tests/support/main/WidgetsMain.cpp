// Entry point of the test executables of the windows: a headless widget application.
#include "tests/support/TestRun.h"

#include <QApplication>

int main(int argc, char **argv)
{
    return kbtest::RunTests(argc, argv, [](int &argc, char **argv) {
        return kbtest::WithFontsChecked(std::make_unique<QApplication>(argc, argv));
    });
}
