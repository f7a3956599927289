// WinPayload over the built program: every item of payload/files.txt carries its file's exact bytes, in place,
// whatever guide payload/ holds.
#include "platform/win/payload_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "installer/manifest.h"
#include "platform/app_error.h"
#include "tests/harness/test_folder.h"
#include "tests/harness/whole_file.h"

// Both are Linux paths given by the build; the program is the 64-bit Tavelor2.exe.
#ifndef PROGRAM_EXE
#define PROGRAM_EXE ""
#endif

namespace {

std::string AsText(std::span<const std::byte> bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string MissingItemError(Payload& payload, const std::string& name)
{
    try {
        payload.OpenPayloadItem(name);
    } catch (const AppError& error) {
        return error.what();
    }
    return "";
}

// The program's resources without running it.
class BuiltProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_STRNE(PROGRAM_EXE, "") << "the build must name the program (PROGRAM_EXE)";
        program.reset(LoadLibraryExW(Widen(WinePathOf(PROGRAM_EXE)).c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        ASSERT_TRUE(program) << "cannot load " << PROGRAM_EXE << " as data, error " << GetLastError();
        const auto manifest = ReadWholeFile(WinePathOf(PAYLOAD_DIR "/files.txt"));
        ASSERT_TRUE(manifest) << "no " PAYLOAD_DIR "/files.txt";
        manifestText = *manifest;
    }

    UniqueModule program;
    std::string manifestText;
};

TEST_F(BuiltProgramTest, EveryItemEqualsItsFile)
{
    WinPayload payload(program.get());
    const std::vector<std::string> lines = SplitManifestLines(manifestText);
    // Every line of the file, counted by its CR LF ends rather than by the program's own reading of it.
    EXPECT_EQ(lines.size(), CrLfLineCount(manifestText));
    std::set<std::string> names;
    for (const std::string& line : lines) {
        const ManifestEntry entry = ParseManifestLine(line);
        names.insert(entry.ItemName);
        std::string path = PAYLOAD_DIR "/";
        if (!entry.Subfolder.empty())
            path += entry.Subfolder + "/";
        path += entry.FileName;
        const auto file = ReadWholeFile(WinePathOf(path));
        ASSERT_TRUE(file) << "no file " << path << " for line " << line;
        std::string item;
        ASSERT_NO_THROW(item = AsText(payload.OpenPayloadItem(entry.ItemName))) << line;
        // Not EXPECT_EQ on the contents: a mismatch of a picture would print megabytes.
        EXPECT_EQ(item.size(), file->size()) << line;
        EXPECT_TRUE(item == *file) << "bytes differ for " << line;
    }
    EXPECT_EQ(names.size(), lines.size()) << "an item name repeats";
}

TEST_F(BuiltProgramTest, ManifestItemIsFilesTxtUnchanged)
{
    WinPayload payload(program.get());
    const std::string item = AsText(payload.OpenPayloadItem("FILES"));
    EXPECT_TRUE(item == manifestText) << "FILES differs from files.txt";
    EXPECT_EQ(LoadManifest(payload), SplitManifestLines(manifestText));
}

// The bytes are the module's own mapped image, not a copy.
TEST_F(BuiltProgramTest, ItemsAreReadInPlace)
{
    WinPayload payload(program.get());
    const auto first = payload.OpenPayloadItem("INDEX");
    const auto again = payload.OpenPayloadItem("INDEX");
    EXPECT_EQ(first.data(), again.data());
    MEMORY_BASIC_INFORMATION region = {};
    ASSERT_NE(VirtualQuery(first.data(), &region, sizeof region), 0u);
    EXPECT_NE(region.Type, static_cast<DWORD>(MEM_PRIVATE)) << "the item was copied to private memory";
    // The module handle of a data file carries flag bits in its lowest bits; the allocation starts at the image.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(region.AllocationBase),
              reinterpret_cast<std::uintptr_t>(program.get()) & ~std::uintptr_t{3});
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found)
{
    reinterpret_cast<std::vector<WORD>*>(found)->push_back(language);
    return TRUE;
}

// Each item once, in Japanese (1041), as the resource script asks.
TEST_F(BuiltProgramTest, ItemsAreJapaneseRcdata)
{
    for (const std::string& line : SplitManifestLines(manifestText)) {
        const std::string name = ParseManifestLine(line).ItemName;
        std::vector<WORD> languages;
        EnumResourceLanguagesW(program.get(), RT_RCDATA, Widen(name).c_str(), CollectLanguage,
                               reinterpret_cast<LONG_PTR>(&languages));
        EXPECT_EQ(languages, std::vector<WORD>{0x411}) << name;
    }
}

TEST_F(BuiltProgramTest, MissingItemRaisesTheLookupError)
{
    WinPayload payload(program.get());
    EXPECT_EQ(MissingItemError(payload, "NOSUCHITEM"), "NOSUCHITEM リソースが見つかりません");
    EXPECT_EQ(MissingItemError(payload, "FILES2"), "FILES2 リソースが見つかりません");
}

// The default reader looks in the running executable, which here carries no payload.
TEST(OwnModulePayload, MissingItemRaisesTheLookupError)
{
    WinPayload payload;
    EXPECT_EQ(MissingItemError(payload, "FILES"), "FILES リソースが見つかりません");
    EXPECT_EQ(MissingItemError(payload, "ATTACK_ATT01"), "ATTACK_ATT01 リソースが見つかりません");
}

}  // namespace
