// Late binding to the shell's libraries. Importing them would load shell32 and ole32, and everything those import,
// at every start before the main window shows, for calls that come at the earliest when the user clicks a button.
#include "platform/win/system_function.h"

#include <map>
#include <stdexcept>
#include <string>

#include "platform/win/text.h"
#include "platform/win/unique_handle.h"

namespace {

using UniqueLibrary = UniqueHandle<HMODULE, FreeLibrary>;

}  // namespace

FARPROC SystemFunctionAddress(const wchar_t* library, const char* name)
{
    // Only ever used from the user-interface thread.
    static std::map<std::wstring, UniqueLibrary> loaded;
    UniqueLibrary& module = loaded[library];
    if (!module)
        module.reset(LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    const FARPROC address = module ? GetProcAddress(module.get(), name) : nullptr;
    if (address == nullptr)
        throw std::runtime_error("cannot find " + std::string(name) + " in " + Narrow(library));
    return address;
}
