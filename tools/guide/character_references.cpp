// The named references a guide's links and anchors plausibly hold: the HTML Standard's table has 2,231 of them,
// nearly all letters and symbols no file name of a guide carries; the ones here are those of HTML 4 that Latin
// text and punctuation use. An unknown name is left as written, as a browser leaves one it does not know.
#include "tools/guide/character_references.h"

#include <array>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace {

// One row of the name lookup in DecodeCharacterReferences. Names compare exactly, case included,
// so "eacute" and "Eacute" are two rows with different characters.
struct Named {
    std::string_view name;
    char32_t character;
    bool legacy;  // taken without its ";" too
};

// The size must equal the number of rows. A spare element would have an empty name, which "&;"
// would match, and a NUL would be written.
constexpr std::array<Named, 44> kNamed{{
    {"amp", U'&', true},       {"lt", U'<', true},       {"gt", U'>', true},       {"quot", U'"', true},
    {"apos", U'\'', false},    {"nbsp", 0xA0, true},     {"copy", 0xA9, true},     {"reg", 0xAE, true},
    {"yen", 0xA5, true},       {"sect", 0xA7, true},     {"deg", 0xB0, true},      {"middot", 0xB7, true},
    {"times", 0xD7, true},     {"divide", 0xF7, true},   {"agrave", 0xE0, true},   {"aacute", 0xE1, true},
    {"acirc", 0xE2, true},     {"auml", 0xE4, true},     {"ccedil", 0xE7, true},   {"egrave", 0xE8, true},
    {"eacute", 0xE9, true},    {"ecirc", 0xEA, true},    {"euml", 0xEB, true},     {"iacute", 0xED, true},
    {"icirc", 0xEE, true},     {"iuml", 0xEF, true},     {"ntilde", 0xF1, true},   {"oacute", 0xF3, true},
    {"ocirc", 0xF4, true},     {"ouml", 0xF6, true},     {"uacute", 0xFA, true},   {"ucirc", 0xFB, true},
    {"uuml", 0xFC, true},      {"szlig", 0xDF, true},    {"Eacute", 0xC9, true},   {"Auml", 0xC4, true},
    {"Ouml", 0xD6, true},      {"Uuml", 0xDC, true},     {"ndash", 0x2013, false}, {"mdash", 0x2014, false},
    {"hellip", 0x2026, false}, {"euro", 0x20AC, false},  {"num", U'#', false},     {"percnt", U'%', false},
}};

// windows-1252's characters at 0x80 to 0x9F, which a numeric reference to those code points stands for.
constexpr std::array<char32_t, 32> kWindows1252{
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,
    0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A,
    0x0153, 0x9D,   0x017E, 0x0178};

// Takes a code point up to 0x10FFFF that is no surrogate; Numeric turns every other number into
// U+FFFD first. The lead byte tells the length and each later byte carries six bits: 0x20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Plain ranges keep the answer free of the locale, and the bytes of a multi-byte UTF-8 character
// end a name.
bool IsAsciiAlphanumeric(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Returns -1 for a character that is no digit in the base, which ends Numeric's loop: "&#38a"
// stops at 38, while "&#x38a" takes the "a" too.
int DigitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The numeric reference after "&#" at at: the character and the length read, or nothing when no digit follows.
std::optional<std::pair<char32_t, std::size_t>> Numeric(std::string_view value, std::size_t at)
{
    std::size_t i = at + 2;
    const bool hex = i < value.size() && (value[i] == 'x' || value[i] == 'X');
    i += hex;
    const std::size_t digits = i;
    std::uint64_t number = 0;
    // Capping at 0x110000 at each step keeps a long run of digits from overflowing, yet reads it
    // to its end; the cap itself is out of range and so becomes U+FFFD below.
    for (int digit; i < value.size() && (digit = DigitValue(value[i], hex)) >= 0; ++i)
        number = std::min<std::uint64_t>(number * (hex ? 16 : 10) + static_cast<unsigned>(digit), 0x110000);
    // "&#;" and "&#x" come here, and the caller then keeps them as written.
    if (i == digits)
        return std::nullopt;
    if (i < value.size() && value[i] == ';')
        ++i;
    char32_t c = static_cast<char32_t>(number);
    // "&#150;" is 0x96, so element 22 of the table, 0x2013, replaces it.
    if (number == 0 || number >= 0x110000 || (number >= 0xD800 && number <= 0xDFFF))
        c = 0xFFFD;
    else if (number >= 0x80 && number <= 0x9F)
        c = kWindows1252[number - 0x80];
    // The length counts from the "&", so the caller can add it to its position: 5 for "&#38;".
    return std::make_pair(c, i - at);
}

}  // namespace

// Goes over the value once and never reads its own output again, so "&amp;lt;" gives "&lt;" and
// not "<".
std::string DecodeCharacterReferences(std::string_view value)
{
    std::string out;
    for (std::size_t at = 0; at < value.size();) {
        if (value[at] != '&') {
            out += value[at++];
            continue;
        }
        if (at + 1 < value.size() && value[at + 1] == '#') {
            if (const auto numeric = Numeric(value, at)) {
                AppendUtf8(out, numeric->first);
                at += numeric->second;
                continue;
            }
        } else {
            // The whole run of letters and digits has to be a known name; no shorter beginning is
            // tried, so "&copy2" stays as written.
            std::size_t end = at + 1;
            while (end < value.size() && IsAsciiAlphanumeric(value[end]))
                ++end;
            const std::string_view name = value.substr(at + 1, end - at - 1);
            const bool semicolon = end < value.size() && value[end] == ';';
            const bool followedOn = end < value.size() && (IsAsciiAlphanumeric(value[end]) || value[end] == '=');
            const Named* found = nullptr;
            for (const Named& named : kNamed)
                if (named.name == name)
                    found = &named;
            // "&copy" at the end of the value is decoded, but "&copy=2" and "&ndash" without its
            // ";" are not.
            if (found && (semicolon || (found->legacy && !followedOn))) {
                AppendUtf8(out, found->character);
                at = end + semicolon;
                continue;
            }
        }
        // Reached when no reference was decoded: only the "&" is copied, and the following passes
        // copy the rest as ordinary text.
        out += value[at++];
    }
    return out;
}
