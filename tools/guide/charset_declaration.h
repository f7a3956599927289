// Which character encoding a page declares, found as a browser finds it before reading the page: in the first
// <meta> tag that names one, as <meta charset=...> or <meta http-equiv="Content-Type" content="...; charset=...">.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The first declaration among the page's first bytes: its label as written, quotes taken off, and the offset of its
// <meta tag; nothing when none of its <meta> tags declares one. Comments are skipped, as a browser skips them.
struct CharsetDeclaration {
    std::string label;
    std::size_t offset = 0;
};
std::optional<CharsetDeclaration> FindCharsetDeclaration(std::string_view page);

// The declaration a guide's page carries, as the advice gives it, to be copied as it is.
inline constexpr std::string_view kShiftJisMeta =
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">";

// Where kShiftJisMeta goes in a page that declares no encoding: the line named (from 1) and what to add there,
// "add the line <meta ...> inside <head>, after line 3"; without a <head>, a <head> holding it after the <html>
// tag's line.
struct DeclarationPlace {
    int lineNumber = 1;
    std::string advice;
};
DeclarationPlace WhereDeclarationBelongs(std::string_view page);

// Whether the label names Shift_JIS in the WHATWG Encoding Standard (csshiftjis, ms932, ms_kanji, shift-jis,
// shift_jis, sjis, windows-31j, x-sjis), in any case, with spaces around it.
bool IsShiftJisLabel(std::string_view label);
