// WinFileSystem on the prefix's disk: probes, one-level folders, whole-file writes and their error texts.
#include "platform/win/file_system_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/app_error.h"
#include "tests/harness/test_folder.h"

namespace {

// Drives WinFileSystem through its own calls and then checks the disk by separate helpers,
// AttributesOf, ReadWholeFile and FindFirstFileW, which are not handed the object under test.
// Content goes in through AsBytes, and WriteError turns a thrown AppError into a string so that a
// test can compare the exact message. The tests up to the Unicode names share the FileSystemTest
// fixture and its TestFolder. The FullDisk tests work instead on a small disk named by an
// environment variable, and fail in SetUp when it is not set.
std::span<const std::byte> AsBytes(const std::string& text)
{
    // The span only views the string's bytes and must not outlive it. A temporary, as in
    // AsBytes("x"), lasts until the full expression ends, which covers the call it is passed to.
    return std::as_bytes(std::span<const char>(text.data(), text.size()));
}

// The size is also the seed, so a given size yields the same bytes in every run and a failure can
// be repeated.
std::string RandomBytes(std::size_t size)
{
    std::mt19937 generator(static_cast<unsigned>(size));
    std::string bytes(size, '\0');
    // Each draw has 32 bits and the cast keeps the low 8, so NUL and line-end bytes turn up in
    // longer content; a write that stopped at NUL or translated line ends would be noticed.
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

// The AppError text of a write, or "" when it succeeded.
std::string WriteError(WinFileSystem& files, const std::string& path, const std::string& content)
{
    // Only AppError becomes text; an exception of another type passes through and fails the test
    // by itself.
    try {
        files.WriteNewFile(path, AsBytes(content));
    } catch (const AppError& error) {
        return error.what();
    }
    return "";
}

class FileSystemTest : public testing::Test {
protected:
    WinFileSystem files;
    TestFolder folder{"files"};
};

TEST_F(FileSystemTest, ProbesTellFilesFromFolders)
{
    const std::string file = folder / "index.htm";
    const std::string sub = folder / "story11";
    files.WriteNewFile(file, AsBytes("x"));
    // Made with the Windows call, so that this test of the probes does not depend on CreateDir.
    ASSERT_TRUE(CreateDirectoryW(Widen(sub).c_str(), nullptr));

    EXPECT_TRUE(files.FileExists(file));
    EXPECT_FALSE(files.DirectoryExists(file));
    EXPECT_FALSE(files.FileExists(sub));
    EXPECT_TRUE(files.DirectoryExists(sub));
    // Folder paths are also passed with a trailing backslash, so the probe has to accept both
    // forms.
    EXPECT_TRUE(files.DirectoryExists(sub + "\\"));
    EXPECT_FALSE(files.FileExists(folder / "missing.htm"));
    EXPECT_FALSE(files.DirectoryExists(folder / "missing"));
    // Here the parent is missing too, which Windows reports with a different error than a missing
    // file; the answer must still be a plain false.
    EXPECT_FALSE(files.FileExists(folder / "missing\\index.htm"));
}

TEST_F(FileSystemTest, CreateDirMakesOneLevelOnly)
{
    EXPECT_TRUE(files.CreateDir(folder / "a"));
    EXPECT_NE(AttributesOf(folder / "a") & FILE_ATTRIBUTE_DIRECTORY, 0u);
    // The parent "a" exists from the step above, so this is again one level, now with a trailing
    // backslash.
    EXPECT_TRUE(files.CreateDir(folder / "a\\b\\"));
    EXPECT_TRUE(files.DirectoryExists(folder / "a\\b"));

    EXPECT_FALSE(files.CreateDir(folder / "x\\y"));
    // The failed call must not leave the parent "x" behind as a half-made path.
    EXPECT_EQ(AttributesOf(folder / "x"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(AttributesOf(folder / "x\\y"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileSystemTest, CreateDirFailsWhenTheNameIsTaken)
{
    ASSERT_TRUE(files.CreateDir(folder / "a"));
    // False also means "already there", so a caller cannot read it as proof that the folder is
    // absent.
    EXPECT_FALSE(files.CreateDir(folder / "a"));
    files.WriteNewFile(folder / "f", AsBytes("x"));
    EXPECT_FALSE(files.CreateDir(folder / "f"));
    EXPECT_TRUE(files.FileExists(folder / "f"));
}

// The name becomes the suffix of the generated test's name, so it must be unique and hold only
// letters, digits or underscores.
struct WriteCase {
    const char* name;
    std::size_t size;
};

// Failures name the case, not its bytes.
void PrintTo(const WriteCase& c, std::ostream* out)
{
    *out << c.name;
}

class WriteTest : public FileSystemTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(WriteTest, WritesExactlyTheBytes)
{
    const std::string content = RandomBytes(GetParam().size);
    const std::string path = folder / "out.bin";
    files.WriteNewFile(path, AsBytes(content));
    EXPECT_EQ(ReadWholeFile(path), content);
}

// 70001 is just over 64 KiB and no round number: a writer working in 65536-byte pieces would have
// 4465 bytes left for its last one. 4u << 20 is 4194304 bytes.
INSTANTIATE_TEST_SUITE_P(Sizes, WriteTest,
    testing::Values(WriteCase{"Empty", 0}, WriteCase{"OneByte", 1}, WriteCase{"Picture", 70001},
        WriteCase{"FourMegabytes", 4u << 20}),
    [](const auto& info) { return info.param.name; });

TEST_F(FileSystemTest, WriteReplacesAnExistingFile)
{
    const std::string path = folder / "index.htm";
    files.WriteNewFile(path, AsBytes(std::string(1000, 'a')));
    // 5 bytes over 1000: if the old file were not cut to length, 995 letters "a" would follow
    // "short".
    files.WriteNewFile(path, AsBytes("short"));
    EXPECT_EQ(ReadWholeFile(path), "short");
    // Empty content must still empty the file, not be skipped as nothing to do.
    files.WriteNewFile(path, AsBytes(""));
    EXPECT_EQ(ReadWholeFile(path), "");
}

TEST_F(FileSystemTest, WriteLeavesFileAttributesNormal)
{
    const std::string path = folder / "index.htm";
    files.WriteNewFile(path, AsBytes("x"));
    const DWORD attributes = AttributesOf(path);
    // Only these three bits are checked; others, such as the archive bit, may be set.
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0u);
}

TEST_F(FileSystemTest, FolderInTheWayRaisesTheCreationError)
{
    const std::string path = folder / "index.htm";
    ASSERT_TRUE(CreateDirectoryW(Widen(path).c_str(), nullptr));
    EXPECT_EQ(WriteError(files, path, "x"), "ファイル " + path + " を作成できません");
    // The folder in the way must survive the failed write.
    EXPECT_NE(AttributesOf(path) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST_F(FileSystemTest, MissingParentRaisesTheCreationError)
{
    const std::string path = folder / "story11\\index2.htm";
    EXPECT_EQ(WriteError(files, path, "x"), "ファイル " + path + " を作成できません");
    // A write does not make missing parents; creating them is left to CreateDir.
    EXPECT_EQ(AttributesOf(folder / "story11"), INVALID_FILE_ATTRIBUTES);
}

// A folder path itself, as a manifest line without a space produces it.
TEST_F(FileSystemTest, FolderPathAsFileRaisesTheCreationError)
{
    const std::string path = folder.Path() + "\\";
    EXPECT_EQ(WriteError(files, path, "x"), "ファイル " + path + " を作成できません");
}

// Linux's /dev/full takes the open and refuses every write, as a full disk does.
TEST_F(FileSystemTest, FullDiskRaisesTheWriteError)
{
    // Wine maps Z: to the Linux root by default. Since the open succeeds, the error is the one for
    // writing, whose text carries no path.
    EXPECT_EQ(WriteError(files, "Z:\\dev\\full", "content"), "ストリームへの書き込みエラー");
}

struct NameCase {
    const char* name;
    std::string folder;
    std::string file;
};

// Failures name the case, not its bytes.
void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.name;
}

class UnicodeNameTest : public FileSystemTest, public testing::WithParamInterface<NameCase> {};

// Names must reach the disk as they are, whatever the ANSI code page: read them back through FindFirstFileW.
TEST_P(UnicodeNameTest, FoldersAndFilesKeepTheirNames)
{
    const NameCase& c = GetParam();
    const std::string sub = folder / c.folder;
    const std::string path = sub + "\\" + c.file;
    ASSERT_TRUE(files.CreateDir(sub));
    EXPECT_TRUE(files.DirectoryExists(sub));
    files.WriteNewFile(path, AsBytes("page"));
    EXPECT_TRUE(files.FileExists(path));
    EXPECT_EQ(ReadWholeFile(path), "page");

    WIN32_FIND_DATAW found = {};
    // The folder was made by this test and holds one file, so the first match is the file just
    // written.
    const HANDLE search = FindFirstFileW(Widen(sub + "\\*.htm").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_EQ(Narrow(found.cFileName), c.file);
}

// The second case mixes Greek, ß and an emoji, which takes a surrogate pair in UTF-16, so a
// conversion that handled only single units would spoil it.
INSTANTIATE_TEST_SUITE_P(Names, UnicodeNameTest,
    testing::Values(NameCase{"Japanese", "正規版", "目次.htm"}, NameCase{"OutsideCodePage932", "Ωμέγα😀", "😀ß.htm"},
        NameCase{"WithSpaces", "my guide", "start page.htm"}),
    [](const auto& info) { return info.param.name; });

// The small file system of the full-disk tests, with a trailing backslash; these tests run only through ctest,
// whose fixture mounts it.
std::string SmallDisk()
{
    const char* folder = std::getenv("TAVELOR_BENCH_SMALL_DISK");
    // Unset and empty both give "", which SetUp rejects; otherwise a lone backslash would point at
    // the root of the current drive.
    return folder != nullptr && *folder != '\0' ? std::string(folder) + "\\" : std::string();
}

// Each test starts from an empty small disk and leaves it so.
class FullDisk : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_FALSE(disk.empty()) << "TAVELOR_BENCH_SMALL_DISK is not set: run these through ctest (wine_full_disk)";
        // Clears what a run that ended before TearDown may have left; remove_all takes a missing
        // path as nothing to remove.
        std::filesystem::remove_all(std::filesystem::path(Widen(disk + "guide")));
        ASSERT_TRUE(CreateDirectoryW(Widen(disk + "guide").c_str(), nullptr));
    }
    void TearDown() override { std::filesystem::remove_all(std::filesystem::path(Widen(disk + "guide"))); }

    const std::string disk = SmallDisk();
    WinFileSystem files;
};

TEST_F(FullDisk, FailedWriteLeavesNoFileCutShort)
{
    const std::string path = disk + "guide\\m426.jpg";
    // Twice the whole disk: the write fails part way.
    EXPECT_EQ(WriteError(files, path, RandomBytes(2 << 20)), "ストリームへの書き込みエラー");
    // The bytes that did fit are removed with the file, so a cut picture cannot pass for a whole
    // one.
    EXPECT_EQ(AttributesOf(path), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FullDisk, FailedReplacementLeavesNeitherTheOldFileNorACutOne)
{
    const std::string path = disk + "guide\\index.htm";
    // The first write must succeed, or the absence checked at the end would prove nothing about
    // replacing.
    ASSERT_EQ(WriteError(files, path, "<html>whole</html>"), "");
    EXPECT_EQ(WriteError(files, path, RandomBytes(2 << 20)), "ストリームへの書き込みエラー");
    // The old page is not kept when its replacement fails: the name is simply gone.
    EXPECT_EQ(AttributesOf(path), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FullDisk, SpaceOfTheRemovedFileIsFreeAgain)
{
    // 768 << 10 is 786432 bytes, three quarters of the 1 MiB disk.
    const std::string big = RandomBytes(768 << 10);
    EXPECT_EQ(WriteError(files, disk + "guide\\first.gif", RandomBytes(2 << 20)), "ストリームへの書き込みエラー");
    // Three quarters of the disk fit only if the cut file's blocks were given back.
    ASSERT_EQ(WriteError(files, disk + "guide\\second.gif", big), "");
    EXPECT_EQ(ReadWholeFile(disk + "guide\\second.gif"), big);
}

}  // namespace
