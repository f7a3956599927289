// Functions of system libraries that the program needs only now and then, bound at their first call.
#pragma once

#include <windows.h>

// The address of `name` in the system library `library`, which is loaded on the first request and kept until the
// process ends. Throws SystemFunctionError when the library or the function cannot be found.
FARPROC SystemFunctionAddress(const wchar_t* library, const char* name);

// The same as a pointer of the function's own type: SystemFunction<decltype(ShellExecuteW)>(L"shell32.dll", ...).
template <typename Function>
Function* SystemFunction(const wchar_t* library, const char* name)
{
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(SystemFunctionAddress(library, name)));
}
