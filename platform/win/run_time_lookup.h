// What the program asks Windows at run time about what this Windows has: its optional functions and its system
// folder. Every such question goes through these two functions, each defined alone in its own file, so that a test
// build of the program can link answers of its own in their place (an older Windows, a broken one) and run the same
// code down the paths that only such a Windows takes.
#pragma once

#include <windows.h>

#include <string>

// The address of the function `name` exported by `module`; null when this Windows does not have it.
FARPROC LookUpFunction(HMODULE module, const char* name);

// The system folder ("C:\Windows\System32"), without a trailing backslash; empty when Windows cannot say.
std::wstring SystemFolder();
