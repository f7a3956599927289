// The tables of run-time functions of the older Windows the test builds stand in for.
#include "tests/older_windows/older_windows.h"

namespace {

// Shcore's answer, as the program gets it from this Windows, for the window's screen at the scale Windows81ScreenDpi
// gives it. The library is loaded as the program loads it, so that a trace of the program shows that load.
HRESULT WINAPI GetDpiForMonitorOfWindows81(HMONITOR monitor, MONITOR_DPI_TYPE type, UINT* x, UINT* y)
{
    static const auto ofThisWindows = RunTimeFunctionsOfThisWindows().GetDpiForMonitor;
    const HRESULT result = ofThisWindows(monitor, type, x, y);
    if (SUCCEEDED(result) && type == MDT_EFFECTIVE_DPI)
        *x = *y = Windows81ScreenDpi(*y);
    return result;
}

}  // namespace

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
        functions.GetDpiForMonitor = nullptr;
        break;
    case OlderWindows::Windows81:
        functions.GetDpiForMonitor = &GetDpiForMonitorOfWindows81;
        break;
    }
    return functions;
}

UINT Windows81ScreenDpi(UINT systemDpi)
{
    return systemDpi == 96 ? 144 : 96;
}

std::optional<OlderWindows> OlderWindowsNamed(std::string_view name)
{
    if (name == "vista")
        return OlderWindows::Vista;
    if (name == "8.1")
        return OlderWindows::Windows81;
    return std::nullopt;
}
