// A small hidden top-level window of the test's own, destroyed with its owner: a window to ask the DPI of.
#pragma once

#include <windows.h>

#include "platform/win/unique_handle.h"

using UniqueWindow = UniqueHandle<HWND, &DestroyWindow>;

// Empty when the window cannot be made.
inline UniqueWindow HiddenPopup()
{
    return UniqueWindow(CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr));
}
