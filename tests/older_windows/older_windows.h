// The Windows that the test builds of tests/older_windows stand in for: the table of run-time functions as each would
// fill it, given to the program with UseRunTimeFunctions before it starts.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "platform/win/run_time_functions.h"

enum class OlderWindows {
    // Vista, 7 without KB2533623: neither SetDefaultDllDirectories, the screen's DPI nor the per-window functions.
    Vista,
    // 8.1 up to 10 1511: SetDefaultDllDirectories and GetDpiForMonitor, not the per-window functions of 10 1607. The
    // program's windows are per-monitor aware there and are put on a screen at another scale than the system's.
    Windows81,
};

// The table as that Windows fills it: this Windows' own, less what that one lacks. Windows 8.1's GetDpiForMonitor is
// shcore's, bound as the program binds it, with the effective DPI of Windows81ScreenDpi for every screen.
RunTimeFunctions RunTimeFunctionsOf(OlderWindows windows);

// The scale of the screen Windows 8.1 gives the program's windows in these builds, for a system at `systemDpi`: 150 %
// beside a system at 100 %, 100 % beside any other, as a second screen of another scale would be.
UINT Windows81ScreenDpi(UINT systemDpi);

// The Windows named "vista" or "8.1" (on the older Windows' tests' command line); nullopt for any other name.
std::optional<OlderWindows> OlderWindowsNamed(std::string_view name);
