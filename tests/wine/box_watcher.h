// For the tests: a thread that meets the message boxes and dialogs of this process as a user would (the end-to-end
// tests' driver, watching this process), reads and answers them, while the test's own thread sits in the box's
// modal loop.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/program_driver.h"

class BoxWatcher {
public:
    // Answers the boxes that come up, one answer each, in order; onBox runs on the watcher's thread while a box is
    // up, before it is answered. Gives up on a box that does not come or go within 20 s, so that a broken test
    // fails instead of hanging.
    explicit BoxWatcher(std::vector<BoxAnswer> answers, std::function<void(HWND)> onBox = {})
        : answers_(std::move(answers)), onBox_(std::move(onBox)),
          driver_(GetCurrentProcessId(), [this] { return !stop_; }, std::chrono::seconds(20)),
          thread_([this] { Watch(); })
    {
    }
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;
    ~BoxWatcher() { Stop(); }

    // Stops watching and returns what was seen; call it once the action that shows the boxes has returned. A box
    // that did not come or go in time is a failure of the test.
    std::vector<BoxView> Seen()
    {
        Stop();
        if (!gaveUp_.empty())
            ADD_FAILURE() << "the box watcher gave up: " << gaveUp_;
        return seen_;
    }

private:
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }

    void Watch()
    {
        try {
            for (const BoxAnswer& answer : answers_) {
                const std::optional<BoxView> box = driver_.AwaitBoxOrEnd({});
                if (!box)
                    return;
                seen_.push_back(*box);
                if (onBox_)
                    onBox_(box->window);
                driver_.Answer(*box, answer);
            }
        } catch (const std::runtime_error& error) {
            gaveUp_ = error.what();
        }
    }

    std::vector<BoxAnswer> answers_;
    std::function<void(HWND)> onBox_;
    std::vector<BoxView> seen_;
    std::string gaveUp_;
    std::atomic<bool> stop_{false};
    ProgramDriver driver_;
    std::thread thread_;
};
