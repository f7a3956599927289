// The test driver's wait through a setup (ProgramDriver::AwaitSetupThrough) over the program's own progress window,
// moved by a thread of this process as a run moves it: it waits past its patience while the bar moves, and gives up
// only once the bar stands still, saying where it stood and that the driver's patience ran out.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include "installer/Unit3.h"
#include "platform/win/application.h"
#include "tests/harness/program_driver.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The bar below moves every 250 ms: a twelfth of the patience, so that a loaded machine that holds the moving thread
// back a few times longer still moves it well within it.
constexpr auto kPatience = 3s;

void PumpFor(std::chrono::milliseconds time)
{
    const auto until = Clock::now() + time;
    while (Clock::now() < until) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        std::this_thread::sleep_for(5ms);
    }
}

// A run on a thread of its own: its progress window shown with a range of steps, the bar moved one step every
// interval for moves steps; then the window goes (finish) or stays with the bar still until stop is set.
struct RunCase {
    const char* name;
    int steps;
    int moves;
    std::chrono::milliseconds interval;
    bool finish;
    std::string said;  // what the driver's error must hold; empty when it must wait through to the end
};

class SetupProgressWait : public testing::TestWithParam<RunCase> {
protected:
    void SetUp() override { Application.Initialize(); }
};

INSTANTIATE_TEST_SUITE_P(Runs, SetupProgressWait,
    testing::Values(
        // More than three times the patience in all, never a whole patience between two moves.
        RunCase{"LongerThanThePatienceWhileTheBarMoves", 40, 40, 250ms, true, ""},
        RunCase{"StillAfterSomeSteps", 10, 4, 100ms, false,
                "the setup made no progress for 3 s and this driver's patience ran out, with the program still "
                "running: the progress bar stands at 4 of 10 steps"},
        RunCase{"StillFromTheStart", 549, 0, 100ms, false, "the progress bar stands at 0 of 549 steps"}),
    [](const auto& info) { return info.param.name; });

TEST_P(SetupProgressWait, WaitsWhileTheBarMovesAndNamesWhereItStoodWhenItDidNot)
{
    const RunCase& run = GetParam();
    std::promise<HWND> shown;
    std::atomic<bool> stop = false;
    std::thread setup([&] {
        TForm3 form(nullptr);
        form.SetMin(0);
        form.SetMax(run.steps);
        form.Show();
        shown.set_value(form.Handle());
        for (int step = 1; step <= run.moves; ++step) {
            PumpFor(run.interval);
            form.SetPosition(step);
        }
        // The bar is drawn at most every 100 ms: the last step reaches the control before the window goes.
        PumpFor(200ms);
        if (run.finish) {
            ShowWindow(form.Handle(), SW_HIDE);
            return;
        }
        while (!stop)
            PumpFor(50ms);
    });
    const HWND progress = shown.get_future().get();
    ProgramDriver driver(GetCurrentProcessId(), [] { return true; }, kPatience);

    const auto started = Clock::now();
    std::string said;
    bool goneWhenItReturned = false;
    try {
        driver.AwaitSetupThrough(progress);
        goneWhenItReturned = !IsWindow(progress) || !IsWindowVisible(progress);
    } catch (const std::runtime_error& error) {
        said = error.what();
    }
    const double waited = std::chrono::duration<double>(Clock::now() - started).count();
    stop = true;
    setup.join();

    if (run.said.empty()) {
        EXPECT_EQ(said, "");
        EXPECT_TRUE(goneWhenItReturned) << "the wait ended with the progress window still up";
        std::printf("waited %.1f s through a run of %d steps with a patience of %.0f s\n", waited, run.steps,
                    std::chrono::duration<double>(kPatience).count());
    } else {
        EXPECT_NE(said.find(run.said), std::string::npos) << said;
    }
}

}  // namespace
