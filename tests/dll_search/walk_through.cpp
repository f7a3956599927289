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
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/text.h"
#include "tests/e2e/program.h"
#include "tests/harness/window_probe.h"

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kPatience = 60s;
constexpr int kSetupButton = 1001;
constexpr int kLaunchButton = 1003;
constexpr int kHelpButton = 1004;
constexpr int kExitButton = IDCANCEL;
constexpr std::string_view kCompletionNotice = "セットアップが完了しました。";

std::string Environment(const wchar_t* name)
{
    std::wstring value(32768, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    value.resize(length < value.size() ? length : 0);
    return Narrow(value);
}

// Lines in the log of pages the shell was asked to open (the bench's recorder appends one per request).
size_t ShellRequests()
{
    std::ifstream log(std::filesystem::path(Widen(Environment(L"TAVELOR_BENCH_SHELL_OPEN_LOG"))));
    size_t lines = 0;
    for (std::string line; std::getline(log, line);)
        ++lines;
    return lines;
}

class WalkThrough {
public:
    explicit WalkThrough(RunningProgram& program) : program_(program) {}

    void Go()
    {
        const DWORD id = program_.Id();
        if (!WaitUntil([&] { return VisibleWindowOf(id, "TForm1") != nullptr || !program_.Running(); },
                       kPatience) ||
            !program_.Running())
            throw std::runtime_error("start: no main window; windows:" + DescribeWindowsOf(id));
        const HWND main = VisibleWindowOf(id, "TForm1");
        program_.WaitUntilIdle(5s);

        Click(Button(main, kSetupButton));
        const BoxView notice = AwaitBox();
        if (notice.text != kCompletionNotice)
            throw std::runtime_error("setup: the program says \"" + notice.text + "\"");
        Answer(notice, IDOK);
        Answer(AwaitBox(), IDNO);
        std::printf("walk: setup done\n");

        ClickAndAwaitShellRequest(main, kLaunchButton, "Launch");
        ClickAndAwaitShellRequest(main, kHelpButton, "Help");

        Click(Button(main, kExitButton));
        if (!program_.WaitForExit(kPatience))
            throw std::runtime_error("exit: the program is still running after the Exit click");
        if (program_.ExitCode().value_or(1) != 0)
            throw std::runtime_error("exit: exit code " + std::to_string(program_.ExitCode().value_or(1)));
        std::printf("walk: exit\n");
    }

private:
    static HWND Button(HWND window, int id)
    {
        const HWND button = GetDlgItem(window, id);
        if (button == nullptr || !IsWindowEnabled(button))
            throw std::runtime_error("the main window has no enabled control " + std::to_string(id));
        return button;
    }

    void ClickAndAwaitShellRequest(HWND main, int button, const char* name)
    {
        program_.WaitUntilIdle(5s);
        const size_t before = ShellRequests();
        Click(Button(main, button));
        if (!WaitUntil([&] { return ShellRequests() > before; }, kPatience))
            throw std::runtime_error(std::string(name) + ": the shell was asked to open nothing");
        std::printf("walk: %s opened a page\n", name);
    }

    BoxView AwaitBox()
    {
        std::vector<HWND> boxes;
        const auto fresh = [&] {
            boxes.clear();
            for (const HWND box : VisibleBoxesOf(program_.Id()))
                if (box != answered_ && !TextOf(GetDlgItem(box, 0xFFFF)).empty())
                    boxes.push_back(box);
            return !boxes.empty() || !program_.Running();
        };
        if (!WaitUntil(fresh, kPatience) || boxes.empty())
            throw std::runtime_error(program_.Running() ? "no message box; windows:" +
                                                              DescribeWindowsOf(program_.Id())
                                                        : "the program ended unexpectedly");
        program_.WaitUntilIdle(2s);
        return ReadBox(boxes.front());
    }

    void Answer(const BoxView& box, int button)
    {
        const HWND control = GetDlgItem(box.window, button);
        if (control == nullptr)
            throw std::runtime_error("the box \"" + box.text + "\" has no button " + std::to_string(button));
        answered_ = box.window;
        Click(control);
        if (!WaitUntil([&] { return !IsWindow(box.window) || !IsWindowVisible(box.window); }, kPatience))
            throw std::runtime_error("the box \"" + box.text + "\" stays");
    }

    RunningProgram& program_;
    HWND answered_ = nullptr;
};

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
        // The relay channel shows only the calls named here: the restriction, and nothing else.
        Set(kDebug, L"RelayInclude", L"SetDefaultDllDirectories;SetDllDirectoryW");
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
        RunningProgram running(program, appData, folder);
        std::printf("program: pid %04lx\n", static_cast<unsigned long>(running.Id()));
        std::fflush(stdout);
        WalkThrough(running).Go();
    } catch (const std::exception& error) {
        std::printf("walk: FAILED: %s\n", error.what());
        return 1;
    }
    return 0;
}
