// The addresses a style sheet loads: each url(...) of a <style> block or a style="..." attribute.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct CssUrl {
    std::string value;   // as written between the parentheses, quotes taken off
    std::size_t offset;  // of "url(" in the text
};

// Every url(...) of the style sheet text, in order, those inside /* comments */ left out.
std::vector<CssUrl> CssUrls(std::string_view css);
