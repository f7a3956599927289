// Handing a page to the program associated with it.
#include "platform/win/shell_win.h"

#include <objbase.h>
#include <shellapi.h>

#include "platform/win/system_function.h"
#include "platform/win/text.h"

namespace {

// ShellExecuteW may hand the request to a shell extension that it activates through COM, and Windows asks its
// callers to have COM ready first: a single-threaded apartment, which the user-interface thread's message loop
// serves, with OLE1's DDE off. Done once, at the first request, so that a start pays nothing for ole32; kept until
// the process ends, as the shell's own libraries are. A thread already in another apartment stays in it (the call
// then fails and changes nothing): the shell still works there, as before.
void PrepareComForTheShell()
{
    static const bool prepared = [] {
        const auto initialize = SystemFunction<decltype(CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
        initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        return true;
    }();
    (void)prepared;
}

}  // namespace

WinShell::WinShell(std::function<HWND()> owner) : owner_(std::move(owner)) {}

// The shell reports failures on its own; the program does not look at the result.
void WinShell::OpenDocument(const std::string& path)
{
    const HWND owner = owner_ ? owner_() : nullptr;
    PrepareComForTheShell();
    static const auto shellExecute = SystemFunction<decltype(ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    shellExecute(owner, L"open", Widen(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
