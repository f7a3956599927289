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

// The first fault of a page that declares Shift_JIS: a UTF-8 byte order mark (a browser then reads UTF-8 whatever
// the page declares), or text that reads as UTF-8 with characters code page 932 has but shows as something else
// (a page saved as UTF-8 by mistake, whose bytes often pass for Shift-JIS as well), or else a byte where the text
// stops being code page 932. Nothing when the page is Shift-JIS from first to last. Bytes valid both ways whose
// UTF-8 reading holds only characters code page 932 cannot show ("\xC3\xBD", half-width katakana, reads as U+00FD)
// are the Shift-JIS they were written as.
// The words around a byte at fault are shown (decoded) after its bytes. A style sheet (styleSheet) is read the same
// way: the pages that load it are Shift-JIS, and so it is read unless it says otherwise.
std::optional<EncodingFault> ShiftJisFault(std::string_view page, bool styleSheet = false);
// The same of a text a page loads or links, said of it by its kind ("script", "text file"); empty for a page.
std::optional<EncodingFault> ShiftJisFault(std::string_view page, std::string_view textKind);

// Whether a browser would read the text as UTF-8 whatever it declares, or should have: a UTF-8 byte order mark, or
// well-formed UTF-8 holding characters code page 932 has (the first fault ShiftJisFault names).
bool ReadsAsUtf8(std::string_view page);

// The pieces, each a rule of its own; npos stands for "none".

// Shift-JIS lead bytes (code page 932): the byte after one is the second half of a character, never markup.
bool IsShiftJisLeadByte(unsigned char c);

// Where code page 932 cannot read on: a byte no character starts with, or a lead byte whose pair is no character.
// Throws std::runtime_error when the C library cannot read code page 932.
std::size_t FirstNonShiftJisByte(std::string_view text);
// The first byte outside ASCII, when the text is well-formed UTF-8 from first to last.
std::size_t FirstUtf8NonAsciiByte(std::string_view text);
// The first character outside ASCII that code page 932 has, when the text is well-formed UTF-8 from first to last:
// text meant as that character could have been saved in Shift-JIS, and these bytes are not it there. Throws
// std::runtime_error when the C library cannot write code page 932.
std::size_t FirstUtf8CharacterCp932Has(std::string_view text);
