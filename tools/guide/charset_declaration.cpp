// The part of the HTML Standard's prescan of a page's first bytes that finds its declared encoding, and the
// Encoding Standard's labels of Shift_JIS. Each <meta> tag's attributes are read in order; the first tag that
// declares an encoding decides, as it does for a browser, even when a later one says otherwise.
#include "tools/guide/charset_declaration.h"

#include <algorithm>
#include <array>

#include "tools/guide/ascii_text.h"

namespace {

// How far a browser looks for the declaration before it reads the page.
constexpr std::size_t kPrescanBytes = 2048;

bool IsHtmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string_view TrimSpaces(std::string_view text)
{
    while (!text.empty() && IsHtmlSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsHtmlSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

struct Attribute {
    std::string name;  // lower case
    std::string value;
};

// The attribute that starts at or after at, inside a tag; at moves past it. Nothing at the tag's end.
std::optional<Attribute> NextAttribute(std::string_view text, std::size_t& at)
{
    while (at < text.size() && (IsHtmlSpace(text[at]) || text[at] == '/'))
        ++at;
    if (at >= text.size() || text[at] == '>')
        return std::nullopt;
    Attribute attribute;
    while (at < text.size() && !IsHtmlSpace(text[at]) && text[at] != '=' && text[at] != '>' &&
           !(text[at] == '/' && !attribute.name.empty()))
        attribute.name += LowerAscii(text[at++]);
    while (at < text.size() && IsHtmlSpace(text[at]))
        ++at;
    if (at >= text.size() || text[at] != '=')
        return attribute;
    ++at;
    while (at < text.size() && IsHtmlSpace(text[at]))
        ++at;
    if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
        const char quote = text[at++];
        while (at < text.size() && text[at] != quote)
            attribute.value += text[at++];
        ++at;
    } else {
        while (at < text.size() && !IsHtmlSpace(text[at]) && text[at] != '>')
            attribute.value += text[at++];
    }
    return attribute;
}

// The HTML Standard's "extracting a character encoding from a meta element": what follows "charset", an equals
// sign and optional spaces, quoted or up to a space or a semicolon.
std::optional<std::string> CharsetOfContent(std::string_view content)
{
    const std::string lower = LowerAscii(content);
    for (std::size_t from = 0; (from = lower.find("charset", from)) != std::string::npos;) {
        std::size_t at = from + 7;
        while (at < content.size() && IsHtmlSpace(content[at]))
            ++at;
        if (at >= content.size() || content[at] != '=') {
            from = at;
            continue;
        }
        ++at;
        while (at < content.size() && IsHtmlSpace(content[at]))
            ++at;
        if (at < content.size() && (content[at] == '"' || content[at] == '\'')) {
            const auto end = content.find(content[at], at + 1);
            if (end == std::string_view::npos)
                return std::nullopt;
            return std::string(content.substr(at + 1, end - at - 1));
        }
        std::size_t end = at;
        while (end < content.size() && !IsHtmlSpace(content[end]) && content[end] != ';')
            ++end;
        if (end == at)
            return std::nullopt;
        return std::string(content.substr(at, end - at));
    }
    return std::nullopt;
}

// The encoding a <meta> tag's attributes declare, if any.
std::optional<std::string> CharsetOfMeta(std::string_view text, std::size_t& at)
{
    std::optional<std::string> charset, content;
    bool contentType = false;
    while (const std::optional<Attribute> attribute = NextAttribute(text, at)) {
        if (attribute->name == "charset" && !charset)
            charset = attribute->value;
        else if (attribute->name == "content" && !content)
            content = attribute->value;
        else if (attribute->name == "http-equiv")
            contentType = contentType || LowerAscii(attribute->value) == "content-type";
    }
    if (charset)
        return charset;
    if (contentType && content)
        return CharsetOfContent(*content);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> DeclaredCharset(std::string_view page)
{
    const std::string_view text = page.substr(0, kPrescanBytes);
    for (std::size_t at = 0; (at = text.find('<', at)) != std::string_view::npos;) {
        if (text.substr(at, 4) == "<!--") {
            const auto end = text.find("-->", at + 2);
            if (end == std::string_view::npos)
                return std::nullopt;
            at = end + 3;
            continue;
        }
        const bool meta = LowerAscii(text.substr(at + 1, 4)) == "meta" && at + 5 < text.size() &&
                          (IsHtmlSpace(text[at + 5]) || text[at + 5] == '/');
        at += 1;
        if (!meta)
            continue;
        at += 4;
        if (std::optional<std::string> declared = CharsetOfMeta(text, at))
            return declared;
    }
    return std::nullopt;
}

bool IsShiftJisLabel(std::string_view label)
{
    static constexpr std::array<std::string_view, 8> kLabels{
        "csshiftjis", "ms932", "ms_kanji", "shift-jis", "shift_jis", "sjis", "windows-31j", "x-sjis"};
    const std::string lower = LowerAscii(TrimSpaces(label));
    return std::find(kLabels.begin(), kLabels.end(), lower) != kLabels.end();
}
