// What a build step's inputs looked like when it last ran: every entry of a folder, files and folders alike, and the
// tool's own program, so that a step run at every build can tell in a moment that nothing changed.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

// "read N", N the files read for their bytes (below), then one line per entry of folder and one for tool, sorted by
// path: its kind (file, folder, link, other), path, size,
// modification time, change time, inode and mode. The change time (ctime) is the system's own: every write, rename,
// chmod or utime moves it to the present, and no program can set it back, so a file rewritten at the same size with
// its old modification time put back (cp -p, touch -r, an unzipped archive) still changes its line; a file replaced
// by another changes its inode too. Folders count, so that an empty one, which the build refuses, changes the text.
// A file whose change time is not before settledBefore has its content's hash in its line too: file systems keep
// their times in ticks (a few milliseconds, up to 2 s on some), and a file written again within the tick it was
// fingerprinted in keeps its change time. Where the change time cannot be trusted at all (ChangeTimeTrustworthy: FAT,
// exFAT, NTFS through FUSE, NFS, SMB/CIFS, 9p and virtual machines' shared folders) every file's line holds its hash,
// whenever it was written. Equal texts mean the step's inputs have not changed since.
// Throws std::filesystem::filesystem_error when the folder, an entry of it or the tool cannot be examined.
std::string FolderFingerprint(const std::filesystem::path& folder, const std::filesystem::path& tool,
                              std::chrono::system_clock::time_point settledBefore);

// Whether a file system of that statfs(2) f_type keeps a change time that moves at every write, by this machine's
// clock: false for those above, whose files the fingerprint knows by their bytes.
bool ChangeTimeTrustworthy(long fileSystemType);

// How long before the fingerprint a change time must lie for the file's content to go unread: the coarsest tick of
// the file systems a guide may be on (FAT's 2 s).
inline constexpr std::chrono::seconds kSettleTime{2};

// Whether the fingerprint holds a hash of any file's bytes: whether a fingerprint taken later, when the files have
// settled, would say the same of the same files in fewer words.
bool FingerprintReadBytes(std::string_view fingerprint);

// The same with settledBefore kSettleTime before now.
std::string FolderFingerprint(const std::filesystem::path& folder, const std::filesystem::path& tool);
