// The fingerprint of a guide folder: a walk with one lstat an entry, about 0.35 s for 40,000 files here
// (docs/performance.md), where a hash of every byte would read the whole guide, up to 1.9 GB, at every build (9 to
// 19 s). The build runs the guide's step at every build and lets it decide, because listing each file as a
// dependency makes GNU make 4.3 take time that grows with the square of their number (40,000 files: 25 to 70 s
// before anything is done).
#include "tools/guide/folder_fingerprint.h"

#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <fstream>
#include <map>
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

// Whether the change times of the file system that holds path can be trusted, asked once per device.
class ChangeTimeTrust {
public:
    bool Trusted(const fs::path& path, dev_t device)
    {
        const auto known = byDevice_.find(device);
        if (known != byDevice_.end())
            return known->second;
        struct statfs system {};
        // A file system that cannot be asked is not trusted: its files are read.
        const bool trusted = ::statfs(path.c_str(), &system) == 0 && ChangeTimeTrustworthy(system.f_type);
        byDevice_.emplace(device, trusted);
        return trusted;
    }

private:
    std::map<dev_t, bool> byDevice_;
};

std::string LineOf(const fs::path& path, const std::string& name, std::int64_t settledBefore, std::size_t& read,
                   ChangeTimeTrust& trust)
{
    const struct stat status = Examined(path);
    // Where the change time cannot be trusted, every file is known by its bytes too.
    if (S_ISREG(status.st_mode) && !trust.Trusted(path, status.st_dev))
        settledBefore = std::numeric_limits<std::int64_t>::max();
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

bool ChangeTimeTrustworthy(long fileSystemType)
{
    // statfs(2)'s magic numbers of the file systems whose change time is not the local kernel's own record of the
    // file's last change: FAT and exFAT keep none (Linux makes one up from the modification time), NTFS through
    // FUSE (ntfs-3g) and the network and shared-folder file systems take it from elsewhere (a server's clock, the
    // host's) or make it up.
    static constexpr unsigned long kUntrusted[] = {
        0x4d44,      // msdos, vfat (FAT)
        0x2011BAB0,  // exfat
        0x65735546,  // fuseblk (ntfs-3g, exFAT through FUSE)
        0x6969,      // nfs
        0x517B,      // smb
        0xFF534D42,  // cifs
        0xFE534D42,  // smb2
        0x01021997,  // v9fs (9p: WSL's Windows drives, shared folders of virtual machines)
        0x786f4256,  // vboxsf (VirtualBox's shared folders)
        0xBACBACBC,  // vmhgfs (VMware's shared folders)
    };
    const auto type = static_cast<unsigned long>(fileSystemType) & 0xFFFFFFFFul;
    return std::find(std::begin(kUntrusted), std::end(kUntrusted), type) == std::end(kUntrusted);
}

std::string FolderFingerprint(const fs::path& folder, const fs::path& tool,
                              std::chrono::system_clock::time_point settledBefore)
{
    ChangeTimeTrust trust;
    const std::int64_t settled =
        std::chrono::duration_cast<std::chrono::nanoseconds>(settledBefore.time_since_epoch()).count();
    std::vector<std::pair<std::string, std::string>> lines;  // path, line
    std::size_t read = 0;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::string name = it->path().lexically_relative(folder).generic_string();
        std::string line = LineOf(it->path(), name, settled, read, trust);
        lines.emplace_back(std::move(name), std::move(line));
    }
    if (error)
        throw fs::filesystem_error("cannot walk", folder, error);
    std::sort(lines.begin(), lines.end());
    const std::string toolLine = LineOf(tool, "tool " + tool.string(), settled, read, trust);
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
