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
    Mp4,   // "ftyp" at byte 4: an MP4 (or another ISO media file: QuickTime, 3GP)
    WebM,  // an EBML header: WebM or Matroska
    Svg,   // text whose first element is <svg> (an <?xml ...?> and comments may come first)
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

// The kinds the guide carries, by the name's extension in any case: what a browser on Windows shows when a page
// links it from the disk. Pages (.htm, .html); style sheets (.css), scripts (.js) and plain text (.txt), read in the
// pages' encoding; pictures in JPEG (.jpg, .jpeg), GIF, PNG, WebP, BMP, SVG and Windows icons (.ico); PDF documents;
// videos in MP4 and WebM.
enum class GuideKind { Page, StyleSheet, Script, Text, Jpeg, Gif, Png, WebP, Bmp, Svg, Ico, Pdf, Mp4, WebM, Unknown };
GuideKind KindOfName(std::string_view name);
// The kind of bytes each carried kind must hold (Empty for the text kinds, which are judged by their encoding).
BytesKind BytesOf(GuideKind kind);
// Its usual extension, with its dot (".png"); empty for Unknown.
std::string ExtensionOf(GuideKind kind);
// The carried kind of such bytes, Unknown for bytes of no kind a guide carries.
GuideKind GuideKindOfBytes(BytesKind bytes);
