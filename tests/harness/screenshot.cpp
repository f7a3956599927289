// Screen capture through the screen's device context into a DIB, written as a bottom-up 24-bit BMP.
#include "tests/harness/screenshot.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/win/text.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/unique_handle.h"
#include "tests/harness/window_probe.h"

namespace {


// Turns what is on screen into picture files, and decides when a window is worth capturing.
// CaptureScreen takes one picture; CaptureSettled and CaptureWhileShown repeat it through
// WaitUntil, one until the window stops changing, the other until it goes. Screenshots picks one
// of the two, names the result and passes it to SaveBitmap, or does nothing without a folder. A
// picture with no bits stands for failure all along this path. RowBytes and HeaderOf give the DIB,
// the pixel lookup and the file one common layout.
RECT AreaOf(HWND window)
{
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT area = screen;
    // A window partly off the primary screen is cut to its visible part; one wholly outside leaves
    // an empty rectangle, which CaptureScreen turns into an empty picture.
    if (window != nullptr && GetWindowRect(window, &area))
        IntersectRect(&area, &area, &screen);
    return area;
}

int RowBytes(int width)
{
    // Rounds the row up to a multiple of 4: 10 pixels take 30 bytes, and 33 & ~3 gives 32.
    return (width * 3 + 3) & ~3;
}

BITMAPINFOHEADER HeaderOf(int width, int height)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;  // positive: bottom-up rows, as a BMP file stores them
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(RowBytes(width) * height);
    return header;
}

bool WriteAll(HANDLE file, const void* data, DWORD size)
{
    DWORD written = 0;
    return WriteFile(file, data, size, &written, nullptr) && written == size;
}

}  // namespace

ScreenPicture CaptureScreen(HWND window)
{
    ScreenPicture picture;
    picture.area = AreaOf(window);
    const int width = picture.area.right - picture.area.left;
    const int height = picture.area.bottom - picture.area.top;
    if (width <= 0 || height <= 0)
        return {};

    const WindowDc screen(nullptr);
    const MemoryDc memory(CreateCompatibleDC(screen.get()));
    if (!screen.get() || !memory)
        return {};
    BITMAPINFO info{};
    info.bmiHeader = HeaderOf(width, height);
    void* bits = nullptr;
    const UniqueBitmap dib(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib)
        return {};
    bool copied = false;
    {
        // The block ends the selection before the bitmap's bits are read.
        const Selection dibIn(memory.get(), dib.get());
        // The source is the screen, so whatever covers the window is in the picture too;
        // CAPTUREBLT adds layered windows.
        copied = BitBlt(memory.get(), 0, 0, width, height, screen.get(), picture.area.left, picture.area.top,
                        SRCCOPY | CAPTUREBLT);
    }
    // GDI may batch its drawing, so the copy has to be flushed before the DIB's memory is read
    // directly.
    GdiFlush();
    if (!copied)
        return {};
    picture.width = width;
    picture.height = height;
    const auto* first = static_cast<const unsigned char*>(bits);
    // The bits belong to the DIB section, so they are copied out while it still exists.
    picture.bits.assign(first, first + info.bmiHeader.biSizeImage);
    return picture;
}

bool ClientLooksDrawn(const ScreenPicture& picture, HWND window)
{
    RECT client{};
    if (picture.bits.empty() || !GetClientRect(window, &client))
        return false;
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    // Keeps the loops inside the picture, so that the index below cannot run past its bits. With
    // no overlap they do not run, and the window counts as not drawn.
    IntersectRect(&client, &client, &picture.area);
    const unsigned char* firstPixel = nullptr;
    for (int y = client.top; y < client.bottom; ++y) {
        // Rows are stored bottom-up: with area.top 100 and height 10, y = 100 is row 9 and y = 109
        // is row 0.
        const int row = picture.height - 1 - (y - picture.area.top);
        for (int x = client.left; x < client.right; ++x) {
            const unsigned char* pixel = &picture.bits[row * RowBytes(picture.width) + (x - picture.area.left) * 3];
            if (firstPixel == nullptr)
                firstPixel = pixel;
            else if (std::memcmp(pixel, firstPixel, 3) != 0)
                return true;
        }
    }
    return false;
}

bool SaveBitmap(const ScreenPicture& picture, const std::string& path)
{
    if (picture.bits.empty())
        return false;
    const BITMAPINFOHEADER info = HeaderOf(picture.width, picture.height);
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;  // "BM"
    header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    // For a 10 by 10 picture: 14 + 40 bytes of headers and 10 rows of 32 bytes, 374 in all.
    header.bfSize = header.bfOffBits + info.biSizeImage;

    const UniqueFile file(
        CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    return WriteAll(file.get(), &header, sizeof(header)) && WriteAll(file.get(), &info, sizeof(info)) &&
        WriteAll(file.get(), picture.bits.data(), info.biSizeImage);
}

ScreenPicture CaptureSettled(HWND window, std::chrono::milliseconds patience)
{
    ScreenPicture last = CaptureScreen(window);
    WaitUntil(
        [&] {
            ScreenPicture next = CaptureScreen(window);
            // Two equal pictures are not enough for a window, since a box that has yet to paint
            // also looks the same twice.
            const bool settled = next == last && (window == nullptr || ClientLooksDrawn(next, window));
            last = std::move(next);
            return settled;
        },
        patience, std::chrono::milliseconds(20));
    return last;
}

ScreenPicture CaptureWhileShown(HWND window, std::chrono::milliseconds patience)
{
    ScreenPicture kept;
    WaitUntil(
        [&] {
            ScreenPicture next = CaptureScreen(window);
            // Checked after the capture, not before: a picture taken while the window was
            // vanishing may show what was behind it, and is dropped.
            if (!IsWindow(window) || !IsWindowVisible(window))
                return true;
            kept = std::move(next);
            return false;
        },
        patience, std::chrono::milliseconds(20));
    return kept;
}

Screenshots::Screenshots(std::string folder, std::string series) : folder_(std::move(folder)), series_(std::move(series))
{
}

void Screenshots::Settled(HWND window, const std::string& what)
{
    if (!folder_.empty())
        Save(CaptureSettled(window, std::chrono::seconds(2)), what);
}

void Screenshots::WhileShown(HWND window, const std::string& what)
{
    if (!folder_.empty())
        Save(CaptureWhileShown(window, std::chrono::milliseconds(500)), what);
}

void Screenshots::Save(const ScreenPicture& picture, const std::string& what)
{
    std::error_code ignored;
    // The error can be ignored because a folder that is still missing makes SaveBitmap fail, which
    // is reported below.
    std::filesystem::create_directories(std::filesystem::path(Widen(folder_)), ignored);
    std::string name = what;
    if (!series_.empty()) {
        char number[8];
        // The number goes up even when the save fails. In the series "setup", the second picture,
        // of "welcome", becomes "setup-02-welcome".
        std::snprintf(number, sizeof number, "%02d", ++taken_);
        name = series_ + "-" + number + "-" + what;
    }
    const std::string path = folder_ + "\\" + name + ".bmp";
    if (!SaveBitmap(picture, path))
        std::fprintf(stderr, "screenshot %s not written\n", path.c_str());
}
