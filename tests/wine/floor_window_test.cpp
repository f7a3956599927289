// The benchmark's floor of the start (bench/floor_window.cpp) stands for the main window as the program first shows
// it, so that the ratio start/floor window compares the program with the least any program pays for that window.
// When the window's design changes, this fails until the floor follows.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "platform/fake/fake_platform.h"
#include "platform/win/application.h"
#include "platform/win/dpi.h"
#include "state/process_state.h"
#include "tests/harness/running_program.h"
#include "tests/harness/window_probe.h"
#include "tests/harness/wine_path.h"
#include "tests/wine/forms_over_fakes.h"

namespace {

using namespace std::chrono_literals;

struct ControlView {
    std::string className;
    std::string text;
    LONG_PTR style;
    std::array<LONG, 4> place;

    bool operator==(const ControlView&) const = default;
};

void PrintTo(const ControlView& control, std::ostream* out)
{
    *out << control.className << " \"" << control.text << "\" style " << std::hex << control.style << std::dec
         << " at " << control.place[0] << "," << control.place[1] << " " << control.place[2] << "x"
         << control.place[3];
}

// The window's controls in their order (the tab order), as another process sees them too.
std::vector<ControlView> ControlsOf(HWND window)
{
    std::vector<ControlView> controls;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        controls.push_back({ClassOf(child), TextOf(child), GetWindowLongPtrW(child, GWL_STYLE), PlaceOf(child)});
    return controls;
}

TEST(FloorWindow, ShowsTheMainWindowsControlsAsTheProgramFirstShowsThem)
{
    if (DpiOfWindow(nullptr) != kDesignDpi)
        GTEST_SKIP() << "the floor draws at 96 DPI only";
    Application.Initialize();
    ResetProcessState();
    FakeSystem system;
    GiveProfile(system);
    std::vector<ControlView> program;
    {
        TForm1 form(system.os);
        program = ControlsOf(form.Handle());
    }
    Application.ProcessMessages();

    RunningProgram floor(CommandLine{"\"" + WinePathOf(FLOOR_WINDOW_EXE) + "\""});
    HWND window = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (window = VisibleWindowOf(floor.Id(), "FloorWindow")) != nullptr; }, 20s))
        << DescribeWindowsOf(floor.Id());
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 402);
    EXPECT_EQ(client.bottom, 405);
    EXPECT_EQ(ControlsOf(window), program);
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(floor.WaitForExit(20s));
}

}  // namespace
