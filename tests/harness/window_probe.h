// Looking at windows as a user would, in another process or from another thread of this one: finding them, reading their texts and states, clicking.
#pragma once

#include <windows.h>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The top-level windows of the process, visible or not, in z-order.
std::vector<HWND> TopLevelWindowsOf(DWORD processId);
// The first visible top-level window of the process with that class; null when there is none.
HWND VisibleWindowOf(DWORD processId, const std::string& className);

// The window's text through WM_GETTEXT; empty when the window does not answer within a few seconds.
std::string TextOf(HWND window);
std::string ClassOf(HWND window);
// A control's place within its parent's client area: left, top, width, height.
std::array<LONG, 4> PlaceOf(HWND control);
// The width and height of one line of text in the forms' font ("ＭＳ Ｐゴシック", Shift-JIS) with the character
// height given in pixels, measured here the way a label that sizes itself must come out.
SIZE LineExtentInFormFont(const std::string& text, int characterHeight);
// What a test shows when something is missing: every top-level window of the process, class, caption, visibility.
std::string DescribeWindowsOf(DWORD processId);

// What a progress bar answers to a message (PBM_GETPOS, PBM_GETRANGE...); nullopt when there is no bar or it does not
// answer within timeout (its window has gone, or the program is that busy).
std::optional<int> AskProgressBar(HWND bar, UINT message, WPARAM wParam, std::chrono::milliseconds timeout);

// A click as the button itself makes it; posted, because a click that opens a modal box would hold a send.
void Click(HWND button);
// Brings the window to the front and presses Esc on the keyboard, as a user would; false when the window did not
// come to the front or the key could not be sent.
bool PressEscape(HWND window);

// Polls condition every interval until it holds or timeout has passed; returns whether it held.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval = std::chrono::milliseconds(5));

// A message box or the question dialog as it shows: a top-level window of class "#32770".
struct BoxView {
    HWND window = nullptr;
    std::string caption;
    std::string text;                    // the static text, control kBoxTextId
    std::map<int, std::string> buttons;  // control id -> text, of the visible buttons
    HICON icon = nullptr;                // what a visible icon control shows; null when there is none
};
BoxView ReadBox(HWND box);
// The box's static text; empty until the box has set it, in its WM_INITDIALOG.
std::string BoxTextOf(HWND box);
// The visible boxes of the process, from the top of the z-order: the newest first.
std::vector<HWND> VisibleBoxesOf(DWORD processId);
