// Which Wine runs the tests, for the few checks whose expected figures are Wine's own (its title-bar metrics) and
// for the behaviours the two benches' Wines differ in (listed in docs/maintainers.md, "Where Wine differs from
// Windows").
#pragma once

#include <windows.h>

#include <cstdlib>

namespace bench {

// The major version of the Wine this process runs under, 0 on Windows.
inline int WineMajorVersion()
{
    using VersionFunction = const char*(__cdecl*)();
    const auto version = reinterpret_cast<VersionFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
    return version ? std::atoi(version()) : 0;
}

inline bool UnderWine()
{
    return WineMajorVersion() > 0;
}

}  // namespace bench
