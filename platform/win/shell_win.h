// The shell's "open" request, owned by the application's main window.
#pragma once

#include <windows.h>

#include <functional>

#include "platform/shell.h"
#include "platform/win/com_apartment.h"

// Made, used and destroyed on one thread, the user-interface thread: the COM apartment its requests need is that
// thread's, entered at the first request and left when the shell goes.
class WinShell final : public Shell {
public:
    // owner tells the window that owns whatever the shell shows (the main window); none when not given.
    explicit WinShell(std::function<HWND()> owner = {});

    void OpenDocument(const std::string& path) override;

private:
    std::function<HWND()> owner_;
    ComApartment apartment_;
};
