// Screenshots for people to look at after a run: what the screen shows of a window, kept as 24-bit BMP files.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

// A piece of the screen, rows bottom-up and 3 bytes a pixel (blue, green, red), each row padded to 4 bytes: the
// layout of a BMP file.
struct ScreenPicture {
    RECT area{};  // where on the screen it was taken
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bits;

    // Same place, same pixels.
    bool operator==(const ScreenPicture& other) const
    {
        return EqualRect(&area, &other.area) && bits == other.bits;
    }
};

// What the screen shows inside the window's frame (the whole screen for a null window); empty when it cannot.
ScreenPicture CaptureScreen(HWND window);
// Whether the window's client area shows more than one colour in the picture: a box that has not drawn its text
// and buttons yet shows only its background (or whatever was behind it).
bool ClientLooksDrawn(const ScreenPicture& picture, HWND window);
// The window once it shows the same picture twice in a row (and, for a window, more than its background), or the
// last picture taken when patience runs out.
ScreenPicture CaptureSettled(HWND window, std::chrono::milliseconds patience);
// The last picture taken while the window was still on screen: a window that may go at any moment (the progress
// window of a run that lasts a second) is captured until it goes or patience runs out.
ScreenPicture CaptureWhileShown(HWND window, std::chrono::milliseconds patience);
// Writes the picture to path, a Windows path whose folder exists. Returns false when it cannot.
bool SaveBitmap(const ScreenPicture& picture, const std::string& path);

// Where a driver's screenshots go: nowhere, or BMP files in a folder, each named after what it shows, "what.bmp",
// or within a series "series-01-what.bmp", numbered in the order taken.
class Screenshots {
public:
    // Takes none.
    Screenshots() = default;
    // folder is a Windows path, made when missing.
    Screenshots(std::string folder, std::string series);

    // The window (the whole screen for null) once it has drawn itself, within two seconds.
    void Settled(HWND window, const std::string& what);
    // A window that may go at any moment (the progress window of a fast run): the last picture taken while it was
    // still on screen, within half a second.
    void WhileShown(HWND window, const std::string& what);

private:
    void Save(const ScreenPicture& picture, const std::string& what);

    std::string folder_;
    std::string series_;
    int taken_ = 0;
};
