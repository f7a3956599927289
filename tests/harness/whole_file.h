// Reading a whole file in a test, through the Windows API (so that Japanese and other names work under Wine).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The file's bytes; nullopt when it cannot be opened. Others may go on writing it meanwhile.
std::optional<std::string> ReadWholeFile(const std::string& path);

// How many lines of the text end in CR LF, as every line of files.txt does: counted here, apart from the program's
// own reading of the manifest.
std::size_t CrLfLineCount(const std::string& text);
