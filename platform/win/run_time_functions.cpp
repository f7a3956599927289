// The table of Windows' functions the program calls at run time, as this Windows fills it.
#include "platform/win/run_time_functions.h"

#include "platform/win/dll_search.h"

namespace {

template <typename Function>
Function* Find(HMODULE module, const char* name)
{
    return module != nullptr ? reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                             : nullptr;
}

// Bound at its first call rather than at start: shcore would be one more library loaded at every start for a function
// only a Windows without GetDpiForWindow (8.1 up to 10 1511) asks, and a library the program loads itself may come
// only after the DLL search is restricted, for which the table's SetDefaultDllDirectories is asked first.
HRESULT WINAPI GetDpiForMonitorOfShcore(HMONITOR monitor, MONITOR_DPI_TYPE type, UINT* x, UINT* y)
{
    static const auto bound = Find<decltype(::GetDpiForMonitor)>(SystemLibrary(L"shcore.dll"), "GetDpiForMonitor");
    return bound != nullptr ? bound(monitor, type, x, y) : E_NOTIMPL;
}

RunTimeFunctions& Table()
{
    static RunTimeFunctions table = RunTimeFunctionsOfThisWindows();
    return table;
}

}  // namespace

RunTimeFunctions RunTimeFunctionsOfThisWindows()
{
    const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    RunTimeFunctions functions;
    functions.SetDefaultDllDirectories =
        Find<decltype(::SetDefaultDllDirectories)>(kernel32, "SetDefaultDllDirectories");
    functions.GetSystemDirectoryW = &::GetSystemDirectoryW;
    functions.GetDpiForWindow = Find<decltype(::GetDpiForWindow)>(user32, "GetDpiForWindow");
    functions.GetDpiForSystem = Find<decltype(::GetDpiForSystem)>(user32, "GetDpiForSystem");
    functions.AdjustWindowRectExForDpi =
        Find<decltype(::AdjustWindowRectExForDpi)>(user32, "AdjustWindowRectExForDpi");
    functions.GetSystemMetricsForDpi = Find<decltype(::GetSystemMetricsForDpi)>(user32, "GetSystemMetricsForDpi");
    functions.GetDpiForMonitor = &GetDpiForMonitorOfShcore;
    return functions;
}

const RunTimeFunctions& RunTime()
{
    return Table();
}

void UseRunTimeFunctions(const RunTimeFunctions& functions)
{
    Table() = functions;
}
