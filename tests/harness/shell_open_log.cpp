// Reads and clears the log that the shell-open recorder appends to.
#include "tests/harness/shell_open_log.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "platform/win/text.h"
#include "platform/win/unique_handle.h"
#include "tests/harness/whole_file.h"

namespace {

using UniqueSnapshot = UniqueHandle<HANDLE, CloseHandle, InvalidHandleValueIsEmpty>;

// Only complete lines count: a recorder may be halfway through its write.
std::vector<std::string> CompleteLines(const std::string& content)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = content.find('\n'); end != std::string::npos; end = content.find('\n', start)) {
        lines.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Whether a recorder is running. One the shell started exists by the time the shell call has returned (Wine's
// CreateProcessW returns once the child has started), and has written its line by the time it has ended.
bool ARecorderRuns()
{
    const UniqueSnapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        throw std::runtime_error("no list of the running processes (CreateToolhelp32Snapshot)");
    PROCESSENTRY32W process{};
    process.dwSize = sizeof(process);
    for (BOOL more = Process32FirstW(snapshot.get(), &process); more;
         more = Process32NextW(snapshot.get(), &process)) {
        if (_wcsicmp(process.szExeFile, L"shell-open-recorder.exe") == 0)
            return true;
    }
    return false;
}

}  // namespace

std::string ShellOpenLogPath()
{
    const char* path = std::getenv("TAVELOR_BENCH_SHELL_OPEN_LOG");
    return path ? path : "";
}

void ClearShellOpenLog()
{
    DeleteFileW(Widen(ShellOpenLogPath()).c_str());
}

std::vector<std::string> WaitForShellOpens(std::size_t count, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Asked before the log is read: a recorder that had ended by then has its line in what is read.
        const bool recording = ARecorderRuns();
        std::vector<std::string> lines = CompleteLines(ReadWholeFile(ShellOpenLogPath()).value_or(""));
        if (lines.size() >= count || (!recording && std::chrono::steady_clock::now() >= deadline))
            return lines;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
