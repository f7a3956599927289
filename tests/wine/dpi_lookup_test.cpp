// Which DPI the program takes for a window on each Windows: the window's own (Windows 10 1607 on), else its screen's
// (8.1 on), else the system's; told by stand-ins in the table of run-time functions what each Windows would answer.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>

#include "platform/win/dpi.h"
#include "platform/win/run_time_functions.h"
#include "tests/harness/dpi_of_this_run.h"
#include "tests/harness/hidden_popup.h"
#include "tests/harness/stand_in_functions.h"

namespace {

// What the stand-ins answer in a case, and what they were asked.
struct Answers {
    UINT window = 0;
    HRESULT screenResult = S_OK;
    UINT screen = 0;
    UINT system = 0;
    int screenAsked = 0;
    HMONITOR askedScreen = nullptr;
    MONITOR_DPI_TYPE askedType = MDT_ANGULAR_DPI;
};
Answers answers;

UINT WINAPI DpiForWindow(HWND)
{
    return answers.window;
}

HRESULT WINAPI DpiForMonitor(HMONITOR screen, MONITOR_DPI_TYPE type, UINT* x, UINT* y)
{
    ++answers.screenAsked;
    answers.askedScreen = screen;
    answers.askedType = type;
    if (SUCCEEDED(answers.screenResult))
        *x = *y = answers.screen;
    return answers.screenResult;
}

UINT WINAPI DpiForSystem()
{
    return answers.system;
}

struct LookUpCase {
    const char* windows;
    std::optional<UINT> window;         // GetDpiForWindow's answer; nullopt where Windows lacks it
    std::optional<HRESULT> screenResult;  // GetDpiForMonitor's result; nullopt where Windows lacks it
    UINT expected;                        // 0: the system's DPI
    bool screenAsked;
};
// The stand-ins' DPIs are ones no bench run has, so that an answer cannot be the system's by chance.
constexpr UINT kWindowsOwn = 120 + 48;
constexpr UINT kScreens = 96 + 120;
constexpr LookUpCase kCases[] = {
    {"10 1607 on: the window's own", kWindowsOwn, S_OK, kWindowsOwn, false},
    {"10 1607 on, a window it cannot say: its screen's", 0u, S_OK, kScreens, true},
    {"8.1 up to 10 1511: the screen's", std::nullopt, S_OK, kScreens, true},
    {"8.1, a screen it cannot say: the system's", std::nullopt, E_INVALIDARG, 0, true},
    {"Vista up to 8: the system's", std::nullopt, std::nullopt, 0, false},
};

TEST(DpiLookUp, AWindowsDpiIsItsOwnElseItsScreensElseTheSystems)
{
    const UniqueWindow popup = HiddenPopup();
    ASSERT_TRUE(popup);
    const HWND window = popup.get();
    for (const LookUpCase& c : kCases) {
        SCOPED_TRACE(c.windows);
        answers = {};
        answers.window = c.window.value_or(0);
        answers.screenResult = c.screenResult.value_or(E_NOTIMPL);
        answers.screen = kScreens;
        RunTimeFunctions functions = RunTime();
        functions.GetDpiForWindow = c.window ? &DpiForWindow : nullptr;
        functions.GetDpiForMonitor = c.screenResult ? &DpiForMonitor : nullptr;
        const StandInFunctions standIn(functions);
        EXPECT_EQ(DpiOfWindow(window), c.expected != 0 ? c.expected : SystemDpiOfThisRun());
        EXPECT_EQ(answers.screenAsked, c.screenAsked ? 1 : 0);
        if (c.screenAsked) {
            EXPECT_EQ(answers.askedScreen, MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
            EXPECT_EQ(answers.askedType, MDT_EFFECTIVE_DPI) << "not the DPI the user's scale setting gives";
        }
    }
}

// For no window, the DPI a new window starts at: GetDpiForSystem's where Windows has it, else the screen's device
// context's.
TEST(DpiLookUp, TheSystemsDpiIsGetDpiForSystemsElseTheDeviceContexts)
{
    answers = {};
    answers.system = kWindowsOwn;
    RunTimeFunctions functions = RunTime();
    functions.GetDpiForSystem = &DpiForSystem;
    {
        const StandInFunctions standIn(functions);
        EXPECT_EQ(DpiOfWindow(nullptr), kWindowsOwn);
    }
    functions.GetDpiForSystem = nullptr;
    const StandInFunctions standIn(functions);
    EXPECT_EQ(DpiOfWindow(nullptr), SystemDpiOfThisRun());
}

// This Windows' own table binds shcore's GetDpiForMonitor, which Wine answers with the system's DPI for every screen.
TEST(DpiLookUp, ThisWindowsGetDpiForMonitorIsShcores)
{
    const UniqueWindow popup = HiddenPopup();
    ASSERT_TRUE(popup);
    const HWND window = popup.get();
    const auto getDpiForMonitor = RunTimeFunctionsOfThisWindows().GetDpiForMonitor;
    ASSERT_NE(getDpiForMonitor, nullptr);
    UINT x = 0;
    UINT y = 0;
    EXPECT_EQ(getDpiForMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), MDT_EFFECTIVE_DPI, &x, &y), S_OK);
    EXPECT_EQ(x, SystemDpiOfThisRun());
    EXPECT_EQ(y, SystemDpiOfThisRun());
}

}  // namespace
