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
    // ShellExecuteW may hand the request to a shell extension that it activates through COM, and Windows asks its
    // callers to have COM ready first: a single-threaded apartment, which the user-interface thread's message loop
    // serves. Entered at the first request, so that a start pays nothing for ole32, and kept while the shell lives:
    // the program's shell lives until its message loop has ended.
    apartment_.Enter();
    static const auto shellExecute = SystemFunction<decltype(ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    shellExecute(owner, L"open", Widen(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
