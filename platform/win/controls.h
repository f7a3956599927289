// Thin wrappers over the child controls of the program's windows. Each keeps the place and font the window designer
// gave it at 96 DPI and is placed at its window's DPI.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "platform/win/dpi.h"
#include "platform/win/window.h"

// The window's text, read in its own thread.
std::string WindowText(HWND window);

// A child control; its window is destroyed with the parent, so the wrapper owns nothing.
class Control {
public:
    HWND Handle() const { return hwnd_; }
    void SetEnabled(bool enabled) { EnableWindow(hwnd_, enabled ? TRUE : FALSE); }
    bool Enabled() const { return IsWindowEnabled(hwnd_) != FALSE; }
    // The designer's font for this control instead of the window's 12-pixel one.
    void SetFont(FontDesign font);
    // Moved to the designer's place and given its font, both at the parent's DPI now.
    void Place();

protected:
    // Created visible, placed and with the window's font at the parent's DPI; throws when the control cannot be
    // made. Bounds are the designer's, at 96 DPI.
    void CreateChild(Window& parent, const wchar_t* className, const std::string& text, DWORD style, int id,
                     Bounds bounds);

    // Once the control has its place and font: a control that sizes itself to its content takes that size here.
    virtual void Fit() {}

private:
    HWND hwnd_ = nullptr;
    Window* parent_ = nullptr;
    Bounds design_{};
    FontDesign font_;
};

// A push button, optionally showing a glyph left of its text.
class Button : public Control {
public:
    void Create(Window& parent, int id, const std::string& text, Bounds bounds);
    void SetGlyph(HBITMAP glyph) { SendMessageW(Handle(), BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(glyph)); }
    void Click() { SendMessageW(Handle(), BM_CLICK, 0, 0); }
};

// A framed caption around other controls; never takes the focus.
class GroupBox : public Control {
public:
    void Create(Window& parent, int id, const std::string& text, Bounds bounds);
};

// One line of fixed text, in a box of the designer's size or sized to the text.
class Label : public Control {
public:
    enum class Size {
        Designed,
        // Keeps the designer's left and top and takes its text's width and height in its font, at every DPI and
        // with whatever font stands in for the designer's, so that no font cuts the text off.
        FitsText,
    };
    void Create(Window& parent, int id, const std::string& text, Bounds bounds, Size size = Size::Designed);

protected:
    void Fit() override;

private:
    Size size_ = Size::Designed;
};

// A picture; the control takes the picture's size. Screen readers read the name given for it.
class Image : public Control {
public:
    void Create(Window& parent, int id, Bounds bounds, const std::string& name);
    // Shows the picture, which the caller keeps alive while it is shown and frees afterwards.
    void SetPicture(HBITMAP picture);

private:
    HBITMAP shown_ = nullptr;
};

// The common controls' progress bar; it holds a position outside its range at the range's end itself. Screen
// readers read the name given for it, then how far it has come.
class ProgressBar : public Control {
public:
    void Create(Window& parent, int id, Bounds bounds, const std::string& name);
    void SetRange(int min, int max) { SendMessageW(Handle(), PBM_SETRANGE32, min, max); }
    void SetPosition(int position) { SendMessageW(Handle(), PBM_SETPOS, position, 0); }
};
