// The functions of Windows that the program calls through one table filled at start instead of importing them or
// calling them directly: the ones not every Windows the program runs on has (null where this Windows lacks them), and
// the system folder's question, which a Windows can fail. A test build of the program fills the table as another
// Windows would (tests/older_windows), with one call to UseRunTimeFunctions before the program starts.
#pragma once

#include <windows.h>
#include <shellscalingapi.h>

struct RunTimeFunctions {
    // kernel32, Windows 8 on (Vista and 7 with KB2533623): the DLL search restricted to chosen folders.
    decltype(::SetDefaultDllDirectories)* SetDefaultDllDirectories = nullptr;
    // kernel32, every Windows: where the system's libraries are.
    decltype(::GetSystemDirectoryW)* GetSystemDirectoryW = nullptr;
    // user32, Windows 10 1607 on: a window's own DPI and the metrics at any DPI.
    decltype(::GetDpiForWindow)* GetDpiForWindow = nullptr;
    decltype(::GetDpiForSystem)* GetDpiForSystem = nullptr;
    decltype(::AdjustWindowRectExForDpi)* AdjustWindowRectExForDpi = nullptr;
    decltype(::GetSystemMetricsForDpi)* GetSystemMetricsForDpi = nullptr;
    // shcore, Windows 8.1 on: the DPI of a screen, which a per-monitor aware window follows there.
    decltype(::GetDpiForMonitor)* GetDpiForMonitor = nullptr;
};

// The table as this Windows fills it. Kernel32's and user32's functions are looked up in those modules, which every
// GUI program has loaded before its first line. GetDpiForMonitor is bound at its first call (shcore loaded then by
// its system-folder path, once the DLL search is restricted); where shcore or the function is missing it answers
// E_NOTIMPL.
RunTimeFunctions RunTimeFunctionsOfThisWindows();

// The table the program uses: this Windows' own, filled at the first question, unless UseRunTimeFunctions gave
// another.
const RunTimeFunctions& RunTime();

// From now on the program uses `functions`: a test build's other Windows. Called before the program's first question
// (RunProgram asks one on its first line) and before any other thread asks.
void UseRunTimeFunctions(const RunTimeFunctions& functions);
