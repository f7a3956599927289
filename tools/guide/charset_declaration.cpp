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

std::optional<CharsetDeclaration> FindCharsetDeclaration(std::string_view page)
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
        const std::size_t tag = at;
        at += 1;
        if (!meta)
            continue;
        at += 4;
        if (std::optional<std::string> declared = CharsetOfMeta(text, at))
            return CharsetDeclaration{std::move(*declared), tag};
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

namespace {

int LineAt(std::string_view text, std::size_t offset)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The offset of the first start tag of that (lower-case) name, comments skipped; npos when there is none.
std::size_t StartTag(std::string_view page, std::string_view name)
{
    for (std::size_t at = 0; (at = page.find('<', at)) != std::string_view::npos; ++at) {
        if (page.substr(at, 4) == "<!--") {
            at = page.find("-->", at + 4);
            if (at == std::string_view::npos)
                return at;
            continue;
        }
        const std::size_t after = at + 1 + name.size();
        if (LowerAscii(page.substr(at + 1, name.size())) == name && after < page.size() &&
            (IsHtmlSpace(page[after]) || page[after] == '>'))
            return at;
    }
    return std::string_view::npos;
}

}  // namespace

DeclarationPlace WhereDeclarationBelongs(std::string_view page)
{
    const std::string meta(kShiftJisMeta);
    if (const std::size_t head = StartTag(page, "head"); head != std::string_view::npos) {
        const int line = LineAt(page, head);
        const std::size_t lineEnd = std::min(page.find('\n', head), page.size());
        const std::string rest = LowerAscii(page.substr(head, lineEnd - head));
        if (rest.find("</head") != std::string::npos)  // the whole <head> on one line: no line fits inside it
            return {line, "add " + meta + " on line " + std::to_string(line) + ", right after <head>"};
        return {line, "add the line " + meta + " inside <head>, after line " + std::to_string(line)};
    }
    if (const std::size_t html = StartTag(page, "html"); html != std::string_view::npos) {
        const int line = LineAt(page, html);
        return {line, "add the line <head>" + meta + "</head> after line " + std::to_string(line) +
                          " (the <html> tag's; the page has no <head>)"};
    }
    return {1, "add the line <head>" + meta + "</head> at the top of the page"};
}
