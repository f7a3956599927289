// The list the payload checker prints for the benchmark's NSIS peers (InstalledGuidePaths, by EntryToInstall) is
// what a setup run writes, for a manifest with the lines that a rule of its own would get wrong: a line repeated
// right after itself, an earlier line repeated later, files.txt under an item of its own, a "_" file and a path
// nested deeper than the build allows. tests/script/nsis_script_test.py shows the peers' script installs that list.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "installer/manifest.h"
#include "installer/setup_run.h"
#include "platform/fake/fake_platform.h"
#include "state/process_state.h"
#include "tools/guide/guide_check.h"

namespace {

const std::string kRoot = "C:\\Roaming\\VorlakinTavelor";
const std::string kDir = kRoot + "\\正規版\\";

std::string ReadFixture(const std::string& path)
{
    std::ifstream in(std::string(PEER_PAYLOAD_DIR) + "/" + path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(InstalledList, SetupWritesWhatTheToolLists)
{
    const std::string manifest = ReadFixture("files.txt");
    FakeSystem system;
    for (const std::string& line : SplitManifestLines(manifest)) {
        const ManifestEntry entry = ParseManifestLine(line);
        std::string path = entry.Subfolder.empty() ? entry.FileName : entry.Subfolder + "/" + entry.FileName;
        std::replace(path.begin(), path.end(), '\\', '/');
        system.payload.items[entry.ItemName] = ReadFixture(path);
    }
    system.files.dirs.insert("C:\\Roaming");
    system.files.dirs.insert(kRoot);
    // The nested path's inner folder is one the user made: a setup makes only the folder the manifest names.
    system.files.dirs.insert(kDir.substr(0, kDir.size() - 1));
    system.files.dirs.insert(kDir + "story");
    system.files.dirs.insert(kDir + "story\\maps");
    ContentRoot = kRoot + "\\";
    system.payload.AddChecksumTable();
    RunSetup(system.os, [] {});

    std::vector<std::string> written;
    for (const std::string& step : system.journal)
        if (step.rfind("write " + kDir, 0) == 0) {
            std::string path = step.substr(6 + kDir.size());
            std::replace(path.begin(), path.end(), '\\', '/');
            written.push_back(path);
        }
    const std::vector<std::string> expected = {"index.htm", "magic/mag1.gif", "index.htm", "files.txt",
                                               "story/maps/map01.gif", "about.htm"};
    EXPECT_EQ(written, expected);
    std::vector<std::string> listed = InstalledGuidePaths(manifest);
    for (std::string& path : listed)
        std::replace(path.begin(), path.end(), '\\', '/');
    EXPECT_EQ(listed, written);
    EXPECT_EQ(system.files.files[kDir + "files.txt"], manifest);
}

}  // namespace
