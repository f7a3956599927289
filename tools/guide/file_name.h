// What a file or folder of the guide may be called, and a name offered in place of one it may not.
#pragma once

#include <set>
#include <string>
#include <string_view>

// Why the manifest, the resource compiler or Windows cannot take a file or folder name; empty when they can.
std::string NameProblem(std::string_view name);

// Whether Windows takes the name for a device ("con", "nul.htm", "LPT1.gif"), whatever its extension.
bool IsDeviceName(std::string_view name);

// A name they can take for one they cannot: what ASCII can spell is so spelled (a full-width "Ｍａｐ１" as "Map1",
// "é" as "e"), every run of other characters, with the spaces, "_" and "-" around it, is one "_" (none at either end
// of the stem), a trailing dot or space goes, and a device's name gets a "_". A stem left without an ASCII letter is
// led by what the name names: "page", "picture", "file" or "folder". A leading "_" stays, since it keeps the file
// from being installed.
std::string AsciiNameFor(std::string_view name, bool isFolder);

// AsciiNameFor's name, with "-2", "-3"... after its stem while Windows would take it for one of taken (names in
// lower case); the name offered joins taken.
std::string UnusedAsciiName(std::string_view name, bool isFolder, std::set<std::string>& taken);
