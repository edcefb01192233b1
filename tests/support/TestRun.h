// The run every test executable makes: the process's environment, an application of the kind the executable's
// layer needs, the program's settings and then every test.
#pragma once

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace kbtest {

// Starts the application object; nullptr when the tests cannot run (the reason already printed).
using ApplicationStart = std::function<std::unique_ptr<QCoreApplication>(int &argc, char **argv)>;

int RunTests(int argc, char **argv, const ApplicationStart &Start);

// The check of a process that draws text: nullptr and the reason printed when fonts the goldens need are missing.
std::unique_ptr<QCoreApplication> WithFontsChecked(std::unique_ptr<QCoreApplication> App);

} // namespace kbtest
