// The start's floor: the least a program pays to show the main window as users see it at its first paint. The same
// manifest and pictures (the program's own resource script: common controls 6, the DPI awareness, the icon, the title
// picture and the glyph), the common controls made ready, a window of the main window's size and style with its nine
// controls of the same classes, styles, texts and fonts, the pictures set as they are stored. Nothing else: no layout
// by DPI (it runs at 96), no start-up routine, no window objects, no error report. script/bench times it beside the
// program and the bare window, which has none of this.
#include <windows.h>
#include <commctrl.h>

namespace {

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr int kClientWidth = 402;
constexpr int kClientHeight = 405;

struct Child {
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;
    int left, top, width, height;
    bool bigFont;
};

constexpr DWORD kLabel = SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_CENTERIMAGE;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;

// The main window's controls at 96 DPI, in its tab order.
constexpr Child kChildren[] = {
    {L"Static", L"", SS_BITMAP, 1, 0, 400, 170, false},
    {L"Static", L"Vorlakin　Tavelor", kLabel, 7, 178, 226, 17, true},
    {L"Static", L"ver 1.00", kLabel, 360, 184, 40, 12, false},
    {L"Button", L"セットアップ（ご使用前の準備です）", BS_GROUPBOX, 5, 200, 396, 81, false},
    {L"Button", L"正規版のセットアップ", kButton, 13, 216, 380, 25, false},
    {L"Button", L"Tavelor起動", BS_GROUPBOX, 5, 288, 396, 81, false},
    {L"Button", L"正規版起動", kButton | WS_DISABLED, 13, 304, 380, 25, false},
    {L"Button", L"ヘルプ", kButton, 224, 376, 85, 25, false},
    {L"Button", L"終了", kButton, 314, 376, 85, 25, false},
};

HFONT Font(int height, bool italic)
{
    return CreateFontW(-height, 0, 0, 0, FW_NORMAL, italic, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"ＭＳ Ｐゴシック");
}

HANDLE Picture(const wchar_t* name, UINT type, int size)
{
    return LoadImageW(GetModuleHandleW(nullptr), name, type, size, size, 0);
}

void MakeChildren(HWND window)
{
    const HFONT font = Font(12, false);
    const HFONT bigFont = Font(19, true);
    HWND made[sizeof(kChildren) / sizeof(kChildren[0])] = {};
    int id = 1;
    for (const Child& child : kChildren) {
        made[id - 1] = CreateWindowExW(0, child.className, child.text, WS_CHILD | WS_VISIBLE | child.style, child.left,
                                       child.top, child.width, child.height, window,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        SendMessageW(made[id - 1], WM_SETFONT, reinterpret_cast<WPARAM>(child.bigFont ? bigFont : font), FALSE);
        ++id;
    }
    SendMessageW(made[0], STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(Picture(L"TITLE", IMAGE_BITMAP, 0)));
    SendMessageW(made[7], BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(Picture(L"HELPGLYPH", IMAGE_BITMAP, 0)));
    SendMessageW(window, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(Picture(L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON))));
    SendMessageW(window, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(Picture(L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON))));
}

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        MakeChildren(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// The process ends with the window: what it made goes with it.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    if (!InitCommonControlsEx(&controls))
        return 1;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = FloorProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"FloorWindow";
    RegisterClassExW(&wc);

    RECT frame{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const HWND window = CreateWindowExW(0, L"FloorWindow", L"Vorlakin Tavelor", kStyle,
                                        (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                        (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, nullptr,
                                        nullptr, instance, nullptr);
    if (window == nullptr)
        return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
