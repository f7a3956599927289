// Reading a whole file in a test, through the Windows API (so that Japanese and other names work under Wine).
#pragma once

#include <optional>
#include <string>

// The file's bytes; nullopt when it cannot be opened. Others may go on writing it meanwhile.
std::optional<std::string> ReadWholeFile(const std::string& path);
