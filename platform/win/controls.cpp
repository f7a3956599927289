// Creating the child controls, the windows' font and the pictures from the executable's resources.
#include "platform/win/controls.h"

#include "platform/app_error.h"
#include "platform/win/text.h"

UniqueFont CreateFormFont(int height, bool italic)
{
    // A negative height asks for the character height, as the window designer's pixel sizes mean.
    return UniqueFont(CreateFontW(-height, 0, 0, 0, FW_NORMAL, italic ? TRUE : FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                  Widen("ＭＳ Ｐゴシック").c_str()));
}

HFONT FormFont()
{
    static const UniqueFont font = CreateFormFont(12);
    return font.get();
}

UniqueBitmap LoadBitmapResource(const char* name)
{
    return UniqueBitmap(
        static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), Widen(name).c_str(), IMAGE_BITMAP, 0, 0, 0)));
}

UniqueBitmap LoadGlyph(const char* name)
{
    const UniqueBitmap source = LoadBitmapResource(name);
    if (!source)
        return {};
    BITMAP size{};
    GetObjectW(source.get(), sizeof(size), &size);

    const WindowDc screen(nullptr);
    UniqueBitmap glyph(CreateCompatibleBitmap(screen.get(), size.bmWidth, size.bmHeight));
    const MemoryDc from(CreateCompatibleDC(screen.get()));
    const MemoryDc to(CreateCompatibleDC(screen.get()));
    const Selection sourceIn(from.get(), source.get());
    const Selection glyphIn(to.get(), glyph.get());

    // Copied pixel by pixel rather than recoloured in place: the face colour need not be in the glyph's palette.
    const COLORREF transparent = GetPixel(from.get(), 0, size.bmHeight - 1);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (int y = 0; y < size.bmHeight; ++y)
        for (int x = 0; x < size.bmWidth; ++x) {
            const COLORREF pixel = GetPixel(from.get(), x, y);
            SetPixel(to.get(), x, y, pixel == transparent ? face : pixel);
        }
    return glyph;
}

std::string WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
}

void Control::CreateChild(HWND parent, const wchar_t* className, const std::string& text, DWORD style, int id,
                          Bounds bounds)
{
    hwnd_ = CreateWindowExW(0, className, Widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, bounds.left, bounds.top,
                            bounds.width, bounds.height, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (hwnd_ == nullptr)
        throw WindowCreationError();
    SetFont(FormFont());
}

void Button::Create(HWND parent, int id, const std::string& text, Bounds bounds)
{
    CreateChild(parent, L"Button", text, BS_PUSHBUTTON | WS_TABSTOP, id, bounds);
}

void GroupBox::Create(HWND parent, int id, const std::string& text, Bounds bounds)
{
    CreateChild(parent, L"Button", text, BS_GROUPBOX, id, bounds);
}

void Label::Create(HWND parent, int id, const std::string& text, Bounds bounds)
{
    // Centred vertically: a substitute for the designer's font with more leading than it stays inside the label.
    CreateChild(parent, L"Static", text, SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_CENTERIMAGE, id, bounds);
}

void Image::Create(HWND parent, int id, Bounds bounds)
{
    CreateChild(parent, L"Static", "", SS_BITMAP, id, bounds);
}

void ProgressBar::Create(HWND parent, int id, Bounds bounds)
{
    CreateChild(parent, PROGRESS_CLASSW, "", 0, id, bounds);
}
