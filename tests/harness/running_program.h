// The program under test as a running process: started with an "APPDATA" of the test's choosing, and never left
// running behind a test.
#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/win/unique_handle.h"

// A whole command line: the program, quoted where its path needs it, and its arguments.
struct CommandLine {
    std::string text;
};

class RunningProgram {
public:
    // Starts exe (a Windows path) with this process's environment, "APPDATA" replaced by appData or removed when
    // it is nullopt, in the folder workingFolder. Throws when the process cannot be made.
    RunningProgram(const std::string& exe, const std::optional<std::string>& appData,
                   const std::string& workingFolder);
    // Starts the command line in this process's folder, with environment as its whole environment block
    // (EnvironmentBlockWith) or, when nullopt, this process's own; creationFlags are CreateProcessW's (CREATE_...).
    // Throws when the process cannot be made.
    explicit RunningProgram(const CommandLine& commandLine, const std::optional<std::string>& environment = {},
                            DWORD creationFlags = 0);
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    // Ends a program that is still running, so that no test leaves one behind.
    ~RunningProgram();

    DWORD Id() const { return id_; }
    HANDLE Process() const { return process_.get(); }
    bool Running() const;
    // True when the process has ended within timeout.
    bool WaitForExit(std::chrono::milliseconds timeout) const;
    // The exit code once ended; nullopt while it runs.
    std::optional<DWORD> ExitCode() const;
    // Waits until the program sits in its message loop with nothing to do (or timeout has passed).
    void WaitUntilIdle(std::chrono::milliseconds timeout) const;
    void Kill();

private:
    UniqueKernelHandle process_;
    DWORD id_ = 0;
};
