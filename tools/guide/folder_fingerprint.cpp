// The fingerprint of a guide folder: a walk with one stat a file, about 50 ms for 40,000 files. The build runs the
// guide's step at every build and lets it decide, because listing each file as a dependency makes GNU make 4.3 take
// time that grows with the square of their number (40,000 files: 25 to 70 s before anything is done).
#include "tools/guide/folder_fingerprint.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string LineOf(const fs::path& path, const std::string& name)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    const auto time = fs::last_write_time(path, error).time_since_epoch().count();
    if (error)
        return name + " unreadable\n";
    return name + " " + std::to_string(size) + " " + std::to_string(time) + "\n";
}

}  // namespace

std::string FolderFingerprint(const fs::path& folder, const fs::path& tool)
{
    std::vector<std::string> lines;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (it->is_symlink() || !it->is_directory())
            lines.push_back(LineOf(it->path(), it->path().lexically_relative(folder).generic_string()));
    }
    if (error)
        lines.push_back("walk failed: " + error.message() + "\n");
    std::sort(lines.begin(), lines.end());
    std::string fingerprint = LineOf(tool, "tool " + tool.string());
    for (const std::string& line : lines)
        fingerprint += line;
    return fingerprint;
}
