// Reads and clears the log that the shell-open recorder appends to.
#include "tests/harness/shell_open_log.h"

#include <windows.h>

#include <cstdlib>
#include <thread>

#include "platform/win/text.h"
#include "tests/harness/whole_file.h"

namespace {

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
        std::vector<std::string> lines = CompleteLines(ReadWholeFile(ShellOpenLogPath()).value_or(""));
        if (lines.size() >= count || std::chrono::steady_clock::now() >= deadline)
            return lines;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
