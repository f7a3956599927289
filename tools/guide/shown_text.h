// The author's own text (a link's address, the words around a fault) as a terminal shows it: the messages are UTF-8,
// and a page's bytes are Shift-JIS, which a UTF-8 terminal would show as "�n�}.jpg" for "地図.jpg".
#pragma once

#include <string>
#include <string_view>

// The Shift-JIS bytes (code page 932, as Windows reads them) as UTF-8. A byte that starts no character, or a pair
// that is none, is shown as "\x85", so that the author still sees where the text goes wrong.
std::string ShiftJisShown(std::string_view bytes);

// The same text as UTF-8 for following a link, a byte that is no character read as U+FFFD (never as a backslash,
// which would split the link into steps).
std::string PageTextAsUtf8(std::string_view bytes, bool pageIsUtf8);

// The last characters (at most count) of a page's line before offset, as a message shows them: where a fault is.
std::string ShownBefore(std::string_view page, std::size_t offset, bool pageIsUtf8, std::size_t count = 12);

// Text from a page as a message shows it: read as Shift-JIS, or as UTF-8 when the page turned out to be saved in
// UTF-8 (its bytes are then shown as they are, any malformed byte as "\xNN").
std::string PageTextShown(std::string_view bytes, bool pageIsUtf8);
