// Where a control's caption is inked, as a user sees it: the caption drawn in the control's own font, laid out as
// the control lays it out, on a canvas with room all round, so that ink the control would cut off shows too.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/win/gdi_objects.h"
#include "platform/win/text.h"
#include "tests/harness/window_probe.h"

// The part of a control that its caption may ink, in the control's client coordinates, and the DrawText format the
// control lays the caption out with.
struct CaptionArea {
    RECT area{};
    UINT format = 0;
};

// Pixels at 96 DPI, scaled with the control's window as Windows scales its own control frames.
inline LONG CaptionScaled(int pixels, UINT dpi)
{
    return MulDiv(pixels, static_cast<int>(dpi), 96);
}

// A push button keeps its caption inside its raised 2-pixel edge and the focus rectangle drawn one pixel within it;
// a glyph stands left of the caption with a gap of 4 pixels; a group box indents its caption by 7 pixels from either
// side of its frame; a static text may use its whole client area.
inline CaptionArea CaptionAreaOf(HWND control, UINT dpi)
{
    CaptionArea caption;
    GetClientRect(control, &caption.area);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    if (ClassOf(control) == "Static") {
        const LONG type = style & SS_TYPEMASK;
        caption.format = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
        caption.format |= DT_EXPANDTABS;
        if (type != SS_LEFTNOWORDWRAP)
            caption.format |= DT_WORDBREAK;
        if (style & SS_CENTERIMAGE)
            caption.format |= DT_SINGLELINE | DT_VCENTER;
        if (style & SS_NOPREFIX)
            caption.format |= DT_NOPREFIX;
        return caption;
    }
    if ((style & BS_TYPEMASK) == BS_GROUPBOX) {
        InflateRect(&caption.area, -CaptionScaled(7, dpi), 0);
        caption.format = DT_LEFT | DT_TOP | DT_SINGLELINE;
        return caption;
    }
    InflateRect(&caption.area, -CaptionScaled(3, dpi), -CaptionScaled(3, dpi));
    const auto glyph = reinterpret_cast<HBITMAP>(SendMessageW(control, BM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP picture{};
    if (glyph != nullptr && GetObjectW(glyph, sizeof picture, &picture) != 0)
        caption.area.left += picture.bmWidth + CaptionScaled(4, dpi);
    caption.format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    return caption;
}

// How far the caption's ink runs out of its area, in pixels: across (left and right together) and down (top and
// bottom together); zero when it stays inside.
struct CaptionInk {
    RECT area{};
    RECT ink{};  // empty when nothing was inked
    LONG across = 0;
    LONG down = 0;
};

// A pixel is ink once it is a quarter of the way from the white canvas to the black caption: the faint edge of an
// antialiased stroke, which a user does not see cut off, is not.
inline bool Inked(std::uint32_t pixel)
{
    const int darkest = std::min({pixel & 0xFF, (pixel >> 8) & 0xFF, (pixel >> 16) & 0xFF});
    return darkest <= 255 - 64;
}

inline CaptionInk InkOf(HWND control, UINT dpi)
{
    CaptionInk result;
    const CaptionArea caption = CaptionAreaOf(control, dpi);
    result.area = caption.area;
    const std::wstring text = Widen(TextOf(control));
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));

    const MemoryDc dc(CreateCompatibleDC(nullptr));
    const Selection selectedFont(dc.get(), font);
    // Room all round for a caption as wide and as tall as it is, wherever the format puts it.
    RECT extent{0, 0, caption.area.right - caption.area.left, 0};
    DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &extent, caption.format | DT_CALCRECT);
    const LONG pad = extent.right - extent.left + extent.bottom - extent.top + 16;
    const LONG width = caption.area.right - caption.area.left + 2 * pad;
    const LONG height = caption.area.bottom - caption.area.top + 2 * pad;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const UniqueBitmap canvas(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!canvas || bits == nullptr)
        return result;
    const Selection selectedCanvas(dc.get(), canvas.get());
    const RECT whole{0, 0, width, height};
    FillRect(dc.get(), &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc.get(), RGB(0, 0, 0));
    SetBkMode(dc.get(), TRANSPARENT);
    RECT place{pad, pad, width - pad, height - pad};
    DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &place, caption.format | DT_NOCLIP);
    GdiFlush();

    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    RECT ink{width, height, 0, 0};
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x)
            if (Inked(pixels[y * width + x])) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
    if (ink.right <= ink.left)
        return result;
    OffsetRect(&ink, caption.area.left - pad, caption.area.top - pad);
    result.ink = ink;
    result.across = std::max(0L, caption.area.left - ink.left) + std::max(0L, ink.right - caption.area.right);
    result.down = std::max(0L, caption.area.top - ink.top) + std::max(0L, ink.bottom - caption.area.bottom);
    return result;
}
