// The benchmark's copy of the program: the same program with a stopwatch on each step of its start. It appends one
// line a step to the file named by its argument ("step<TAB>milliseconds"), from the process's creation to every
// control painted once, and then closes its main window as a user would.
//   Tavelor2-steps.exe FILE
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/program.h"
#include "platform/win/start_clock.h"
#include "platform/win/unique_handle.h"

namespace {

std::uint64_t Hundreds(FILETIME time)
{
    return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

// From the process's creation (as the system recorded it) to now: the loader, the runtime, the static constructors.
double SecondsSinceCreation()
{
    FILETIME created, exited, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimePreciseAsFileTime(&now);
    return static_cast<double>(Hundreds(now) - Hundreds(created)) / 1e7;
}

// The one argument, a path, quoted or not. Read by hand: CommandLineToArgvW would bring shell32 into every start
// measured.
std::wstring Argument(std::wstring line)
{
    std::size_t at = 0;
    if (!line.empty() && line[0] == L'"')
        at = line.find(L'"', 1);
    else
        at = line.find(L' ');
    if (at == std::wstring::npos)
        return {};
    line.erase(0, at + 1);
    line.erase(0, line.find_first_not_of(L' '));
    if (!line.empty() && line.front() == L'"')
        line = line.substr(1, line.find(L'"', 1) - 1);
    return line;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const double loader = SecondsSinceCreation();
    const std::wstring output = Argument(GetCommandLineW());
    if (output.empty())
        return 2;

    StartClock clock;
    StartClock::installed = &clock;
    const int code = RunProgram([](HWND main) {
        {
            // Anything Show left unpainted, painted now.
            const StartStopwatch stopwatch(StartStep::FirstPaint);
            RedrawWindow(main, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
        PostMessageW(main, WM_CLOSE, 0, 0);
    });
    StartClock::installed = nullptr;

    std::string lines = "process made to first line\t" + std::to_string(loader * 1000) + "\n";
    for (int step = 0; step < static_cast<int>(StartStep::Count); ++step)
        lines += std::string(StartStepName(static_cast<StartStep>(step))) + "\t" +
                 std::to_string(clock.Seconds(static_cast<StartStep>(step)) * 1000) + "\n";
    const UniqueFile file(
        CreateFileW(output.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !WriteFile(file.get(), lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr))
        return 3;
    return code;
}
