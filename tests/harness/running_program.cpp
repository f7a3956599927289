// Starting, watching and ending the program under test.
#include "tests/harness/running_program.h"

#include <cstdio>
#include <stdexcept>

#include "platform/win/text.h"
#include "tests/harness/environment_block.h"

namespace {

struct Started {
    UniqueKernelHandle process;
    DWORD id = 0;
};

// exe: the program's path, or nullopt to take it from the command line; environment and folder: nullopt for this
// process's own.
Started Start(const std::optional<std::string>& exe, const std::string& commandLine,
              const std::optional<std::string>& environment, const std::optional<std::string>& folder, DWORD flags)
{
    std::wstring line = Widen(commandLine);
    std::wstring block = environment ? Widen(*environment) : std::wstring();
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    auto create = [&] {
        return CreateProcessW(exe ? Widen(*exe).c_str() : nullptr, line.data(), nullptr, nullptr, FALSE,
                              flags | (environment ? CREATE_UNICODE_ENVIRONMENT : 0),
                              environment ? block.data() : nullptr, folder ? Widen(*folder).c_str() : nullptr,
                              &startup, &started);
    };
    // Wine answers ERROR_INTERNAL_ERROR when the new process's loader dies before it reports itself started (it
    // could not reserve its address space, say): the program itself never ran, and the next start normally goes
    // through. Windows has no such answer for a program's own fault, so a start is tried again only for this one.
    constexpr int kStarts = 3;
    for (int start = 1; !create(); ++start) {
        DWORD error = GetLastError();
        if (error != ERROR_INTERNAL_ERROR || start == kStarts)
            throw std::runtime_error("cannot start " + commandLine + " (error " + std::to_string(error) + ")");
        std::fprintf(stderr, "starting %s again: the loader gave up (error %lu)\n", commandLine.c_str(), error);
        Sleep(200);
    }
    CloseHandle(started.hThread);
    return {UniqueKernelHandle(started.hProcess), started.dwProcessId};
}

}  // namespace

RunningProgram::RunningProgram(const std::string& exe, const std::optional<std::string>& appData,
                               const std::string& workingFolder)
{
    // Wine fills APPDATA in from the profile for a program started from Linux; one started from here keeps ours.
    Started started = Start(exe, "\"" + exe + "\"", EnvironmentBlockWith({{"APPDATA", appData}}), workingFolder, 0);
    process_ = std::move(started.process);
    id_ = started.id;
}

RunningProgram::RunningProgram(const CommandLine& commandLine, const std::optional<std::string>& environment,
                               DWORD creationFlags)
{
    Started started = Start(std::nullopt, commandLine.text, environment, std::nullopt, creationFlags);
    process_ = std::move(started.process);
    id_ = started.id;
}

RunningProgram::~RunningProgram()
{
    if (Running())
        Kill();
}

bool RunningProgram::Running() const
{
    return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

bool RunningProgram::WaitForExit(std::chrono::milliseconds timeout) const
{
    return WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

std::optional<DWORD> RunningProgram::ExitCode() const
{
    DWORD code = 0;
    if (Running() || !GetExitCodeProcess(process_.get(), &code))
        return std::nullopt;
    return code;
}

void RunningProgram::WaitUntilIdle(std::chrono::milliseconds timeout) const
{
    WaitForInputIdle(process_.get(), static_cast<DWORD>(timeout.count()));
}

void RunningProgram::Kill()
{
    TerminateProcess(process_.get(), 99);
    WaitForSingleObject(process_.get(), 10000);
}
