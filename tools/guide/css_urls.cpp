// url() as CSS reads it: the name in any case, spaces inside the parentheses dropped, a quoted value up to its
// closing quote. A browser loads each such picture as it loads an <img src>, so the guide check follows them too.
#include "tools/guide/css_urls.h"

#include "tools/guide/ascii_text.h"
#include "tools/guide/page_encoding.h"

namespace {

bool IsCssSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

}  // namespace

std::vector<CssUrl> CssUrls(std::string_view css)
{
    std::vector<CssUrl> urls;
    for (std::size_t at = 0; at < css.size();) {
        if (css.substr(at, 2) == "/*") {
            const auto end = css.find("*/", at + 2);
            if (end == std::string_view::npos)
                break;
            at = end + 2;
            continue;
        }
        if (LowerAscii(css.substr(at, 4)) != "url(") {
            at += IsShiftJisLeadByte(static_cast<unsigned char>(css[at])) ? 2 : 1;  // a trail byte starts nothing
            continue;
        }
        const std::size_t start = at;
        at += 4;
        while (at < css.size() && IsCssSpace(css[at]))
            ++at;
        const std::string value = ReadQuotedOrBare(css, at, [](char c) { return c == ')' || IsCssSpace(c); });
        urls.push_back({value, start});
    }
    return urls;
}
