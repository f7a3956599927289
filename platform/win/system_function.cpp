// Late binding to the shell's libraries. Importing them would load shell32 and ole32, and everything those import,
// at every start before the main window shows, for calls that come at the earliest when the user clicks a button.
#include "platform/win/system_function.h"

#include <map>
#include <string>

#include "platform/app_error.h"
#include "platform/win/text.h"
#include "platform/win/unique_handle.h"

namespace {

using UniqueLibrary = UniqueHandle<HMODULE, FreeLibrary>;

// The library's full path in the system folder, so that no copy in the program's folder or the current one is loaded.
// (LOAD_LIBRARY_SEARCH_SYSTEM32 would say the same, but Vista and an unpatched Windows 7 refuse that flag.)
std::wstring SystemFolderPath(const wchar_t* library)
{
    std::wstring folder(MAX_PATH, L'\0');
    const UINT length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    folder.resize(length < folder.size() ? length : 0);
    return folder + L"\\" + library;
}

}  // namespace

FARPROC SystemFunctionAddress(const wchar_t* library, const char* name)
{
    // Only ever used from the user-interface thread.
    static std::map<std::wstring, UniqueLibrary> loaded;
    UniqueLibrary& module = loaded[library];
    if (!module)
        module.reset(LoadLibraryW(SystemFolderPath(library).c_str()));
    const FARPROC address = module ? GetProcAddress(module.get(), name) : nullptr;
    if (address == nullptr)
        throw SystemFunctionError(Narrow(library), name);
    return address;
}
