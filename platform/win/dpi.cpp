// Display scale. The per-window DPI functions arrived with Windows 10 1607 and the screen's with 8.1: the program
// calls them through the table of run-time functions, so that it still loads on Vista, 7 and 8, where the system's
// one DPI answers instead.
#include "platform/win/dpi.h"

#include "platform/win/gdi_objects.h"
#include "platform/win/run_time_functions.h"

namespace {

// The system's DPI: the primary screen's scale as it was when the user signed in.
UINT SystemDpi()
{
    if (const auto forSystem = RunTime().GetDpiForSystem; forSystem != nullptr)
        return forSystem();
    const WindowDc screen(nullptr);
    return static_cast<UINT>(GetDeviceCaps(screen.get(), LOGPIXELSY));
}

}  // namespace

int ScaleToDpi(int pixels, UINT dpi)
{
    return MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(kDesignDpi));
}

Bounds ScaleToDpi(Bounds bounds, UINT dpi)
{
    return {ScaleToDpi(bounds.left, dpi), ScaleToDpi(bounds.top, dpi), ScaleToDpi(bounds.width, dpi),
            ScaleToDpi(bounds.height, dpi)};
}

UINT DpiOfWindow(HWND window)
{
    if (window == nullptr)
        return SystemDpi();
    const RunTimeFunctions& functions = RunTime();
    if (functions.GetDpiForWindow != nullptr) {
        if (const UINT dpi = functions.GetDpiForWindow(window); dpi != 0)
            return dpi;
    }
    // Windows 8.1 up to 10 1511 run the program per-monitor aware (its manifest) but have no GetDpiForWindow: there a
    // window's DPI is its screen's, the one it is mostly on. Asked for the effective DPI, the one the user's scale
    // setting gives, which is what the window is to be laid out at; both axes are the same.
    if (functions.GetDpiForMonitor != nullptr) {
        UINT dpiX = 0;
        UINT dpiY = 0;
        const HMONITOR screen = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
        if (SUCCEEDED(functions.GetDpiForMonitor(screen, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) && dpiY != 0)
            return dpiY;
    }
    return SystemDpi();
}

SIZE FrameSize(SIZE client, DWORD style, DWORD exStyle, UINT dpi)
{
    RECT frame{0, 0, client.cx, client.cy};
    if (const auto adjustForDpi = RunTime().AdjustWindowRectExForDpi; adjustForDpi != nullptr)
        adjustForDpi(&frame, style, FALSE, exStyle, dpi);
    else
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

RECT CentredFrame(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi)
{
    const SIZE size = FrameSize({clientWidth, clientHeight}, style, exStyle, dpi);
    const int left = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
    return {left, top, left + size.cx, top + size.cy};
}

SIZE DpiScaledFrameSize(HWND window, SIZE client, UINT dpi)
{
    return FrameSize(client, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
                     static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi);
}

int SystemMetricAtDpi(int index, UINT dpi)
{
    const auto forDpi = RunTime().GetSystemMetricsForDpi;
    return forDpi != nullptr ? forDpi(index, dpi) : GetSystemMetrics(index);
}
