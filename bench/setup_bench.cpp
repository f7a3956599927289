// Times the setup run against the bare limit: the same files written from the same mapped payload with nothing else;
// and against the same run without its check of every item's checksum, to show what the check costs.
#include <windows.h>
#include <psapi.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/step_clock.h"
#include "bench/timing.h"
#include "installer/Unit3.h"
#include "installer/item_checksums.h"
#include "installer/manifest.h"
#include "installer/setup_run.h"
#include "platform/payload_checksums.h"
#include "platform/platform.h"
#include "platform/win/application.h"
#include "platform/win/environment_win.h"
#include "platform/win/file_system_win.h"
#include "platform/win/payload_win.h"
#include "platform/win/registry_win.h"
#include "platform/win/shell_win.h"
#include "platform/win/text.h"
#include "platform/win/unique_handle.h"
#include "platform/win/user_interface_win.h"
#include "state/install_state.h"

namespace {

// The real windows and message pumping, without the notices and the question that would wait for a user.
class UnattendedUserInterface final : public UserInterface {
public:
    explicit UnattendedUserInterface(UserInterface& windows) : windows_(windows) {}
    void ShowNotice(const std::string&, NoticeIcon) override {}
    bool AskYesNo(const std::string&) override { return false; }
    void ProcessMessages() override { windows_.ProcessMessages(); }
    std::unique_ptr<ProgressWindow> CreateProgressWindow() override { return windows_.CreateProgressWindow(); }

private:
    UserInterface& windows_;
};

struct Copy {
    std::wstring folder;  // relative, empty at the top level; created before the first file that needs it
    std::wstring path;    // relative
    std::span<const std::byte> bytes;
};

// What a setup run writes, worked out beforehand so that the bare loop does nothing but write.
std::vector<Copy> PlanCopies(Payload& payload, std::size_t& totalBytes)
{
    std::vector<Copy> copies;
    std::vector<std::wstring> made;
    std::string lastKey;
    totalBytes = 0;
    for (const std::string& line : LoadManifest(payload)) {
        const auto plan = PlanEntry(line, "", lastKey);
        if (!plan)
            continue;
        Copy copy{Widen(plan->entry.Subfolder), Widen(plan->targetPath), payload.OpenPayloadItem(plan->entry.ItemName)};
        if (std::find(made.begin(), made.end(), copy.folder) != made.end())
            copy.folder.clear();
        else if (!copy.folder.empty())
            made.push_back(copy.folder);
        totalBytes += copy.bytes.size();
        copies.push_back(std::move(copy));
    }
    return copies;
}

// The files written from the mapped bytes and their folders made, nothing else; beforeEach runs before every file
// with its bytes, afterEach after it.
template <typename BeforeEach, typename AfterEach>
void WriteAll(const std::wstring& root, const std::vector<Copy>& copies, BeforeEach beforeEach, AfterEach afterEach)
{
    CreateDirectoryW(root.c_str(), nullptr);
    for (const Copy& copy : copies) {
        beforeEach(copy.bytes);
        if (!copy.folder.empty())
            CreateDirectoryW((root + copy.folder).c_str(), nullptr);
        const UniqueFile file(CreateFileW((root + copy.path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        if (!file || !WriteFile(file.get(), copy.bytes.data(), static_cast<DWORD>(copy.bytes.size()), &written, nullptr)) {
            std::fprintf(stderr, "bare write failed: %s\n", Narrow(root + copy.path).c_str());
            std::exit(1);
        }
        afterEach();
    }
}

void WriteBare(const std::wstring& root, const std::vector<Copy>& copies)
{
    WriteAll(root, copies, [](std::span<const std::byte>) {}, [] {});
}

// The least a run with a progress window and a Cancel button that writes only undamaged items can cost: the bare loop,
// plus the checksum of every item's bytes before it is written (zlib's crc32, as the run's check), plus a plain
// window with a progress bar made, shown and destroyed, plus one look at the message queue after every file. What
// the program does beyond this is its own overhead.
void WriteFloor(const std::wstring& root, const std::vector<Copy>& copies)
{
    const HWND window = CreateWindowExW(WS_EX_TOPMOST, L"Static", L"floor", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                                        100, 100, 300, 120, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    const HWND bar = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 8, 19, 273, 16, window, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    SendMessageW(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(copies.size()));
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    // The result goes unused: the call, into zlib, is made all the same.
    WriteAll(root, copies, [](std::span<const std::byte> bytes) { PayloadChecksum(bytes); }, [] {
        // The cheapest pump that still sees a click: ask whether anything waits, drain only then.
        MSG message;
        if (HIWORD(GetQueueStatus(QS_ALLINPUT)) != 0)
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
    });
    DestroyWindow(window);
}

void Report(const char* what, double seconds, std::size_t files, std::size_t bytes)
{
    std::printf("%-12s median %7.1f ms  %8.0f files/s  %6.1f MB/s\n", what, seconds * 1000, files / seconds,
                bytes / seconds / 1e6);
}

void PrintSteps(const std::vector<std::vector<double>>& steps, const std::vector<double>& runs, double bare,
                std::size_t files)
{
    const auto ms = [&](Step step) { return Median(steps[static_cast<std::size_t>(step)]) * 1000; };
    const double total = Median(runs) * 1000;
    double counted = 0;
    for (std::size_t step = 0; step < steps.size(); ++step)
        counted += ms(static_cast<Step>(step));
    std::printf("setup run step by step (medians of runs with a stopwatch on each step, ms):\n");
    std::printf("  progress window made and shown %7.1f\n", ms(Step::WindowMade));
    std::printf("  folder probes                  %7.1f\n", ms(Step::FolderProbe));
    std::printf("  folders made                   %7.1f\n", ms(Step::FolderMade));
    std::printf("  resource lookups               %7.1f\n", ms(Step::ResourceLookup));
    std::printf("  file writes                    %7.1f  (the whole bare loop: %.1f)\n", ms(Step::FileWrite),
                bare * 1000);
    std::printf("  progress bar moved             %7.1f\n", ms(Step::BarMoved));
    std::printf("  message pumps (%zu)           %7.1f\n", files, ms(Step::Pump));
    std::printf("  progress window released       %7.1f\n", ms(Step::WindowReleased));
    std::printf("  the rest (manifest, checksums) %7.1f\n", total - counted);
    std::printf("  whole run                      %7.1f\n", total);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 9;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // A folder named by the caller is the caller's to empty and remove: script/bench does it natively, where
    // removing the runs' copies under Wine took minutes for a guide of 30,001 files (about 0.3 ms a file a copy).
    const bool callersFolder = argc > 2;
    const std::wstring base = callersFolder ? std::wstring(argv[2]) + L"\\" : std::wstring(temp) + L"tavelor-bench\\";
    if (!callersFolder)
        std::filesystem::remove_all(base);
    CreateDirectoryW(base.c_str(), nullptr);

    Application.Initialize();
    Application.SetTitle("Vorlakin Tavelor");
    WinPayload payload;
    WinFileSystem files;
    WinRegistry registry;
    WinEnvironment environment;
    WinShell shell;
    WinUserInterface windows(&CreateForm3);
    UnattendedUserInterface ui(windows);
    Platform os{environment, registry, files, payload, ui, shell};

    std::size_t totalBytes = 0;
    const std::vector<Copy> copies = PlanCopies(payload, totalBytes);
    std::printf("payload: %zu files, %.1f MB, %d runs of each\n", copies.size(), totalBytes / 1e6, runs);

    // Alternating them, and which goes first, keeps slow drifts of the machine from favouring any.
    std::vector<double> setupTimes, uncheckedTimes, bareTimes, floorTimes;
    for (int run = 0; run < runs; ++run) {
        const auto bareRun = [&] {
            const std::wstring bareRoot = base + L"bare-" + std::to_wstring(run) + L"\\";
            bareTimes.push_back(Time([&] { WriteBare(bareRoot, copies); }));
            const std::wstring floorRoot = base + L"floor-" + std::to_wstring(run) + L"\\";
            floorTimes.push_back(Time([&] { WriteFloor(floorRoot, copies); }));
        };
        const auto setupRun = [&](const char* name, ItemCheck check, std::vector<double>& times) {
            ContentRoot = Narrow(base) + name + "-" + std::to_string(run) + "\\";
            CreateDirectoryW(Widen(ContentRoot).c_str(), nullptr);
            bool completed = false;
            times.push_back(Time([&] { RunSetup(os, [&] { completed = true; }, check); }));
            if (!completed) {
                std::fprintf(stderr, "the %s run did not complete\n", name);
                std::exit(1);
            }
        };
        const auto checkedRun = [&] { setupRun("setup", ItemCheck::Checksums, setupTimes); };
        const auto uncheckedRun = [&] { setupRun("unchecked", ItemCheck::NoneForTheBenchmark, uncheckedTimes); };
        if (run % 2) {
            checkedRun();
            uncheckedRun();
            bareRun();
        } else {
            bareRun();
            uncheckedRun();
            checkedRun();
        }
    }
    // Then runs with a stopwatch on every seam, apart from the timed ones above so that the stopwatches cost them
    // nothing: where a run's time goes, step by step.
    StepClock clock;
    TimedFileSystem timedFiles(files, clock);
    TimedPayload timedPayload(payload, clock);
    TimedUserInterface timedUi(ui, clock);
    Platform timedOs{environment, registry, timedFiles, timedPayload, timedUi, shell};
    std::vector<std::vector<double>> stepTimes(static_cast<std::size_t>(Step::Count));
    std::vector<double> timedRunTimes;
    for (int run = 0; run < runs; ++run) {
        ContentRoot = Narrow(base) + "steps-" + std::to_string(run) + "\\";
        CreateDirectoryW(Widen(ContentRoot).c_str(), nullptr);
        clock.Clear();
        timedRunTimes.push_back(Time([&] { RunSetup(timedOs, [] {}); }));
        for (std::size_t step = 0; step < stepTimes.size(); ++step)
            stepTimes[step].push_back(clock[static_cast<Step>(step)]);
    }
    // What a run pays whatever it writes: its progress window made, shown and released.
    std::vector<double> windowTimes;
    for (int run = 0; run < runs; ++run)
        windowTimes.push_back(Time([&] {
            auto progress = ui.CreateProgressWindow();
            progress->SetMin(0);
            progress->SetMax(static_cast<int>(copies.size()));
            progress->Show();
            ui.ProcessMessages();
        }));
    // What the check costs by itself: every item written by a run checked against its checksum, nothing written.
    std::vector<double> checkTimes;
    {
        const std::vector<std::string> lines = LoadManifest(payload);
        for (int run = 0; run < runs; ++run)
            checkTimes.push_back(Time([&] {
                const ItemChecksums checksums(payload, lines);
                std::string lastKey;
                for (const std::string& line : lines)
                    if (const auto entry = EntryToInstall(line, lastKey))
                        checksums.Check(*entry, payload.OpenPayloadItem(entry->ItemName));
            }));
    }
    // What the run's once-per-file message pump costs by itself, with nothing to dispatch.
    const double pumps = Time([&] {
        for (std::size_t file = 0; file < copies.size(); ++file)
            ui.ProcessMessages();
    });
    if (!callersFolder)
        std::filesystem::remove_all(base);

    PROCESS_MEMORY_COUNTERS_EX memory{};
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);

    const double setup = Median(setupTimes);
    const double bare = Median(bareTimes);
    Report("setup run:", setup, copies.size(), totalBytes);
    const double unchecked = Median(uncheckedTimes);
    Report("unchecked:", unchecked, copies.size(), totalBytes);
    std::printf("  (the same run without checking each item against its checksum: the check adds %.1f ms, %.1f %%)\n",
                (setup - unchecked) * 1000, unchecked > 0 ? (setup - unchecked) / unchecked * 100 : 0.0);
    const double check = Median(checkTimes);
    std::printf("checksums alone: median %.1f ms (%zu items, %.1f MB, %.0f MB/s: the table read, each item checked)\n",
                check * 1000, copies.size(), totalBytes / 1e6, check > 0 ? totalBytes / check / 1e6 : 0.0);
    Report("bare limit:", bare, copies.size(), totalBytes);
    const double floor = Median(floorTimes);
    Report("floor:", floor, copies.size(), totalBytes);
    std::printf("  (the floor: the bare loop, each item's checksum, a bare progress window made, shown and released,"
                " one empty pump a file)\n");
    std::printf("progress window alone: median %.1f ms (made, shown, released)\n", Median(windowTimes) * 1000);
    std::printf("message pumps alone: %.1f ms (%zu empty pumps, %.0f us each)\n", pumps * 1000, copies.size(),
                pumps * 1e6 / copies.size());
    PrintSteps(stepTimes, timedRunTimes, Median(bareTimes), copies.size());
    std::printf("peak private memory: %.1f MB (payload %.1f MB, not copied)\n", memory.PeakPagefileUsage / 1e6,
                totalBytes / 1e6);
    PrintTurnRatio("run/limit", setupTimes, bareTimes);
    PrintTurnRatio("run/floor", setupTimes, floorTimes);
    PrintTurnRatio("run/run unchecked", setupTimes, uncheckedTimes);
    return 0;
}
