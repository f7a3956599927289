// Stand-ins for the functions the program calls through its table of run-time functions, for the tests of the paths
// only another Windows takes.
#pragma once

#include <windows.h>

#include "platform/win/run_time_functions.h"

// While it lives, the program calls Windows through `functions`; afterwards through the table it used before.
class StandInFunctions {
public:
    explicit StandInFunctions(const RunTimeFunctions& functions) : saved_(RunTime()) { UseRunTimeFunctions(functions); }
    ~StandInFunctions() { UseRunTimeFunctions(saved_); }
    StandInFunctions(const StandInFunctions&) = delete;
    StandInFunctions& operator=(const StandInFunctions&) = delete;

private:
    RunTimeFunctions saved_;
};

// GetSystemDirectoryW as it answers when it fails: nothing, 0.
inline UINT WINAPI NoSystemFolder(LPWSTR, UINT)
{
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
}

// The table in use with a Windows that cannot say where its system folder is.
inline RunTimeFunctions WithoutTheSystemFolder()
{
    RunTimeFunctions functions = RunTime();
    functions.GetSystemDirectoryW = &NoSystemFolder;
    return functions;
}
