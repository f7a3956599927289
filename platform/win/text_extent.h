// How much room a text takes in the font selected into a device context, as DrawText lays it out.
#pragma once

#include <windows.h>

#include <string>

// The text's width and height with the DrawText format; lines wrap at wrapWidth where the format asks for it.
SIZE TextSize(HDC dc, const std::wstring& text, UINT format, int wrapWidth = 0);
