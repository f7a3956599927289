// A font as the window designer gives it to a form or a control: face, character set, character height in pixels
// at 96 DPI, italic. The designer's defaults are the program's forms' own font, "ＭＳ Ｐゴシック" in the
// Shift-JIS character set; a control's design names only what differs (Label1's 19 px italic).
#pragma once

#include <windows.h>

#include <compare>
#include <string_view>

struct FontDesign {
    int height = 12;
    bool italic = false;
    std::string_view face = "ＭＳ Ｐゴシック";  // UTF-8
    BYTE charSet = SHIFTJIS_CHARSET;

    auto operator<=>(const FontDesign&) const = default;
};
