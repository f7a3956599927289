// The bench itself: where the system virtualises DPI, as Windows does at 125 % and more, a program that declares no
// awareness is told 96 and its windows are scaled for the screen, so the end-to-end checks of the program's own
// layout at the run's DPI fail if the program ever loses its awareness. This shows the virtualisation is there.
#include <gtest/gtest.h>

#include <windows.h>

#include "tests/e2e/options.h"
#include "tests/harness/running_program.h"
#include "tests/harness/window_probe.h"
#include "tests/harness/wine_path.h"
#include "tests/harness/wine_version.h"

TEST(DpiVirtualisation, AWindowOfAProgramWithoutAwarenessIsScaledToTheScreen)
{
    if (Options.dpi == 96)
        GTEST_SKIP() << "at 96 DPI nothing is scaled; the run at 144 DPI checks this";
    if (bench::UnderWine() && bench::WineMajorVersion() < 9)
        GTEST_SKIP() << "Wine 8 tells every program the screen's DPI and scales nothing (a quirk of Wine's, see "
                        "docs/maintainers.md); Windows and Wine 10 virtualise it";
    RunningProgram program(WinePathOf(UNAWARE_WINDOW_EXE), std::nullopt, "C:\\");
    HWND window = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (window = VisibleWindowOf(program.Id(), "UnawareWindow")) != nullptr; },
                          Options.patience))
        << "the program without awareness showed no window";
    // The window's own DPI is the 96 its program was told; this aware process sees its client area in the screen's
    // pixels, 300 across scaled by DPI / 96. Down, Wine 10 answers 320 at 144 DPI, 20 more than the scaled 200 (a
    // difference of Wine's in how it frames a scaled window), so down only "at least scaled" is asked.
    EXPECT_EQ(GetDpiForWindow(window), 96u);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right - client.left, Options.AtRunDpi(300));
    EXPECT_GE(client.bottom - client.top, Options.AtRunDpi(200));
}
