// The stand-in guide's own figures (stand-in-guide/make_guide.py): 549 installed files in 551 lines, every section
// reached from the start page, the one shipped item name that the naming rule does not give. Another guide need not
// share them, so each test first makes sure that payload/ holds the stand-in guide, and is skipped, saying so, when
// it does not; what every guide must keep is payload_guide_test.cpp's.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "installer/manifest.h"
#include "tests/native/guide_fixture.h"
#include "tools/guide/guide_check.h"
#include "tools/guide/guide_folder.h"
#include "tools/guide/manifest_make.h"

namespace fs = std::filesystem;

namespace {

// The stand-in guide is known by its manifest, which names every file: the 64-bit FNV-1a hash of files.txt as
// committed. A new stand-in guide with other files has another; its figures below change with it.
constexpr std::uint64_t kStandInManifest = 0x935d6d33b8e78614;

std::uint64_t Fingerprint(const std::string& bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
    return hash;
}

std::string Hex(std::uint64_t value)
{
    char text[19];
    std::snprintf(text, sizeof text, "%#llx", static_cast<unsigned long long>(value));
    return text;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

class StandInGuide : public testing::Test {
protected:
    void SetUp() override
    {
        manifest_ = ReadWhole(fs::path(PAYLOAD_DIR) / "files.txt");
        if (const std::uint64_t found = Fingerprint(manifest_); found != kStandInManifest)
            GTEST_SKIP() << "payload/ holds another guide than the stand-in guide (its manifest's fingerprint is "
                         << Hex(found) << ", the stand-in guide's " << Hex(kStandInManifest)
                         << "): these are the stand-in guide's own figures";
        installed_ = InstalledGuidePaths(manifest_);
    }

    std::string manifest_;
    std::vector<std::string> installed_;
};

TEST_F(StandInGuide, AFullSetupWrites549FilesOf551Lines)
{
    EXPECT_EQ(SplitManifestLines(manifest_).size(), 551u);
    EXPECT_EQ(installed_.size(), 549u);
    EXPECT_EQ(EmbeddedOnlyGuidePaths(manifest_), std::vector<std::string>{"_index.htm"});
}

TEST_F(StandInGuide, StartPageLinksEverySection)
{
    std::set<std::string> reached;
    for (const auto& link : LinkValues(ReadWhole(fs::path(PAYLOAD_DIR) / "index.htm")))
        if (StaysInGuide(link.value))
            if (auto path = ResolveLink("", link.value))
                reached.insert(*path);
    std::set<std::string> sections;
    for (const auto& path : installed_)
        if (!FolderOf(path).empty())
            sections.insert(FolderOf(path));
    EXPECT_EQ(sections.size(), 54u);
    for (const auto& section : sections)
        EXPECT_EQ(reached.count(section + "/index.htm"), 1u) << section;
}

// Without the manifest before it every name is made; only the one shipped name that the rule does not give differs,
// which is why names are kept.
TEST_F(StandInGuide, WithoutTheManifestBeforeOnlyTheNameTheRuleDoesNotGiveDiffers)
{
    const std::vector<std::string> committed = SplitManifestLines(manifest_);
    const std::vector<std::string> made = SplitManifestLines(MakeManifest(ReadGuideFolder(PAYLOAD_DIR).files, ""));
    ASSERT_EQ(made.size(), committed.size());
    std::vector<std::string> differing;
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (made[i] != committed[i])
            differing.push_back(committed[i] + " / " + made[i]);
    }
    EXPECT_EQ(differing, std::vector<std::string>{
                             "ATTACK_EVENTS1 RCDATA \"attack\\event1.gif\" / ATTACK_EVENT1 RCDATA \"attack\\event1.gif\""});
}

}  // namespace
