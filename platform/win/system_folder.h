// Where the system's libraries are.
#pragma once

#include <string>

// The system folder ("C:\Windows\System32"), without a trailing backslash; empty when Windows cannot say.
std::wstring SystemFolder();
