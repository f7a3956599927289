// Driving the program through its windows as a user would, with patience and screenshots of the caller's choosing.
#include "tests/harness/program_driver.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "installer/Unit3.h"

using namespace std::chrono_literals;

ProgramDriver::ProgramDriver(std::chrono::milliseconds patience, Screenshots screenshots)
    : patience_(patience), shots_(std::move(screenshots))
{
}

ProgramDriver::ProgramDriver(DWORD processId, std::function<bool()> watching, std::chrono::milliseconds patience)
    : patience_(patience), watchedId_(processId), watching_(std::move(watching))
{
}

HWND ProgramDriver::Start(const std::string& exe, const std::optional<std::string>& appData,
                          const std::string& workingFolder)
{
    if (Running())
        throw std::logic_error("the program is still running from an earlier start");
    program_.emplace(exe, appData, workingFolder);
    answered_.clear();
    main_ = nullptr;
    const DWORD id = program_->Id();
    const auto shown = [&] { return VisibleWindowOf(id, "TForm1") != nullptr || !program_->Running(); };
    if (!WaitUntil(shown, patience_) || !program_->Running())
        throw std::runtime_error("no main window " + WithinPatience() + WhatThereIs());
    main_ = VisibleWindowOf(id, "TForm1");
    program_->WaitUntilIdle(5s);
    return main_;
}

bool ProgramDriver::Running() const
{
    if (program_)
        return program_->Running();
    return watching_ && watching_();
}

RunningProgram& ProgramDriver::Program()
{
    if (!program_)
        throw std::logic_error("no program has been started");
    return *program_;
}

HWND ProgramDriver::Button(int id) const
{
    const HWND button = GetDlgItem(main_, id);
    if (button == nullptr)
        throw std::runtime_error("the main window has no control " + std::to_string(id));
    return button;
}

BoxView ProgramDriver::AwaitBox(const std::string& what)
{
    std::optional<BoxView> box = AwaitBoxOrEnd(what);
    if (!box)
        throw std::runtime_error("no box for \"" + what + "\": the program has ended");
    return *box;
}

std::optional<BoxView> ProgramDriver::AwaitBoxOrEnd(const std::string& what)
{
    HWND box = nullptr;
    const auto ready = [&] {
        box = nullptr;
        for (const HWND candidate : VisibleBoxesOf(ProcessId())) {
            if (std::find(answered_.begin(), answered_.end(), candidate) == answered_.end()) {
                box = candidate;
                break;
            }
        }
        if (box != nullptr && !BoxTextOf(box).empty())
            return true;
        box = nullptr;
        return !Running();
    };
    if (!WaitUntil(ready, patience_))
        throw std::runtime_error("no box for \"" + what + "\" " + WithinPatience() + WhatThereIs());
    if (box == nullptr)
        return std::nullopt;
    LetBoxSettle();
    shots_.Settled(box, what);
    return ReadBox(box);
}

void ProgramDriver::Answer(const BoxView& box, BoxAnswer answer)
{
    answered_.push_back(box.window);
    switch (answer.kind) {
    case BoxAnswer::Kind::Click: {
        const HWND control = GetDlgItem(box.window, answer.value);
        if (control == nullptr)
            throw std::runtime_error("the box \"" + box.text + "\" has no button " + std::to_string(answer.value));
        Click(control);
        break;
    }
    case BoxAnswer::Kind::Key: {
        // Where the box's thread has its keyboard focus, as a key pressed by the user goes there.
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        GetGUIThreadInfo(GetWindowThreadProcessId(box.window, nullptr), &info);
        const HWND target = info.hwndFocus != nullptr ? info.hwndFocus : box.window;
        PostMessageW(target, WM_KEYDOWN, answer.value, 1);
        PostMessageW(target, WM_KEYUP, answer.value, 0xC0000001);
        break;
    }
    case BoxAnswer::Kind::Close:
        PostMessageW(box.window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
    AwaitGone(box.window, "the box \"" + box.text + "\"");
}

HWND ProgramDriver::AwaitProgressWindow()
{
    HWND progress = nullptr;
    const auto shown = [&] {
        progress = VisibleWindowOf(ProcessId(), "TForm3");
        return progress != nullptr || !VisibleBoxesOf(ProcessId()).empty() || !Running();
    };
    if (!WaitUntil(shown, patience_, 1ms) || (progress == nullptr && !Running()))
        throw std::runtime_error("no progress window " + WithinPatience() + WhatThereIs());
    return progress;
}

void ProgramDriver::AwaitGone(HWND window, const std::string& what)
{
    if (!WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, patience_))
        throw std::runtime_error(what + " is still there after " + std::to_string(patience_.count() / 1000) + " s");
}

namespace {

// What the progress window's bar (Form3's ProgressBar1) answers; nullopt once it answers no more.
std::optional<int> AskProgressBar(HWND progress, UINT message, WPARAM wParam)
{
    return AskProgressBar(GetDlgItem(progress, TForm3::kProgressBar1), message, wParam, 1s);
}

}  // namespace

HWND ProgramDriver::StartHeldRun(HWND setupButton)
{
    // Both go into the queue of the program's one thread, which takes them in the order they were posted: the click
    // starts the run, and the first of the run's pumps (one after each file) to come after the post finds the Alt
    // tap (WM_SYSCOMMAND SC_KEYMENU without a character: menu mode on the window menu, no menu shown) and stays in
    // menu mode. That loop still paints the program's windows and answers what this driver asks them; the run goes
    // on only once it ends. However fast the run, it is held with its window up.
    Click(setupButton);
    PostMessageW(main_, WM_SYSCOMMAND, SC_KEYMENU, 0);
    const HWND progress = AwaitProgressWindow();
    if (progress == nullptr)
        throw std::runtime_error("no progress window: a box came first" + WhatThereIs());
    const DWORD thread = GetWindowThreadProcessId(main_, nullptr);
    const auto inMenuMode = [thread] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread, &info) && (info.flags & GUI_INMENUMODE) != 0;
    };
    const auto shown = [progress] { return IsWindow(progress) && IsWindowVisible(progress); };
    if (!WaitUntil([&] { return inMenuMode() || !shown(); }, patience_) || !inMenuMode() || !shown()) {
        const std::optional<int> position = AskProgressBar(progress, PBM_GETPOS, 0);
        throw std::runtime_error("the run was not held: " +
                                 (position ? "its bar stands at " + std::to_string(*position)
                                           : std::string("its window has gone")) +
                                 WhatThereIs());
    }
    return progress;
}

void ProgramDriver::ReleaseRun()
{
    // DefWindowProc's answer to WM_CANCELMODE ends menu processing. Posted, it comes after what was posted before it,
    // which the menu loop dispatches while the run waits. A click posted after it would race the run: the program may
    // end menu mode, find its queue empty and write its next file before the click is there.
    PostMessageW(main_, WM_CANCELMODE, 0, 0);
}

void ProgramDriver::AwaitSetupThrough(HWND progress)
{
    const auto shown = [&] { return IsWindow(progress) && IsWindowVisible(progress); };
    std::optional<int> last = AskProgressBar(progress, PBM_GETPOS, 0);
    auto lastMove = std::chrono::steady_clock::now();
    // Looked at ten times a second: each look is a message the program answers between two files, and the setup's
    // own pace is what is being waited for. A bar at its end with the window still up is the run finishing: the
    // same patience applies to it.
    for (;;) {
        std::this_thread::sleep_for(100ms);
        if (!shown())
            return;
        const std::optional<int> position = AskProgressBar(progress, PBM_GETPOS, 0);
        const auto now = std::chrono::steady_clock::now();
        if (position != last) {
            last = position;
            lastMove = now;
            continue;
        }
        if (now - lastMove < patience_)
            continue;
        const std::optional<int> end = AskProgressBar(progress, PBM_GETRANGE, FALSE);
        std::string where = "the progress bar answers no more";
        if (last && end)
            where = "the progress bar stands at " + std::to_string(*last) + " of " + std::to_string(*end) + " steps";
        else if (last)
            where = "the progress bar stands at " + std::to_string(*last);
        throw std::runtime_error("the setup made no progress for " + std::to_string(patience_.count() / 1000) +
                                 " s and this driver's patience ran out, with the program still running: " + where +
                                 WhatThereIs());
    }
}

DWORD ProgramDriver::AwaitEnd()
{
    if (!Program().WaitForExit(patience_))
        throw std::runtime_error("the program has not ended " + WithinPatience() + WhatThereIs());
    const std::optional<DWORD> code = Program().ExitCode();
    if (!code)
        throw std::runtime_error("the program has ended, but its exit code cannot be read");
    return *code;
}

std::string ProgramDriver::WithinPatience() const
{
    return "within " + std::to_string(patience_.count() / 1000) + " s";
}

DWORD ProgramDriver::ProcessId() const
{
    return program_ ? program_->Id() : watchedId_;
}

std::string ProgramDriver::WhatThereIs() const
{
    if (!Running())
        return "; the program has ended";
    return "; windows:" + DescribeWindowsOf(ProcessId());
}

void ProgramDriver::LetBoxSettle() const
{
    if (program_) {
        program_->WaitUntilIdle(2s);
        return;
    }
    // A process cannot wait for its own input idle: a pause instead.
    std::this_thread::sleep_for(50ms);
}
