// The Windows layer on a Windows that lacks the per-window DPI functions and SetDefaultDllDirectories: the fallbacks
// really are taken, the system's libraries come from the system folder by their full paths, and a Windows that
// cannot say where that folder is gets no library from anywhere else.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/app_error.h"
#include "platform/scope_exit.h"
#include "platform/win/dll_search.h"
#include "platform/win/run_time_lookup.h"
#include "platform/win/system_function.h"
#include "platform/win/text.h"
#include "tests/older_windows/missing_functions.h"
#include "tests/harness/wine_path.h"
#include "tests/older_windows/withheld_system_folder.h"

namespace {

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(towlower(c));
    return text;
}

std::wstring PathOf(HMODULE module)
{
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size())));
    return Lower(path);
}

// This Windows has every function the program is told is missing: the fallbacks are forced, not this Windows' own.
TEST(OlderWindows, TheProgramIsToldThatTheNewerFunctionsAreMissing)
{
    const HMODULE libraries[] = {GetModuleHandleW(L"user32.dll"), GetModuleHandleW(L"kernel32.dll")};
    for (const char* name : kMissingFunctions) {
        SCOPED_TRACE(name);
        const HMODULE module = GetProcAddress(libraries[0], name) != nullptr ? libraries[0] : libraries[1];
        EXPECT_NE(GetProcAddress(module, name), nullptr) << "this Windows lacks it itself";
        EXPECT_EQ(LookUpFunction(module, name), nullptr);
    }
    EXPECT_NE(LookUpFunction(libraries[0], "GetWindowTextW"), nullptr) << "the other functions are there";
}

// Without SetDefaultDllDirectories the search cannot be restricted: the libraries that system DLLs ask for by name
// are loaded first, each from the system folder by its full path, and so is every library the program binds.
TEST(OlderWindows, LibrariesComeFromTheSystemFolder)
{
    RestrictDllSearch();
    const std::wstring folder = Lower(SystemFolder()) + L"\\";
    ASSERT_NE(folder, L"\\");
    for (const wchar_t* name : {L"uxtheme.dll", L"version.dll", L"shell32.dll", L"ole32.dll"}) {
        SCOPED_TRACE(Narrow(name));
        const HMODULE module = SystemLibrary(name);
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(PathOf(module), folder + name);
    }
}

// Libraries this test program has not loaded; the system folder has each of them.
std::vector<const wchar_t*> NotLoadedYet()
{
    std::vector<const wchar_t*> names;
    for (const wchar_t* name : {L"wininet.dll", L"urlmon.dll", L"dbghelp.dll", L"netapi32.dll", L"msi.dll"})
        if (GetModuleHandleW(name) == nullptr)
            names.push_back(name);
    return names;
}

TEST(OlderWindows, WithoutTheSystemFolderNoLibraryIsLoadedFromAnywhereElse)
{
    const std::vector<const wchar_t*> names = NotLoadedYet();
    ASSERT_FALSE(names.empty()) << "every library of the test is loaded already";
    SystemFolderWithheld = true;
    const ScopeExit restore([] { SystemFolderWithheld = false; });
    for (const wchar_t* name : names) {
        SCOPED_TRACE(Narrow(name));
        EXPECT_EQ(SystemLibrary(name), nullptr);
        EXPECT_THROW(SystemFunctionAddress(name, "DllGetVersion"), AppError);
        EXPECT_EQ(GetModuleHandleW(name), nullptr) << "loaded from " << Narrow(PathOf(GetModuleHandleW(name)));
    }
    // The same libraries once the folder is known again: the test's names are ones this Windows has.
    SystemFolderWithheld = false;
    for (const wchar_t* name : names)
        EXPECT_NE(SystemLibrary(name), nullptr) << Narrow(name);
}

// A path that lost its folder, "\name.dll", names the library at the root of the current drive: a marker DLL waits
// there, and is not loaded.
TEST(OlderWindows, WithoutTheSystemFolderTheRootOfTheCurrentDriveIsNotTried)
{
    const std::wstring name = L"tavelor-marker.dll";
    ASSERT_TRUE(CopyFileW(Widen(WinePathOf(PLANTED_DLL)).c_str(), (L"C:\\" + name).c_str(), FALSE));
    std::wstring previous(MAX_PATH, L'\0');
    previous.resize(GetCurrentDirectoryW(static_cast<DWORD>(previous.size()), previous.data()));
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
    const ScopeExit restore([&] {
        SystemFolderWithheld = false;
        SetCurrentDirectoryW(previous.c_str());
    });
    SystemFolderWithheld = true;
    EXPECT_EQ(SystemLibrary(name.c_str()), nullptr);
    const HMODULE loaded = GetModuleHandleW(name.c_str());
    EXPECT_EQ(loaded, nullptr) << "loaded from " << Narrow(PathOf(loaded));
    // The marker is one that a load by that path would take: the test would see it.
    const HMODULE marker = LoadLibraryExW((L"\\" + name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    EXPECT_NE(marker, nullptr) << "the marker cannot be loaded from the root: this test would show nothing";
    if (marker != nullptr)
        FreeLibrary(marker);
}

}  // namespace
