// The program as a user sees it, driven from outside its thread: started, its buttons found, its boxes awaited, read
// and answered, its progress window and its end awaited. Every wait gives up after the patience it was given and
// throws, naming what did not come; what the program should show is for the caller to judge.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/harness/running_program.h"
#include "tests/harness/screenshot.h"
#include "tests/harness/window_probe.h"

// How a box is answered: a click on a control id, a key pressed in it, or its close box.
struct BoxAnswer {
    enum class Kind { Click, Key, Close } kind;
    int value;
};
inline BoxAnswer ClickOn(int id) { return {BoxAnswer::Kind::Click, id}; }
inline BoxAnswer PressKey(int virtualKey) { return {BoxAnswer::Kind::Key, virtualKey}; }
inline BoxAnswer CloseBox() { return {BoxAnswer::Kind::Close, 0}; }

class ProgramDriver {
public:
    // For a program that Start starts.
    explicit ProgramDriver(std::chrono::milliseconds patience, Screenshots screenshots = {});
    // For the windows of a process it did not start (a test's own, whose boxes another thread shows), for as long as
    // watching() holds: a wait ends, as if the program had ended, once it does not.
    ProgramDriver(DWORD processId, std::function<bool()> watching, std::chrono::milliseconds patience);
    ProgramDriver(const ProgramDriver&) = delete;
    ProgramDriver& operator=(const ProgramDriver&) = delete;

    // Starts exe (a Windows path) with "APPDATA" = appData (removed for nullopt) in workingFolder, and waits until
    // its main window shows and the program is idle. Returns the main window.
    HWND Start(const std::string& exe, const std::optional<std::string>& appData, const std::string& workingFolder);
    bool Running() const;
    // The program Start started; throws when there is none.
    RunningProgram& Program();
    HWND MainWindow() const { return main_; }
    // The main window's control of that id; throws when there is none.
    HWND Button(int id) const;

    // The box the user faces next: the top one of the program's boxes that has not been answered, once it shows its
    // text; screenshot as what, then read. Throws when none comes, or when the program ends first.
    BoxView AwaitBox(const std::string& what);
    // The same, or nullopt when the program ends without showing one.
    std::optional<BoxView> AwaitBoxOrEnd(const std::string& what);
    // Answers the box and waits until it has gone.
    void Answer(const BoxView& box, BoxAnswer answer);
    // The progress window as soon as it is on screen, looking every millisecond; null when a box of the program
    // comes first (a whole run may be over before the window is seen). Throws when neither comes.
    HWND AwaitProgressWindow();
    // Clicks Setup and holds the run it starts at the end of one of its first files, its progress window up, painted
    // and answering, until ReleaseRun; returns that window. Throws when the window does not come, or the run does not
    // stop there. The hold is a user's tap on Alt: the main window's menu mode, a modal loop inside the run's own
    // message pump.
    HWND StartHeldRun(HWND setupButton);
    // Ends the hold. What was posted to the program before (a click on Cancel or Exit) is taken while the run is still
    // held; what is posted after may come after the run's next file.
    void ReleaseRun();
    // Throws when the window is still there after the patience.
    void AwaitGone(HWND window, const std::string& what);
    // Waits while the setup's progress window is up, for as long as the setup makes progress: however long a whole
    // setup of a big guide takes, it gives up only when the progress bar has not moved for the patience, and then
    // throws saying how far the setup got and that the driver's patience ran out. Returns once the window has gone.
    void AwaitSetupThrough(HWND progress);
    // Waits for the program to end; its exit code. Throws when it does not end.
    DWORD AwaitEnd();

    // "within 20 s": the patience as a report says it.
    std::string WithinPatience() const;
    Screenshots& Shots() { return shots_; }

private:
    DWORD ProcessId() const;
    // What a report adds when something did not come: the program's windows, or that it has ended.
    std::string WhatThereIs() const;
    // Gives a box that has set its text the moment to finish its WM_INITDIALOG and take the focus.
    void LetBoxSettle() const;

    std::chrono::milliseconds patience_;
    Screenshots shots_;
    std::optional<RunningProgram> program_;
    DWORD watchedId_ = 0;
    std::function<bool()> watching_;
    HWND main_ = nullptr;
    std::vector<HWND> answered_;
};
