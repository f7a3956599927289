// The entry of the program's test builds for an older Windows (tests/stand_in/CMakeLists.txt): the table of run-time
// functions filled as that Windows fills it, OLDER_WINDOWS, then the program as its own entry runs it.
#include <windows.h>

#include "app/program.h"
#include "tests/older_windows/older_windows.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    UseRunTimeFunctions(RunTimeFunctionsOf(OLDER_WINDOWS));
    return RunProgram();
}
