// A top-level window as an object: `this` travels through CreateWindowExW, each message has one OnXxx handler,
// and errors a handler lets through are reported here, before they could cross a Windows frame.
#pragma once

#include <windows.h>

#include <string>

// The frame of a window whose client area of the given size is centred on the screen.
RECT CentredFrame(int clientWidth, int clientHeight, DWORD style, DWORD exStyle);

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

protected:
    Window() = default;

    // The window as the window designer set it up.
    struct Design {
        const char* className;
        std::string caption;
        DWORD style;
        DWORD exStyle;
        int clientWidth;
        int clientHeight;
        HWND owner;
    };
    // Creates the window, hidden, with its client area of the given size centred on the screen; OnCreate runs
    // before this returns. The class is registered on first use with the program icon and the button face.
    void Create(const Design& design);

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

private:
    struct Dispatch;
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;
    HWND focus_ = nullptr;
    // The innermost of this window's messages being handled now, linked to the ones further out.
    Dispatch* dispatch_ = nullptr;
};
