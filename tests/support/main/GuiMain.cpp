// Entry point of the test executables of the layers that draw but open no window (graphics, the report's and
// the chart's engines): a headless GUI application.
#include "tests/support/TestRun.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    return kbtest::RunTests(argc, argv, [](int &argc, char **argv) {
        return kbtest::WithFontsChecked(std::make_unique<QGuiApplication>(argc, argv));
    });
}
