// Creating the child controls and placing them at their window's DPI.
#include "platform/win/controls.h"

#include "platform/app_error.h"
#include "platform/win/accessible_name.h"
#include "platform/win/start_clock.h"
#include "platform/win/text.h"
#include "platform/win/text_extent.h"

std::string WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
}

void Control::CreateChild(Window& parent, const wchar_t* className, const std::string& text, DWORD style, int id,
                          Bounds bounds)
{
    const StartStopwatch stopwatch(StartStep::Windows);
    parent_ = &parent;
    design_ = bounds;
    const Bounds at = ScaleToDpi(bounds, parent.Dpi());
    hwnd_ = CreateWindowExW(0, className, Widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, at.left, at.top,
                            at.width, at.height, parent.Handle(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (hwnd_ == nullptr)
        throw WindowCreationError();
    parent.Adopt(*this);
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(parent.Font(font_)), FALSE);
    Fit();
}

void Control::SetFont(FontDesign font)
{
    font_ = font;
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(parent_->Font(font_)), TRUE);
    Fit();
}

void Control::Place()
{
    const Bounds at = ScaleToDpi(design_, parent_->Dpi());
    MoveWindow(hwnd_, at.left, at.top, at.width, at.height, FALSE);
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(parent_->Font(font_)), FALSE);
    Fit();
}

void Button::Create(Window& parent, int id, const std::string& text, Bounds bounds)
{
    CreateChild(parent, L"Button", text, BS_PUSHBUTTON | WS_TABSTOP, id, bounds);
}

void GroupBox::Create(Window& parent, int id, const std::string& text, Bounds bounds)
{
    CreateChild(parent, L"Button", text, BS_GROUPBOX, id, bounds);
}

namespace {
// How a label lays out its one line; the format it is measured with, so that the measure is what the label draws.
constexpr DWORD kLabelStyle = SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_CENTERIMAGE;
constexpr UINT kLabelFormat = DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX | DT_SINGLELINE;
}  // namespace

void Label::Create(Window& parent, int id, const std::string& text, Bounds bounds, Size size)
{
    size_ = size;
    // Centred vertically: a substitute for the designer's font with more leading than it stays inside the label.
    CreateChild(parent, L"Static", text, kLabelStyle, id, bounds);
}

void Label::Fit()
{
    if (size_ != Size::FitsText)
        return;
    const WindowDc window(Handle());
    const Selection font(window.get(), reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    const SIZE text = TextSize(window.get(), Widen(WindowText(Handle())), kLabelFormat);
    SetWindowPos(Handle(), nullptr, 0, 0, text.cx, text.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Image::Create(Window& parent, int id, Bounds bounds, const std::string& name)
{
    // The name is given at creation: a picture static takes a text set later for the name of a picture to load.
    CreateChild(parent, L"Static", name, SS_BITMAP, id, bounds);
    NameForScreenReaders(Handle(), name);
}

void Image::SetPicture(HBITMAP picture)
{
    // The control answers with the bitmap it showed until now. That is ours, or one it made itself: the common
    // controls' static control shows a copy of a bitmap with an alpha channel, and leaves that copy to the caller.
    const LRESULT previous = SendMessageW(Handle(), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
    if (previous != 0 && reinterpret_cast<HBITMAP>(previous) != shown_)
        DeleteObject(reinterpret_cast<HBITMAP>(previous));
    shown_ = picture;
}

void ProgressBar::Create(Window& parent, int id, Bounds bounds, const std::string& name)
{
    CreateChild(parent, PROGRESS_CLASSW, name, 0, id, bounds);
    NameForScreenReaders(Handle(), name);
}
