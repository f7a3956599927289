// Replacing a file whole or not at all.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Writes text to a new file beside path and renames it over path, so that path holds either its old bytes or the
// new ones, never a part. The new file keeps the old one's permissions (a new one gets the umask's). Empty when it
// is done; else what failed, and nothing of the attempt is left.
std::string ReplaceFileWhole(const std::filesystem::path& path, std::string_view text);
