// Each picture format by its signature, text by its encoding: enough to tell an author what was saved by mistake (a
// PNG under a .jpg name, a page saved as UTF-16), not a general file identifier.
#include "tools/guide/file_kind.h"

#include <cstdio>

#include "tools/guide/ascii_text.h"
#include "tools/guide/page_encoding.h"

namespace {

// Kinds are told in two independent ways that meet in one table. KindOfBytes tests the content
// against signatures first and text encodings last, and the first match wins, so the order of its
// tests is part of the result. KindOfName goes by the extension alone, through kKinds. The
// remaining lookups read the same rows, from a guide kind to its expected bytes or usual
// extension, or back from bytes to a guide kind, so a caller can set what a name promises beside
// what the data holds. Nothing is kept between calls.
bool StartsWith(std::string_view data, std::string_view magic)
{
    // substr clamps to the data's length, so data shorter than the signature compares unequal and
    // needs no length check here.
    return data.substr(0, magic.size()) == magic;
}

bool HasHtmlTag(std::string_view data)
{
    const std::string head = LowerAscii(data.substr(0, 512));
    return head.find("<html") != std::string::npos || head.find("<!doctype html") != std::string::npos;
}

// UTF-16 without a byte order mark: ASCII text with a zero byte beside each character.
bool LooksLikeUtf16(std::string_view data)
{
    const std::string_view head = data.substr(0, 64);
    if (head.size() < 4)
        return false;
    std::size_t zerosEven = 0, zerosOdd = 0;
    for (std::size_t i = 0; i < head.size(); ++i)
        (i % 2 == 0 ? zerosEven : zerosOdd) += head[i] == '\0';
    // "h", 0, "i", 0 gives half = 2, zerosOdd = 2 and zerosEven = 0, which is little-endian text;
    // big-endian text puts the zeros at even offsets. One character without a zero byte among the
    // first 64 bytes makes the answer false.
    const std::size_t half = head.size() / 2;
    return (zerosOdd == half && zerosEven == 0) || (zerosEven == half && zerosOdd == 0);
}

bool IsPrintableAsciiText(std::string_view data)
{
    for (const char c : data) {
        // Where char is signed, bytes from 0x80 up are negative; the cast lets the 0x7F comparison
        // catch them.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x7F || (byte < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f'))
            return false;
    }
    return true;
}

// A BMP file's header gives its own size, little-endian, after "BM": text that happens to begin "BM" does not.
std::size_t BmpSize(std::string_view data)
{
    std::size_t size = 0;
    // Goes from the highest byte, at offset 5, down to offset 2: 36 04 00 00 gives 4 * 256 + 0x36
    // = 1078. The data must hold at least six bytes, which KindOfBytes checks before calling.
    for (int i = 5; i >= 2; --i)
        size = size * 256 + static_cast<unsigned char>(data[static_cast<std::size_t>(i)]);
    return size;
}

// An SVG picture: after a byte order mark, blanks, an <?xml ...?> declaration, comments and a <!DOCTYPE>, the first
// element is <svg>.
bool IsSvg(std::string_view data)
{
    std::size_t at = StartsWith(data, "\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        while (at < data.size() && (data[at] == ' ' || data[at] == '\t' || data[at] == '\r' || data[at] == '\n'))
            ++at;
        const std::string_view rest = data.substr(at);
        // Each branch sets end so that end + 2 is just past the construct, whatever its
        // terminator's length: "-->" is three long, so one is added, and ">" is one long, so one
        // is taken off. For "<!-- a -->" the terminator is at 7, end is 8, and at moves on by 10,
        // the whole comment. A failed search stays npos.
        std::size_t end = std::string_view::npos;
        if (StartsWith(rest, "<?"))
            end = rest.find("?>");
        else if (StartsWith(rest, "<!--"))
            end = rest.find("-->") + (rest.find("-->") == std::string_view::npos ? 0 : 1);
        else if (StartsWith(rest, "<!"))
            end = rest.find('>') - (rest.find('>') == std::string_view::npos ? 0 : 1);
        else
            return StartsWith(rest, "<svg") && rest.size() > 4 &&
                   (rest[4] == ' ' || rest[4] == '>' || rest[4] == '\n' || rest[4] == '\r' || rest[4] == '\t');
        if (end == std::string_view::npos)
            return false;
        at += end + 2;
    }
}

}  // namespace

BytesKind KindOfBytes(std::string_view data)
{
    if (data.empty())
        return BytesKind::Empty;
    if (StartsWith(data, "\xFF\xD8\xFF"))
        return BytesKind::Jpeg;
    if (StartsWith(data, "GIF87a") || StartsWith(data, "GIF89a"))
        return BytesKind::Gif;
    if (StartsWith(data, "\x89PNG\r\n\x1A\n"))
        return BytesKind::Png;
    // The length test must come before BmpSize, which indexes the header without checking.
    if (StartsWith(data, "BM") && data.size() >= 14 && BmpSize(data) == data.size())
        return BytesKind::Bmp;
    if (StartsWith(data, "RIFF") && data.substr(8, 4) == "WEBP")
        return BytesKind::WebP;
    // The explicit length keeps the zero byte inside the signature; built from the bare literal,
    // the view would stop at it.
    if (StartsWith(data, std::string_view("II*\0", 4)) || StartsWith(data, std::string_view("MM\0*", 4)))
        return BytesKind::Tiff;
    if (StartsWith(data, std::string_view("\0\0\1\0", 4)))
        return BytesKind::Ico;
    if (StartsWith(data, "%PDF-"))
        return BytesKind::Pdf;
    if (data.size() >= 12 && data.substr(4, 4) == "ftyp")
        return BytesKind::Mp4;
    if (StartsWith(data, "\x1A\x45\xDF\xA3"))
        return BytesKind::WebM;
    if (StartsWith(data, "PK\x03\x04"))
        return BytesKind::Zip;
    if (StartsWith(data, "\xFF\xFE") || StartsWith(data, "\xFE\xFF") || LooksLikeUtf16(data))
        return BytesKind::Utf16Text;
    // Comes before the UTF-8 and HTML tests, since an SVG may hold non-ASCII text or an embedded
    // <html tag.
    if (IsSvg(data))
        return BytesKind::Svg;
    // A page in UTF-8 ends here and not at Html, so its bytes differ from what BytesOf gives for a
    // page.
    if (StartsWith(data, "\xEF\xBB\xBF") || FirstUtf8NonAsciiByte(data) != std::string_view::npos)
        return BytesKind::Utf8Text;
    const bool ascii = IsPrintableAsciiText(data);
    // Tested before ascii is used, because a page in pure ASCII satisfies both.
    if (HasHtmlTag(data))
        return BytesKind::Html;
    if (ascii)
        return BytesKind::AsciiText;
    if (data.find('\0') == std::string_view::npos && FirstNonShiftJisByte(data) == std::string_view::npos)
        return BytesKind::ShiftJisText;
    return BytesKind::Other;
}

std::string DescribeBytes(BytesKind kind, std::string_view data)
{
    switch (kind) {
    case BytesKind::Empty: return "nothing: the file is empty";
    case BytesKind::Jpeg: return "a JPEG picture";
    case BytesKind::Gif: return "a GIF picture";
    case BytesKind::Png: return "a PNG picture";
    case BytesKind::Bmp: return "a BMP picture";
    case BytesKind::WebP: return "a WebP picture";
    case BytesKind::Tiff: return "a TIFF picture";
    case BytesKind::Ico: return "a Windows icon";
    case BytesKind::Pdf: return "a PDF document";
    case BytesKind::Mp4: return "an MP4 video";
    case BytesKind::WebM: return "a WebM video";
    case BytesKind::Svg: return "an SVG picture";
    case BytesKind::Zip: return "a ZIP archive (or an Office document)";
    case BytesKind::Utf16Text: return "UTF-16 text";
    case BytesKind::Utf8Text: return "UTF-8 text";
    case BytesKind::Html: return "an HTML page";
    case BytesKind::AsciiText: return "plain ASCII text";
    case BytesKind::ShiftJisText: return "Shift-JIS text";
    case BytesKind::Other: break;
    }
    std::string first;
    for (std::size_t i = 0; i < 4 && i < data.size(); ++i) {
        // Holds a space, "0x", two digits and the terminating zero. The cast below keeps a byte
        // such as 0x89 from being sign-extended to eight digits.
        char hex[6];
        std::snprintf(hex, sizeof hex, " 0x%02X", static_cast<unsigned char>(data[i]));
        first += hex;
    }
    // substr(1) drops the leading space and needs at least one byte of data; KindOfBytes returns
    // Empty, not Other, when there is none.
    return "bytes of no kind the check knows (" + first.substr(1) + ")";
}

namespace {

struct KindEntry {
    GuideKind kind;
    std::string_view extensions;  // each with its dot and a space after it; the first is the usual one
    BytesKind bytes;
};

constexpr KindEntry kKinds[] = {
    {GuideKind::Page, ".htm .html ", BytesKind::Html},  {GuideKind::StyleSheet, ".css ", BytesKind::Empty},
    {GuideKind::Script, ".js ", BytesKind::Empty},       {GuideKind::Text, ".txt ", BytesKind::Empty},
    {GuideKind::Jpeg, ".jpg .jpeg ", BytesKind::Jpeg},  {GuideKind::Gif, ".gif ", BytesKind::Gif},
    {GuideKind::Png, ".png ", BytesKind::Png},          {GuideKind::WebP, ".webp ", BytesKind::WebP},
    {GuideKind::Bmp, ".bmp ", BytesKind::Bmp},          {GuideKind::Svg, ".svg ", BytesKind::Svg},
    {GuideKind::Ico, ".ico ", BytesKind::Ico},          {GuideKind::Pdf, ".pdf ", BytesKind::Pdf},
    {GuideKind::Mp4, ".mp4 ", BytesKind::Mp4},          {GuideKind::WebM, ".webm ", BytesKind::WebM},
};

}  // namespace

GuideKind KindOfName(std::string_view name)
{
    const std::string lower = LowerAscii(name);
    const auto dot = lower.rfind('.');
    // A slash after the last dot means the dot belongs to a folder, as in "v1.2/map", and the file
    // has no extension.
    if (dot == std::string::npos || lower.find('/', dot) != std::string::npos)
        return GuideKind::Unknown;
    // The added space makes the match end where an extension ends, so ".htm " is not found inside
    // ".html ". For ".jpeg " the match in ".jpg .jpeg " is at 5, and the space at 4 shows that an
    // extension starts there.
    const std::string extension = lower.substr(dot) + " ";
    for (const KindEntry& entry : kKinds)
        if (entry.extensions.find(extension) != std::string_view::npos &&
            (entry.extensions.find(extension) == 0 || entry.extensions[entry.extensions.find(extension) - 1] == ' '))
            return entry.kind;
    return GuideKind::Unknown;
}

BytesKind BytesOf(GuideKind kind)
{
    for (const KindEntry& entry : kKinds)
        if (entry.kind == kind)
            return entry.bytes;
    // Unknown has no row and ends here. KindOfBytes also returns Other for unrecognised data, so
    // equal values alone do not prove a carried kind.
    return BytesKind::Other;
}

std::string ExtensionOf(GuideKind kind)
{
    for (const KindEntry& entry : kKinds)
        if (entry.kind == kind)
            return std::string(entry.extensions.substr(0, entry.extensions.find(' ')));
    return "";
}

GuideKind GuideKindOfBytes(BytesKind bytes)
{
    // Style sheets, scripts and text all have Empty in their rows; without this test, an empty
    // file would be taken for the first of them, a style sheet.
    if (bytes == BytesKind::Empty)
        return GuideKind::Unknown;
    for (const KindEntry& entry : kKinds)
        if (entry.bytes == bytes)
            return entry.kind;
    return GuideKind::Unknown;
}
