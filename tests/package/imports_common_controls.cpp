// A program that imports the common controls, as the shipped one must not: check_imports_test.py shows that the
// import check names it.
#include <windows.h>
#include <commctrl.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    InitCommonControls();
    return 0;
}
