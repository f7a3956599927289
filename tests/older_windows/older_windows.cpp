// The tables of run-time functions of the older Windows the test builds stand in for.
#include "tests/older_windows/older_windows.h"

RunTimeFunctions RunTimeFunctionsOf(OlderWindows windows)
{
    RunTimeFunctions functions = RunTimeFunctionsOfThisWindows();
    functions.GetDpiForWindow = nullptr;
    functions.GetDpiForSystem = nullptr;
    functions.AdjustWindowRectExForDpi = nullptr;
    functions.GetSystemMetricsForDpi = nullptr;
    switch (windows) {
    case OlderWindows::Vista:
        functions.SetDefaultDllDirectories = nullptr;
        break;
    }
    return functions;
}

std::optional<OlderWindows> OlderWindowsNamed(std::string_view name)
{
    if (name == "vista")
        return OlderWindows::Vista;
    return std::nullopt;
}
