// The guide step's fingerprint of its inputs: unchanged for an untouched folder, changed by every change an author
// or the build tool might make, since an unchanged fingerprint keeps an old resource object in the programs.
#include "tools/guide/folder_fingerprint.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/native/guide_fixture.h"

namespace fs = std::filesystem;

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

TEST(FolderFingerprint, SameForAnUntouchedFolderAndChangedByEveryEdit)
{
    const ChangeCase cases[] = {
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
        {"the manifest touched", [](const fs::path& guide, const fs::path&) { Touch(guide / "files.txt"); }},
        {"a file in a new folder", [](const fs::path& guide, const fs::path&) {
             WriteWhole(guide / "new" / "index.htm", ShiftJisPage("new"));
         }},
        {"the tool rebuilt", [](const fs::path&, const fs::path& tool) { Touch(tool); }},
    };
    for (const ChangeCase& c : cases) {
        const fs::path root = FreshFolder("folder_fingerprint");
        const fs::path guide = root / "guide";
        const fs::path tool = root / "payload_rc";
        WriteSoundGuide(guide);
        WriteWhole(tool, "the tool");
        const std::string before = FolderFingerprint(guide, tool);
        if (c.change)
            c.change(guide, tool);
        const std::string after = FolderFingerprint(guide, tool);
        if (c.change)
            EXPECT_NE(after, before) << c.what;
        else
            EXPECT_EQ(after, before) << c.what;
    }
}

}  // namespace
