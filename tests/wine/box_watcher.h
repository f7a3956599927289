// For the tests: a thread that waits for the message boxes and dialogs of this process, reads them and answers them,
// as a user would, while the test's own thread sits in the box's modal loop.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/window_probe.h"

// What a box showed when it came up.
struct SeenBox {
    std::string className;
    std::string caption;
    std::string text;                     // the static text of control id 0xFFFF
    std::map<int, std::string> buttons;   // control id -> text, of the visible buttons
    HICON icon = nullptr;                 // the icon of a visible icon control; null when there is none
    bool ownerEnabled = true;             // whether the box's owner window was enabled meanwhile
    HWND owner = nullptr;
};

// How a box is answered: a click on a control id, a key pressed in it, or its close box.
struct BoxAnswer {
    enum class Kind { Click, Key, Close } kind;
    int value;
};
inline BoxAnswer ClickOn(int id) { return {BoxAnswer::Kind::Click, id}; }
inline BoxAnswer PressKey(int virtualKey) { return {BoxAnswer::Kind::Key, virtualKey}; }
inline BoxAnswer CloseBox() { return {BoxAnswer::Kind::Close, 0}; }

// The program's windows as the designer set them: the client size given, a fixed single border, the system menu
// and the minimise box only.
inline void ExpectDesignersFrame(HWND window, LONG clientWidth, LONG clientHeight)
{
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, clientWidth);
    EXPECT_EQ(client.bottom, clientHeight);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
}

class BoxWatcher {
public:
    // Answers the boxes that come up, one answer each, in order; onBox runs on the watcher's thread while a box is
    // up, before it is answered. Gives up after a long while so that a broken test fails instead of hanging.
    explicit BoxWatcher(std::vector<BoxAnswer> answers, std::function<void(HWND)> onBox = {})
        : answers_(std::move(answers)), onBox_(std::move(onBox)), uiThread_(GetCurrentThreadId()),
          thread_([this] { Watch(); })
    {
    }
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;
    ~BoxWatcher() { Stop(); }

    // Stops watching and returns what was seen; call it once the action that shows the boxes has returned.
    std::vector<SeenBox> Seen()
    {
        Stop();
        return seen_;
    }

private:
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }

    // The newest visible "#32770" window of this process that has not been answered yet.
    static HWND FindBox(const std::vector<HWND>& done)
    {
        const std::vector<HWND> boxes = VisibleBoxesOf(GetCurrentProcessId());
        for (auto box = boxes.rbegin(); box != boxes.rend(); ++box)
            if (std::find(done.begin(), done.end(), *box) == done.end())
                return *box;
        return nullptr;
    }

    SeenBox Read(HWND box) const
    {
        SeenBox seen;
        seen.className = ClassOf(box);
        seen.caption = TextOf(box);
        seen.owner = GetWindow(box, GW_OWNER);
        seen.ownerEnabled = seen.owner == nullptr || IsWindowEnabled(seen.owner);
        for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            if (!IsWindowVisible(child))
                continue;
            const int id = GetDlgCtrlID(child);
            const std::string kind = ClassOf(child);
            const LONG style = GetWindowLongW(child, GWL_STYLE);
            if (kind == "Button")
                seen.buttons[id] = TextOf(child);
            else if (kind == "Static" && (style & SS_TYPEMASK) == SS_ICON)
                seen.icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
            if (id == 0xFFFF)
                seen.text = TextOf(child);
        }
        return seen;
    }

    void Answer(HWND box, const BoxAnswer& answer) const
    {
        switch (answer.kind) {
        case BoxAnswer::Kind::Click:
            PostMessageW(GetDlgItem(box, answer.value), BM_CLICK, 0, 0);
            break;
        case BoxAnswer::Kind::Key: {
            GUITHREADINFO info{};
            info.cbSize = sizeof(info);
            GetGUIThreadInfo(uiThread_, &info);
            const HWND target = info.hwndFocus != nullptr ? info.hwndFocus : box;
            PostMessageW(target, WM_KEYDOWN, answer.value, 1);
            PostMessageW(target, WM_KEYUP, answer.value, 0xC0000001);
            break;
        }
        case BoxAnswer::Kind::Close:
            PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        }
    }

    void Watch()
    {
        using namespace std::chrono;
        const auto giveUp = steady_clock::now() + seconds(20);
        std::vector<HWND> done;
        std::size_t next = 0;
        while (next < answers_.size() && !stop_ && steady_clock::now() < giveUp) {
            const HWND box = FindBox(done);
            if (box == nullptr) {
                std::this_thread::sleep_for(milliseconds(5));
                continue;
            }
            // Let the box finish its WM_INITDIALOG and get the focus before reading and answering it.
            std::this_thread::sleep_for(milliseconds(50));
            seen_.push_back(Read(box));
            if (onBox_)
                onBox_(box);
            Answer(box, answers_[next++]);
            done.push_back(box);
            while (IsWindow(box) && IsWindowVisible(box) && steady_clock::now() < giveUp)
                std::this_thread::sleep_for(milliseconds(5));
        }
    }

    std::vector<BoxAnswer> answers_;
    std::function<void(HWND)> onBox_;
    DWORD uiThread_;
    std::vector<SeenBox> seen_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
