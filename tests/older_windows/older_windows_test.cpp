// The Windows layer on the older Windows the test build stands in for (tests/older_windows/test_main.cpp): the program
// is told what that Windows lacks, a library the program loads itself comes from the system folder by its full path,
// never from where its bare name would lead, and a Windows that cannot say where that folder is gets no library from
// anywhere else.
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
#include "tests/harness/hidden_popup.h"
#include "tests/harness/stand_in_functions.h"
#include "tests/harness/test_folder.h"
#include "tests/harness/wine_path.h"
#include "tests/older_windows/older_windows.h"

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

// The DLL search restricted as Vista can: the libraries system DLLs ask for by name loaded before anything asks.
TEST(Vista, TheLibrariesSystemDllsAskForAreLoadedFirst)
{
    RestrictDllSearch();
    for (const wchar_t* name : {L"uxtheme.dll", L"version.dll", L"dwmapi.dll"})
        EXPECT_NE(GetModuleHandleW(name), nullptr) << Narrow(name);
}

// The folder the stand-in GetSystemDirectoryW gives as the system folder.
std::wstring standInSystemFolder;

UINT WINAPI StandInSystemFolder(LPWSTR buffer, UINT size)
{
    if (standInSystemFolder.size() >= size)
        return static_cast<UINT>(standInSystemFolder.size() + 1);
    standInSystemFolder.copy(buffer, standInSystemFolder.size());
    buffer[standInSystemFolder.size()] = L'\0';
    return static_cast<UINT>(standInSystemFolder.size());
}

// The folder of this test program: where Windows looks first for a library asked for by its bare name.
std::wstring ProgramFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path.substr(0, path.find_last_of(L'\\'));
}

// What a marker DLL noted: the paths it was loaded from, one a line, in its folder's planted-dll-loaded.txt.
std::wstring MarkersLoadedIn(const std::wstring& folder)
{
    const std::optional<std::string> log = ReadWholeFile(Narrow(folder) + "\\planted-dll-loaded.txt");
    return log ? Lower(std::wstring(reinterpret_cast<const wchar_t*>(log->data()), log->size() / sizeof(wchar_t)))
               : std::wstring();
}

// Under Wine a system library reports its system-folder path however it was asked for, so a marker tells instead:
// one copy in the (stand-in) system folder, one beside the program, where the bare name leads first on a Windows whose
// DLL search cannot be restricted. The program loads the first, and the one beside it is never loaded.
TEST(Vista, ALibraryComesFromTheSystemFolderNotFromWhereItsBareNameLeads)
{
    const std::wstring name = L"tavelor-probe.dll";
    const std::wstring marker = Widen(WinePathOf(PLANTED_DLL));
    const TestFolder systemFolder("system-folder");
    const std::wstring beside = ProgramFolder();
    ASSERT_TRUE(CopyFileW(marker.c_str(), (Widen(systemFolder.Path()) + L"\\" + name).c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(marker.c_str(), (beside + L"\\" + name).c_str(), FALSE));
    const ScopeExit removeBeside([&] {
        DeleteFileW((beside + L"\\" + name).c_str());
        DeleteFileW((beside + L"\\planted-dll-loaded.txt").c_str());
    });
    // The copy beside the program is one that a load by the bare name takes (under a name of its own, so that the
    // load of the test proper does not find it loaded already).
    const std::wstring premise = L"tavelor-probe-by-name.dll";
    ASSERT_TRUE(CopyFileW(marker.c_str(), (beside + L"\\" + premise).c_str(), FALSE));
    const ScopeExit removePremise([&] { DeleteFileW((beside + L"\\" + premise).c_str()); });
    {
        const HMODULE byName = LoadLibraryW(premise.c_str());
        ASSERT_NE(byName, nullptr) << "the bare name does not lead beside the program: this test would show nothing";
        EXPECT_EQ(PathOf(byName), Lower(beside + L"\\" + premise));
        FreeLibrary(byName);
        DeleteFileW((beside + L"\\planted-dll-loaded.txt").c_str());
    }

    standInSystemFolder = Widen(systemFolder.Path());
    RunTimeFunctions functions = RunTime();
    functions.GetSystemDirectoryW = &StandInSystemFolder;
    const StandInFunctions standIn(functions);
    const HMODULE loaded = SystemLibrary(name.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(PathOf(loaded), Lower(standInSystemFolder + L"\\" + name));
    EXPECT_EQ(MarkersLoadedIn(standInSystemFolder), Lower(standInSystemFolder + L"\\" + name) + L"\r\n");
    EXPECT_EQ(MarkersLoadedIn(beside), L"") << "the copy beside the program was loaded";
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
    const UniqueWindow popup = HiddenPopup();
    ASSERT_TRUE(popup);
    const HWND window = popup.get();
    const UINT system = DpiOfWindow(nullptr);
    EXPECT_EQ(DpiOfWindow(window), Windows81ScreenDpi(system));
    EXPECT_NE(DpiOfWindow(window), system);
    EXPECT_NE(GetModuleHandleW(L"shcore.dll"), nullptr) << "the screen's DPI did not come from shcore";
}

}  // namespace
