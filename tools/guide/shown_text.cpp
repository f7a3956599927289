// One character at a time through iconv's CP932, the same table the page check reads pages with, so that a message
// shows what Windows and its browsers would show.
#include "tools/guide/shown_text.h"

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "tools/guide/page_encoding.h"
#include "tools/guide/utf8.h"

namespace {

// Turns a page's bytes, Shift-JIS or UTF-8, into well-formed UTF-8, replacing each byte that
// belongs to no character. Both decoders walk the same way: a whole character when one is there,
// else a single byte replaced and a fresh start at the next. The escape flag picks the
// replacement, "\xNN" for messages or U+FFFD for following links. ShownBefore builds on the
// message form and trims it to the end of a line.
std::string Escaped(unsigned char c)
{
    // Four characters and the closing null: an unsigned char never needs more than two hex digits.
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02X", c);
    return text;
}

// CP932 to UTF-8, opened once per call of ShiftJisShown and closed with it.
class Cp932ToUtf8 {
public:
    Cp932ToUtf8() : converter_(iconv_open("UTF-8", "CP932"))
    {
        if (converter_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("this machine's iconv has no CP932 (code page 932)");
    }
    ~Cp932ToUtf8() { iconv_close(converter_); }
    // A copy would close the same iconv descriptor a second time.
    Cp932ToUtf8(const Cp932ToUtf8&) = delete;
    Cp932ToUtf8& operator=(const Cp932ToUtf8&) = delete;

    // The character's UTF-8, or nothing when the bytes are no character of code page 932.
    bool Convert(std::string_view character, std::string& out) const
    {
        char buffer[16];
        char* in = const_cast<char*>(character.data());
        std::size_t inLeft = character.size();
        char* to = buffer;
        std::size_t outLeft = sizeof buffer;
        // Back to the initial state, so that a character that failed leaves nothing behind for the
        // next one.
        iconv(converter_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(converter_, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
            return false;
        // Appended only after success: on failure out is untouched and the caller adds its
        // replacement.
        out.append(buffer, static_cast<std::size_t>(to - buffer));
        return true;
    }

private:
    iconv_t converter_;
};

}  // namespace

namespace {

std::string Replacement(unsigned char c, bool escape)
{
    return escape ? Escaped(c) : "\xEF\xBF\xBD";
}

std::string ShiftJisToUtf8(std::string_view bytes, bool escape)
{
    std::string shown;
    // Opened at the first byte past ASCII, so plain ASCII text converts even where iconv has no
    // CP932.
    std::optional<Cp932ToUtf8> converter;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        if (c < 0x80) {
            shown += static_cast<char>(c);
            ++at;
            continue;
        }
        if (!converter)
            converter.emplace();
        // A lead byte that ends the text has no partner and is tried alone.
        const std::size_t length = IsShiftJisLeadByte(c) && at + 1 < bytes.size() ? 2 : 1;
        if (converter->Convert(bytes.substr(at, length), shown)) {
            at += length;
        } else {
            // Only the first byte of a failed pair is used up, as the second may be a character
            // itself: 85 3C gives "\x85" and then "<".
            shown += Replacement(c, escape);
            ++at;
        }
    }
    return shown;
}

std::string Utf8Checked(std::string_view bytes, bool escape)
{
    std::string shown;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = Utf8SequenceAt(bytes, at);
        if (length == 0) {
            shown += Replacement(static_cast<unsigned char>(bytes[at++]), escape);
            continue;
        }
        shown.append(bytes.substr(at, length));
        at += length;
    }
    return shown;
}

}  // namespace

std::string ShiftJisShown(std::string_view bytes)
{
    return ShiftJisToUtf8(bytes, true);
}

std::string PageTextShown(std::string_view bytes, bool pageIsUtf8)
{
    return pageIsUtf8 ? Utf8Checked(bytes, true) : ShiftJisToUtf8(bytes, true);
}

std::string PageTextAsUtf8(std::string_view bytes, bool pageIsUtf8)
{
    return pageIsUtf8 ? Utf8Checked(bytes, false) : ShiftJisToUtf8(bytes, false);
}

std::string ShownBefore(std::string_view page, std::size_t offset, bool pageIsUtf8, std::size_t count)
{
    offset = std::min(offset, page.size());
    // Searching from offset - 1 leaves out a line feed at offset itself. No Shift-JIS pair has 0A
    // as its second byte, so the raw bytes can be searched.
    const std::size_t lineStart = page.rfind('\n', offset == 0 ? 0 : offset - 1);
    // With offset 0 the search can still find a line feed at 0, which would put from past offset.
    const std::size_t from = lineStart == std::string_view::npos || offset == 0 ? 0 : lineStart + 1;
    // Converted from the line's start, since starting midway could split a two-byte character.
    std::string shown = PageTextShown(page.substr(from, offset - from), pageIsUtf8);
    while (!shown.empty() && (shown.front() == ' ' || shown.front() == '\t'))
        shown.erase(0, 1);
    // Back from the end by whole UTF-8 characters (an escape "\x85" counts as one).
    std::size_t start = shown.size();
    for (std::size_t kept = 0; kept < count && start > 0; ++kept) {
        --start;
        while (start > 0 && (static_cast<unsigned char>(shown[start]) & 0xC0) == 0x80)
            --start;
        // start is on an escape's last digit here: for "\x85" it moves from the 5 back to the
        // backslash.
        if (start >= 3 && shown.compare(start - 3, 2, "\\x") == 0 && shown[start - 1] != '\\')
            start -= 3;
    }
    return shown.substr(start);
}
