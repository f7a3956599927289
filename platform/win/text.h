// UTF-8 inside the program, UTF-16 at the Windows API: the conversions, used on the line that calls a W function.
#pragma once

#include <string>
#include <string_view>

// Both keep embedded NULs; invalid input is replaced, never rejected.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// The text in lower case, for comparing names that Windows compares without case (DLL names, paths).
std::wstring Lower(std::wstring text);
