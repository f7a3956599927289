// The build's check of a guide folder (payload_rc): a sound guide with one change an author might make, each
// refused with every file named and what to do, or built; the resource script is written only for a sound guide.
#include "tools/guide/payload_check.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/native/guide_fixture.h"

namespace fs = std::filesystem;

namespace {

// The main test is a table: each row changes a sound guide, then runs the check twice, once for a
// resource script and once for a resource object, and expects the same exit code and words from
// both. Expected lines are kept short, without the guide's folder, which AtFolder puts in before
// they are compared. Both output files are filled with old content first, so that a refusal has to
// remove them. The two tests after it cover a missing manifest and the listing of unlisted files.
const std::string kNotesWarning =
    "warning: _notes.htm: embedded in the program, readable by anyone who has it, not installed";
const std::string kRunManifest = ": not in files.txt, so the program would not carry it: run script/manifest";
const std::string kLink = ": a symbolic link, which the guide does not follow: put the file or folder it leads to in "
                          "its place";

// The count sets the number and the wording: 1 gives "1 file", "link it" and "take it", while 2
// gives "2 files", "link each" and "take those".
std::string Unreached(std::size_t count)
{
    return "warning: " + std::to_string(count) + (count == 1 ? " file" : " files") +
           " installed that no page reaches from index.htm (named above): link " + (count == 1 ? "it" : "each") +
           " from a page, or take " + (count == 1 ? "it" : "those") + " out of the guide if not meant to be there";
}

// The lines as the build says them of a guide in folder: every path led by the folder (no checkout holds the test's
// guides, so it is named whole), as a command run from anywhere takes it.
std::vector<std::string> AtFolder(std::vector<std::string> lines, const std::string& folder)
{
    for (std::string& line : lines) {
        // The folder goes before the path, which in a warning begins after the nine characters of
        // "warning: ".
        const std::size_t at = line.starts_with("warning: ") ? 9 : 0;
        // A digit here marks the line with the total, such as "warning: 1 file installed", which
        // has no path to complete. Rows must therefore not report a file whose path begins with a
        // digit. The cast is needed because isdigit is undefined for negative char values, which
        // bytes outside ASCII can give.
        if (!std::isdigit(static_cast<unsigned char>(line[at])))
            line.insert(at, folder + "/");
        // The mark stands for the folder inside a sentence, as in the advice to add a file, where
        // the insertion at the front does not reach.
        for (std::size_t mark; (mark = line.find("{F}")) != std::string::npos;)
            line.replace(mark, 3, folder);
    }
    return lines;
}

// A change that adds files leaves files.txt out of date unless it calls WriteManifestOf itself,
// and the row then expects the "not in files.txt" refusal.
struct Case {
    const char* what;
    std::function<void(const fs::path& guide)> change;  // made after the manifest was written
    int exitCode;
    std::vector<std::string> said;
};

TEST(PayloadCheck, RefusesWhatTheAuthorMustFixAndBuildsTheRest)
{
    // The warning about _notes.htm is expected only in rows where folder and manifest agree. Where
    // a file is unlisted, missing or refused as a link, those complaints are the whole output.
    const std::vector<Case> cases{
        {"a sound guide", [](const fs::path&) {}, 0, {kNotesWarning}},
        {"a picture added without running script/manifest",
         [](const fs::path& guide) { WriteWhole(guide / "pics" / "c.jpg", kJpegBytes); }, 1,
         {"pics/c.jpg" + kRunManifest}},
        {"a page and a picture added, each named",
         [](const fs::path& guide) {
             // The subfolder's file is written first but expected second: files at the top level
             // are named before those in subfolders.
             WriteWhole(guide / "sub" / "map.gif", kGifBytes);
             WriteWhole(guide / "about.htm", ShiftJisPage(""));
         },
         1, {"about.htm" + kRunManifest, "sub/map.gif" + kRunManifest}},
        {"a picture two folder levels deep",
         [](const fs::path& guide) { WriteWhole(guide / "pics" / "old" / "a.jpg", kJpegBytes); }, 1,
         {"pics/old/a.jpg: two folder levels deep: the manifest carries files at the top level and one subfolder "
          "down: move it into pics/ as \"a-2.jpg\" and change the links to it"}},
        {"a listed file removed", [](const fs::path& guide) { fs::remove(guide / "pics" / "b.gif"); }, 1,
         {"files.txt:5: no such file in the payload folder: PICS_B RCDATA \"pics\\b.gif\"",
          "sub/index.htm:2: link \"../pics/b.gif\" leads to no installed file: correct the link, or add {F}/pics/b.gif "
          "and run script/manifest"}},
        {"a listed picture made a link to one outside the guide",
         [](const fs::path& guide) {
             // The link leads to a true GIF under a listed name, so being a link is the only thing
             // wrong with it. The page showing the picture is reported too, with advice that
             // points back to the refusal instead of asking for a new file.
             WriteWhole(guide.parent_path() / "outside.gif", kGifBytes);
             fs::remove(guide / "pics" / "b.gif");
             fs::create_symlink(guide.parent_path() / "outside.gif", guide / "pics" / "b.gif");
         },
         1,
         {"pics/b.gif" + kLink, "sub/index.htm:2: link \"../pics/b.gif\" leads to no installed file: {F}/pics/b.gif "
                                "is refused (above): once it is mended as told there, the link reaches it"}},
        {"a listed folder made a link",
         [](const fs::path& guide) {
             // The real folder moves out and the link takes its name, so its pages could still be
             // read through it. The folder is refused once, as a whole, and not file by file.
             fs::rename(guide / "sub", guide.parent_path() / "sub");
             fs::create_directory_symlink(guide.parent_path() / "sub", guide / "sub");
         },
         1,
         {"sub" + kLink, "index.htm:3: link \"sub/index.htm\" leads to no installed file: {F}/sub is refused (above): "
                         "once it is mended as told there, the link reaches it"}},
        {"a picture named outside ASCII",
         [](const fs::path& guide) { WriteWhole(guide / "pics" / "\xE5\x9C\xB0\xE5\x9B\xB3.jpg", kJpegBytes); }, 1,
         {"pics/\xE5\x9C\xB0\xE5\x9B\xB3.jpg: the name holds characters outside printable ASCII, which the manifest "
          "cannot carry: rename it to an ASCII name such as \"picture.jpg\""}},
        {"a page saved as UTF-8",
         [](const fs::path& guide) {
             // The new page drops the link to pics/b.gif, which brings the two warnings about that
             // picture. They do not cause the refusal; the page's encoding does.
             WriteWhole(guide / "sub" / "index.htm",
                        ShiftJisPage("<a href=\"../index.htm\">\xE6\x88\xBB\xE3\x82\x8B</a>"));
         },
         1,
         {kNotesWarning, "warning: pics/b.gif: installed, but no page reaches it from index.htm", Unreached(1),
          "sub/index.htm:2: the page reads as UTF-8, not as the Shift_JIS it declares: save it in Shift-JIS (code "
          "page 932)"}},
        {"a .jpg that is no JPEG", [](const fs::path& guide) { WriteWhole(guide / "pics" / "a.jpg", kGifBytes); }, 1,
         {kNotesWarning, "pics/a.jpg: not a JPEG picture: its bytes are a GIF picture: rename it \"a.gif\" and change "
                         "the links to it at index.htm:2"}},
        {"a picture that no page links to, listed by script/manifest",
         [](const fs::path& guide) {
             WriteWhole(guide / "pics" / "old.jpg", kJpegBytes);
             // With the picture listed, only the missing link to it remains, and that is a
             // warning: the exit code stays 0.
             WriteManifestOf(guide);
         },
         0, {kNotesWarning, "warning: pics/old.jpg: installed, but no page reaches it from index.htm", Unreached(1)}},
        {"a stray picture whose name differs only in case from a linked one",
         [](const fs::path& guide) { WriteWhole(guide / "pics" / "A.jpg", kJpegBytes); }, 1,
         {"pics/A.jpg: Windows takes it for pics/a.jpg (it ignores case), which index.htm:2 links: rename this one, "
          "which no page links to, to a name of its own such as \"A-2.jpg\""}},
        {"a style sheet with its picture, listed by script/manifest",
         [](const fs::path& guide) {
             // Only this style sheet leads to pics/c.gif, so the absence of a warning about it
             // shows that url() references in style sheets are followed.
             WriteWhole(guide / "sub" / "style.css", "p { background: url(../pics/c.gif) }\n");
             WriteWhole(guide / "pics" / "c.gif", kGifBytes);
             // The link to pics/b.gif is kept, or that picture would be warned of as unreached.
             WriteWhole(guide / "sub" / "index.htm",
                        ShiftJisPage("<a href=\"../index.htm\">up</a> <img src=\"../pics/b.gif\">\n"
                                     "<link rel=\"stylesheet\" href=\"style.css\">"));
             WriteManifestOf(guide);
         },
         0, {kNotesWarning}},
        {"capitals in a name and its extension, linked in other case with an escape, listed by script/manifest",
         [](const fs::path& guide) {
             WriteWhole(guide / "pics" / "Old Castle.JPG", kJpegBytes);
             // The link matches "pics/Old Castle.JPG" only if %20 is read as a space and case is
             // ignored in folder, name and extension. The other two links keep the rest of the
             // guide reachable.
             WriteWhole(guide / "index.htm", ShiftJisPage("<img src=\"pics/a.jpg\"> <a href=\"sub/index.htm\">s</a> "
                                                          "<img src=\"PICS/old%20castle.jpg\">"));
             WriteManifestOf(guide);
         },
         0, {kNotesWarning}},
    };
    for (const Case& c : cases) {
        const fs::path root = FreshFolder("payload_check");
        const fs::path guide = root / "guide";
        const fs::path script = root / "payload.rc";
        WriteSoundGuide(guide);
        WriteWhole(script, "left by an earlier build");
        c.change(guide);

        std::ostringstream said;
        EXPECT_EQ(CheckPayloadAndWriteScript(guide, script, said), c.exitCode) << c.what;
        // The whole output is compared in order, so an unexpected extra line fails the row as
        // well.
        EXPECT_EQ(Lines(said.str()), AtFolder(c.said, guide.string())) << c.what;
        if (c.exitCode == 0)
            EXPECT_NE(ReadWhole(script).find("PICS_A RCDATA \"" + guide.string() + "/pics/a.jpg\""), std::string::npos)
                << c.what;
        else
            EXPECT_FALSE(fs::exists(script)) << c.what << ": a resource script is left for the build to embed";

        // The resource object the build links: the same check and words, and on success the manifest's and the
        // pictures' bytes inside (resource_object_test.cpp reads the tree).
        const fs::path object = root / "payload.res.obj";
        WriteWhole(object, "left by an earlier build");
        std::ostringstream saidForObject;
        EXPECT_EQ(CheckPayloadAndWriteObject(guide, CoffMachine::I386, object, saidForObject), c.exitCode) << c.what;
        // The first text has already been checked, so comparing the two directly is enough.
        EXPECT_EQ(saidForObject.str(), said.str()) << c.what;
        if (c.exitCode == 0) {
            // The contents are searched for as unbroken runs of bytes, so they must be stored in
            // the object unaltered.
            const std::string written = ReadWhole(object);
            EXPECT_NE(written.find(ReadWhole(guide / "files.txt")), std::string::npos) << c.what;
            EXPECT_NE(written.find(ReadWhole(guide / "pics" / "a.jpg")), std::string::npos) << c.what;
        } else {
            EXPECT_FALSE(fs::exists(object)) << c.what << ": a resource object is left for the build to link";
        }
    }
}

TEST(PayloadCheck, AFolderWithoutManifestSaysToWriteIt)
{
    const fs::path root = FreshFolder("no_manifest");
    WriteSoundGuide(root / "guide");
    fs::remove(root / "guide" / "files.txt");
    std::ostringstream said;
    EXPECT_EQ(CheckPayloadAndWriteScript(root / "guide", root / "payload.rc", said), 1);
    // The one line is the whole output: without a manifest the files are not complained of one by
    // one.
    EXPECT_EQ(said.str(), "payload_rc: cannot read " + (root / "guide" / "files.txt").string() +
                              ": run script/manifest\n");
}

TEST(PayloadCheck, UnlistedFilesAreNamedInTheFoldersOrder)
{
    // The files are given as subfolder and name, so no folder on disk is needed. The manifest also
    // lists pics\b.jpg, which is not among them, and it is not named: only files missing from the
    // manifest are reported here. The manifest's backslash paths are matched, but the answer uses
    // forward slashes.
    const std::vector<GuideFile> files{{"", "index.htm"}, {"", "new.htm"}, {"pics", "a.jpg"}, {"pics", "c.jpg"}};
    const std::string manifest = "FILES RCDATA \"files.txt\"\r\nINDEX RCDATA \"index.htm\"\r\n"
                                 "PICS_A RCDATA \"pics\\a.jpg\"\r\nPICS_B RCDATA \"pics\\b.jpg\"\r\n";
    EXPECT_EQ(UnlistedFiles(files, manifest), (std::vector<std::string>{"new.htm" + kRunManifest,
                                                                        "pics/c.jpg" + kRunManifest}));
}

}  // namespace
