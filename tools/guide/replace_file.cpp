// A temporary file of a name of its own (mkstemp) in the target's folder, flushed to the disk before the rename: a
// rename within one folder is atomic, and across folders it could not be.
#include "tools/guide/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

std::string Failed(const std::string& what)
{
    return what + " (" + std::strerror(errno) + ")";
}

// The permissions the replacement gets: the old file's, or what the umask leaves of rw-rw-rw-.
mode_t ModeFor(const std::filesystem::path& path)
{
    struct stat old {};
    if (stat(path.c_str(), &old) == 0)
        return old.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::string ReplaceFileWhole(const std::filesystem::path& path, std::string_view text)
{
    const std::string pattern = path.string() + ".XXXXXX";
    std::vector<char> staged(pattern.begin(), pattern.end());
    staged.push_back('\0');
    const int fd = mkstemp(staged.data());
    if (fd < 0)
        return Failed("cannot make a temporary file in its folder");
    std::string failure;
    if (fchmod(fd, ModeFor(path)) != 0)
        failure = Failed("cannot set the temporary file's permissions");
    else if (!WriteAll(fd, text))
        failure = Failed("cannot write the temporary file");
    else if (fsync(fd) != 0)
        failure = Failed("cannot flush the temporary file to the disk");
    if (close(fd) != 0 && failure.empty())
        failure = Failed("cannot close the temporary file");
    if (failure.empty() && rename(staged.data(), path.c_str()) != 0)
        failure = Failed("cannot rename the temporary file over the old one");
    if (!failure.empty())
        unlink(staged.data());
    return failure;
}
