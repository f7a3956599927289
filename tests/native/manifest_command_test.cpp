// script/manifest's command on small guide folders: what it writes and where, what it says on every run, what it
// refuses, and that a manifest it fails to write is left as it was.
#include "tools/guide/manifest_command.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/native/guide_fixture.h"

namespace fs = std::filesystem;

namespace {

// Each test writes a sound guide, changes it, runs the command and checks the exit code and texts
// held in a Said. RunCommand calls the command in this process; RunWithFilesCutShort calls it in a
// forked child, where a file size limit can be set without touching the other tests. The folder is
// read back afterwards: ReadWhole shows whether the manifest's bytes changed, and ManifestNames
// shows whether a second file was left beside it.
struct Said {
    int exitCode = 0;
    std::string out;
    std::string err;
};

Said RunCommand(std::vector<std::string> arguments)
{
    // The command takes its two output streams as arguments, so string streams catch the report
    // and the warnings apart and nothing reaches the terminal.
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = RunManifestCommand(std::move(arguments), out, err);
    return {exitCode, out.str(), err.str()};
}

// The names in the folder beside the manifest that begin with "files.txt": a temporary one left behind shows.
std::vector<std::string> ManifestNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // The prefix also matches files.txt itself, so a clean folder gives exactly one name.
        // Subfolders are not searched.
        if (entry.path().filename().string().starts_with("files.txt"))
            names.push_back(entry.path().filename().string());
    }
    return names;
}

// In the rows the exit code is 0 when the manifest was written or already agreed, and 1 when a
// check found a difference or a refusal or fault stopped the writing. Code 2, for a write that
// fails, has a test of its own below.
struct Case {
    const char* what;
    std::function<void(const fs::path& guide)> change;  // made to a sound guide with its manifest
    bool check;                                         // --check
    int exitCode;
    std::string out;  // "{F}" stands for the folder as given
    std::string err;
    // False is a demand as well: the bytes must then differ from those before the run.
    bool manifestKept;  // files.txt as it was before the run
};

std::string WithFolder(std::string text, const std::string& folder)
{
    // The search goes on behind the inserted folder, so inserted text is never searched again.
    // With "/g" for the folder, "{F}/a {F}/b" is replaced at 0, searched on from 2 and replaced
    // again at 5.
    for (std::size_t at = 0; (at = text.find("{F}", at)) != std::string::npos; at += folder.size())
        text.replace(at, 3, folder);
    return text;
}

TEST(ManifestCommand, WritesTheFoldersOwnManifestOrSaysWhyNot)
{
    // The sound guide holds _notes.htm, so this warning opens the error text of every row, even
    // where the command changes nothing.
    const std::string notes =
        "warning: {F}/_notes.htm: embedded in the program, readable by anyone who has it, not installed\n";
    // A picture added and linked from no page is written, and warned of.
    const auto unreached = [](const std::string& path) {
        // Two warnings come out, one naming the file and one with the total. The total is fixed at
        // 1 here, so a row can have only one unreached file.
        return "warning: {F}/" + path + ": installed, but no page reaches it from index.htm\nwarning: 1 file "
               "installed that no page reaches from index.htm (named above): link it from a page, or take it out of "
               "the guide if not meant to be there\n";
    };
    // In the first row five files are added but six lines written, because the manifest also lists
    // itself. Of those six, files.txt and _notes.htm are not installed, which leaves the 4 files
    // reported.
    const std::vector<Case> cases{
        {"a folder without manifest gets FOLDER/files.txt",
         [](const fs::path& guide) { fs::remove(guide / "files.txt"); }, false, 0,
         "added    index.htm as INDEX\nadded    _notes.htm as _NOTES\nadded    pics\\a.jpg as PICS_A\n"
         "added    pics\\b.gif as PICS_B\nadded    sub\\index.htm as SUB_INDEX\n"
         "manifest: wrote {F}/files.txt: 6 lines, 4 files installed (5 added, 0 dropped, 0 renamed)\n",
         notes, false},
        {"a run on a manifest that agrees", [](const fs::path&) {}, false, 0,
         "manifest: {F}/files.txt agrees with the folder: 6 lines, 4 files installed\n", notes, true},
        {"a check of a manifest that agrees", [](const fs::path&) {}, true, 0,
         "manifest: {F}/files.txt agrees with the folder: 6 lines, 4 files installed\n", notes, true},
        {"a check of a manifest that does not",
         [](const fs::path& guide) { WriteWhole(guide / "pics" / "c.jpg", kJpegBytes); }, true, 1,
         "added    pics\\c.jpg as PICS_C\nmanifest: {F}/files.txt is not what the folder needs (1 added, 0 dropped, 0 "
         "renamed); script/manifest {F} writes it\n",
         notes + unreached("pics/c.jpg"), true},
        {"a picture added",
         [](const fs::path& guide) { WriteWhole(guide / "pics" / "c.jpg", kJpegBytes); }, false, 0,
         "added    pics\\c.jpg as PICS_C\n"
         "manifest: wrote {F}/files.txt: 7 lines, 5 files installed (1 added, 0 dropped, 0 renamed)\n",
         notes + unreached("pics/c.jpg"), false},
        {"a link to a picture outside the folder",
         [](const fs::path& guide) {
             // The picture lies beside the guide, not in it, so the link is the only new thing in
             // the folder. Its bytes are those of a real JPEG, which leaves the link as the one
             // reason to refuse.
             WriteWhole(guide.parent_path() / "outside.jpg", kJpegBytes);
             fs::create_symlink(guide.parent_path() / "outside.jpg", guide / "pics" / "c.jpg");
         },
         false, 1, "",
         notes + "refused: {F}/pics/c.jpg: a symbolic link, which the guide does not follow: put the file or folder it "
                 "leads to in its place\nmanifest: nothing written: 1 refused, 0 faults\n",
         true},
        {"a name outside ASCII",
         [](const fs::path& guide) { WriteWhole(guide / "\xE6\xA1\x88\xE5\x86\x85.htm", ShiftJisPage("")); }, false,
         1, "",
         notes + "refused: {F}/\xE6\xA1\x88\xE5\x86\x85.htm: the name holds characters outside printable ASCII, which "
                 "the manifest cannot carry: rename it to an ASCII name such as \"page.htm\"\n"
                 "manifest: nothing written: 1 refused, 0 faults\n",
         true},
        {"a second \"_\" file and a page in UTF-8",
         [](const fs::path& guide) {
             // The item name SUB__DRAFT has two underscores: one joins folder and file name, the
             // other begins the file name.
             WriteWhole(guide / "sub" / "_draft.htm", ShiftJisPage(""));
             // The new page no longer links to pics/b.gif, so that picture is warned of too. The
             // "added" line is still reported, although the fault keeps the manifest from being
             // written.
             WriteWhole(guide / "sub" / "index.htm", ShiftJisPage("\xE6\x88\xBB\xE3\x82\x8B"));
         },
         false, 1, "added    sub\\_draft.htm as SUB__DRAFT\n",
         notes + "warning: {F}/sub/_draft.htm: embedded in the program, readable by anyone who has it, not installed\n" +
                 unreached("pics/b.gif") +
                 "fault: {F}/sub/index.htm:2: the page reads as UTF-8, not as the Shift_JIS it declares: save it in "
                 "Shift-JIS (code page 932)\nmanifest: nothing written: 0 refused, 1 fault\n",
         true},
    };
    for (const Case& c : cases) {
        // The guide sits one level below the root, so that a row can put files beside it and a
        // manifest written one level too high is noticed.
        const fs::path root = FreshFolder("manifest_command");
        const fs::path guide = root / "guide";
        WriteSoundGuide(guide);
        c.change(guide);
        // Read after the change, so that the comparison shows what the run did and not what the
        // row did.
        const std::string before = ReadWhole(guide / "files.txt");

        const std::string folder = guide.string();
        std::vector<std::string> arguments{folder};
        if (c.check)
            arguments.insert(arguments.begin(), "--check");
        const Said said = RunCommand(arguments);
        // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the row's
        // description tells which one failed.
        EXPECT_EQ(said.exitCode, c.exitCode) << c.what;
        EXPECT_EQ(said.out, WithFolder(c.out, folder)) << c.what;
        EXPECT_EQ(said.err, WithFolder(c.err, folder)) << c.what;
        if (c.manifestKept)
            EXPECT_EQ(ReadWhole(guide / "files.txt"), before) << c.what;
        else
            EXPECT_NE(ReadWhole(guide / "files.txt"), before) << c.what;
        EXPECT_FALSE(fs::exists(root / "files.txt")) << c.what << ": written outside the folder";
        // This also proves that files.txt is there at the end of each row, including the one that
        // removed it first.
        EXPECT_EQ(ManifestNames(guide), std::vector<std::string>{"files.txt"}) << c.what;
    }
}

TEST(ManifestCommand, TheNewManifestKeepsTheOldOnesPermissions)
{
    const fs::path guide = FreshFolder("permissions") / "guide";
    WriteSoundGuide(guide);
    // Mode 0640 differs from the 0644 a new file usually gets under a umask of 022, so a
    // replacement that took default permissions would show.
    fs::permissions(guide / "files.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteWhole(guide / "pics" / "c.jpg", kJpegBytes);
    EXPECT_EQ(RunCommand({guide.string()}).exitCode, 0);
    // Shows that the manifest was really rewritten; on an untouched file the permissions below
    // would prove nothing.
    EXPECT_NE(ReadWhole(guide / "files.txt").find("PICS_C"), std::string::npos);
    EXPECT_EQ(fs::status(guide / "files.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The command run in a child process whose files cannot grow past a few bytes, so that writing the new manifest
// fails part way as on a full disk; what it said on err comes back through a pipe.
Said RunWithFilesCutShort(const std::vector<std::string>& arguments)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {-1, "", "no pipe"};
    // The size limit holds for a whole process and a lowered hard limit cannot be raised again
    // without privilege, so it is set in a child.
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG instead of ending the process
        const rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::ostringstream out;
        std::ostringstream err;
        const int exitCode = RunManifestCommand(arguments, out, err);
        // RLIMIT_FSIZE does not apply to pipes, so the text gets through however long it is.
        const std::string said = err.str();
        const bool sent = write(channel[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        // _exit skips exit handlers and stdio flushing, so the child neither prints the parent's
        // buffered test output again nor goes on with the tests. Code 100 marks a text not sent
        // whole, apart from the command's own codes.
        _exit(sent ? exitCode : 100);
    }
    // The parent's copy of the write end must be closed before reading, or the loop below would
    // never see the end of the text.
    close(channel[1]);
    Said said;
    char buffer[4096];
    // The pipe is emptied before waiting for the child: a child blocked on a full pipe would never
    // end.
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        said.err.append(buffer, static_cast<std::size_t>(got));
    close(channel[0]);
    int status = 0;
    // A failed fork arrives here too, after the loop has met the end of the pipe at once. No child
    // can exit with -1, since an exit status lies between 0 and 255.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return {-1, "", said.err};
    said.exitCode = WEXITSTATUS(status);
    return said;
}

TEST(ManifestCommand, AFailedWriteLeavesTheOldManifestWholeAndNoTemporaryFile)
{
    const fs::path guide = FreshFolder("cut_short") / "guide";
    WriteSoundGuide(guide);
    const std::string before = ReadWhole(guide / "files.txt");
    // The limit is 16 bytes. The old manifest must be longer than that, and the new one gains a
    // line, so the write is sure to break off part way.
    ASSERT_GT(before.size(), 16u);
    // Without a change the manifest would agree with the folder and nothing would be written, so
    // nothing could fail.
    WriteWhole(guide / "pics" / "c.jpg", kJpegBytes);

    const Said said = RunWithFilesCutShort({guide.string()});
    EXPECT_EQ(said.exitCode, 2) << said.err;
    // Searched for, not compared whole, because the guide's warnings stand in the same text. "File
    // too large" is the system's wording for EFBIG.
    EXPECT_NE(said.err.find("manifest: " + guide.string() + "/files.txt not replaced: cannot write the temporary file "
                            "(File too large); the manifest on disk is as it was\n"),
              std::string::npos)
        << said.err;
    EXPECT_EQ(ReadWhole(guide / "files.txt"), before);
    EXPECT_EQ(ManifestNames(guide), std::vector<std::string>{"files.txt"});
}

}  // namespace
