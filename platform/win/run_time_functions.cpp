// The table of Windows' functions the program calls at run time, as this Windows fills it.
#include "platform/win/run_time_functions.h"

namespace {

template <typename Function>
Function* Find(HMODULE module, const char* name)
{
    return module != nullptr ? reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                             : nullptr;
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
