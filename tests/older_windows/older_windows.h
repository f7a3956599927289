// The Windows that the test builds of tests/older_windows stand in for: the table of run-time functions as each would
// fill it, given to the program with UseRunTimeFunctions before it starts.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "platform/win/run_time_functions.h"

enum class OlderWindows {
    // Vista, 7 without KB2533623: neither SetDefaultDllDirectories nor the per-window DPI functions.
    Vista,
};

// The table as that Windows fills it: this Windows' own, less what that one lacks.
RunTimeFunctions RunTimeFunctionsOf(OlderWindows windows);

// The Windows named "vista" (on the older Windows' tests' command line); nullopt for any other name.
std::optional<OlderWindows> OlderWindowsNamed(std::string_view name);
