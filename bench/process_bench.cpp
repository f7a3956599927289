// Times whole programs started the same way, one after the other in turns, and prints each one's median:
//   process_bench window RUNS LABEL EXE CLASS [LABEL EXE CLASS]...
//       from CreateProcessW to a visible top-level window of CLASS owned by the new process (watched from outside:
//       nothing is sent to the program while the clock runs; afterwards it is asked to close with WM_CLOSE)
//   process_bench exit RUNS LABEL COMMAND_LINE [LABEL COMMAND_LINE]...
//       from CreateProcessW to the process's exit; "{run}" in a command line becomes the run's number
// One untimed run of each comes first, so that every program starts with its files in the page cache.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "bench/timing.h"
#include "platform/win/text.h"
#include "tests/harness/running_program.h"
#include "tests/harness/window_probe.h"

namespace {

constexpr std::chrono::milliseconds kPatience(60000);  // for one program to show its window or to finish

struct Subject {
    std::wstring label;
    std::wstring command;  // the executable, or the whole command line
    std::wstring windowClass;
    std::vector<double> times;
};

[[noreturn]] void Fail(const std::wstring& label, const char* what)
{
    std::fprintf(stderr, "process_bench: %s: %s\n", Narrow(label).c_str(), what);
    std::exit(1);
}

// Started with this process's environment, as script/bench starts it; ended by RunningProgram if left running.
std::unique_ptr<RunningProgram> Start(const Subject& subject, const std::wstring& commandLine)
{
    try {
        return std::make_unique<RunningProgram>(CommandLine{Narrow(commandLine)});
    } catch (const std::exception& error) {
        Fail(subject.label, error.what());
    }
}

// From the start to the window being visible; then the program is closed as a user would close it.
double TimeToWindow(const Subject& subject)
{
    const std::string windowClass = Narrow(subject.windowClass);
    const LARGE_INTEGER from = Now();
    const auto program = Start(subject, L"\"" + subject.command + L"\"");
    HWND window = nullptr;
    // Polled every millisecond: a message to the program would change what is measured.
    for (int waited = 0; (window = VisibleWindowOf(program->Id(), windowClass)) == nullptr; ++waited) {
        if (waited > kPatience.count() || !program->Running()) {
            program->Kill();
            Fail(subject.label, "no visible window");
        }
        Sleep(1);
    }
    const double seconds = Seconds(from, Now());
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (!program->WaitForExit(kPatience)) {
        program->Kill();
        Fail(subject.label, "did not close");
    }
    return seconds;
}

double TimeToExit(const Subject& subject, int run)
{
    std::wstring commandLine = subject.command;
    for (std::size_t at; (at = commandLine.find(L"{run}")) != std::wstring::npos;)
        commandLine.replace(at, 5, std::to_wstring(run));
    const LARGE_INTEGER from = Now();
    const auto program = Start(subject, commandLine);
    if (!program->WaitForExit(kPatience)) {
        program->Kill();
        Fail(subject.label, "did not finish");
    }
    const double seconds = Seconds(from, Now());
    if (program->ExitCode() != 0u)
        Fail(subject.label, "exited with an error");
    return seconds;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const bool window = argc > 1 && std::wcscmp(argv[1], L"window") == 0;
    const bool exit = argc > 1 && std::wcscmp(argv[1], L"exit") == 0;
    const int fields = window ? 3 : 2;
    if ((!window && !exit) || argc < 3 + fields || (argc - 3) % fields != 0) {
        std::fprintf(stderr, "usage: process_bench window RUNS (LABEL EXE CLASS)... | exit RUNS (LABEL COMMAND)...\n");
        return 2;
    }
    const int runs = std::max(1, _wtoi(argv[2]));
    std::vector<Subject> subjects;
    for (int arg = 3; arg < argc; arg += fields)
        subjects.push_back({argv[arg], argv[arg + 1], window ? argv[arg + 2] : L"", {}});

    const auto measure = [&](Subject& subject, int run) {
        return window ? TimeToWindow(subject) : TimeToExit(subject, run);
    };
    for (Subject& subject : subjects)
        measure(subject, 0);
    // In turns, with the order turning too, so that a drift of the machine favours none of them.
    for (int run = 1; run <= runs; ++run)
        for (std::size_t turn = 0; turn < subjects.size(); ++turn) {
            Subject& subject = subjects[(turn + run) % subjects.size()];
            subject.times.push_back(measure(subject, run));
        }
    // Every run too: a median hides a program whose runs fall into two groups.
    for (const Subject& subject : subjects) {
        std::printf("%-14s median %7.1f ms  (runs:", (Narrow(subject.label) + ":").c_str(), Median(subject.times) * 1000);
        for (const double seconds : subject.times)
            std::printf(" %.1f", seconds * 1000);
        std::printf(")\n");
    }
    return 0;
}
