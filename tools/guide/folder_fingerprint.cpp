// The fingerprint of a guide folder: a walk with one lstat an entry, about 0.35 s for 40,000 files here
// (docs/performance.md), where a hash of every byte would read the whole guide, up to 1.9 GB, at every build (9 to
// 19 s). The build runs the guide's step at every build and lets it decide, because listing each file as a
// dependency makes GNU make 4.3 take time that grows with the square of their number (40,000 files: 25 to 70 s
// before anything is done).
#include "tools/guide/folder_fingerprint.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::int64_t Nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

struct stat Examined(const fs::path& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        throw fs::filesystem_error("cannot examine", path, std::error_code(errno, std::system_category()));
    return status;
}

// What a file that cannot be opened is known by in place of its bytes' hash.
constexpr std::uint64_t kUnreadable = 0;

// A 64-bit hash of the file's bytes, read in pieces of 1 MiB: enough to tell a rewritten file from the one
// fingerprinted (not a defence against anyone who means to collide).
std::uint64_t ContentHash(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened (its read permission taken away) is known as such: its mode is in the
    // fingerprint too, and the guide's check, which reads every file, refuses it by name.
    if (!in)
        return kUnreadable;
    std::vector<char> buffer(std::size_t{1} << 20);
    std::uint64_t hash = 0xCBF29CE484222325;  // FNV-1a's offset basis and prime, over 8-byte words
    std::uint64_t length = 0;
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        const auto got = static_cast<std::size_t>(in.gcount());
        std::size_t i = 0;
        for (; i + 8 <= got; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, buffer.data() + i, 8);
            hash = (hash ^ word) * 0x100000001B3;
            hash ^= hash >> 29;
        }
        for (; i < got; ++i)
            hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 0x100000001B3;
        length += got;
    }
    if (in.bad())
        throw fs::filesystem_error("cannot read", path, std::make_error_code(std::errc::io_error));
    return hash ^ length;
}

char KindOf(const struct stat& status)
{
    if (S_ISREG(status.st_mode))
        return 'f';
    if (S_ISDIR(status.st_mode))
        return 'd';
    if (S_ISLNK(status.st_mode))
        return 'l';
    return 'o';
}

std::string LineOf(const fs::path& path, const std::string& name, std::int64_t settledBefore, std::size_t& read)
{
    const struct stat status = Examined(path);
    std::string line(1, KindOf(status));
    for (const std::string& field :
         {name, std::to_string(status.st_size), std::to_string(Nanoseconds(status.st_mtim)),
          std::to_string(Nanoseconds(status.st_ctim)), std::to_string(status.st_ino), std::to_string(status.st_mode)}) {
        line += ' ';
        line += field;
    }
    if (S_ISREG(status.st_mode) && Nanoseconds(status.st_ctim) >= settledBefore) {
        line += ' ';
        line += std::to_string(ContentHash(path));
        ++read;
    }
    line += '\n';
    return line;
}

}  // namespace

std::string FolderFingerprint(const fs::path& folder, const fs::path& tool,
                              std::chrono::system_clock::time_point settledBefore)
{
    const std::int64_t settled =
        std::chrono::duration_cast<std::chrono::nanoseconds>(settledBefore.time_since_epoch()).count();
    std::vector<std::pair<std::string, std::string>> lines;  // path, line
    std::size_t read = 0;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::string name = it->path().lexically_relative(folder).generic_string();
        std::string line = LineOf(it->path(), name, settled, read);
        lines.emplace_back(std::move(name), std::move(line));
    }
    if (error)
        throw fs::filesystem_error("cannot walk", folder, error);
    std::sort(lines.begin(), lines.end());
    const std::string toolLine = LineOf(tool, "tool " + tool.string(), settled, read);
    std::string fingerprint = "read " + std::to_string(read) + "\n" + toolLine;
    for (const auto& [name, line] : lines)
        fingerprint += line;
    return fingerprint;
}

bool FingerprintReadBytes(std::string_view fingerprint)
{
    return !fingerprint.starts_with("read 0\n");
}

std::string FolderFingerprint(const fs::path& folder, const fs::path& tool)
{
    return FolderFingerprint(folder, tool, std::chrono::system_clock::now() - kSettleTime);
}
