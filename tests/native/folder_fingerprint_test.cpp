// The guide step's fingerprint of its inputs: unchanged for an untouched folder, changed by every change an author
// or the build tool might make, since an unchanged fingerprint keeps an old resource object in the programs.
#include "tools/guide/folder_fingerprint.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/native/guide_fixture.h"

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

namespace {

struct ChangeCase {
    const char* what;
    std::function<void(const fs::path& guide, const fs::path& tool)> change;
};

// Moves a file's modification time one second on, as a save that keeps its size does.
void Touch(const fs::path& path)
{
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(1));
}

// Rewrites a file at its size with one byte past its head changed, and puts its modification time back, as cp -p,
// touch -r or an unzipped archive leave a replaced picture.
void RewriteKeepingSizeAndTime(const fs::path& path)
{
    const fs::file_time_type time = fs::last_write_time(path);
    std::string bytes = ReadWhole(path);
    bytes.back() ^= 0x55;
    WriteWhole(path, bytes);
    fs::last_write_time(path, time);
}

std::int64_t ChangeTime(const fs::path& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return std::int64_t{status.st_ctim.tv_sec} * 1'000'000'000 + status.st_ctim.tv_nsec;
}

// Waits until the file system's clock, which moves in ticks, has moved past every change time under folder, by
// rewriting a file of its own beside it: a change after this gets a change time of its own.
void WaitForTheNextTick(const fs::path& folder, const fs::path& probe)
{
    std::int64_t newest = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        newest = std::max(newest, ChangeTime(entry.path()));
    do
        WriteWhole(probe, "tick");
    while (ChangeTime(probe) <= newest);
}

const ChangeCase kChanges[] = {
    {"nothing", nullptr},
    {"a file added", [](const fs::path& guide, const fs::path&) { WriteWhole(guide / "pics" / "c.jpg", kJpegBytes); }},
    {"a file removed", [](const fs::path& guide, const fs::path&) { fs::remove(guide / "pics" / "b.gif"); }},
    {"a file renamed", [](const fs::path& guide, const fs::path&) {
         fs::rename(guide / "pics" / "a.jpg", guide / "pics" / "d.jpg");
     }},
    {"a page rewritten at the same size", [](const fs::path& guide, const fs::path&) {
         std::string page = ReadWhole(guide / "index.htm");
         page.back() = page.back() == 'x' ? 'y' : 'x';
         WriteWhole(guide / "index.htm", page);
         Touch(guide / "index.htm");
     }},
    {"a picture rewritten at the same size, its modification time put back",
     [](const fs::path& guide, const fs::path&) { RewriteKeepingSizeAndTime(guide / "pics" / "a.jpg"); }},
    {"a picture replaced by another of its size and modification time", [](const fs::path& guide, const fs::path&) {
         const fs::path picture = guide / "pics" / "a.jpg";
         const fs::path other = guide.parent_path() / "other.jpg";
         WriteWhole(other, ReadWhole(picture));
         RewriteKeepingSizeAndTime(other);
         fs::last_write_time(other, fs::last_write_time(picture));
         fs::rename(other, picture);
     }},
    {"a picture made unreadable", [](const fs::path& guide, const fs::path&) {
         fs::permissions(guide / "pics" / "a.jpg", fs::perms::owner_read, fs::perm_options::remove);
     }},
    {"the manifest touched", [](const fs::path& guide, const fs::path&) { Touch(guide / "files.txt"); }},
    {"a file in a new folder", [](const fs::path& guide, const fs::path&) {
         WriteWhole(guide / "new" / "index.htm", ShiftJisPage("new"));
     }},
    {"an empty folder added", [](const fs::path& guide, const fs::path&) { fs::create_directory(guide / "empty"); }},
    {"an empty folder inside a folder", [](const fs::path& guide, const fs::path&) {
         fs::create_directory(guide / "pics" / "deeper");
     }},
    {"the tool rebuilt", [](const fs::path&, const fs::path& tool) { Touch(tool); }},
    {"the tool rebuilt at its size and time", [](const fs::path&, const fs::path& tool) {
         RewriteKeepingSizeAndTime(tool);
     }},
};

// Every change, with the files taken as settled (known by their metadata alone; the test then lets the file
// system's clock tick before changing anything, as minutes between an author's edits do) and as just written (still
// in their tick, known by their bytes too, so that a change within the same tick is seen).
TEST(FolderFingerprint, SameForAnUntouchedFolderAndChangedByEveryEdit)
{
    for (const bool settled : {true, false}) {
        const Clock::time_point settledBefore = settled ? Clock::time_point::max() : Clock::time_point::min();
        for (const ChangeCase& c : kChanges) {
            const std::string what = std::string(c.what) + (settled ? ", settled" : ", just written");
            const fs::path root = FreshFolder("folder_fingerprint");
            const fs::path guide = root / "guide";
            const fs::path tool = root / "payload_rc";
            WriteSoundGuide(guide);
            WriteWhole(tool, "the tool");
            const std::string before = FolderFingerprint(guide, tool, settledBefore);
            if (settled)
                WaitForTheNextTick(root, root.parent_path() / "folder_fingerprint.tick");
            if (c.change)
                c.change(guide, tool);
            const std::string after = FolderFingerprint(guide, tool, settledBefore);
            if (c.change)
                EXPECT_NE(after, before) << what;
            else
                EXPECT_EQ(after, before) << what;
        }
    }
}

// A file still in its tick is known by its bytes: rewritten within that tick, all its metadata may be as before
// (here the clock is held back by taking every file as just written, and the fixture's own change is undone).
TEST(FolderFingerprint, AFileStillInItsTickIsKnownByItsBytes)
{
    const fs::path root = FreshFolder("folder_fingerprint_tick");
    WriteSoundGuide(root / "guide");
    WriteWhole(root / "tool", "the tool");
    const fs::path page = root / "guide" / "index.htm";
    const std::string bytes = ReadWhole(page);
    const std::string settled = FolderFingerprint(root / "guide", root / "tool", Clock::time_point::max());
    const std::string justWritten = FolderFingerprint(root / "guide", root / "tool", Clock::time_point::min());
    EXPECT_NE(settled, justWritten);
    EXPECT_FALSE(FingerprintReadBytes(settled));
    EXPECT_TRUE(FingerprintReadBytes(justWritten));
    const auto lineOf = [](const std::string& text) {
        const std::size_t at = text.find("f index.htm ");
        return text.substr(at, text.find('\n', at) - at);
    };
    // The hash is the line's eighth field, after kind, path, size, the two times, inode and mode.
    const auto hashOf = [](const std::string& line) {
        std::size_t at = 0;
        for (int field = 0; field < 7; ++field)
            at = line.find(' ', at) + 1;
        return line.substr(at);
    };
    ASSERT_FALSE(hashOf(lineOf(justWritten)).empty());
    // One bit changed at the same size: the hash, not only the times, tells it.
    std::string other = bytes;
    other.back() ^= 1;
    WriteWhole(page, other);
    const std::string changed = FolderFingerprint(root / "guide", root / "tool", Clock::time_point::min());
    EXPECT_NE(hashOf(lineOf(changed)), hashOf(lineOf(justWritten)));
    WriteWhole(page, bytes);
    // The same bytes again: the hash is as before, only the metadata tell it was written.
    const std::string again = FolderFingerprint(root / "guide", root / "tool", Clock::time_point::min());
    EXPECT_EQ(hashOf(lineOf(again)), hashOf(lineOf(justWritten)));
    EXPECT_NE(hashOf(lineOf(again)), hashOf(lineOf(changed)));
}

// The file systems whose change time is not this machine's record of each write: there every file is known by its
// bytes, whenever it was written.
TEST(FolderFingerprint, ChangeTimesOfFatAndNetworkFileSystemsAreNotTrusted)
{
    const std::vector<std::pair<long, bool>> cases{
        {0xEF53, true},        // ext4
        {0x01021994, true},    // tmpfs
        {0x58465342, true},    // xfs
        {0x9123683E, true},    // btrfs
        {0x4d44, false},       // FAT
        {0x2011BAB0, false},   // exFAT
        {0x65735546, false},   // NTFS through FUSE
        {0x6969, false},       // NFS
        {0x517B, false},       // SMB
        {static_cast<long>(0xFF534D42), false},  // CIFS
        {static_cast<long>(0xFE534D42), false},  // SMB2
        {0x01021997, false},   // 9p
    };
    for (const auto& [type, trusted] : cases)
        EXPECT_EQ(ChangeTimeTrustworthy(type), trusted) << std::hex << type;
}

TEST(FolderFingerprint, AFolderThatCannotBeWalkedThrows)
{
    const fs::path root = FreshFolder("folder_fingerprint_missing");
    WriteWhole(root / "tool", "the tool");
    EXPECT_THROW(FolderFingerprint(root / "no-such-guide", root / "tool"), fs::filesystem_error);
    WriteSoundGuide(root / "guide");
    EXPECT_THROW(FolderFingerprint(root / "guide", root / "no-such-tool"), fs::filesystem_error);
}

}  // namespace
