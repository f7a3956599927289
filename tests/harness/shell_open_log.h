// The bench's record of shell "open" requests for .htm/.html pages, as the tests read it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

// Windows path of the log (TAVELOR_BENCH_SHELL_OPEN_LOG); empty when the test does not run in the bench.
std::string ShellOpenLogPath();

// Forgets every request recorded so far.
void ClearShellOpenLog();

// The recorded paths, oldest first. The recorder runs as its own process after the shell call has returned, so
// this waits until at least `count` lines are there or `timeout` has passed, and returns what it found.
std::vector<std::string> WaitForShellOpens(std::size_t count, std::chrono::milliseconds timeout);
