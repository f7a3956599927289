// Loading the pictures, reading their pixels and making bitmaps of resized ones.
#include "platform/win/pictures.h"

#include <vector>

#include "platform/win/text.h"

namespace {

BITMAPINFO TopDownInfo(int width, int height, WORD bitCount)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run from the top down, so row 0 in memory is the picture's
    // top row, for the bitmaps written here as well as for the pixels read back.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bitCount;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// 24 bits a pixel: a 32-bit bitmap would be read for its alpha channel by the controls of common controls 6.
UniqueBitmap BitmapOf(const Picture& picture)
{
    const BITMAPINFO info = TopDownInfo(picture.width, picture.height, 24);
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        return {};
    // Each row of a DIB fills whole 4-byte units: a width of 5 needs 15 bytes and takes 16, a
    // width of 4 needs 12 and takes 12. Without the padding, rows would slant.
    const int stride = (picture.width * 3 + 3) & ~3;
    auto* rows = static_cast<BYTE*>(bits);
    for (int y = 0; y < picture.height; ++y) {
        BYTE* out = rows + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < picture.width; ++x) {
            // A pixel is 0x00RRGGBB, while a 24-bit DIB stores blue, green, red, so the lowest
            // byte goes out first.
            const std::uint32_t pixel = picture.At(x, y);
            *out++ = static_cast<BYTE>(pixel);
            *out++ = static_cast<BYTE>(pixel >> 8);
            *out++ = static_cast<BYTE>(pixel >> 16);
        }
    }
    GdiFlush();
    return bitmap;
}

SIZE SizeOf(HBITMAP bitmap)
{
    BITMAP size{};
    GetObjectW(bitmap, sizeof(size), &size);
    return {size.bmWidth, size.bmHeight};
}

// The width of a bitmap resource, read from its header in the mapped executable without making a bitmap of it;
// 0 when there is none.
int ResourceWidth(const char* name)
{
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(module, Widen(name).c_str(), MAKEINTRESOURCEW(2));  // RT_BITMAP
    // A bitmap resource starts directly with its info header, with no file header before it; the
    // size check keeps the read below inside the resource.
    if (found == nullptr || SizeofResource(module, found) < sizeof(BITMAPINFOHEADER))
        return 0;
    const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module, found)));
    return header != nullptr ? header->biWidth : 0;
}

// The one source to draw from at that width, chosen by the sources' headers: only that one is loaded.
UniqueBitmap LoadNearestSource(std::initializer_list<const char*> names, int width)
{
    std::vector<const char*> present;
    std::vector<int> widths;
    for (const char* name : names)
        if (const int sourceWidth = ResourceWidth(name); sourceWidth > 0) {
            present.push_back(name);
            widths.push_back(sourceWidth);
        }
    // The index refers to the sources found, not to `names`: a missing one is skipped in both
    // vectors, which therefore stay in step. A negative index means that there was none.
    const int chosen = NearestSourceAbove(widths, width);
    return chosen < 0 ? UniqueBitmap() : LoadBitmapResource(present[static_cast<std::size_t>(chosen)]);
}

std::uint32_t FaceColour()
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // A COLORREF has red in its lowest byte, a Picture blue: red 240, green 241, blue 242 comes as
    // 0xF2F1F0 and leaves as 0xF0F1F2.
    return (std::uint32_t{GetRValue(face)} << 16) | (std::uint32_t{GetGValue(face)} << 8) | GetBValue(face);
}

}  // namespace

UniqueBitmap LoadBitmapResource(const char* name)
{
    return UniqueBitmap(
        static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), Widen(name).c_str(), IMAGE_BITMAP, 0, 0, 0)));
}

Picture PixelsOf(HBITMAP bitmap)
{
    const SIZE size = SizeOf(bitmap);
    Picture picture{size.cx, size.cy, std::vector<std::uint32_t>(static_cast<std::size_t>(size.cx) * size.cy)};
    BITMAPINFO info = TopDownInfo(size.cx, size.cy, 32);
    const WindowDc screen(nullptr);
    // Whatever the bitmap's own depth, GDI converts it to 32 bits here; such rows need no padding,
    // so they fill the vector exactly.
    GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(size.cy), picture.pixels.data(), &info, DIB_RGB_COLORS);
    // The unused top byte is cleared, so that equal colours are equal numbers.
    for (std::uint32_t& pixel : picture.pixels)
        pixel &= 0xFFFFFF;
    return picture;
}

UniqueBitmap PictureAtSize(std::initializer_list<const char*> names, int width, int height)
{
    UniqueBitmap source = LoadNearestSource(names, width);
    if (!source)
        return {};
    const SIZE size = SizeOf(source.get());
    if (size.cx == width && size.cy == height)
        return source;
    return BitmapOf(ResizeByArea(PixelsOf(source.get()), width, height));
}

UniqueBitmap GlyphAtSize(std::initializer_list<const char*> names, int size)
{
    const UniqueBitmap source = LoadNearestSource(names, size);
    if (!source)
        return {};
    Picture glyph = PixelsOf(source.get());
    // The face colour is read now and fixed in the pixels: after a change of the system colours,
    // the glyph has to be made again.
    ReplaceColour(glyph, glyph.At(0, glyph.height - 1), FaceColour());
    // Even at the right size the bitmap is built anew, since the loaded source still has its old
    // background.
    if (glyph.width == size && glyph.height == size)
        return BitmapOf(glyph);
    return BitmapOf(ResizeByArea(glyph, size, size));
}
