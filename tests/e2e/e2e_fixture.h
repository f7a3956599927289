// The fixture of every end-to-end test: a corner of the prefix holding the program and its help page, a clean
// settings section and shell-open log, and the moves a user makes on the program's windows.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "app/main_window_ids.h"
#include "tests/harness/program_driver.h"

// How long anything the program does may take before a test gives up on it (the driver's --patience).
std::chrono::milliseconds Patience();

// The main window's buttons by control id.
using MainWindowIds::kExitButton;
using MainWindowIds::kHelpButton;
using MainWindowIds::kLaunchButton;
using MainWindowIds::kSetupButton;

class EndToEnd : public testing::Test {
protected:
    // C:\e2e\<language>\<test> made afresh, the program in its "program" folder with Helptavelor2 beside it, an
    // application-data folder "Roaming", no settings, an empty shell-open log.
    void SetUp() override;
    // Ends a program the test left running; a failing test leaves a screenshot of the whole screen first.
    void TearDown() override;

    // Windows paths, without a trailing backslash.
    const std::string& Stage() const { return stage_; }
    const std::string& ProgramFolder() const { return programFolder_; }
    const std::string& AppData() const { return appData_; }
    std::string ContentRoot() const { return appData_ + "\\VorlakinTavelor"; }
    std::string ContentDir() const { return ContentRoot() + "\\正規版"; }

    // Puts the program and its help page into Stage()\leaf, which then is ProgramFolder().
    void PlaceProgramIn(const std::string& leaf);
    // Makes Stage()\leaf the APPDATA the program gets from the next start on.
    void UseAppData(const std::string& leaf);
    // Makes folder, a Windows path anywhere, the APPDATA the program gets from the next start on.
    void UseAppDataFolder(const std::string& folder);

    // Starts the program with APPDATA = AppData() and waits until its main window shows and it is idle.
    void Start();
    RunningProgram& Program() { return driver_->Program(); }
    HWND MainWindow() const { return driver_->MainWindow(); }
    HWND Button(int id) const { return driver_->Button(id); }
    bool IsEnabled(int id) const { return IsWindowEnabled(Button(id)) != FALSE; }

    // The main window right after a first start on a machine where nothing is installed: its size, every text a
    // user reads, Setup enabled and Launch disabled, and what the start wrote.
    void ExpectFirstStartWindow();

    // Waits for a message box or dialog of the program that this test has not answered yet, screenshots it as
    // what, and reads it. Throws when none comes, or when the program ends first.
    BoxView AwaitBox(const std::string& what) { return driver_->AwaitBox(what); }
    // The same, or nullopt when the program ends without showing one.
    std::optional<BoxView> AwaitBoxOrEnd(const std::string& what) { return driver_->AwaitBoxOrEnd(what); }
    // Clicks the box's button and waits until the box has gone.
    void Answer(const BoxView& box, int button) { driver_->Answer(box, ClickOn(button)); }
    // The progress window as soon as it is on screen, polling every millisecond. Throws when none comes, or when a
    // box comes first.
    HWND AwaitProgressWindow();
    // Clicks Setup and holds the run after one of its first files, its progress window up and answering, until
    // ReleaseRun.
    HWND StartHeldRun() { return driver_->StartHeldRun(Button(kSetupButton)); }
    void ReleaseRun() { driver_->ReleaseRun(); }
    // Throws when the window is still there after Patience().
    void AwaitGone(HWND window, const std::string& what) { driver_->AwaitGone(window, what); }
    // Waits until the setup's progress window has gone, for as long as its bar moves: a whole setup of any guide
    // may take longer than Patience(), but not stand still for longer.
    void AwaitSetupThrough(HWND progress) { driver_->AwaitSetupThrough(progress); }

    // Clicks Setup and lets the run finish as a user would, however long it takes while its bar moves: OK on the
    // completion notice, then answer (IDYES or IDNO) to the question.
    void CompleteSetup(int answer);

    // Clicks Exit and waits for the program to end; the exit code must be 0.
    void ExitWithButton();
    // Waits for the program to end by itself; the exit code must be 0.
    void ExpectProgramEnds();

    // The shell's "open" requests after at least count of them came in, lingering briefly for any further ones.
    std::vector<std::string> ShellOpens(std::size_t count);

    // Saves a screenshot of the window (the whole screen for null) as <test>-<n>-<what>.bmp, once the window has
    // drawn itself: the screen shows it unchanged for a moment, and more than its background colour.
    void Shot(HWND window, const std::string& what) { driver_->Shots().Settled(window, what); }

private:
    std::string stage_;
    std::string programFolder_;
    std::string appData_;
    std::optional<ProgramDriver> driver_;
};
