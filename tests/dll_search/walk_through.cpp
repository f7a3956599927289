// Takes the program through a start, a whole setup, Launch, Help and Exit in one start, for the DLL search test:
// the program runs with Wine's loader trace (WINEDEBUG, given) and with the DLL names given preferred from its own
// folder (Wine's DLL overrides for Tavelor2.exe), so that the trace shows where every DLL it loads comes from.
//   walk_through PROGRAM APPDATA WINEDEBUG PLANTED   (Windows paths; PLANTED: comma-separated DLL names)
// Prints the program's process id as Wine's trace writes it ("program: pid 00f4"); exit 1 naming the step that
// failed.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_window_ids.h"
#include "platform/win/text.h"
#include "tests/harness/program_driver.h"
#include "tests/harness/shell_open_log.h"
#include "tests/harness/window_probe.h"

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kPatience = 60s;
using MainWindowIds::kExitButton;
using MainWindowIds::kHelpButton;
using MainWindowIds::kLaunchButton;
using MainWindowIds::kSetupButton;
constexpr std::string_view kCompletionNotice = "セットアップが完了しました。";

// The main window's button, enabled; throws when it is not.
HWND EnabledButton(ProgramDriver& driver, int id)
{
    const HWND button = driver.Button(id);
    if (!IsWindowEnabled(button))
        throw std::runtime_error("the main window's control " + std::to_string(id) + " is disabled");
    return button;
}

void ClickAndAwaitShellRequest(ProgramDriver& driver, int button, const char* name)
{
    driver.Program().WaitUntilIdle(5s);
    const std::size_t before = WaitForShellOpens(0, 0ms).size();
    Click(EnabledButton(driver, button));
    if (WaitForShellOpens(before + 1, kPatience).size() <= before)
        throw std::runtime_error(std::string(name) + ": the shell was asked to open nothing");
    std::printf("walk: %s opened a page\n", name);
}

// A whole setup answered as a user would, Launch, Help, then Exit.
void WalkThrough(ProgramDriver& driver)
{
    Click(EnabledButton(driver, kSetupButton));
    const BoxView notice = driver.AwaitBox("completion-notice");
    if (notice.text != kCompletionNotice)
        throw std::runtime_error("setup: the program says \"" + notice.text + "\"");
    driver.Answer(notice, ClickOn(IDOK));
    driver.Answer(driver.AwaitBox("question"), ClickOn(IDNO));
    std::printf("walk: setup done\n");

    ClickAndAwaitShellRequest(driver, kLaunchButton, "Launch");
    ClickAndAwaitShellRequest(driver, kHelpButton, "Help");

    Click(EnabledButton(driver, kExitButton));
    if (const DWORD code = driver.AwaitEnd(); code != 0)
        throw std::runtime_error("exit: exit code " + std::to_string(code));
    std::printf("walk: exit\n");
}

// Wine's settings for this walk, taken out of the shared prefix again on every way out, so that later tests run the
// program with Wine's usual DLLs and without the relay channel's list.
class WineSettings {
public:
    WineSettings(const std::wstring& planted)
    {
        for (size_t start = 0; start < planted.size();) {
            const size_t end = std::min(planted.find(L',', start), planted.size());
            Set(kOverrides, planted.substr(start, end - start), L"native,builtin");
            start = end + 1;
        }
        // The relay channel shows only the calls named here: the restriction and the library loads.
        Set(kDebug, L"RelayInclude", L"SetDefaultDllDirectories;SetDllDirectoryW;LoadLibraryExW;LoadLibraryW");
    }
    WineSettings(const WineSettings&) = delete;
    WineSettings& operator=(const WineSettings&) = delete;
    ~WineSettings()
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kProgramDefaults);
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kDebug, L"RelayInclude");
    }

private:
    static constexpr const wchar_t* kProgramDefaults = L"Software\\Wine\\AppDefaults\\Tavelor2.exe";
    static constexpr const wchar_t* kOverrides = L"Software\\Wine\\AppDefaults\\Tavelor2.exe\\DllOverrides";
    static constexpr const wchar_t* kDebug = L"Software\\Wine\\Debug";

    static void Set(const wchar_t* key, const std::wstring& name, const std::wstring& value)
    {
        if (RegSetKeyValueW(HKEY_CURRENT_USER, key, name.c_str(), REG_SZ, value.c_str(),
                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
            throw std::runtime_error("cannot set Wine's " + Narrow(name));
    }
};

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: walk_through PROGRAM APPDATA WINEDEBUG PLANTED\n");
        return 2;
    }
    const std::string program = Narrow(argv[1]);
    const std::string appData = Narrow(argv[2]);
    try {
        // Wine's per-program settings: for Tavelor2.exe alone, a DLL of these names is taken from the program's
        // folder before Wine's own, as Windows does for a DLL that it does not keep in the system folder.
        const WineSettings settings(argv[4]);
        // Read by Wine in the new process only: this one runs without the trace.
        SetEnvironmentVariableW(L"WINEDEBUG", argv[3]);
        CreateDirectoryW(Widen(appData).c_str(), nullptr);
        const std::string folder = program.substr(0, program.find_last_of('\\'));
        ProgramDriver driver(kPatience);
        driver.Start(program, appData, folder);
        std::printf("program: pid %04lx\n", static_cast<unsigned long>(driver.Program().Id()));
        std::fflush(stdout);
        WalkThrough(driver);
    } catch (const std::exception& error) {
        std::printf("walk: FAILED: %s\n", error.what());
        return 1;
    }
    return 0;
}
