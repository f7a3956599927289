// The program from its first line to the end of its message loop, shared by the entry and the benchmark's copy.
#pragma once

#include <windows.h>

#include <functional>

// Runs the program; `shown`, when given, is called with the main window once it is first shown (the benchmark's
// copy times the first paint there). Returns the process's exit code.
int RunProgram(const std::function<void(HWND)>& shown = {});
