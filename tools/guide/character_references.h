// An attribute's value as a browser takes it from the page: its character references ("&amp;", "&#38;", "&#x26;",
// "&eacute;") replaced by the characters they stand for, by the HTML Standard's rules for attribute values.
#pragma once

#include <string>
#include <string_view>

// The UTF-8 value with each character reference decoded, written in UTF-8. A named reference is decoded with its
// ";" and, for the legacy names a browser also takes without it ("&amp", "&copy"...), without it too unless a
// letter, a digit or "=" follows (in an attribute "?a=1&copy=2" stays as written). A numeric reference takes its
// ";" or not; zero, a surrogate or a number past U+10FFFF is U+FFFD, and 0x80 to 0x9F are read as windows-1252's
// characters, as a browser reads them. An unknown name stays as written.
std::string DecodeCharacterReferences(std::string_view value);
