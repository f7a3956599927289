// The older Windows' tests: the program's layer on the Windows named by --windows=vista or --windows=8.1, its table of
// run-time functions filled as that Windows fills it before any test runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string_view>

#include "tests/harness/dpi_of_this_run.h"
#include "tests/older_windows/older_windows.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    constexpr std::string_view option = "--windows=";
    const std::string_view argument = argc == 2 ? argv[1] : "";
    const std::optional<OlderWindows> windows =
        argument.starts_with(option) ? OlderWindowsNamed(argument.substr(option.size())) : std::nullopt;
    if (!windows) {
        std::fprintf(stderr, "usage: older_windows_tests --windows=vista|8.1 [GoogleTest's options]\n");
        return 2;
    }
    UseRunTimeFunctions(RunTimeFunctionsOf(*windows));
    if (*windows == OlderWindows::Windows81)
        SetWindowDpiOfThisRun(Windows81ScreenDpi(SystemDpiOfThisRun()));
    return RUN_ALL_TESTS();
}
