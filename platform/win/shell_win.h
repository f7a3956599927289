// The shell's "open" request, owned by the application's main window.
#pragma once

#include <windows.h>

#include <functional>

#include "platform/shell.h"

class WinShell final : public Shell {
public:
    // owner tells the window that owns whatever the shell shows (the main window); none when not given.
    explicit WinShell(std::function<HWND()> owner = {});

    // From the user-interface thread, which the first request puts into a single-threaded COM apartment for good.
    void OpenDocument(const std::string& path) override;

private:
    std::function<HWND()> owner_;
};
