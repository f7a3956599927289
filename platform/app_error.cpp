// Filling in the program's fixed message patterns.
#include "platform/app_error.h"

std::string FormatText(std::string_view pattern, std::string_view arg)
{
    const auto at = pattern.find("%s");
    if (at == std::string_view::npos)
        return std::string(pattern);
    std::string text(pattern.substr(0, at));
    text += arg;
    text += pattern.substr(at + 2);
    return text;
}
