// Linux paths as the Windows programs of the tests reach them under Wine.
#pragma once

#include <string>
#include <string_view>

// Drive Z: and backslashes: "/work/payload" becomes "Z:\work\payload".
inline std::string WinePathOf(std::string_view linuxPath)
{
    std::string path = "Z:" + std::string(linuxPath);
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}
