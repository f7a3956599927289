// Whether a page's bytes are the Shift-JIS its charset=Shift_JIS declares, as Windows reads it (code page 932).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct EncodingFault {
    int lineNumber = 0;  // from 1: the line of the first byte at fault
    std::string message;
};

// The first fault of a page that declares Shift_JIS: text that reads as UTF-8 with characters outside ASCII (a page
// saved as UTF-8 by mistake, whose bytes often pass for Shift-JIS as well), or else a byte where the text stops
// being code page 932. Nothing when the page is Shift-JIS from first to last.
std::optional<EncodingFault> ShiftJisFault(std::string_view page);

// The pieces, each a rule of its own; npos stands for "none".

// Where code page 932 cannot read on: a byte no character starts with, or a lead byte whose pair is no character.
// Throws std::runtime_error when the C library cannot read code page 932.
std::size_t FirstNonShiftJisByte(std::string_view text);
// The first byte outside ASCII, when the text is well-formed UTF-8 from first to last.
std::size_t FirstUtf8NonAsciiByte(std::string_view text);
