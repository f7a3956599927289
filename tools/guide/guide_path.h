// The pieces of a guide path ("story/scene 3.jpg": folder and name joined by '/'), and a path as a link writes it.
#pragma once

#include <string>

// "story" for "story/scene.jpg"; "" at the top level.
inline std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// "scene.jpg" for "story/scene.jpg".
inline std::string NameOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

// The name without its extension: "scene" for "scene.jpg"; a name that starts with its only dot is all stem.
inline std::string StemOf(const std::string& name)
{
    const auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The name with its extension made extension (".jpg"), or given one when it has none.
inline std::string WithExtension(const std::string& name, const std::string& extension)
{
    return StemOf(name) + extension;
}

// A guide path as a link writes it so that a browser reaches the file: "%" and "#" (which would start an escape or
// a place in the page) and "?" (a query) percent-escaped; "scene#3.jpg" is written "scene%233.jpg".
inline std::string LinkSpelling(const std::string& path)
{
    std::string written;
    for (const char c : path) {
        if (c == '%')
            written += "%25";
        else if (c == '#')
            written += "%23";
        else if (c == '?')
            written += "%3F";
        else
            written += c;
    }
    return written;
}
