// The program's image around a guide and the limits the tools hold it to: the size measured from the layout the
// resource object is written with, the verdict on each side of both limits, and what script/manifest and the build
// say and do about it, shown on small guides with small limits and on gigabyte figures without writing them.
#include "tools/guide/program_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/native/guide_fixture.h"
#include "tools/guide/manifest_command.h"
#include "tools/guide/payload_check.h"
#include "tools/guide/resource_object.h"

namespace fs = std::filesystem;

namespace {

std::uint32_t U32At(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return value;
}

// The image of the guide in folder as the tools measure it, from its manifest and its files' sizes.
std::uint64_t ImageOf(const fs::path& folder)
{
    return ProgramImageSize(GuideItemSizes(ReadWhole(folder / "files.txt"), [&](const std::string& subfolder,
                                                                                const std::string& name) {
        return std::optional<std::uint64_t>(fs::file_size(folder / subfolder / name));
    }));
}

// A guide of count pictures of size bytes each, and its manifest, as sizes only.
std::vector<RcdataItemSize> PicturesOf(std::size_t count, std::uint64_t size)
{
    std::vector<RcdataItemSize> items{{5, 30'000}};  // FILES, the manifest
    for (std::size_t i = 0; i < count; ++i)
        items.push_back({14, size});  // S01_P0001 and the like
    return items;
}

}  // namespace

TEST(ProgramImage, TheSectionSizeIsTheOneTheObjectIsWrittenWith)
{
    const std::vector<std::vector<RcdataItem>> guides{
        {{"FILES", "x"}},
        {{"FILES", std::string(7, 'm')}, {"INDEX", std::string(8, 'p')}, {"PICS_A", std::string(9, 'j')}},
        {{"A", ""}, {"LONGER_NAME_OF_AN_ITEM", std::string(4097, 'g')}, {"B_2", std::string(65536, 'h')}},
    };
    for (const std::vector<RcdataItem>& items : guides) {
        std::vector<RcdataItemSize> sizes;
        for (const RcdataItem& item : items)
            sizes.push_back({item.name.size(), item.bytes.size()});
        const std::string object = RcdataObject(CoffMachine::I386, 0x411, items);
        EXPECT_EQ(RcdataSectionSize(sizes), U32At(object, 20 + 16)) << items.size() << " items";
        EXPECT_EQ(ProgramImageSize(sizes), U32At(object, 20 + 16) + kProgramOwnImageBytes);
    }
}

TEST(ProgramImage, VerdictOnEachSideOfBothLimits)
{
    const ImageSizeLimits limits{1'000, 2'000};
    const std::string head = "payload: the guide makes the program's image ";
    struct Case {
        std::uint64_t image;
        ImageSizeVerdict::Kind kind;
        std::string message;
    };
    const std::vector<Case> cases{
        {0, ImageSizeVerdict::Kind::Fine, ""},
        {1'000, ImageSizeVerdict::Kind::Fine, ""},
        {1'001, ImageSizeVerdict::Kind::Warning,
         head + "1,001 bytes, more than 1,000: Windows may find no room for it beside its own DLLs, and the program "
                "would not start there"},
        {2'000, ImageSizeVerdict::Kind::Warning,
         head + "2,000 bytes, more than 1,000: Windows may find no room for it beside its own DLLs, and the program "
                "would not start there"},
        {2'001, ImageSizeVerdict::Kind::Refused,
         head + "2,001 bytes, more than 2,000, the most the 32-bit program is known to start and install with: take "
                "out or shrink files worth 1 bytes"},
        {5'123'456, ImageSizeVerdict::Kind::Refused,
         head + "5,123,456 bytes, more than 2,000, the most the 32-bit program is known to start and install with: "
                "take out or shrink files worth 5,121,456 bytes"},
    };
    for (const Case& c : cases) {
        const ImageSizeVerdict verdict = JudgeImageSize(c.image, "payload", limits);
        EXPECT_EQ(verdict.kind, c.kind) << c.image;
        EXPECT_EQ(verdict.message, c.message) << c.image;
    }
}

// The program's own limits over guides of gigabytes, by their sizes alone: 600 pictures as in the guides measured
// under Wine.
TEST(ProgramImage, TheProgramsLimitsOverGuidesOfGigabytes)
{
    struct Case {
        std::uint64_t pictureBytes;
        ImageSizeVerdict::Kind kind;
    };
    const std::vector<Case> cases{
        {20'000, ImageSizeVerdict::Kind::Fine},             // 12 MB, the size of today's guide
        {2'490'000, ImageSizeVerdict::Kind::Fine},          // 1.494 GB
        {2'510'000, ImageSizeVerdict::Kind::Warning},       // 1.506 GB
        {3'160'000, ImageSizeVerdict::Kind::Warning},       // 1.896 GB
        {3'170'000, ImageSizeVerdict::Kind::Refused},       // 1.902 GB
        {3'250'000, ImageSizeVerdict::Kind::Refused},       // 1.95 GB: started and installed, but without the margin
        {3'466'666, ImageSizeVerdict::Kind::Refused},       // 2.08 GB: the window came up blank under Wine 8
        {4'000'000'000, ImageSizeVerdict::Kind::Refused},   // beyond what a PE image may hold
    };
    for (const Case& c : cases) {
        const std::uint64_t image = ProgramImageSize(PicturesOf(600, c.pictureBytes));
        EXPECT_GT(image, 600 * c.pictureBytes + kProgramOwnImageBytes);
        EXPECT_EQ(JudgeImageSize(image, "payload").kind, c.kind) << c.pictureBytes << " bytes a picture";
    }
    EXPECT_LT(kImageSizeLimits.warnAbove, kImageSizeLimits.refuseAbove);
}

TEST(ProgramImage, ScriptManifestWarnsAboveTheLowerLimitAndRefusesAboveTheUpper)
{
    const fs::path root = FreshFolder("image_manifest");
    const fs::path guide = root / "guide";
    WriteSoundGuide(guide);
    const std::string before = ReadWhole(guide / "files.txt");
    const std::uint64_t image = ImageOf(guide);
    const std::string folder = guide.string();
    const std::string notes =
        "warning: " + folder + "/_notes.htm: embedded in the program, readable by anyone who has it, not installed\n";
    const std::string head = folder + ": the guide makes the program's image " + WithThousands(image) + " bytes, ";

    std::ostringstream out, err;
    EXPECT_EQ(RunManifestCommand({folder}, out, err, {image, image + 1}), 0);
    EXPECT_EQ(err.str(), notes) << "at the warning's figure itself, nothing is said";

    out.str(""), err.str("");
    EXPECT_EQ(RunManifestCommand({folder}, out, err, {image - 1, image}), 0);
    EXPECT_EQ(err.str(), notes + "warning: " + head + "more than " + WithThousands(image - 1) +
                             ": Windows may find no room for it beside its own DLLs, and the program would not start "
                             "there\n");
    EXPECT_EQ(out.str(), "manifest: " + folder + "/files.txt agrees with the folder: 6 lines, 4 files installed\n");

    fs::remove(guide / "files.txt");
    out.str(""), err.str("");
    EXPECT_EQ(RunManifestCommand({folder}, out, err, {image - 3, image - 2}), 1);
    EXPECT_EQ(err.str(), notes + "refused: " + head + "more than " + WithThousands(image - 2) +
                             ", the most the 32-bit program is known to start and install with: take out or shrink "
                             "files worth 2 bytes\nmanifest: nothing written: 1 refused, 0 faults\n");
    EXPECT_FALSE(fs::exists(guide / "files.txt")) << "a refused guide gets no manifest";
    WriteWhole(guide / "files.txt", before);
}

TEST(ProgramImage, TheBuildWarnsAboveTheLowerLimitAndRefusesAboveTheUpper)
{
    const fs::path root = FreshFolder("image_build");
    const fs::path guide = root / "payload";
    WriteSoundGuide(guide);
    const std::uint64_t image = ImageOf(guide);
    const std::string notes = "warning: " + guide.string() +
                              "/_notes.htm: embedded in the program, readable by anyone who has it, not installed\n";
    const std::string head = "payload: the guide makes the program's image " + WithThousands(image) + " bytes, ";
    const fs::path object = root / "payload.res.obj";

    std::ostringstream said;
    EXPECT_EQ(CheckPayloadAndWriteObject(guide, CoffMachine::I386, object, said, {image - 1, image}), 0);
    EXPECT_EQ(said.str(), notes + "warning: " + head + "more than " + WithThousands(image - 1) +
                              ": Windows may find no room for it beside its own DLLs, and the program would not "
                              "start there\n");
    ASSERT_TRUE(fs::exists(object));
    // The measure is the image's: the section the object holds, and the program's own part.
    EXPECT_EQ(image, U32At(ReadWhole(object), 20 + 16) + kProgramOwnImageBytes);

    std::ostringstream refused;
    EXPECT_EQ(CheckPayloadAndWriteObject(guide, CoffMachine::I386, object, refused, {image - 2, image - 1}), 1);
    EXPECT_EQ(refused.str(), notes + head + "more than " + WithThousands(image - 1) +
                                 ", the most the 32-bit program is known to start and install with: take out or "
                                 "shrink files worth 1 bytes\n");
    EXPECT_FALSE(fs::exists(object)) << "a refused guide leaves no object to link";
}
