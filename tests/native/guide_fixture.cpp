// The fixtures' guide is made here, in bytes, so that no test depends on the guide in payload/.
#include "tests/native/guide_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/guide/guide_folder.h"
#include "tools/guide/manifest_make.h"

namespace fs = std::filesystem;

const std::string kJpegBytes("\xFF\xD8\xFF\xE0....", 8);
const std::string kGifBytes = "GIF89a....";

namespace {

// One folder for the process's fixtures, named by its process id so that test processes running side by side do
// not share one, and removed when the process ends.
struct FixtureRoot {
    fs::path path = fs::path(testing::TempDir()) / ("guide_fixtures_" + std::to_string(getpid()));
    ~FixtureRoot()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

}  // namespace

fs::path FreshFolder(const std::string& name)
{
    static const FixtureRoot root;
    const fs::path folder = root.path / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWhole(const fs::path& path, const std::string& data)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << data;
}

std::string ShiftJisPage(const std::string& body)
{
    return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\"></head>\n" + body +
           "\n</html>\n";
}

void WriteManifestOf(const fs::path& folder)
{
    WriteWhole(folder / "files.txt", MakeManifest(ReadGuideFolder(folder).files, ReadWhole(folder / "files.txt")));
}

void WriteSoundGuide(const fs::path& folder)
{
    // "\x92\x6E\x90\x7D" is "地図" in Shift-JIS.
    WriteWhole(folder / "index.htm",
               ShiftJisPage("<img src=\"pics/a.jpg\">\n<a href=\"sub/index.htm\">\x92\x6E\x90\x7D</a>"));
    WriteWhole(folder / "_notes.htm", ShiftJisPage("notes"));
    WriteWhole(folder / "pics" / "a.jpg", kJpegBytes);
    WriteWhole(folder / "pics" / "b.gif", kGifBytes);
    WriteWhole(folder / "sub" / "index.htm",
               ShiftJisPage("<a href=\"../index.htm\">up</a> <img src=\"../pics/b.gif\">"));
    WriteManifestOf(folder);
}
