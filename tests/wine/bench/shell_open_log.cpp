// Reads and clears the log that the shell-open recorder appends to.
#include "tests/wine/bench/shell_open_log.h"

#include <windows.h>

#include <cstdlib>
#include <thread>

#include "platform/win/text.h"
#include "platform/win/unique_handle.h"

namespace {

using UniqueFile = UniqueHandle<HANDLE, CloseHandle>;

// A log that cannot be opened, such as one not yet created, reads as empty, so WaitForShellOpens
// simply keeps polling.
std::string ReadWholeFile(const std::string& path)
{
    // Sharing for writing lets a recorder append while the log is open here; without it, either
    // side's open could fail.
    const HANDLE opened = CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return {};
    const UniqueFile file(opened);
    std::string content;
    char buffer[4096];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with zero bytes, hence the second condition.
    while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        content.append(buffer, got);
    return content;
}

// Only complete lines count: a recorder may be halfway through its write.
std::vector<std::string> CompleteLines(const std::string& content)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // "a\nb\nc" gives "a" and "b"; "c" waits for a later read that finds its newline.
    for (std::size_t end = content.find('\n'); end != std::string::npos; end = content.find('\n', start)) {
        lines.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::string ShellOpenLogPath()
{
    const char* path = std::getenv("TAVELOR_BENCH_SHELL_OPEN_LOG");
    return path ? path : "";
}

// Call this before the action under test, since WaitForShellOpens counts from the start of the
// log.
void ClearShellOpenLog()
{
    DeleteFileW(Widen(ShellOpenLogPath()).c_str());
}

// On timeout the result holds fewer than `count` lines, so callers must check its size; it can
// also hold more.
std::vector<std::string> WaitForShellOpens(std::size_t count, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::vector<std::string> lines = CompleteLines(ReadWholeFile(ShellOpenLogPath()));
        // Tested after the read, so even a zero timeout reads the log once.
        if (lines.size() >= count || std::chrono::steady_clock::now() >= deadline)
            return lines;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
