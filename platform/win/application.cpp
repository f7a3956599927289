// The process-wide application object.
#include "platform/win/application.h"

#include <commctrl.h>

#include <utility>

#include "platform/win/system_function.h"
#include "platform/win/text.h"

TApplication Application;

namespace {

// Gives the keyboard interface of a dialog (Tab, Enter, Esc, mnemonics) to whichever window is active.
bool DialogKey(MSG& message)
{
    const HWND active = GetActiveWindow();
    return active != nullptr && IsDialogMessageW(active, &message);
}

struct EnabledWindowSearch {
    HWND owner;
    std::vector<HWND>* found;
};

// Collects the visible, enabled top-level windows other than the owner.
BOOL CALLBACK CollectEnabled(HWND window, LPARAM context)
{
    auto& search = *reinterpret_cast<EnabledWindowSearch*>(context);
    if (window != search.owner && IsWindowVisible(window) && IsWindowEnabled(window))
        search.found->push_back(window);
    return TRUE;
}

void Dispatch(MSG& message)
{
    if (DialogKey(message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

}  // namespace

void TApplication::Initialize()
{
    // Bound here rather than imported: an import would load the common controls, and the DLLs they ask for by
    // name, before the program's first line restricts where DLLs may come from.
    const auto initCommonControlsEx =
        SystemFunction<decltype(InitCommonControlsEx)>(L"comctl32.dll", "InitCommonControlsEx");
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    initCommonControlsEx(&controls);
}

void TApplication::MainWindowDestroyed()
{
    mainWindow_ = nullptr;
    PostQuitMessage(0);
}

int TApplication::Execute(const std::function<void()>& program)
{
    try {
        program();
        return 0;
    } catch (const std::exception& error) {
        HandleException(error);
    } catch (...) {
        HandleException(UnknownError());
    }
    return 1;
}

void TApplication::Run()
{
    if (mainWindow_ == nullptr)
        return;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        Dispatch(message);
}

void TApplication::ProcessMessages()
{
    // The setup run pumps after every file, and the queue is nearly always empty then. Asking first is one round
    // trip to Wine's server, where an empty PeekMessageW makes two (it looks, then waits with no timeout). The high
    // word counts what is in the queue now, posted quit requests, sent messages and pending paints included.
    if (HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0)
        return;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Taken out of the queue by this pump, the quit request must still reach Run.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        Dispatch(message);
    }
}

void TApplication::BringToFront()
{
    if (mainWindow_ == nullptr)
        return;
    const HWND top = GetLastActivePopup(mainWindow_);
    if (top != nullptr && IsWindowVisible(top) && IsWindowEnabled(top))
        SetForegroundWindow(top);
}

HWND TApplication::ModalOwner() const
{
    if (const HWND active = GetActiveWindow())
        return active;
    if (mainWindow_ != nullptr && IsWindowVisible(mainWindow_))
        return mainWindow_;
    return nullptr;
}

int TApplication::ShowMessageBox(const std::string& text, UINT flags, const std::string& caption)
{
    const HWND owner = ModalOwner();
    TaskWindowsDisabled others(owner);
    return MessageBoxW(owner, Widen(text).c_str(), Widen(caption).c_str(), flags);
}

void TApplication::HandleException(const std::exception& error)
{
    ShowMessageBox(error.what(), MB_OK | MB_ICONERROR);
}

void TApplication::EnterApartment()
{
    if (apartment_ != nullptr)
        apartment_->Enter();
}

UiThreadApartment::UiThreadApartment() : outer_(std::exchange(Application.apartment_, &apartment_)) {}

UiThreadApartment::~UiThreadApartment()
{
    Application.apartment_ = outer_;
}

TaskWindowsDisabled::TaskWindowsDisabled(HWND owner)
{
    EnabledWindowSearch search{owner, &disabled_};
    EnumThreadWindows(GetCurrentThreadId(), &CollectEnabled, reinterpret_cast<LPARAM>(&search));
    for (const HWND window : disabled_)
        EnableWindow(window, FALSE);
}

TaskWindowsDisabled::~TaskWindowsDisabled()
{
    for (const HWND window : disabled_)
        if (IsWindow(window))
            EnableWindow(window, TRUE);
}
