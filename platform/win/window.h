// A top-level window as an object: `this` travels through CreateWindowExW, each message has one OnXxx handler,
// and errors a handler lets through are reported here, before they could cross a Windows frame. The window is laid
// out at its own DPI: it keeps that DPI, owns the fonts and icons made for it, and places its controls again when
// the DPI changes.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "platform/win/dpi.h"
#include "platform/win/font_design.h"
#include "platform/win/gdi_objects.h"

class Control;

// The font at the DPI: the designer's character height, given at 96 DPI, scaled to it.
UniqueFont CreateFormFont(FontDesign design, UINT dpi);

class Window {
public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    // Destroys the window; while one of its own messages is still being handled further up the stack the window
    // is hidden at once and destroyed when that handling is over.
    virtual ~Window();

    HWND Handle() const { return hwnd_; }
    // Destroys the window now, or once the handling of its own messages now running is over (error report
    // included), so that no handler still on the stack finds its window gone.
    void Release();

    // The DPI the window is laid out at.
    UINT Dpi() const { return dpi_; }
    // The font at the window's DPI; made on first use, kept until the DPI changes or the window goes.
    HFONT Font(FontDesign design);
    // A control made on this window: placed again, with its font, whenever the window's DPI changes.
    void Adopt(Control& control);

protected:
    Window() = default;

    // The window as the window designer set it up; the client size in pixels at 96 DPI.
    struct Design {
        const char* className;
        std::string caption;
        DWORD style;
        DWORD exStyle;
        int clientWidth;
        int clientHeight;
        HWND owner;
    };
    // Creates the window, hidden, at the DPI of the screen it is made on, with its client area of the design's
    // size scaled to that DPI and centred on the screen; OnCreate runs before this returns. The class is
    // registered on first use with the button face.
    void Create(const Design& design);
    // Shows the window with the ShowWindow command and paints it, laid out first for the DPI of the screen it is on
    // now, should that differ from the one it was made at.
    void Reveal(int showCommand);

    // The message switch: one OnXxx per message, everything else to DefWindowProcW.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void OnCreate() {}
    virtual void OnCommand(int /*id*/, int /*code*/, HWND /*control*/) {}
    // The close box, Alt+F4 or WM_CLOSE: destroys the window unless overridden.
    virtual void OnClose() { Release(); }
    virtual void OnDestroy() {}
    // Keeps the focused control across deactivation, as a dialog does; the first tab stop on first activation.
    virtual void OnActivate(bool active, bool minimized);
    // Enter clicks the focused push button (the dialog manager asks the window for its default button).
    virtual LRESULT OnGetDefId();
    // Asked before a move to a screen of another DPI: the frame of the design's client area at that DPI.
    SIZE OnGetDpiScaledSize(UINT dpi) const;
    // The window moved to a screen of another DPI (or that screen's scale changed): laid out again at it, then
    // placed in the frame Windows suggests (the one OnGetDpiScaledSize gave, where Windows asked).
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    // After the controls have been placed at a new DPI: what a form draws at its DPI itself (pictures) follows.
    virtual void OnScaled() {}

private:
    struct Dispatch;
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Places every control and gives it its font at the DPI, then lets the form follow.
    void LayOutAt(UINT dpi);
    // The program icon in the sizes the window's DPI asks for, big and small.
    void SetIcons();
    // The design's client area at the DPI.
    SIZE DesignedClient(UINT dpi) const;
    // The design's client area at the window's DPI, framed and centred on the screen.
    RECT DesignedFrame() const;
    void MoveFrame(const RECT& frame);

    HWND hwnd_ = nullptr;
    HWND focus_ = nullptr;
    // The innermost of this window's messages being handled now, linked to the ones further out.
    Dispatch* dispatch_ = nullptr;

    Design design_{};
    UINT dpi_ = kDesignDpi;
    std::vector<Control*> controls_;
    std::map<FontDesign, UniqueFont> fonts_;
    UniqueIcon bigIcon_;
    UniqueIcon smallIcon_;
};
