// The ranges of well-formed UTF-8 (Unicode's table 3-7): the second byte's range narrows after E0, ED, F0 and F4.
#include "tools/guide/utf8.h"

// Finds and decodes one UTF-8 character at a position. Utf8SequenceAt does all the checking;
// Utf8CharacterAt does none and needs a non-zero length obtained from it for the same text and
// position.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) {
        // Past the end reads as 0, which is no continuation byte, so a sequence cut short gives 0.
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
    };
    const auto continuation = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return byte(i) >= low && byte(i) <= high;
    };
    const unsigned char c = byte(0);
    if (at >= text.size())
        return 0;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // E0 with a second byte below A0 would be overlong; ED with one above 9F would be a
        // surrogate.
        const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = c == 0xED ? 0x9F : 0xBF;
        return continuation(1, low, high) && continuation(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned char low = c == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
        return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

char32_t Utf8CharacterAt(std::string_view text, std::size_t at, std::size_t length)
{
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = static_cast<unsigned char>(text[at]) & kLeadBits[length];
    // Each further byte adds six bits: E5 9C B0 gives 5, 0x15C, then 0x5730.
    for (std::size_t i = 1; i < length; ++i)
        c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return c;
}
