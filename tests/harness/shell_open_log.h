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
// this waits until at least `count` lines are there, and returns what it found once there are, or once `timeout` has
// passed with no recorder running: a request the shell has made is waited for however long its recorder takes (a
// loaded machine may take longer than any fixed time), and `timeout` is only for a request not made yet.
std::vector<std::string> WaitForShellOpens(std::size_t count, std::chrono::milliseconds timeout);
