// Display scale. The per-window DPI functions arrived with Windows 10 1607: they are looked up in user32 (loaded by
// every GUI program anyway) at run time, so that the program still loads on Vista, 7 and 8, where the screen's one
// DPI answers instead.
#include "platform/win/dpi.h"

#include "platform/win/gdi_objects.h"
#include "platform/win/run_time_lookup.h"

namespace {

template <typename Function>
Function* User32Function(const char* name)
{
    static const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(LookUpFunction(user32, name)));
}

UINT ScreenDpi()
{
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
    if (window != nullptr) {
        static const auto forWindow = User32Function<UINT WINAPI(HWND)>("GetDpiForWindow");
        if (forWindow != nullptr) {
            const UINT dpi = forWindow(window);
            if (dpi != 0)
                return dpi;
        }
    } else {
        static const auto forSystem = User32Function<UINT WINAPI()>("GetDpiForSystem");
        if (forSystem != nullptr)
            return forSystem();
    }
    return ScreenDpi();
}

SIZE FrameSize(SIZE client, DWORD style, DWORD exStyle, UINT dpi)
{
    RECT frame{0, 0, client.cx, client.cy};
    static const auto adjustForDpi =
        User32Function<BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    if (adjustForDpi != nullptr)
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
    static const auto forDpi = User32Function<int WINAPI(int, UINT)>("GetSystemMetricsForDpi");
    return forDpi != nullptr ? forDpi(index, dpi) : GetSystemMetrics(index);
}
