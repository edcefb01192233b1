// What every test process sets up before its first test: German format settings and the scripted services.
#pragma once

namespace kbtest {
void InstallTestEnvironment();
}
