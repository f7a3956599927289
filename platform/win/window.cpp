// The window-object base: binding at WM_NCCREATE, the message switch, deferred destruction, the error report, and
// the layout at the window's DPI.
#include "platform/win/window.h"

#include <stdexcept>
#include <utility>

#include "platform/app_error.h"
#include "platform/win/application.h"
#include "platform/win/controls.h"
#include "platform/win/start_clock.h"
#include "platform/win/text.h"

// One of the window's messages being handled; lives on the stack of WindowProc.
struct Window::Dispatch {
    Window* window;  // null once the object has been destroyed by a handler
    Dispatch* outer;
    bool destroyAfter = false;
};

namespace {

void RegisterOnce(const std::wstring& className, WNDPROC procedure)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW known{};
    known.cbSize = sizeof(known);
    if (GetClassInfoExW(instance, className.c_str(), &known))
        return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    // No class icon: each window sets the program icon in the sizes of its own DPI.
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className.c_str();
    RegisterClassExW(&wc);
}

HWND FirstTabStop(HWND parent)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED))
            return child;
    }
    return nullptr;
}

// The executable's icon at the size; none in a program without one (a test), which then shows the default.
UniqueIcon ProgramIcon(int size)
{
    return UniqueIcon(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, 0)));
}

}  // namespace

UniqueFont CreateFormFont(FontDesign design, UINT dpi)
{
    // A negative height asks for the character height, as the window designer's pixel sizes mean.
    return UniqueFont(CreateFontW(-ScaleToDpi(design.height, dpi), 0, 0, 0, FW_NORMAL, design.italic ? TRUE : FALSE,
                                  FALSE, FALSE, design.charSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Widen(design.face).c_str()));
}

Window::~Window()
{
    if (hwnd_ == nullptr)
        return;
    const HWND window = std::exchange(hwnd_, nullptr);
    // From here on the window's messages go to DefWindowProcW: no handler can reach the dying object.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (window == Application.MainWindow())
        Application.MainWindowDestroyed();
    if (dispatch_ == nullptr) {
        DestroyWindow(window);
        return;
    }
    ShowWindow(window, SW_HIDE);
    for (Dispatch* d = dispatch_; d != nullptr; d = d->outer) {
        d->window = nullptr;
        if (d->outer == nullptr)
            d->destroyAfter = true;
    }
}

void Window::Release()
{
    if (hwnd_ == nullptr)
        return;
    if (dispatch_ == nullptr) {
        DestroyWindow(hwnd_);
        return;
    }
    Dispatch* outermost = dispatch_;
    while (outermost->outer != nullptr)
        outermost = outermost->outer;
    outermost->destroyAfter = true;
}

void Window::Create(const Design& design)
{
    const StartStopwatch stopwatch(StartStep::Windows);
    design_ = design;
    const std::wstring className = Widen(design.className);
    RegisterOnce(className, &Window::WindowProc);
    // Made at the system's DPI; the window's own, known once it exists (WM_NCCREATE), may differ on a screen of
    // another scale: then the frame is made again for it before anything is shown.
    dpi_ = DpiOfWindow(nullptr);
    const RECT frame = DesignedFrame();
    CreateWindowExW(design.exStyle, className.c_str(), Widen(design.caption).c_str(), design.style, frame.left,
                    frame.top, frame.right - frame.left, frame.bottom - frame.top, design.owner, nullptr,
                    GetModuleHandleW(nullptr), this);
    if (hwnd_ == nullptr)
        throw WindowCreationError();
    SetIcons();
    const RECT placed = DesignedFrame();
    if (!EqualRect(&placed, &frame))
        MoveFrame(placed);
}

void Window::MoveFrame(const RECT& frame)
{
    SetWindowPos(hwnd_, nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE Window::DesignedClient(UINT dpi) const
{
    return {ScaleToDpi(design_.clientWidth, dpi), ScaleToDpi(design_.clientHeight, dpi)};
}

RECT Window::DesignedFrame() const
{
    const SIZE client = DesignedClient(dpi_);
    return CentredFrame(client.cx, client.cy, design_.style, design_.exStyle, dpi_);
}

void Window::Reveal(int showCommand)
{
    {
        const StartStopwatch stopwatch(StartStep::Shown);
        const UINT dpi = DpiOfWindow(hwnd_);
        if (dpi != dpi_) {
            LayOutAt(dpi);
            MoveFrame(DesignedFrame());
        }
        ShowWindow(hwnd_, showCommand);
    }
    // The window and its controls, all of them (UpdateWindow paints the children too).
    const StartStopwatch stopwatch(StartStep::FirstPaint);
    UpdateWindow(hwnd_);
}

HFONT Window::Font(FontDesign design)
{
    UniqueFont& font = fonts_[design];
    if (!font) {
        const StartStopwatch stopwatch(StartStep::Fonts);
        font = CreateFormFont(design, dpi_);
    }
    return font.get();
}

void Window::Adopt(Control& control)
{
    controls_.push_back(&control);
}

SIZE Window::OnGetDpiScaledSize(UINT dpi) const
{
    return DpiScaledFrameSize(hwnd_, DesignedClient(dpi), dpi);
}

void Window::OnDpiChanged(UINT dpi, const RECT& suggested)
{
    if (dpi != dpi_)
        LayOutAt(dpi);
    MoveFrame(suggested);
}

void Window::LayOutAt(UINT dpi)
{
    // The old fonts stay alive until every control has been given its new one.
    const std::map<FontDesign, UniqueFont> oldFonts = std::exchange(fonts_, {});
    dpi_ = dpi;
    for (Control* control : controls_)
        control->Place();
    SetIcons();
    OnScaled();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void Window::SetIcons()
{
    const StartStopwatch stopwatch(StartStep::Pictures);
    UniqueIcon big = ProgramIcon(SystemMetricAtDpi(SM_CXICON, dpi_));
    UniqueIcon small = ProgramIcon(SystemMetricAtDpi(SM_CXSMICON, dpi_));
    if (!big || !small)
        return;
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
    bigIcon_ = std::move(big);
    smallIcon_ = std::move(small);
}

LRESULT CALLBACK Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = window;
        self->dpi_ = DpiOfWindow(window);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);

    Dispatch dispatch{self, self->dispatch_};
    self->dispatch_ = &dispatch;
    LRESULT result = 0;
    // The one place where errors from the program's handlers end: reported, and the program goes on.
    try {
        result = self->HandleMessage(message, wParam, lParam);
    } catch (const std::exception& error) {
        Application.HandleException(error);
    } catch (...) {
        Application.HandleException(UnknownError());
    }
    // The handler may have destroyed the object: only the dispatch record on this stack knows.
    if (dispatch.window != nullptr)
        dispatch.window->dispatch_ = dispatch.outer;
    if (dispatch.outer == nullptr && dispatch.destroyAfter && IsWindow(window))
        DestroyWindow(window);
    return result;
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        OnCreate();
        return 0;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam) != WA_INACTIVE, HIWORD(wParam) != 0);
        return 0;
    case DM_GETDEFID:
        return OnGetDefId();
    case WM_GETDPISCALEDSIZE:
        *reinterpret_cast<SIZE*>(lParam) = OnGetDpiScaledSize(static_cast<UINT>(wParam));
        return TRUE;
    case WM_DPICHANGED:
        OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_DESTROY:
        if (hwnd_ == Application.MainWindow())
            Application.MainWindowDestroyed();
        OnDestroy();
        return 0;
    case WM_NCDESTROY: {
        const HWND window = std::exchange(hwnd_, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    default:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

void Window::OnActivate(bool active, bool minimized)
{
    if (!active) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(hwnd_, focus))
            focus_ = focus;
        return;
    }
    if (minimized)
        return;
    const bool keep = focus_ != nullptr && IsWindow(focus_) && IsChild(hwnd_, focus_) && IsWindowEnabled(focus_) &&
                      IsWindowVisible(focus_);
    if (!keep)
        focus_ = FirstTabStop(hwnd_);
    SetFocus(focus_ != nullptr ? focus_ : hwnd_);
}

LRESULT Window::OnGetDefId()
{
    const HWND focus = GetFocus();
    if (focus == nullptr || !IsChild(hwnd_, focus))
        return 0;
    const LRESULT code = SendMessageW(focus, WM_GETDLGCODE, 0, 0);
    if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        return 0;
    return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
}
