// Starting, watching and ending the program under test.
#include "tests/harness/running_program.h"

#include <stdexcept>

#include "platform/win/text.h"
#include "tests/harness/environment_block.h"

RunningProgram::RunningProgram(const std::string& exe, const std::optional<std::string>& appData,
                               const std::string& workingFolder)
{
    // Wine fills APPDATA in from the profile for a program started from Linux; one started from here keeps ours.
    std::wstring environment = Widen(EnvironmentBlockWith({{"APPDATA", appData}}));
    std::wstring commandLine = L"\"" + Widen(exe) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(Widen(exe).c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_UNICODE_ENVIRONMENT, environment.data(), Widen(workingFolder).c_str(), &startup,
                        &started))
        throw std::runtime_error("cannot start " + exe + " (error " + std::to_string(GetLastError()) + ")");
    CloseHandle(started.hThread);
    process_.reset(started.hProcess);
    id_ = started.dwProcessId;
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
