// The stand-in guide in payload/: its own figures (549 installed files, every section reached from the start page),
// which another guide need not share; the rules every guide must keep are the build's (tools/guide_check).
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/guide_check.h"

namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string data(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    return in ? data : std::string();
}

struct GuideFile {
    std::string item;
    std::string path;  // inside the guide, with '/' between folder and file
};

// `NAME RCDATA "file"` or `NAME RCDATA "folder\file"`; parsed here on its own so that this test
// does not lean on the installer's parser, which it is meant to back up.
std::optional<GuideFile> ParseManifestLine(std::string_view line) {
    const std::string_view middle = " RCDATA \"";
    const auto space = line.find(' ');
    if (space == std::string_view::npos || line.substr(space, middle.size()) != middle || line.back() != '"')
        return std::nullopt;
    GuideFile file{std::string(line.substr(0, space)), std::string(line.substr(space + middle.size()))};
    file.path.pop_back();
    const auto slash = file.path.find('\\');
    if (slash != std::string::npos) file.path[slash] = '/';
    if (file.item.empty() || file.path.empty() || file.path.find('\\') != std::string::npos) return std::nullopt;
    return file;
}

// Every line must end in CR LF, the last one too; a line that does not parse is reported as an error.
std::vector<GuideFile> ReadManifest(const std::string& text, std::vector<std::string>& errors) {
    std::vector<GuideFile> files;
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

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A full setup writes every line except the manifest itself and the files whose name starts with "_".
bool Installed(const GuideFile& file) {
    return file.item != "FILES" && FileNameOf(file.path).rfind('_', 0) != 0;
}

class Guide : public ::testing::Test {
protected:
    void SetUp() override {
        files_ = ReadManifest(ReadWhole(std::string(PAYLOAD_DIR) + "/files.txt"), manifestErrors_);
        for (const auto& file : files_)
            if (Installed(file)) installed_.insert(file.path);
    }
    std::string Read(const std::string& path) const { return ReadWhole(std::string(PAYLOAD_DIR) + "/" + path); }

    std::vector<GuideFile> files_;
    std::vector<std::string> manifestErrors_;
    std::set<std::string> installed_;
};

TEST_F(Guide, ManifestReadsAndAFullSetupWrites549Files) {
    EXPECT_TRUE(manifestErrors_.empty()) << manifestErrors_.front();
    ASSERT_FALSE(files_.empty());
    EXPECT_EQ(files_.front().item, "FILES");
    EXPECT_EQ(installed_.size(), 549u);
    EXPECT_EQ(installed_.count("index.htm"), 1u);
    EXPECT_EQ(installed_.count("_index.htm"), 0u);
    EXPECT_EQ(installed_.count("files.txt"), 0u);
}

TEST_F(Guide, StartPageLinksEverySection) {
    std::set<std::string> reached;
    for (const auto& link : LinkValues(Read("index.htm")))
        if (StaysInGuide(link.value))
            if (auto path = ResolveLink("", link.value)) reached.insert(*path);
    std::set<std::string> sections;
    for (const auto& path : installed_)
        if (!FolderOf(path).empty()) sections.insert(FolderOf(path));
    for (const auto& section : sections) EXPECT_EQ(reached.count(section + "/index.htm"), 1u) << section;
}

TEST_F(Guide, HoldsTogetherByTheBuildsOwnCheck) {
    const std::vector<std::string> installed(installed_.begin(), installed_.end());
    std::string list;
    for (const auto& problem : CheckGuide(installed, [&](const std::string& path) -> std::optional<std::string> {
             return Read(path);
         }))
        list += "\n  " + DescribeGuideProblem(problem);
    EXPECT_TRUE(list.empty()) << list;
}

}  // namespace
