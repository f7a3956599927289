// What an older Windows lacks, as the test builds of tests/older_windows answer it.
#pragma once

// The functions that Windows before 10 1607 (the per-window DPI functions) and before 8 without KB2533623
// (SetDefaultDllDirectories) does not have: LookUpFunction answers null for these.
inline constexpr const char* kMissingFunctions[] = {
    "GetDpiForWindow", "GetDpiForSystem", "AdjustWindowRectExForDpi", "GetSystemMetricsForDpi",
    "SetDefaultDllDirectories",
};
