// ASCII's letters without case, as Windows compares file names and the manifest's names are made.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

inline char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string LowerAscii(std::string_view s)
{
    std::string lower(s);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return LowerAscii(c); });
    return lower;
}

// A value as HTML attributes and CSS write it, starting at `at`: quoted with " or ', up to its closing quote (on which
// `at` stops), or bare, up to the first byte that `ends` says ends it. Moves `at` over what it read.
template <typename Ends>
std::string ReadQuotedOrBare(std::string_view text, std::size_t& at, Ends ends)
{
    std::string value;
    if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
        const char quote = text[at++];
        while (at < text.size() && text[at] != quote)
            value += text[at++];
    } else {
        while (at < text.size() && !ends(text[at]))
            value += text[at++];
    }
    return value;
}
