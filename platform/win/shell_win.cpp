// Handing a page to the program associated with it.
#include "platform/win/shell_win.h"

#include <shellapi.h>

#include "platform/win/system_function.h"
#include "platform/win/text.h"

WinShell::WinShell(std::function<HWND()> owner) : owner_(std::move(owner)) {}

// The shell reports failures on its own; the program does not look at the result.
void WinShell::OpenDocument(const std::string& path)
{
    const HWND owner = owner_ ? owner_() : nullptr;
    static const auto shellExecute = SystemFunction<decltype(ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    shellExecute(owner, L"open", Widen(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
