// Thin wrappers over the child controls of the program's windows, and the fonts and pictures they show.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "platform/win/gdi_objects.h"

// Place and size in pixels within the parent's client area, in the order the window designer lists them.
struct Bounds {
    int left;
    int top;
    int width;
    int height;
};

// "ＭＳ Ｐゴシック" in the Shift-JIS character set; height is the character height in pixels.
UniqueFont CreateFormFont(int height, bool italic = false);
// The font of every window and dialog of the program: the above, 12 pixels high, made once.
HFONT FormFont();

// A bitmap resource of the executable by name; empty when the executable has none.
UniqueBitmap LoadBitmapResource(const char* name);
// A button glyph: the bitmap with every pixel of its bottom-left pixel's colour turned into the button face.
UniqueBitmap LoadGlyph(const char* name);

// The window's text, read in its own thread.
std::string WindowText(HWND window);

// A child control; its window is destroyed with the parent, so the wrapper owns nothing.
class Control {
public:
    HWND Handle() const { return hwnd_; }
    void SetEnabled(bool enabled) { EnableWindow(hwnd_, enabled ? TRUE : FALSE); }
    bool Enabled() const { return IsWindowEnabled(hwnd_) != FALSE; }
    void SetFont(HFONT font) { SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE); }

protected:
    // Created visible with the parent's font; throws when the control cannot be made.
    void CreateChild(HWND parent, const wchar_t* className, const std::string& text, DWORD style, int id,
                     Bounds bounds);

private:
    HWND hwnd_ = nullptr;
};

// A push button, optionally showing a glyph left of its text.
class Button : public Control {
public:
    void Create(HWND parent, int id, const std::string& text, Bounds bounds);
    void SetGlyph(HBITMAP glyph) { SendMessageW(Handle(), BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(glyph)); }
    void Click() { SendMessageW(Handle(), BM_CLICK, 0, 0); }
};

// A framed caption around other controls; never takes the focus.
class GroupBox : public Control {
public:
    void Create(HWND parent, int id, const std::string& text, Bounds bounds);
};

// One line of fixed text.
class Label : public Control {
public:
    void Create(HWND parent, int id, const std::string& text, Bounds bounds);
};

// A picture; the control takes the picture's size.
class Image : public Control {
public:
    void Create(HWND parent, int id, Bounds bounds);
    void SetPicture(HBITMAP picture)
    {
        SendMessageW(Handle(), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
    }
};

// The common controls' progress bar; it holds a position outside its range at the range's end itself.
class ProgressBar : public Control {
public:
    void Create(HWND parent, int id, Bounds bounds);
    void SetRange(int min, int max) { SendMessageW(Handle(), PBM_SETRANGE32, min, max); }
    void SetPosition(int position) { SendMessageW(Handle(), PBM_SETPOS, position, 0); }
};
