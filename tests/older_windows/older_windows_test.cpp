// The Windows layer on the older Windows the test build stands in for (tests/older_windows/test_main.cpp): the program
// is told what that Windows lacks, the system's libraries come from the system folder by their full paths, and a
// Windows that cannot say where that folder is gets no library from anywhere else.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/app_error.h"
#include "platform/scope_exit.h"
#include "platform/win/dll_search.h"
#include "platform/win/dpi.h"
#include "platform/win/run_time_functions.h"
#include "platform/win/system_folder.h"
#include "platform/win/system_function.h"
#include "platform/win/text.h"
#include "tests/harness/wine_path.h"
#include "tests/older_windows/older_windows.h"
#include "tests/wine/stand_in_functions.h"

namespace {

std::wstring PathOf(HMODULE module)
{
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size())));
    return Lower(path);
}

// Each entry of the table of run-time functions, and whether the Windows stood in for has it.
struct Entry {
    const char* name;
    bool (*has)(const RunTimeFunctions&);
    bool onVista;
    bool onWindows81;
};
constexpr Entry kEntries[] = {
    {"SetDefaultDllDirectories", [](const RunTimeFunctions& f) { return f.SetDefaultDllDirectories != nullptr; },
     false, true},
    {"GetSystemDirectoryW", [](const RunTimeFunctions& f) { return f.GetSystemDirectoryW != nullptr; }, true, true},
    {"GetDpiForWindow", [](const RunTimeFunctions& f) { return f.GetDpiForWindow != nullptr; }, false, false},
    {"GetDpiForSystem", [](const RunTimeFunctions& f) { return f.GetDpiForSystem != nullptr; }, false, false},
    {"AdjustWindowRectExForDpi", [](const RunTimeFunctions& f) { return f.AdjustWindowRectExForDpi != nullptr; },
     false, false},
    {"GetSystemMetricsForDpi", [](const RunTimeFunctions& f) { return f.GetSystemMetricsForDpi != nullptr; }, false,
     false},
    {"GetDpiForMonitor", [](const RunTimeFunctions& f) { return f.GetDpiForMonitor != nullptr; }, false, true},
};

// This Windows has every function of the table: what the program is told of one, it is told by the test build.
void ExpectToldWhatItHas(bool Entry::*column)
{
    const RunTimeFunctions ofThisWindows = RunTimeFunctionsOfThisWindows();
    for (const Entry& entry : kEntries) {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(entry.has(ofThisWindows)) << "this Windows lacks it itself";
        EXPECT_EQ(entry.has(RunTime()), entry.*column);
    }
}

TEST(Vista, TheProgramIsToldWhatVistaHas)
{
    ExpectToldWhatItHas(&Entry::onVista);
}

TEST(Windows81, TheProgramIsToldWhatWindows81Has)
{
    ExpectToldWhatItHas(&Entry::onWindows81);
}

// Without SetDefaultDllDirectories the search cannot be restricted: the libraries that system DLLs ask for by name
// are loaded first, each from the system folder by its full path, and so is every library the program binds.
TEST(Vista, LibrariesComeFromTheSystemFolder)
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
    {
        const StandInFunctions withheld(WithoutTheSystemFolder());
        for (const wchar_t* name : names) {
            SCOPED_TRACE(Narrow(name));
            EXPECT_EQ(SystemLibrary(name), nullptr);
            EXPECT_THROW(SystemFunctionAddress(name, "DllGetVersion"), AppError);
            EXPECT_EQ(GetModuleHandleW(name), nullptr) << "loaded from " << Narrow(PathOf(GetModuleHandleW(name)));
        }
    }
    // The same libraries once the folder is known again: the test's names are ones this Windows has.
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
    const ScopeExit restore([&] { SetCurrentDirectoryW(previous.c_str()); });
    {
        const StandInFunctions withheld(WithoutTheSystemFolder());
        EXPECT_EQ(SystemLibrary(name.c_str()), nullptr);
    }
    const HMODULE loaded = GetModuleHandleW(name.c_str());
    EXPECT_EQ(loaded, nullptr) << "loaded from " << Narrow(PathOf(loaded));
    // The marker is one that a load by that path would take: the test would see it.
    const HMODULE marker = LoadLibraryExW((L"\\" + name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    EXPECT_NE(marker, nullptr) << "the marker cannot be loaded from the root: this test would show nothing";
    if (marker != nullptr)
        FreeLibrary(marker);
}

// Windows 8.1 has no window of its own DPI: a window is at its screen's, which shcore gives, here another scale than
// the system's.
TEST(Windows81, AWindowIsAtItsScreensDpi)
{
    const HWND window = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    const ScopeExit destroy([&] { DestroyWindow(window); });
    const UINT system = DpiOfWindow(nullptr);
    EXPECT_EQ(DpiOfWindow(window), Windows81ScreenDpi(system));
    EXPECT_NE(DpiOfWindow(window), system);
    EXPECT_NE(GetModuleHandleW(L"shcore.dll"), nullptr) << "the screen's DPI did not come from shcore";
}

}  // namespace
