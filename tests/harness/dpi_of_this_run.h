// The DPIs of a test run of the windows: the system's, which tests/harness/at_dpi.sh set and names in
// TAVELOR_BENCH_DPI (the bench's 96 without it), and the one the program's windows are laid out at, the same unless
// the test build stands in for a Windows that puts them on a screen of another scale (tests/older_windows).
#pragma once

#include <windows.h>

#include <cstdlib>

inline UINT SystemDpiOfThisRun()
{
    const char* named = std::getenv("TAVELOR_BENCH_DPI");
    return named != nullptr && std::atoi(named) > 0 ? static_cast<UINT>(std::atoi(named)) : 96;
}

namespace dpi_of_this_run {
inline UINT windowDpi = 0;
}

// Set once, before the tests run, by a test build whose windows' screen is at another scale than the system.
inline void SetWindowDpiOfThisRun(UINT dpi)
{
    dpi_of_this_run::windowDpi = dpi;
}

inline UINT WindowDpiOfThisRun()
{
    return dpi_of_this_run::windowDpi != 0 ? dpi_of_this_run::windowDpi : SystemDpiOfThisRun();
}
