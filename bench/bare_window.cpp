// The start-up yardstick: a program that does nothing but create and show one window of the main window's size and
// style, centred, then runs its message loop until the window is closed.
#include <windows.h>

#include "bench/yardstick_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    return yardstick::ShowWindowAndRun(instance, L"BareWindow", L"Bare window");
}
