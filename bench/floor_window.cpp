// The start's floor: the least a program pays to show the main window as users see it at its first paint. The same
// manifest and pictures (the program's own resource script: common controls 6, the DPI awareness, the icon, the title
// picture and the glyph), the common controls made ready, a window of the main window's size and style with its nine
// controls of the same classes, styles, texts and fonts, the pictures set as they are stored. Nothing else: no layout
// by DPI (it runs at 96), no start-up routine, no window objects, no error report. script/bench times it beside the
// program and the bare window, which has none of this.
#include <windows.h>
#include <commctrl.h>

#include <initializer_list>

#include "bench/yardstick_window.h"
#include "platform/win/font_design.h"
#include "platform/win/text.h"

namespace {

struct Child {
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;
    int left, top, width, height;
    bool titleFont;
    bool fitsText = false;  // sized to its text in its font, as the program's "ver 1.00"
};

constexpr DWORD kLabel = SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_CENTERIMAGE;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;

// The main window's controls at 96 DPI, in its tab order.
constexpr Child kChildren[] = {
    {L"Static", L"Vorlakin Tavelor", SS_BITMAP, 1, 0, 400, 170, false},  // named for screen readers
    {L"Static", L"Vorlakin　Tavelor", kLabel, 7, 178, 226, 17, true},
    {L"Static", L"ver 1.00", kLabel, 360, 184, 40, 12, false, true},
    {L"Button", L"セットアップ（ご使用前の準備です）", BS_GROUPBOX, 5, 200, 396, 81, false},
    {L"Button", L"正規版のセットアップ", kButton, 13, 216, 380, 25, false},
    {L"Button", L"Tavelor起動", BS_GROUPBOX, 5, 288, 396, 81, false},
    {L"Button", L"正規版起動", kButton | WS_DISABLED, 13, 304, 380, 25, false},
    {L"Button", L"ヘルプ", kButton, 224, 376, 85, 25, false},
    {L"Button", L"終了", kButton, 314, 376, 85, 25, false},
};

// The forms' font, at 96 DPI.
HFONT Font(FontDesign design)
{
    return CreateFontW(-design.height, 0, 0, 0, FW_NORMAL, design.italic, FALSE, FALSE, design.charSet,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       Widen(design.face).c_str());
}

void FitToText(HWND label, const wchar_t* text, HFONT font)
{
    const HDC dc = GetDC(label);
    const HGDIOBJ replaced = SelectObject(dc, font);
    RECT extent{};
    DrawTextW(dc, text, -1, &extent, DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX | DT_SINGLELINE | DT_CALCRECT);
    SelectObject(dc, replaced);
    ReleaseDC(label, dc);
    SetWindowPos(label, nullptr, 0, 0, extent.right, extent.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HANDLE Picture(const wchar_t* name, UINT type, int size)
{
    return LoadImageW(GetModuleHandleW(nullptr), name, type, size, size, 0);
}

// What the window shows, made with it and released after its message loop, once its controls are gone.
struct Shown {
    HFONT font = nullptr;
    HFONT titleFont = nullptr;
    HANDLE title = nullptr;
    HANDLE glyph = nullptr;
    HANDLE bigIcon = nullptr;
    HANDLE smallIcon = nullptr;

    ~Shown()
    {
        for (HGDIOBJ object : {HGDIOBJ(font), HGDIOBJ(titleFont), HGDIOBJ(title), HGDIOBJ(glyph)})
            if (object != nullptr)
                DeleteObject(object);
        for (HANDLE icon : {bigIcon, smallIcon})
            if (icon != nullptr)
                DestroyIcon(static_cast<HICON>(icon));
    }
} shown;

void MakeChildren(HWND window)
{
    shown.font = Font({});
    shown.titleFont = Font({19, true});
    HWND made[sizeof(kChildren) / sizeof(kChildren[0])] = {};
    int id = 1;
    for (const Child& child : kChildren) {
        made[id - 1] = CreateWindowExW(0, child.className, child.text, WS_CHILD | WS_VISIBLE | child.style, child.left,
                                       child.top, child.width, child.height, window,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        const HFONT font = child.titleFont ? shown.titleFont : shown.font;
        SendMessageW(made[id - 1], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (child.fitsText)
            FitToText(made[id - 1], child.text, font);
        ++id;
    }
    shown.title = Picture(L"TITLE", IMAGE_BITMAP, 0);
    shown.glyph = Picture(L"HELPGLYPH", IMAGE_BITMAP, 0);
    shown.bigIcon = Picture(L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON));
    shown.smallIcon = Picture(L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON));
    SendMessageW(made[0], STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(shown.title));
    SendMessageW(made[7], BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(shown.glyph));
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(shown.bigIcon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(shown.smallIcon));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    if (!InitCommonControlsEx(&controls))
        return 1;
    return yardstick::ShowWindowAndRun(instance, L"FloorWindow", L"Vorlakin Tavelor", MakeChildren);
}
