// The shell's "open" request, owned by the application's main window.
#pragma once

#include <windows.h>

#include <functional>

#include "platform/shell.h"

class WinShell final : public Shell {
public:
    // owner tells the window that owns whatever the shell shows (the main window); none when not given.
    explicit WinShell(std::function<HWND()> owner = {});

    void OpenDocument(const std::string& path) override;

private:
    std::function<HWND()> owner_;
};
