// The guide's resource object as the build's step writes it, from the files a piece at a time: the bytes the object
// writer makes of the files read whole, and on failure the object there before left as it was.
#include "tools/guide/guide_object.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "installer/manifest.h"
#include "platform/payload_checksums.h"
#include "tests/native/guide_fixture.h"
#include "tools/guide/guide_checksums.h"

namespace fs = std::filesystem;

namespace {

TEST(GuideObject, TheBytesOfTheFilesReadWhole)
{
    const fs::path root = FreshFolder("guide_object");
    WriteSoundGuide(root / "guide");
    WriteWhole(root / "guide" / "pics" / "a.jpg", kJpegBytes + std::string(2 * 1024 * 1024 + 3, 'p'));
    const std::string manifest = ReadWhole(root / "guide" / "files.txt");
    std::vector<RcdataItem> items;
    std::string table;
    for (const std::string& line : SplitManifestLines(manifest)) {
        const ManifestEntry entry = ParseManifestLine(line);
        items.push_back({entry.ItemName, ReadWhole(root / "guide" / entry.Subfolder / entry.FileName)});
        // The table's line for the item, its checksum worked out here by zlib's own call.
        char line_[64];
        std::snprintf(line_, sizeof line_, "%s %08lX\r\n", entry.ItemName.c_str(),
                      crc32(0, reinterpret_cast<const Bytef*>(items.back().bytes.data()),
                            static_cast<uInt>(items.back().bytes.size())));
        table += line_;
    }
    ASSERT_EQ(items.size(), 6u);
    items.push_back({"FILES.CRC32", table});
    for (const CoffMachine machine : {CoffMachine::I386, CoffMachine::X86_64}) {
        WriteGuideObject(root / "guide", manifest, machine, root / "payload.res.obj");
        EXPECT_EQ(ReadWhole(root / "payload.res.obj"), RcdataObject(machine, kGuideLanguage, items));
    }
    EXPECT_FALSE(fs::exists(root / "payload.res.obj.partial"));
}

// The object's table: one line per manifest line, in the manifest's order, read back with the program's own reader.
TEST(GuideObject, CarriesTheTableOfEveryItemsChecksum)
{
    const fs::path root = FreshFolder("guide_object_table");
    WriteSoundGuide(root / "guide");
    WriteWhole(root / "guide" / "pics" / "b.gif", "");  // an empty file has a checksum too: 0
    WriteManifestOf(root / "guide");
    const std::string manifest = ReadWhole(root / "guide" / "files.txt");
    WriteGuideObject(root / "guide", manifest, CoffMachine::X86_64, root / "payload.res.obj");
    const std::string object = ReadWhole(root / "payload.res.obj");
    const std::string table = ChecksumTableText(GuideFileChecksums(root / "guide", manifest));
    ASSERT_NE(object.find(table), std::string::npos);
    const auto read = ReadChecksumTable(table);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), SplitManifestLines(manifest).size());
    EXPECT_EQ(read->at("FILES"), PayloadChecksum(std::as_bytes(std::span(manifest))));
    EXPECT_EQ(read->at("PICS_B"), 0u);
    EXPECT_EQ(table.substr(0, 16), "FILES " + table.substr(6, 8) + "\r\n") << "the manifest's own line comes first";
}

// A file the manifest lists but the folder lacks: the write fails before anything is written, and the earlier
// object stays.
TEST(GuideObject, AMissingFileLeavesTheEarlierObject)
{
    const fs::path root = FreshFolder("guide_object_missing");
    WriteSoundGuide(root / "guide");
    WriteWhole(root / "payload.res.obj", "the earlier object");
    const std::string manifest = ReadWhole(root / "guide" / "files.txt");
    fs::remove(root / "guide" / "pics" / "b.gif");
    EXPECT_THROW(WriteGuideObject(root / "guide", manifest, CoffMachine::I386, root / "payload.res.obj"),
                 fs::filesystem_error);
    EXPECT_EQ(ReadWhole(root / "payload.res.obj"), "the earlier object");
}

// A file that fails halfway through the object (it grows past the size it was laid out with: a file of /proc,
// whose size is 0 and whose bytes are not): the half-written object has been made beside the earlier one by then,
// and is removed, the earlier object left in place.
TEST(GuideObject, AFailedWriteRemovesTheHalfWrittenObject)
{
    const fs::path root = FreshFolder("guide_object_failed");
    WriteSoundGuide(root / "guide");
    WriteWhole(root / "payload.res.obj", "the earlier object");
    const std::string manifest = ReadWhole(root / "guide" / "files.txt");
    fs::remove(root / "guide" / "pics" / "b.gif");
    fs::create_symlink("/proc/self/status", root / "guide" / "pics" / "b.gif");
    ASSERT_EQ(fs::file_size(root / "guide" / "pics" / "b.gif"), 0u);
    try {
        WriteGuideObject(root / "guide", manifest, CoffMachine::I386, root / "payload.res.obj");
        ADD_FAILURE() << "a file that outgrew its size was written into the object";
    } catch (const fs::filesystem_error& unexpected) {
        ADD_FAILURE() << "failed before writing: " << unexpected.what();
    } catch (const std::runtime_error& outgrown) {
        EXPECT_NE(std::string(outgrown.what()).find("more than the 0 bytes"), std::string::npos) << outgrown.what();
    }
    EXPECT_EQ(ReadWhole(root / "payload.res.obj"), "the earlier object");
    EXPECT_FALSE(fs::exists(root / "payload.res.obj.partial"));
}

}  // namespace
