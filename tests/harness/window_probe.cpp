// Window probes across processes and threads: EnumWindows filtered by process, WM_GETTEXT with a time limit, posted clicks.
#include "tests/harness/window_probe.h"

#include <algorithm>
#include <thread>

#include "platform/win/dialogs.h"
#include "platform/win/text.h"

using namespace std::chrono_literals;

namespace {

constexpr UINT kAnswerTimeoutMs = 5000;

// A program busy writing a file answers a sent message only at its next pump; a hung one never does.
bool Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR& result)
{
    // The return value only tells whether the window answered, and the answer itself goes out
    // through result, because 0 is a valid answer (a text of length 0). SMTO_ABORTIFHUNG gives up
    // early on a window the system already takes for hung.
    return SendMessageTimeoutW(window, message, wParam, lParam, SMTO_BLOCK | SMTO_ABORTIFHUNG, kAnswerTimeoutMs,
                               &result) != 0;
}

// Travels through EnumWindows as its LPARAM: the process to look for goes in, and the matching
// windows come out.
struct WindowSearch {
    DWORD processId;
    std::vector<HWND> found;
};

// A function of its own rather than a lambda: on i686 the callback must be stdcall, which a lambda cannot be.
BOOL CALLBACK CollectWindowOfProcess(HWND window, LPARAM context)
{
    auto& search = *reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.processId)
        search.found.push_back(window);
    // TRUE keeps the enumeration going; FALSE would end it at this window.
    return TRUE;
}

}  // namespace

std::vector<HWND> TopLevelWindowsOf(DWORD processId)
{
    // EnumWindows returns only after the last callback, so a pointer to this local stays valid
    // throughout.
    WindowSearch search{processId, {}};
    EnumWindows(&CollectWindowOfProcess, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND VisibleWindowOf(DWORD processId, const std::string& className)
{
    for (const HWND window : TopLevelWindowsOf(processId))
        if (IsWindowVisible(window) && ClassOf(window) == className)
            return window;
    return nullptr;
}

std::string TextOf(HWND window)
{
    DWORD_PTR length = 0;
    if (!Ask(window, WM_GETTEXTLENGTH, 0, 0, length))
        return {};
    // WM_GETTEXT counts the terminating NUL in the buffer size it is given but not in the count it
    // returns. A text of 12 characters needs 13 here and reports 12.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!Ask(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), copied))
        return {};
    // The window may change its text between the two messages. A shorter text is cut to what was
    // copied, and the NUL never stays in the string.
    text.resize(std::min<std::size_t>(copied, length));
    return Narrow(text);
}

std::string ClassOf(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return Narrow(name);
}

std::array<LONG, 4> PlaceOf(HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    // The rectangle is passed as two points, its top left and bottom right corners, and both move
    // from screen coordinates to the parent's client area.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

SIZE LineExtentInFormFont(const std::string& text, int characterHeight)
{
    // A negative height asks for the height of the characters; a positive one would mean the cell,
    // which includes the internal leading.
    const HFONT font = CreateFontW(-characterHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_DONTCARE, L"ＭＳ Ｐゴシック");
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ replaced = SelectObject(dc, font);
    const std::wstring line = Widen(text);
    SIZE extent{};
    GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &extent);
    // The font has to leave the device context before it is deleted, as GDI objects must not be
    // deleted while selected.
    SelectObject(dc, replaced);
    DeleteDC(dc);
    DeleteObject(font);
    return extent;
}

std::string DescribeWindowsOf(DWORD processId)
{
    std::string description;
    for (const HWND window : TopLevelWindowsOf(processId)) {
        description += "\n  [" + ClassOf(window) + "] \"" + TextOf(window) + "\"";
        description += IsWindowVisible(window) ? " visible" : " hidden";
        if (!IsWindowEnabled(window))
            description += " disabled";
    }
    return description.empty() ? "\n  (no windows)" : description;
}

void Click(HWND button)
{
    // Returns before the button has handled the click, so a caller has to wait for the effect, for
    // instance with WaitUntil.
    PostMessageW(button, BM_CLICK, 0, 0);
}

bool PressEscape(HWND window)
{
    // SendInput names no window: the keys go to whichever has the keyboard. Sending them before
    // the window is in front could press Esc in another one.
    SetForegroundWindow(window);
    if (!WaitUntil([window] { return GetForegroundWindow() == window; }, 2s))
        return false;
    INPUT keys[2]{};
    keys[0].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = VK_ESCAPE;
    keys[0].ki.wScan = static_cast<WORD>(MapVirtualKeyW(VK_ESCAPE, MAPVK_VK_TO_VSC));
    keys[1] = keys[0];
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    // SendInput returns how many events it inserted, so anything but 2 means that the press or the
    // release is missing.
    return SendInput(2, keys, sizeof(INPUT)) == 2;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Tested before the deadline, so the condition is tried at least once even with a timeout
        // of 0, and once more after the last sleep.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(interval);
    }
}

BoxView ReadBox(HWND box)
{
    BoxView view;
    view.window = box;
    view.caption = TextOf(box);
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        const std::string kind = ClassOf(child);
        // Read ahead of the visibility test below, so the text is reported even when its control
        // is hidden, while buttons and icons count only when visible.
        if (id == kBoxTextId)
            view.text = TextOf(child);
        if (!IsWindowVisible(child))
            continue;
        if (kind == "Button") {
            view.buttons[id] = TextOf(child);
        } else if (kind == "Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            // Only the first visible icon control that answers with an icon is kept.
            DWORD_PTR icon = 0;
            if (view.icon == nullptr && Ask(child, STM_GETICON, 0, 0, icon))
                view.icon = reinterpret_cast<HICON>(icon);
        }
    }
    return view;
}

std::string BoxTextOf(HWND box)
{
    return TextOf(GetDlgItem(box, kBoxTextId));
}

std::vector<HWND> VisibleBoxesOf(DWORD processId)
{
    std::vector<HWND> boxes;
    for (const HWND window : TopLevelWindowsOf(processId))
        if (IsWindowVisible(window) && ClassOf(window) == "#32770")
            boxes.push_back(window);
    return boxes;
}

std::optional<int> AskProgressBar(HWND bar, UINT message, WPARAM wParam, std::chrono::milliseconds timeout)
{
    // Calls SendMessageTimeoutW itself instead of Ask, because the caller sets the time limit. An
    // answer of 0, such as a bar at its start, comes back as 0 and stays distinct from nullopt.
    DWORD_PTR answer = 0;
    if (bar == nullptr ||
        !SendMessageTimeoutW(bar, message, wParam, 0, SMTO_BLOCK, static_cast<UINT>(timeout.count()), &answer))
        return std::nullopt;
    return static_cast<int>(answer);
}
