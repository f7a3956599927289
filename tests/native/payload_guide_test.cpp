// The guide in payload/, whichever it is: its manifest read by a reader of this test's own, a setup's list by the
// program's rule, and the build's whole check, which it must pass to be built. The stand-in guide's own figures are
// stand_in_guide_test.cpp's.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/native/guide_fixture.h"
#include "tools/guide/guide_check.h"
#include "tools/guide/payload_check.h"

namespace {

struct ListedFile {
    std::string item;
    std::string path;  // inside the guide, with '/' between folder and file
};

// `NAME RCDATA "file"` or `NAME RCDATA "folder\file"`; parsed here on its own so that this test
// does not lean on the installer's parser, which it is meant to back up.
std::optional<ListedFile> ParseManifestLine(std::string_view line) {
    const std::string_view middle = " RCDATA \"";
    const auto space = line.find(' ');
    if (space == std::string_view::npos || line.substr(space, middle.size()) != middle || line.back() != '"')
        return std::nullopt;
    ListedFile file{std::string(line.substr(0, space)), std::string(line.substr(space + middle.size()))};
    file.path.pop_back();
    const auto slash = file.path.find('\\');
    if (slash != std::string::npos) file.path[slash] = '/';
    if (file.item.empty() || file.path.empty() || file.path.find('\\') != std::string::npos) return std::nullopt;
    return file;
}

// Every line must end in CR LF, the last one too; a line that does not parse is reported as an error.
std::vector<ListedFile> ReadManifest(const std::string& text, std::vector<std::string>& errors) {
    std::vector<ListedFile> files;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto end = text.find("\r\n", at);
        if (end == std::string::npos) {
            errors.push_back("last line without CR LF: " + text.substr(at));
            break;
        }
        const std::string line = text.substr(at, end - at);
        if (auto file = ParseManifestLine(line))
            files.push_back(*file);
        else
            errors.push_back("bad line: " + line);
        at = end + 2;
    }
    return files;
}

std::string FileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A full setup writes every line except the manifest itself and the files whose name starts with "_".
bool Installed(const ListedFile& file) {
    return file.item != "FILES" && FileNameOf(file.path).rfind('_', 0) != 0;
}

class PayloadGuide : public ::testing::Test {
protected:
    void SetUp() override {
        manifest_ = ReadWhole(std::string(PAYLOAD_DIR) + "/files.txt");
        files_ = ReadManifest(manifest_, manifestErrors_);
        for (const auto& file : files_)
            if (Installed(file)) installed_.push_back(file.path);
    }
    std::string Read(const std::string& path) const { return ReadWhole(std::string(PAYLOAD_DIR) + "/" + path); }

    std::string manifest_;
    std::vector<ListedFile> files_;
    std::vector<std::string> manifestErrors_;
    std::vector<std::string> installed_;
};

TEST_F(PayloadGuide, ManifestReadsAndASetupWritesWhatItLists) {
    EXPECT_TRUE(manifestErrors_.empty()) << manifestErrors_.front();
    ASSERT_FALSE(files_.empty());
    EXPECT_EQ(files_.front().item, "FILES");
    EXPECT_EQ(installed_, InstalledGuidePaths(manifest_)) << "this reader and the program's rule disagree";
    ASSERT_FALSE(installed_.empty());
    EXPECT_EQ(installed_.front(), "index.htm");
}

TEST_F(PayloadGuide, HoldsTogetherByTheBuildsOwnCheck) {
    std::string list;
    for (const auto& problem : CheckGuide(installed_, [&](const std::string& path) -> std::optional<std::string> {
             return Read(path);
         }))
        list += "\n  " + DescribeGuideProblem(problem);
    EXPECT_TRUE(list.empty()) << list;
}

// What the build does with it: no fault, a warning for each "_" file, and the resource script written.
TEST_F(PayloadGuide, PassesTheBuildsWholeCheck) {
    const std::filesystem::path script = FreshFolder("payload_script") / "payload.rc";
    std::ostringstream said;
    EXPECT_EQ(CheckPayloadAndWriteScript(PAYLOAD_DIR, script, said), 0) << said.str();
    std::string warnings;
    for (const auto& file : files_)
        if (file.item != "FILES" && !Installed(file)) warnings += DescribeEmbeddedOnly("payload/" + file.path) + "\n";
    EXPECT_EQ(said.str(), warnings);
    EXPECT_TRUE(std::filesystem::is_regular_file(script));
}

}  // namespace
