// Reading UTF-8 one character at a time, strictly: no overlong forms, no surrogates, nothing past U+10FFFF.
#pragma once

#include <cstddef>
#include <string_view>

// The length of the well-formed sequence that starts at text[at] (1 for ASCII), or 0 when none starts there.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at);

// The character of the well-formed sequence of that length at text[at].
char32_t Utf8CharacterAt(std::string_view text, std::size_t at, std::size_t length);
