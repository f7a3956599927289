// The manifest made from an author's folder (tools/guide/guide_folder, tools/guide/manifest_make): the order, the
// item names kept and made, what it refuses, and the manifests of the guide in payload/ and of an author's edition
// byte for byte.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "installer/manifest.h"
#include "tests/native/guide_fixture.h"
#include "tools/guide/guide_folder.h"
#include "tools/guide/manifest_make.h"

namespace fs = std::filesystem;

namespace {

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

std::vector<std::string> ManifestPaths(const std::vector<GuideFile>& files)
{
    std::vector<std::string> paths;
    for (const GuideFile& file : files)
        paths.push_back(file.ManifestPath());
    return paths;
}

// The guide in payload/, whichever it is --------------------------------------------------------------------------

// script/manifest wrote it, so the folder gives it again.
TEST(PayloadManifest, RegeneratedFromItsFolderIsTheCommittedFileByteForByte)
{
    const std::string committed = ReadWhole(fs::path(PAYLOAD_DIR) / "files.txt");
    const GuideFolder guide = ReadGuideFolder(PAYLOAD_DIR);
    EXPECT_TRUE(guide.refusals.empty());
    EXPECT_EQ(MakeManifest(guide.files, committed), committed);
    EXPECT_TRUE(CompareManifests(committed, committed).empty());
}

// An author's new edition (tests/authors_edition) ---------------------------------------------------------------

TEST(AuthorsEdition, ManifestIsTheExpectedOneAndSaysWhatTheEditionChanged)
{
    const fs::path folder = fs::path(AUTHORS_EDITION_DIR) / "guide";
    const GuideFolder guide = ReadGuideFolder(folder);
    EXPECT_TRUE(guide.refusals.empty());
    const std::string before = ReadWhole(folder / "files.txt");
    const std::string made = MakeManifest(guide.files, before);
    EXPECT_EQ(made, ReadWhole(fs::path(AUTHORS_EDITION_DIR) / "expected-files.txt"));

    std::string described;
    for (const ManifestChange& change : CompareManifests(before, made))
        described += DescribeChange(change) + "\n";
    EXPECT_EQ(described, ReadWhole(fs::path(AUTHORS_EDITION_DIR) / "expected-changes.txt"));
}

// The order ------------------------------------------------------------------------------------------------------

TEST(NaturalOrder, NumbersAsNumbersLettersWithoutCaseTiesByBytes)
{
    const std::vector<std::pair<std::string, std::string>> before{
        {"mag9.jpg", "mag10.jpg"},     {"index.htm", "index2.htm"}, {"_index.htm", "about.htm"},
        {"a.gif", "B.gif"},            {"B.gif", "b.gif"},          {"a01.gif", "a1.gif"},
        {"m99.jpg", "m100.jpg"},       {"sea view.jpg", "Sea-Map.gif"}, {"Sea-Map.gif", "sea_map.jpg"},
        {"story9", "story10"},         {"x", "x0"},                 {"a2b9", "a2b10"},
        {"item", "item1"},             {"0009", "10"},
    };
    for (const auto& [first, second] : before) {
        EXPECT_TRUE(NaturalLess(first, second)) << first << " before " << second;
        EXPECT_FALSE(NaturalLess(second, first)) << first << " before " << second;
    }
    EXPECT_FALSE(NaturalLess("same.htm", "same.htm"));
}

// The order comes from the folder, not from the manifest before it: its lines shuffled give the same bytes.
TEST(NaturalOrder, TheManifestsOrderIsTheFoldersWhateverTheOrderOfTheManifestBefore)
{
    const fs::path folder = FreshFolder("shuffled_before");
    for (const char* name : {"index.htm", "about.htm", "_x.htm", "a/z.gif", "sub/b10.gif", "sub/b9.gif", "sub/B1.gif",
                             "story2/index.htm", "story10/index.htm", "story9/map1.jpg", "story9/map01b.jpg"})
        WriteWhole(folder / name, "x");
    const std::vector<GuideFile> files = ReadGuideFolder(folder).files;
    const std::string made = MakeManifest(files, "");
    std::vector<std::string> lines = SplitManifestLines(made);
    std::shuffle(lines.begin(), lines.end(), std::mt19937(20));
    ASSERT_NE(JoinLines(lines), made);
    EXPECT_EQ(MakeManifest(files, JoinLines(lines)), made);
}

TEST(NaturalOrder, TheFoldersOrderDoesNotDependOnTheOrderFilesWereMade)
{
    const fs::path folder = FreshFolder("made_in_reverse");
    for (const char* name : {"sub/b10.gif", "sub/b9.gif", "sub/B1.gif", "about.htm", "index.htm", "_x.htm", "a/z.gif"})
        WriteWhole(folder / name, "x");
    EXPECT_EQ(ManifestPaths(ReadGuideFolder(folder).files),
              (std::vector<std::string>{"index.htm", "_x.htm", "about.htm", "a\\z.gif", "sub\\B1.gif", "sub\\b9.gif",
                                        "sub\\b10.gif"}));
}

// Item names ------------------------------------------------------------------------------------------------------

TEST(ItemNames, MadeFromFolderAndStemInUpperCaseAscii)
{
    const std::vector<std::pair<GuideFile, std::string>> cases{
        {{"", "index.htm"}, "INDEX"},
        {{"harbour", "sea view.jpg"}, "HARBOUR_SEA_VIEW"},
        {{"Old-Town", "Map-02.gif"}, "OLD_TOWN_MAP_02"},
        {{"", "a.b.htm"}, "A_B"},
        {{"2nd", "a.gif"}, "_2ND_A"},
        {{"", "7.jpg"}, "_7"},
        {{"", ".gif"}, "_GIF"},
        {{"x", "noext"}, "X_NOEXT"},
        {{"", "_index.htm"}, "_INDEX"},
    };
    for (const auto& [file, name] : cases)
        EXPECT_EQ(ItemNameFor(file), name) << file.GuidePath();
}

TEST(ItemNames, CollisionsCountUpAndKeptNamesStay)
{
    struct Case {
        const char* what;
        std::vector<GuideFile> files;
        std::string before;
        std::vector<std::string> expected;  // the lines after FILES
    };
    const std::vector<Case> cases{
        {"the later of two files with one name counts up",
         {{"", "x.gif"}, {"", "X.jpg"}},
         "",
         {"X RCDATA \"x.gif\"", "X_2 RCDATA \"X.jpg\""}},
        {"a file whose own name is the suffix of another keeps it",
         {{"", "x.gif"}, {"", "x.jpg"}, {"", "x-2.gif"}},
         "",
         {"X RCDATA \"x.gif\"", "X_3 RCDATA \"x.jpg\"", "X_2 RCDATA \"x-2.gif\""}},
        {"a kept name is never given to a new file",
         {{"", "x.gif"}, {"", "y.gif"}},
         "FILES RCDATA \"files.txt\"\r\nX RCDATA \"y.gif\"\r\n",
         {"X_2 RCDATA \"x.gif\"", "X RCDATA \"y.gif\""}},
        {"a gone file's name goes to the new file that makes it",
         {{"", "x.jpg"}},
         "FILES RCDATA \"files.txt\"\r\nX RCDATA \"x.gif\"\r\n",
         {"X RCDATA \"x.jpg\""}},
        {"a name the build would refuse is not kept",
         {{"", "x.gif"}},
         "FILES RCDATA \"files.txt\"\r\nlower RCDATA \"x.gif\"\r\n",
         {"X RCDATA \"x.gif\""}},
        {"a name listed twice is kept for the first path only",
         {{"", "a.gif"}, {"", "b.gif"}},
         "A1 RCDATA \"a.gif\"\r\nA1 RCDATA \"b.gif\"\r\n",
         {"A1 RCDATA \"a.gif\"", "B RCDATA \"b.gif\""}},
        {"no file takes the manifest's own name",
         {{"", "files.gif"}},
         "",
         {"FILES_2 RCDATA \"files.gif\""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = SplitManifestLines(MakeManifest(c.files, c.before));
        ASSERT_FALSE(lines.empty()) << c.what;
        EXPECT_EQ(lines.front(), "FILES RCDATA \"files.txt\"") << c.what;
        lines.erase(lines.begin());
        EXPECT_EQ(lines, c.expected) << c.what;
    }
}

TEST(ManifestChanges, ItemRenamedWhenTheSameFileTakesAnotherName)
{
    const auto changes = CompareManifests("lower RCDATA \"x.gif\"\r\n", "X RCDATA \"x.gif\"\r\n");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(DescribeChange(changes.front()), "renamed  x.gif's item lower to X");
}

// A folder renamed whole between editions is one line, not an added and a dropped line for each of its files; what
// it does not explain (a file dropped with it, one added) is still said file by file.
TEST(ManifestChanges, AFolderRenamedWholeIsOneChange)
{
    std::string before = "FILES RCDATA \"files.txt\"\r\nINDEX RCDATA \"index.htm\"\r\n";
    std::string after = before;
    for (int i = 1; i <= 14; ++i) {
        before += "ITEMS_P" + std::to_string(i) + " RCDATA \"items\\p" + std::to_string(i) + ".jpg\"\r\n";
        after += "GEAR_P" + std::to_string(i) + " RCDATA \"gear\\p" + std::to_string(i) + ".jpg\"\r\n";
    }
    before += "ITEMS_OLD RCDATA \"items\\old.jpg\"\r\nMAPS_A RCDATA \"maps\\a.jpg\"\r\n";
    after += "GEAR_NEW RCDATA \"gear\\new.jpg\"\r\nMAPS_A RCDATA \"maps\\a.jpg\"\r\n";
    std::vector<std::string> described;
    for (const ManifestChange& change : CompareManifests(before, after))
        described.push_back(DescribeChange(change));
    EXPECT_EQ(described, (std::vector<std::string>{
        "renamed  items\\ to gear\\ (14 files of the same names, each with a new item name)",
        "added    gear\\new.jpg as GEAR_NEW",
        "dropped  items\\old.jpg (ITEMS_OLD)",
    }));
    // Users keep the whole old folder: its 14 moved files and the dropped one.
    EXPECT_EQ(FilesLeftBehind(before, after), 15u);
    // A folder that only lost files, and a new one of other names, are no rename.
    const std::string other = "FILES RCDATA \"files.txt\"\r\nINDEX RCDATA \"index.htm\"\r\n"
                              "GEAR_X RCDATA \"gear\\x.jpg\"\r\nMAPS_A RCDATA \"maps\\a.jpg\"\r\n";
    for (const ManifestChange& change : CompareManifests(before, other))
        EXPECT_NE(change.kind, ManifestChange::Kind::FolderRenamed) << DescribeChange(change);
    // Case alone is no file left behind: Windows finds the old file under the new spelling, and replaces it.
    EXPECT_EQ(FilesLeftBehind("FILES RCDATA \"files.txt\"\r\nA RCDATA \"Maps\\A.jpg\"\r\n_N RCDATA \"_n.htm\"\r\n",
                              "FILES RCDATA \"files.txt\"\r\nA RCDATA \"maps\\a.jpg\"\r\n"),
              0u);
}

// Refusals ------------------------------------------------------------------------------------------------------

// A sound guide with one thing added that the manifest cannot carry: exactly that one is refused, named by its path,
// and a refused name ends with a name to use instead.
TEST(Refusals, EachNamesTheFileWhyAndWhatToDo)
{
    struct Case {
        std::string added;  // a file, or a folder when it ends in '/'
        std::string refused;
        std::string why;  // a part of the reason
        std::string todo;  // how the reason ends
    };
    const std::string ascii = ": rename it to an ASCII name such as ";
    const std::string other = ": rename it to a name such as ";
    const std::vector<Case> cases{
        {"sub/deeper/x.gif", "sub/deeper/x.gif", "two folder levels deep: the manifest carries files at the top level "
         "and one subfolder down", ": move it into sub/ as \"x.gif\" and change the links to it"},
        {"sub/deeper/x/y.gif", "sub/deeper/x/y.gif", "three folder levels deep", ": move it into sub/ as \"y.gif\""
                                                                                 " and change the links to it"},
        {"sub/a/b/c/d.gif", "sub/a/b/c/d.gif", "four folder levels deep", "as \"d.gif\" and change the links to it"},
        {"sub/deeper/a.gif", "sub/deeper/a.gif", "two folder levels deep", "as \"a-2.gif\" and change the links to it"},
        {"empty/", "empty", "an empty folder", "the folders of its files: take it out"},
        {"caf\xC3\xA9.htm", "caf\xC3\xA9.htm", "outside printable ASCII", ascii + "\"cafe.htm\""},
        {"\xE5\x9C\xB0\xE5\x9B\xB3.jpg", "\xE5\x9C\xB0\xE5\x9B\xB3.jpg", "outside printable ASCII",
         ascii + "\"picture.jpg\""},
        {"sub/tab\there.gif", "sub/tab\there.gif", "outside printable ASCII", other + "\"tab_here.gif\""},
        {"say\"hi\".htm", "say\"hi\".htm", "double quote", other + "\"say_hi.htm\""},
        {"sub/back\\slash.gif", "sub/back\\slash.gif", "backslash", other + "\"back_slash.gif\""},
        {"time 12:30.htm", "time 12:30.htm", "\":\", which Windows does not allow", other + "\"time 12_30.htm\""},
        {"what?.htm", "what?.htm", "\"?\", which Windows does not allow", other + "\"what.htm\""},
        {"sub/star*.gif", "sub/star*.gif", "\"*\"", other + "\"star.gif\""},
        {"trailing.", "trailing.", "ends in a dot or a space", other + "\"trailing\""},
        {"sub/trailing ", "sub/trailing ", "ends in a dot or a space", other + "\"trailing\""},
        {"con.htm", "con.htm", "device's name", other + "\"con_.htm\""},
        {"sub/LPT1.gif", "sub/LPT1.gif", "device's name", other + "\"LPT1_.gif\""},
        {"caf\xC3\xA9/x.gif", "caf\xC3\xA9", "outside printable ASCII", ascii + "\"cafe\""},
        {"SUB/x.gif", "sub", "Windows takes it for SUB", ": rename it to a name of its own such as \"sub-2\""},
        {"sub/A.GIF", "sub/a.gif", "Windows takes it for sub/A.GIF", ": rename it to a name of its own such as "
                                                                      "\"a-2.gif\""},
    };
    for (const Case& c : cases) {
        const fs::path folder = FreshFolder("refusal");
        WriteWhole(folder / "index.htm", "x");
        WriteWhole(folder / "sub" / "a.gif", "x");
        if (c.added.ends_with('/'))
            fs::create_directories(folder / c.added);
        else
            WriteWhole(folder / c.added, "x");
        const GuideFolder guide = ReadGuideFolder(folder);
        ASSERT_EQ(guide.refusals.size(), 1u) << c.added;
        EXPECT_EQ(guide.refusals[0].path, c.refused) << c.added;
        EXPECT_NE(guide.refusals[0].reason.find(c.why), std::string::npos)
            << c.added << ": " << guide.refusals[0].reason;
        EXPECT_TRUE(guide.refusals[0].reason.ends_with(c.todo)) << c.added << ": " << guide.refusals[0].reason;
        for (const GuideFile& file : guide.files)
            EXPECT_NE(file.GuidePath(), c.refused) << "a refused file is still listed";
    }
}

// Other programs' leftovers, and what the author names in .guideignore, are left out by name: never listed, never
// refused, wherever they stand (a deep folder of them is no fault either); an empty folder deeper than the first level
// is left out too, so that moving a too-deep file out of it as advised asks nothing more.
TEST(LeftOut, OtherProgramsLeftoversAndTheAuthorsPatternsAreLeftOutByName)
{
    const struct {
        std::string added;  // a file, or a folder when it ends in '/'
        std::string leftOut;
        std::string why;
    } cases[] = {
        {"Thumbs.db", "Thumbs.db", "Windows Explorer's thumbnails"},
        {"sub/ehthumbs.db", "sub/ehthumbs.db", "Windows Explorer's thumbnails"},
        {"sub/Desktop.ini", "sub/Desktop.ini", "Windows Explorer's folder settings"},
        {".DS_Store", ".DS_Store", "the Mac Finder's folder settings"},
        {"sub/._a.gif", "sub/._a.gif", "a Mac's resource fork"},
        {"__MACOSX/sub/._a.gif", "__MACOSX/", "a Mac archiver's resource forks"},
        {"__MACOSX/._index.htm", "__MACOSX/", "a Mac archiver's resource forks"},
        {"_notes/dwsync.xml", "_notes/", "a web editor's notes"},
        {"sub/_notes/dwsync.xml", "sub/_notes/", "a web editor's notes"},
        {"sub/deeper/_notes/dwsync.xml", "sub/deeper/_notes/", "a web editor's notes"},
        {"sub/deeper/Thumbs.db", "sub/deeper/Thumbs.db", "Windows Explorer's thumbnails"},
        {"sub/deeper/", "sub/deeper/", "an empty folder, which a setup would not make"},
        {".git/HEAD", ".git/", "a version control's store"},
        {"~$guide.docx", "~$guide.docx", "an Office program's lock file"},
        {"sub/a.htm~", "sub/a.htm~", "an editor's backup"},
        {"drafts/x.htm", "drafts/", "named in .guideignore"},
        {"sub/draft-2.htm", "sub/draft-2.htm", "named in .guideignore"},
        {"sub/notes.psd", "sub/notes.psd", "named in .guideignore"},
    };
    for (const auto& c : cases) {
        const fs::path folder = FreshFolder("left_out");
        WriteWhole(folder / "index.htm", "x");
        WriteWhole(folder / "sub" / "a.gif", "x");
        WriteWhole(folder / ".guideignore", "# drafts are not shipped\r\ndrafts/\r\ndraft-*.htm\n/sub/*.psd\n\n");
        if (c.added.ends_with('/'))
            fs::create_directories(folder / c.added);
        else
            WriteWhole(folder / c.added, "x");
        const GuideFolder guide = ReadGuideFolder(folder);
        EXPECT_TRUE(guide.refusals.empty()) << c.added << ": " << guide.refusals.front().reason;
        ASSERT_EQ(guide.leftOut.size(), 1u) << c.added;
        EXPECT_EQ(guide.leftOut[0].path, c.leftOut) << c.added;
        EXPECT_EQ(guide.leftOut[0].why, c.why) << c.added;
        std::vector<std::string> listed;
        for (const GuideFile& file : guide.files)
            listed.push_back(file.GuidePath());
        EXPECT_EQ(listed, (std::vector<std::string>{"index.htm", "sub/a.gif"})) << c.added;
    }
    // A pattern that names a folder matches no file, and one anchored at the top matches nothing deeper.
    const fs::path folder = FreshFolder("left_out_patterns");
    WriteWhole(folder / "index.htm", "x");
    WriteWhole(folder / "drafts", "x");
    WriteWhole(folder / "sub" / "sub" / "x.psd", "x");
    WriteWhole(folder / ".guideignore", "drafts/\n/sub/*.psd\n");
    const GuideFolder guide = ReadGuideFolder(folder);
    ASSERT_EQ(guide.files.size(), 2u);
    EXPECT_EQ(guide.files[1].GuidePath(), "drafts");
    ASSERT_EQ(guide.refusals.size(), 1u);
    EXPECT_EQ(guide.refusals[0].path, "sub/sub/x.psd");
    EXPECT_EQ(DescribeLeftOut("payload/Thumbs.db", {"Thumbs.db", "Windows Explorer's thumbnails"}),
              "left out: payload/Thumbs.db: Windows Explorer's thumbnails, never embedded");
}

// The same rule for one installed path at a time, as the end-to-end tests (built for Windows) apply it to a folder.
TEST(LeftOut, APathIsLeftOutByItsOwnNameOrAFoldersOnItsWay)
{
    const IgnorePatterns patterns("drafts/\n*.psd\n/maps/old-*.gif\nsc?n.jpg\n");
    const struct {
        std::string path;
        bool leftOut;
    } cases[] = {
        {".guideignore", true},         {"index.htm", false},          {"Thumbs.db", true},
        {"maps/Thumbs.db", true},       {"__MACOSX/maps/._a.jpg", true}, {"maps/_notes/dwsync.xml", true},
        {"_notes.htm", false},          {"_notes", false},             {"drafts/a.htm", true},
        {"drafts", false},              {"maps/layers.psd", true},     {"maps/old-road.gif", true},
        {"story/maps/old-road.gif", false}, {"maps/old/road.gif", false}, {"maps/scan.jpg", true},
        {"maps/scaan.jpg", false},      {"maps/sc/n.jpg", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLeftOut(c.path, patterns), c.leftOut) << c.path;
}

// Two names a folder refuses are offered two names, neither taken by a file already there.
TEST(Refusals, TheNamesOfferedInOneFolderAreAllFree)
{
    const fs::path folder = FreshFolder("offered");
    for (const char* name : {"index.htm", "picture.jpg", "\xE5\x9C\xB0.jpg", "\xE5\x9B\xB3.jpg"})
        WriteWhole(folder / name, "x");
    std::vector<std::string> reasons;
    for (const Refusal& refusal : ReadGuideFolder(folder).refusals)
        reasons.push_back(refusal.reason.substr(refusal.reason.rfind(": ") + 2));
    EXPECT_EQ(reasons, (std::vector<std::string>{"rename it to an ASCII name such as \"picture-2.jpg\"",
                                                 "rename it to an ASCII name such as \"picture-3.jpg\""}));
}

// A link is refused by its own name and never followed: what it leads to, inside the guide or out, is not listed.
TEST(Refusals, ASymbolicLinkIsRefusedByNameAndNeverFollowed)
{
    struct Case {
        const char* what;
        std::string link;    // where the link stands in the guide
        std::string target;  // what it leads to: "outside/..." in a folder beside the guide, else in the guide
    };
    const std::vector<Case> cases{
        {"a picture outside the guide", "sub/b.gif", "outside/secret.gif"},
        {"a folder outside the guide", "more", "outside"},
        {"a page of the guide", "about.htm", "index.htm"},
        {"a folder of the guide", "sub2", "sub"},
        {"nothing", "sub/gone.gif", "outside/no-such.gif"},
    };
    const std::string why = "a symbolic link, which the guide does not follow: put the file or folder it leads to in "
                            "its place";
    for (const Case& c : cases) {
        const fs::path root = FreshFolder("link");
        const fs::path folder = root / "guide";
        WriteWhole(folder / "index.htm", "x");
        WriteWhole(folder / "sub" / "a.gif", "x");
        WriteWhole(root / "outside" / "secret.gif", "x");
        const fs::path target = c.target.starts_with("outside") ? root / c.target : folder / c.target;
        fs::create_symlink(target, folder / c.link);

        const GuideFolder guide = ReadGuideFolder(folder);
        ASSERT_EQ(guide.refusals.size(), 1u) << c.what;
        EXPECT_EQ(guide.refusals[0].path, c.link) << c.what;
        EXPECT_EQ(guide.refusals[0].reason, why) << c.what;
        EXPECT_EQ(ManifestPaths(guide.files), (std::vector<std::string>{"index.htm", "sub\\a.gif"})) << c.what;
    }
}

TEST(Refusals, NoStartPageNoFilesNoFolderAndNeitherFileNorFolder)
{
    const fs::path noStart = FreshFolder("no_start");
    WriteWhole(noStart / "about.htm", "x");
    const GuideFolder withoutStart = ReadGuideFolder(noStart);
    ASSERT_EQ(withoutStart.refusals.size(), 1u);
    EXPECT_EQ(withoutStart.refusals[0].path, "index.htm");
    EXPECT_NE(withoutStart.refusals[0].reason.find("missing: the start page"), std::string::npos);
    EXPECT_EQ(withoutStart.refusals[0].kind, RefusalKind::StartPageMissing);

    // The start page saved under another name: refused by that name, with the one rename that mends it, and not
    // listed meanwhile.
    for (const std::string name : {"index.html", "Index.htm", "INDEX.HTML"}) {
        const fs::path otherName = FreshFolder("start_page_name");
        WriteWhole(otherName / name, "x");
        WriteWhole(otherName / "about.htm", "x");
        const GuideFolder misnamed = ReadGuideFolder(otherName);
        ASSERT_EQ(misnamed.refusals.size(), 1u) << name;
        EXPECT_EQ(misnamed.refusals[0].path, name);
        EXPECT_EQ(misnamed.refusals[0].kind, RefusalKind::StartPageName);
        EXPECT_EQ(misnamed.refusals[0].becomes, "index.htm");
        EXPECT_TRUE(misnamed.refusals[0].reason.ends_with(": rename it to \"index.htm\"")) << misnamed.refusals[0].reason;
        ASSERT_EQ(misnamed.files.size(), 1u);
        EXPECT_EQ(misnamed.files[0].name, "about.htm");
    }

    const fs::path empty = FreshFolder("empty");
    WriteWhole(empty / "files.txt", "FILES RCDATA \"files.txt\"\r\n");
    std::vector<std::string> reasons;
    for (const Refusal& refusal : ReadGuideFolder(empty).refusals)
        reasons.push_back(refusal.path + ": " + refusal.reason);
    ASSERT_EQ(reasons.size(), 2u);
    EXPECT_NE(reasons[1].find(": the folder holds no files"), std::string::npos) << reasons[1];

    const GuideFolder missing = ReadGuideFolder(empty / "not-there");
    ASSERT_EQ(missing.refusals.size(), 1u);
    EXPECT_EQ(missing.refusals[0].reason, "no such folder");

    const fs::path withPipe = FreshFolder("pipe");
    WriteWhole(withPipe / "index.htm", "x");
    ASSERT_EQ(mkfifo((withPipe / "pipe.gif").c_str(), 0600), 0);
    const GuideFolder piped = ReadGuideFolder(withPipe);
    ASSERT_EQ(piped.refusals.size(), 1u);
    EXPECT_EQ(piped.refusals[0].path, "pipe.gif");
    EXPECT_EQ(piped.refusals[0].reason, "neither a file nor a folder: take it out of the guide's folder");
}

// A space is carried: the program's parser reads the path whole, and the resource compiler takes it quoted.
TEST(Refusals, ASpaceInANameIsCarriedAndReadBackByTheProgramsParser)
{
    const fs::path folder = FreshFolder("space");
    WriteWhole(folder / "index.htm", "x");
    WriteWhole(folder / "old town" / "sea view.jpg", "x");
    const GuideFolder guide = ReadGuideFolder(folder);
    EXPECT_TRUE(guide.refusals.empty());
    const std::vector<std::string> lines = SplitManifestLines(MakeManifest(guide.files, ""));
    ASSERT_EQ(lines.size(), 3u);
    const ManifestEntry entry = ParseManifestLine(lines[2]);
    EXPECT_EQ(entry.ItemName, "OLD_TOWN_SEA_VIEW");
    EXPECT_EQ(entry.Subfolder, "old town");
    EXPECT_EQ(entry.FileName, "sea view.jpg");
}

}  // namespace
