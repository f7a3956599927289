// The DLL search of the process and the program's own DLL loads.
#include "platform/win/dll_search.h"

#include <map>
#include <string>

#include "platform/win/run_time_functions.h"
#include "platform/win/system_folder.h"
#include "platform/win/text.h"

namespace {

// Names that a system DLL asks for by name and that Windows does not keep in its list of known DLLs, so that the
// program's folder would be searched for them first: taken from the system folder before anyone asks, on a Windows
// that cannot restrict the search. The ones the common controls and the shell bring in, and the ones the loader of
// such a Windows looks up for every program.
constexpr const wchar_t* kDependencies[] = {
    L"uxtheme.dll", L"dwmapi.dll", L"version.dll", L"cryptbase.dll", L"propsys.dll",
    L"profapi.dll", L"userenv.dll", L"apphelp.dll", L"oleacc.dll",
};

// Whether RestrictDllSearch could restrict the search, and LoadLibraryExW therefore knows the flag below.
bool searchRestricted = false;

HMODULE Load(const std::wstring& name)
{
    // Every library by its full path in the system folder, so that no copy in the program's folder or the current
    // one is loaded whatever the search order. A Windows that cannot say where that folder is gets nothing: any
    // other place would be a guess, and a path without its folder names the root of the current drive.
    const std::wstring folder = SystemFolder();
    if (folder.empty())
        return nullptr;
    // The common controls are the one side-by-side library: the manifest asks for version 6, which lives in the
    // Windows folder's component store, and the activation context maps the bare name to it before any folder is
    // searched (a full path would bypass that and give version 5).
    if (name == L"comctl32.dll")
        return searchRestricted ? LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)
                                : LoadLibraryW(name.c_str());
    const std::wstring path = folder + L"\\" + name;
    // The flag once more on each load, for the DLLs this one imports: the default directories alone should cover
    // them, but a loader that resolves a library's imports by the old search order (Wine's does) would look in the
    // program's folder first. Where the search cannot be restricted, the altered search order does the same: the
    // library's imports are looked for in its own folder, the system folder, before the program's.
    return LoadLibraryExW(path.c_str(), nullptr,
                          searchRestricted ? LOAD_LIBRARY_SEARCH_SYSTEM32 : LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

void RestrictDllSearch()
{
    // Windows 8 on, and Vista and 7 with their 2011 update (KB2533623), have SetDefaultDllDirectories; it is looked
    // up rather than imported so that the program still starts without it. The load configuration cannot say the
    // same for the static imports: the linker (binutils 2.40) writes no load configuration directory, so every
    // static import is one that Windows always takes from the system folder.
    const auto setDefaultDllDirectories = RunTime().SetDefaultDllDirectories;
    searchRestricted =
        setDefaultDllDirectories != nullptr && setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (searchRestricted)
        return;
    // The older equivalent: the current folder out of the search, and the libraries that system DLLs ask for by
    // name loaded by their full path first, so that a later request finds them loaded. One that this Windows does
    // not have is skipped: none of its libraries asks for it.
    SetDllDirectoryW(L"");
    for (const wchar_t* dependency : kDependencies)
        SystemLibrary(dependency);
}

HMODULE SystemLibrary(const wchar_t* name)
{
    // Made once and never destroyed, and the libraries never freed: shell threads may still run code of them while
    // the process ends, and static destruction must not unload it under them.
    static auto& loaded = *new std::map<std::wstring, HMODULE>;
    const std::wstring key = Lower(name);
    HMODULE& module = loaded[key];
    if (module == nullptr)
        module = Load(key);
    return module;
}
