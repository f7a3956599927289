// Display scale: the windows are designed in pixels at 96 DPI and drawn at the DPI of the screen they are on, the
// same layout multiplied by DPI / 96.
#pragma once

#include <windows.h>

// Place and size in pixels within the parent's client area, in the order the window designer lists them.
struct Bounds {
    int left;
    int top;
    int width;
    int height;

    bool operator==(const Bounds&) const = default;
};

// The resolution every designer's pixel is given in.
inline constexpr UINT kDesignDpi = 96;

// A designer's length at the given DPI, rounded as Windows rounds its own scaling (MulDiv: half away from zero).
int ScaleToDpi(int pixels, UINT dpi);
Bounds ScaleToDpi(Bounds bounds, UINT dpi);

// The DPI the window is drawn at: its own on Windows 10 1607 and later (GetDpiForWindow); on 8.1 up to 10 1511 that of
// the screen it is on (GetDpiForMonitor); the system's before that, or when neither answers. For no window, the DPI a
// new top-level window starts at (the system's).
UINT DpiOfWindow(HWND window);

// The size of the frame of a window of that style with a client area of the given size at that DPI (the frame's own
// metrics follow the DPI where Windows can say them, Windows 10 1607 on; the system's before).
SIZE FrameSize(SIZE client, DWORD style, DWORD exStyle, UINT dpi);

// That frame centred on the screen.
RECT CentredFrame(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);

// The one answer of the program's windows to WM_GETDPISCALEDSIZE, which Windows sends before a move to a screen of
// another DPI: the frame, in the window's own style, of the client area that the window's layout has at the new DPI.
// Unanswered, Windows would scale the whole frame linearly, and the client area inside the frame it then suggests
// would not be that layout's (the title bar and borders do not grow linearly).
SIZE DpiScaledFrameSize(HWND window, SIZE client, UINT dpi);

// A system metric (SM_CXSMICON...) at the DPI; the system's DPI value before Windows 10 1607.
int SystemMetricAtDpi(int index, UINT dpi);
