// The frame and fonts the window designer gave the program's windows, as the windows' tests check them.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

// The client size given, a fixed single border, the system menu and the minimise box only.
inline void ExpectDesignersFrame(HWND window, LONG clientWidth, LONG clientHeight)
{
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, clientWidth);
    EXPECT_EQ(client.bottom, clientHeight);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
}

// The window's frame centred on the screen, to the pixel.
inline void ExpectCentredOnTheScreen(HWND window)
{
    RECT frame{};
    GetWindowRect(window, &frame);
    EXPECT_NEAR(frame.left + frame.right, GetSystemMetrics(SM_CXSCREEN), 1);
    EXPECT_NEAR(frame.top + frame.bottom, GetSystemMetrics(SM_CYSCREEN), 1);
}

// The font a control of this process draws its text with.
inline LOGFONTW FontOf(HWND control)
{
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
    return font;
}
