// The whole program run inside a test's process, from its first line to the end of its message loop, as its entry
// runs it (RunProgram): its real windows over the real registry and disk, with an application-data folder of the
// test's own and the program's settings cleared before and after.
#pragma once

#include <windows.h>

#include <functional>

#include "app/program.h"
#include "platform/scope_exit.h"
#include "tests/harness/settings_probe.h"
#include "tests/harness/test_folder.h"
#include "tests/wine/environment_variable.h"

// Runs the program on this thread; `shown` gets the main window once it is first shown, and ends the program as a
// user would, by closing that window (PostMessageW WM_CLOSE). Returns the program's exit code.
inline int RunTheProgramHere(const std::function<void(HWND)>& shown)
{
    ClearSettings();
    const ScopeExit clear([] { ClearSettings(); });
    const TestFolder appData("program");
    const EnvironmentVariable variable(L"APPDATA", appData.Path());
    return RunProgram(shown);
}
