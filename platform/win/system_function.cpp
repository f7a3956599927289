// Late binding to system libraries. Importing the shell's would load shell32 and ole32, and everything those import,
// at every start before the main window shows, for calls that come at the earliest when the user clicks a button;
// importing the common controls would have their own DLLs looked up before the DLL search is restricted.
#include "platform/win/system_function.h"

#include <string>

#include "platform/app_error.h"
#include "platform/win/dll_search.h"
#include "platform/win/text.h"

FARPROC SystemFunctionAddress(const wchar_t* library, const char* name)
{
    const HMODULE module = SystemLibrary(library);
    const FARPROC address = module != nullptr ? GetProcAddress(module, name) : nullptr;
    if (address == nullptr)
        throw SystemFunctionError(Narrow(library), name);
    return address;
}
