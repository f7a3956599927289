// The application object: title, message loop, message pumping, the application's message box and error report.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/app_error.h"
#include "platform/win/com_apartment.h"

class TApplication {
public:
    // Registers the common controls the windows use (progress bar); call once before any window is made.
    void Initialize();

    // Captions every message box of the program; the main window carries the same text on the taskbar.
    void SetTitle(const std::string& title) { title_ = title; }

    // The window whose destruction ends Run; it owns the program's other windows.
    void SetMainWindow(HWND window) { mainWindow_ = window; }
    HWND MainWindow() const { return mainWindow_; }
    // Called by the main window as it is destroyed: ends the message loop.
    void MainWindowDestroyed();

    // Runs the whole program and gives its exit code: 0, or 1 after the standard error report of an error that
    // escaped it. Errors inside the message loop end at the window procedure; this catches the ones raised before
    // the loop runs (a window that cannot be created), which would otherwise leave the process unreported.
    int Execute(const std::function<void()>& program);
    // Dispatches messages until the main window has been destroyed; Tab, Enter and Esc work in every window.
    void Run();
    // Dispatches every pending message, then returns; a quit request is left for Run to see.
    void ProcessMessages();

    // Brings the main window, or the window it last had in front of it, to the foreground.
    void BringToFront();
    // MessageBoxW captioned with the title (or the caption given), owned by the active window; the program's other
    // windows are disabled meanwhile. Returns the button's id.
    int ShowMessageBox(const std::string& text, UINT flags) { return ShowMessageBox(text, flags, title_); }
    int ShowMessageBox(const std::string& text, UINT flags, const std::string& caption);
    // The standard error report: the error's text with the error icon; the program goes on running.
    void HandleException(const std::exception& error);

    // The window a modal box of the program belongs to: the active window, else the visible main window, else none.
    HWND ModalOwner() const;

    // Puts this thread, at the first call, into the COM apartment of the user-interface thread that the loop's owner
    // holds (UiThreadApartment); does nothing where none is held, or on another thread, and COM then refuses what
    // needed it (CO_E_NOTINITIALIZED) unless the thread is in an apartment of its own.
    void EnterApartment();

private:
    friend class UiThreadApartment;

    std::string title_;
    HWND mainWindow_ = nullptr;
    ComApartment* apartment_ = nullptr;
};

extern TApplication Application;

// The user-interface thread's COM apartment, for what the windows ask of COM while they live (a screen reader's
// annotation of a control): made on that thread by what runs its message loop, before the first window, and
// destroyed after the loop has ended and the windows have gone. Windows asks for the last CoUninitialize after the
// main message loop, and documents that it may run a modal loop of its own: left as a control's window is destroyed,
// it would run in the middle of DestroyWindow. Entered only when first needed (Application.EnterApartment), so that
// a start pays nothing for ole32; left, if entered, as the object goes. One at a time: a second one made while the
// first lives stands in for it until it goes.
class UiThreadApartment {
public:
    UiThreadApartment();
    ~UiThreadApartment();
    UiThreadApartment(const UiThreadApartment&) = delete;
    UiThreadApartment& operator=(const UiThreadApartment&) = delete;

private:
    ComApartment apartment_;
    ComApartment* outer_;
};

// While it lives, every other enabled top-level window of this thread is disabled, so that a modal box is modal
// to the whole program and not only to its owner (which the box disables and re-enables itself).
class TaskWindowsDisabled {
public:
    explicit TaskWindowsDisabled(HWND owner);
    ~TaskWindowsDisabled();
    TaskWindowsDisabled(const TaskWindowsDisabled&) = delete;
    TaskWindowsDisabled& operator=(const TaskWindowsDisabled&) = delete;

private:
    std::vector<HWND> disabled_;
};
