// What a file's bytes are, whatever its name says, and what an author does to make it a file the guide carries.
#pragma once

#include <string>
#include <string_view>

enum class BytesKind {
    Empty,
    Jpeg,
    Gif,
    Png,
    Bmp,
    WebP,
    Tiff,
    Ico,
    Pdf,
    Zip,
    Utf16Text,
    Utf8Text,      // a UTF-8 byte order mark, or well-formed UTF-8 with characters outside ASCII
    Html,          // "<html" or "<!doctype html" among the first 512 bytes, and not UTF-8 or UTF-16 as above
    AsciiText,     // printable ASCII, tabs and line breaks only
    ShiftJisText,  // code page 932 from first byte to last, with characters outside ASCII
    Other,
};

// The kind the first bytes (and, for text, all of them) tell.
BytesKind KindOfBytes(std::string_view data);

// "a PNG picture", "UTF-16 text", "an HTML page"...; for Other, "bytes of no kind the check knows (0x00 0x01 ...)"
// with the first four.
std::string DescribeBytes(BytesKind kind, std::string_view data);

// The kinds the guide carries, by the name's extension in any case.
enum class GuideKind { Page, StyleSheet, Jpeg, Gif, Unknown };
GuideKind KindOfName(std::string_view name);
