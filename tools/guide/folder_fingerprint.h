// What a build step's inputs looked like when it last ran: every file of a folder by path, size and modification
// time, and the tool's own program, so that a step run at every build can tell in a moment that nothing changed.
#pragma once

#include <filesystem>
#include <string>

// One line per file of folder (and of tool), sorted by path: "path size mtime". Equal texts mean the step's
// inputs have not changed since; a file added, removed, rewritten or touched changes it.
std::string FolderFingerprint(const std::filesystem::path& folder, const std::filesystem::path& tool);
